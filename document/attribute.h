// Attribute objects: one stored value under an attribute type number each.
// Text, paragraph and text-object formats are stored as lists of them (only
// the attributes that differ from their defaults). Also the revision records
// an attribute of type 36 refers to (CEmendInfo with its CEmend entries), kept
// as plain data until the revision engine gives them meaning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "document/class_registry.h"
#include "document/object_base.h"
#include "platform/gbk_string.h"

namespace corvane {

class CAttrib_Int;
class CAttrib_Color;
class CAttrib_String;

class CAttribute : public CPersistent {
public:
    static constexpr const char* kClassName = "CAttribute";
    static constexpr int kSchema = 2000;
    CAttribute() = default;
    explicit CAttribute(std::uint16_t type) : Type(type) {}
    const char* ClassName() const override { return kClassName; }
    void Serialize(Archive& ar) override;
    std::unique_ptr<CPersistent> ClonePersistent() const override { return CloneAttribute(); }
    virtual std::unique_ptr<CAttribute> CloneAttribute() const;
    // "Type", then "Value" in the derived classes.
    void DumpFields(JsonWriter& json) const override;
    // The value kinds a format takes, without a dynamic_cast per attribute
    // (nullptr when this attribute is not of that class or derived from it).
    virtual CAttrib_Int* AsInt() { return nullptr; }
    virtual CAttrib_Color* AsColor() { return nullptr; }
    virtual CAttrib_String* AsString() { return nullptr; }

    // Attributes live briefly while a format is read or written: their
    // blocks are kept for reuse on the thread that frees them.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    std::uint16_t Type = 0;
};

class CAttrib_Int : public CAttribute {
public:
    static constexpr const char* kClassName = "CAttrib_Int";
    static constexpr int kSchema = 2000;
    CAttrib_Int* AsInt() override { return this; }
    CAttrib_Int() = default;
    CAttrib_Int(std::uint16_t type, std::int32_t value) : CAttribute(type), Value(value) {}
    const char* ClassName() const override { return kClassName; }
    void Serialize(Archive& ar) override;
    std::unique_ptr<CAttribute> CloneAttribute() const override;
    void DumpFields(JsonWriter& json) const override;
    std::int32_t Value = 0;
};

class CAttrib_Color : public CAttribute {
public:
    static constexpr const char* kClassName = "CAttrib_Color";
    static constexpr int kSchema = 2000;
    CAttrib_Color* AsColor() override { return this; }
    CAttrib_Color() = default;
    CAttrib_Color(std::uint16_t type, Colour value) : CAttribute(type), Value(value) {}
    const char* ClassName() const override { return kClassName; }
    void Serialize(Archive& ar) override;
    std::unique_ptr<CAttribute> CloneAttribute() const override;
    void DumpFields(JsonWriter& json) const override;
    Colour Value = 0;
};

class CAttrib_ToNxtRow : public CAttribute {
public:
    static constexpr const char* kClassName = "CAttrib_ToNxtRow";
    static constexpr int kSchema = 2000;
    const char* ClassName() const override { return kClassName; }
    void Serialize(Archive& ar) override;
    std::unique_ptr<CAttribute> CloneAttribute() const override;
    void DumpFields(JsonWriter& json) const override;
    std::int32_t Value = 0;
};

class CAttrib_String : public CAttribute {
public:
    static constexpr const char* kClassName = "CAttrib_String";
    static constexpr int kSchema = 2000;
    CAttrib_String* AsString() override { return this; }
    CAttrib_String() = default;
    CAttrib_String(std::uint16_t type, GbkString value)
        : CAttribute(type), Value(std::move(value)) {}
    const char* ClassName() const override { return kClassName; }
    void Serialize(Archive& ar) override;
    std::unique_ptr<CAttribute> CloneAttribute() const override;
    void DumpFields(JsonWriter& json) const override;
    GbkString Value;
};

class CAttrib_HyperLink : public CAttribute {
public:
    static constexpr const char* kClassName = "CAttrib_HyperLink";
    static constexpr int kSchema = 2000;
    const char* ClassName() const override { return kClassName; }
    void Serialize(Archive& ar) override;
    std::unique_ptr<CAttribute> CloneAttribute() const override;
    void DumpFields(JsonWriter& json) const override;
    std::uint16_t Kind = 0;
    GbkString Target;
};

// An object that flows with the text of its run (owned by the attribute).
class CAttrib_FollowObj : public CAttribute {
public:
    static constexpr const char* kClassName = "CAttrib_FollowObj";
    static constexpr int kSchema = 2000;
    const char* ClassName() const override { return kClassName; }
    void Serialize(Archive& ar) override;
    std::unique_ptr<CAttribute> CloneAttribute() const override;
    void DumpFields(JsonWriter& json) const override;
    std::unique_ptr<CBasicObj> Object;
    // Written instead of Object when set: the attribute list a run builds on
    // saving refers to the object its format owns.
    const CBasicObj* Borrowed = nullptr;
};

// The revision record of a run: a CEmendInfo or none.
class CAttrib_Emend : public CAttribute {
public:
    static constexpr const char* kClassName = "CAttrib_Emend";
    static constexpr int kSchema = 2000;
    const char* ClassName() const override { return kClassName; }
    void Serialize(Archive& ar) override;
    std::unique_ptr<CAttribute> CloneAttribute() const override;
    void DumpFields(JsonWriter& json) const override;
    std::unique_ptr<CPersistent> Emend;
    // Written instead of Emend when set (see CAttrib_FollowObj::Borrowed).
    const CPersistent* Borrowed = nullptr;
};

// One revision record: string Author, WORD Kind (1 deletion, 2 insertion),
// 8 bytes Time (an OLE automation date: days since 30 December 1899).
class CEmend : public CPersistent {
public:
    static constexpr const char* kClassName = "CEmend";
    static constexpr int kSchema = 1;
    const char* ClassName() const override { return kClassName; }
    void Serialize(Archive& ar) override;
    std::unique_ptr<CPersistent> ClonePersistent() const override;
    void DumpFields(JsonWriter& json) const override;
    GbkString Author;
    std::uint16_t Kind = 0;
    double Time = 0.0;
};

class CEmendInfo : public CPersistent {
public:
    static constexpr const char* kClassName = "CEmendInfo";
    static constexpr int kSchema = 2;
    const char* ClassName() const override { return kClassName; }
    void Serialize(Archive& ar) override;
    std::unique_ptr<CPersistent> ClonePersistent() const override;
    void DumpFields(JsonWriter& json) const override;
    // The records, oldest first (owning). Schema 1 held one record inline.
    std::vector<std::unique_ptr<CEmend>> Entries;
};

// Counts the follow objects read on this thread while it lives (scopes nest;
// an inner scope's count is added to the outer one). A reader opens one
// around a whole document so that the steps after loading can tell whether
// any run of it carries a follow object.
class FollowObjectScope {
public:
    FollowObjectScope();
    ~FollowObjectScope();
    FollowObjectScope(const FollowObjectScope&) = delete;
    FollowObjectScope& operator=(const FollowObjectScope&) = delete;
    std::size_t Count() const { return count_; }
    // Called when a follow object has been read.
    static void Counted();
    // False only inside a scope that has read no follow object (outside any
    // scope nothing is known: true).
    static bool AnyRead();

private:
    FollowObjectScope* outer_;
    std::size_t count_ = 0;
};

// An attribute list read or written as an object list (the stored order kept).
using AttributeList = std::vector<std::unique_ptr<CAttribute>>;

// Registers the attribute and revision record classes (RegisterDocumentClasses calls it).
void RegisterAttributeClasses();

}  // namespace corvane
