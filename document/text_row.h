// The stored form of text: a text object holds rows (CTextRow, a laid-out
// line with its paragraph format), a row holds runs (CSentence, character
// cells with their character format). Kept here as data so that every layer,
// and the archive, can carry them; the text engine gives them behaviour.
#pragma once

#include <memory>
#include <vector>

#include "document/attribute.h"
#include "document/object_base.h"
#include "document/text_format.h"

namespace corvane {

class CSentence : public CBasicObj {
public:
    static constexpr const char* kClassName = "CSentence";
    static constexpr int kSchema = 2000;
    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CBasicObj> Clone() const override;
    // Raw rect (no lock or print flags); the character attribute list; the
    // cells. Reading makes the run the parent of its inline object.
    void Serialize(Archive& ar) override;
    // Rect, Attributes (the stored list), Text (UTF-8).
    void DumpFields(JsonWriter& json) const override;

    // Two bytes per character: a GBK character, or c followed by 0.
    GbkString Text;
    CharFormat Format;
    // Not stored: whether an empty run counts as a Latin run.
    std::int32_t SingleByteHint = 0;

private:
    // The storage form of Format, rebuilt on every save; kept with the run so
    // that the archive's map of written objects stays valid while it writes.
    mutable AttributeList stored_;
};

class CTextRow : public CBasicObj {
public:
    static constexpr const char* kClassName = "CTextRow";
    static constexpr int kSchema = 2000;
    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CBasicObj> Clone() const override;
    // Raw rect; the paragraph attribute list; the runs as an array. Reading
    // makes the row the parent of each run and run 0 the first run.
    void Serialize(Archive& ar) override;
    // Rect, Attributes, Runs.
    void DumpFields(JsonWriter& json) const override;

    std::vector<std::unique_ptr<CSentence>> Runs;
    CSentence* FirstRun = nullptr;  // run 0, refreshed after loading
    ParaFormat Para;
    // Not stored: 1 when a run was shifted to make room for a wrapped object.
    std::int32_t Wrapped = 0;

private:
    mutable AttributeList stored_;
};

// What the record of a text object carries after its filled record: the rows
// and the text-object attribute list.
struct TextObjContent {
    std::vector<std::unique_ptr<CTextRow>> Rows;
    TextObjFormat ObjFormat;

    // Reads or writes the rows and the attributes; reading makes `owner` the
    // parent of every row. Fields missing from the list keep their values.
    void Serialize(Archive& ar, CBasicObj* owner);
    TextObjContent Clone(CBasicObj* owner) const;
    // "ObjFormat" (the stored attribute list) and "Rows".
    void Dump(JsonWriter& json) const;

private:
    mutable AttributeList stored_;
};

// Registers CSentence and CTextRow (RegisterDocumentClasses calls it).
void RegisterTextRecordClasses();

}  // namespace corvane
