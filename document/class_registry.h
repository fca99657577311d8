// Run-time class records and creation by class name. Every persistent class
// registers {name, schema, factory, base class name} by an explicit call at
// start-up (RegisterDocumentClasses, RegisterTextClasses, ...): static
// initialisers would be dropped by the static libraries. Readers create objects
// only through this registry and only of the class they expect or one derived
// from it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace corvane {

class Archive;

// The root of the persistent class tree (worksheets, pages, objects,
// document information). The class name is the one stored in the archive.
class JsonWriter;

class CPersistent {
public:
    CPersistent() = default;
    // A copy is a new object: it takes none of the archive bookkeeping.
    CPersistent(const CPersistent&) {}
    CPersistent& operator=(const CPersistent&) { return *this; }
    // Out of line: an object destroyed while an archive reads is dropped from
    // that archive's back-reference map, so a later reference to it is an error.
    virtual ~CPersistent();
    virtual const char* ClassName() const = 0;
    // True when this object's class is `name` or derives from it (looked up
    // in the registry; a class that is not registered answers only for itself).
    bool IsKindOf(std::string_view name) const;
    // Reads (ar.IsLoading()) or writes this object's record, the part that
    // follows its class description; ar.ObjectSchema() is the record's schema.
    // Storing leaves the object unchanged. The root has no stored form: it
    // marks the archive failed.
    virtual void Serialize(Archive& ar);
    // A copy of an object that is not a page object (CBasicObj has Clone),
    // used when an archive refers to the same object twice; nullptr when the
    // class cannot be copied.
    virtual std::unique_ptr<CPersistent> ClonePersistent() const { return nullptr; }
    // Writes this object's stored fields, named as the program names them, as
    // keys of the JSON object the caller has begun (the caller writes "Class").
    // A derived class writes its base's fields first, then its own; child
    // objects go in as nested objects through DumpObject.
    virtual void DumpFields(JsonWriter& json) const {}

private:
    friend class Archive;
    // The index this object has in the archive that read it or is writing it;
    // archives are told apart by their serial number (0: none; 32 bits, so
    // that the object base keeps to 56 bytes).
    mutable std::uint32_t archiveSerial_ = 0;
    mutable std::uint32_t archiveIndex_ = 0;
};

// Writes `object` as one JSON object: "Class" then its DumpFields; null for none.
void DumpObject(JsonWriter& json, const CPersistent* object);

struct ClassRecord {
    std::string name;
    int schema = 2000;
    // Creates a new object with the class's defaults; empty for an abstract class.
    std::function<std::unique_ptr<CPersistent>()> factory;
    std::string baseName;  // empty for a root class
};

class ClassRegistry {
public:
    static ClassRegistry& Instance();

    // Adds a class; a name already registered keeps its first record (false).
    bool Register(ClassRecord record);
    // The one way a persistent class is registered: T names its class and
    // schema in T::kClassName and T::kSchema and is created with its defaults;
    // Base is the registered class it derives from, void for a root class.
    template <class T, class Base = void>
    bool Register() {
        static_assert(std::is_void_v<Base> || std::is_base_of_v<Base, T>,
                      "a class registers under one of its own bases");
        const char* baseName = "";
        if constexpr (!std::is_void_v<Base>) baseName = Base::kClassName;
        return Register({T::kClassName, T::kSchema,
                         [] { return std::unique_ptr<CPersistent>(std::make_unique<T>()); },
                         baseName});
    }
    const ClassRecord* Find(std::string_view name) const;
    // Walks the base-class chain of `name`; a class derives from itself.
    bool IsDerivedFrom(std::string_view name, std::string_view base) const;
    // Creates an object of class `name` when that class is registered, has a
    // factory, and is `expected` or derives from it; otherwise nullptr.
    std::unique_ptr<CPersistent> Create(std::string_view name, std::string_view expected) const;
    // The names of every registered class, in name order.
    std::vector<std::string> Names() const;

    // The typed form: T names its class in T::kClassName.
    template <class T>
    std::unique_ptr<T> CreateAs(std::string_view name) const {
        std::unique_ptr<CPersistent> obj = Create(name, T::kClassName);
        if (!obj) return nullptr;
        return std::unique_ptr<T>(static_cast<T*>(obj.release()));
    }

private:
    std::map<std::string, ClassRecord, std::less<>> records_;
};

// Registers CBasicObj, CFilledObj, CTablePage, CWorkForm, CDocInfo, CGroupObj,
// CSeal, the attribute classes, CEmend, CEmendInfo, CSentence and CTextRow.
// Safe to call twice.
void RegisterDocumentClasses();

}  // namespace corvane
