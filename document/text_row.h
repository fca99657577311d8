// The stored form of text: a text object holds rows (CTextRow, a paragraph's
// line with its paragraph attributes), a row holds runs (CSentence, bytes with
// their character attributes). Kept here as plain data so that every layer,
// and the archive, can carry them; the text engine gives them behaviour.
#pragma once

#include <memory>
#include <vector>

#include "document/attribute.h"
#include "document/object_base.h"

namespace corvane {

class CSentence : public CBasicObj {
public:
    static constexpr const char* kClassName = "CSentence";
    static constexpr int kSchema = 2000;
    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CBasicObj> Clone() const override;
    // Raw rect (no lock or print flags); character attributes; the text.
    void Serialize(Archive& ar) override;

    AttributeList Attributes;
    GbkString Text;
};

class CTextRow : public CBasicObj {
public:
    static constexpr const char* kClassName = "CTextRow";
    static constexpr int kSchema = 2000;
    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CBasicObj> Clone() const override;
    // Raw rect; paragraph attributes; the runs.
    void Serialize(Archive& ar) override;

    AttributeList Attributes;
    std::vector<std::unique_ptr<CSentence>> Sentences;
    CSentence* CurrentSentence = nullptr;  // the first run after reading
};

// What the record of a text object carries after its filled record: the rows
// and the text-object attribute list.
struct TextObjContent {
    std::vector<std::unique_ptr<CTextRow>> Rows;
    AttributeList Attributes;

    // Reads or writes the rows and the attributes; reading makes `owner` the
    // parent of every row.
    void Serialize(Archive& ar, CBasicObj* owner);
    TextObjContent Clone(CBasicObj* owner) const;
};

// Registers CSentence and CTextRow (RegisterDocumentClasses calls it).
void RegisterTextRecordClasses();

}  // namespace corvane
