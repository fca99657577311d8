// The stored form of text: a text object holds rows (CTextRow, a laid-out
// line with its paragraph format), a row holds runs (CSentence, character
// cells with their character format). Kept here as data so that every layer,
// and the archive, can carry them; the text engine gives them behaviour.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/attribute.h"
#include "document/object_base.h"
#include "document/text_format.h"

namespace corvane {

// Per-cell x positions of a run, kept only once something measures them: a
// run without them carries one pointer.
class CellPositionCache {
public:
    CellPositionCache() = default;
    CellPositionCache(const CellPositionCache& o)
        : cells_(o.cells_ ? std::make_unique<std::vector<std::int32_t>>(*o.cells_) : nullptr) {}
    CellPositionCache& operator=(const CellPositionCache& o) {
        if (this != &o) *this = CellPositionCache(o);
        return *this;
    }
    CellPositionCache(CellPositionCache&&) noexcept = default;
    CellPositionCache& operator=(CellPositionCache&&) noexcept = default;

    bool empty() const { return !cells_ || cells_->empty(); }
    std::size_t size() const { return cells_ ? cells_->size() : 0; }
    void clear() { cells_.reset(); }
    void push_back(std::int32_t x) { Cells().push_back(x); }
    std::int32_t operator[](std::size_t i) const { return (*cells_)[i]; }
    std::vector<std::int32_t>& Cells() {
        if (!cells_) cells_ = std::make_unique<std::vector<std::int32_t>>();
        return *cells_;
    }

private:
    std::unique_ptr<std::vector<std::int32_t>> cells_;
};

class CSentence final : public CBasicObj {
public:
    static constexpr const char* kClassName = "CSentence";
    static constexpr int kSchema = 2000;
    // Defined apart so that making one does not clear it first: every member
    // has its initial value.
    CSentence();
    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CBasicObj> Clone() const override;
    // Raw rect (no lock or print flags); the character attribute list; the
    // cells. Reading makes the run the parent of its inline object.
    void Serialize(Archive& ar) override;
    // Rect, Attributes (the stored list), Text (UTF-8), Latin, and CellEdges
    // when a cell measurer is installed.
    void DumpFields(JsonWriter& json) const override;
    // The text engine installs the measure of a run's cell edges for the
    // dump: n + 1 x positions in document units from the run's left side.
    using CellEdgesFunction = std::vector<int> (*)(const CSentence& run);
    static void SetCellEdgesFunction(CellEdgesFunction function);

    // Two bytes per character: a GBK character, or c followed by 0.
    GbkString Text;
    RunFormat Format;
    // Not stored: per-cell x positions for drawing and hit-testing, filled by
    // whoever measures; emptied whenever the text or the format changes.
    CellPositionCache PositionCache;
    // Not stored: the width of the cells in 0.01 mm as the text engine's
    // layout found it while pouring the run, the byte count it holds for and
    // the layout it belongs to (the layout's own bookkeeping).
    std::uint32_t LaidPass = 0;
    std::int32_t LaidWidth = 0;
    std::uint32_t LaidBytes = 0;
    // Not stored: whether an empty run counts as a Latin run.
    std::int32_t SingleByteHint = 0;

    // --- cells --------------------------------------------------------------
    // Byte count of the cells (always even).
    int TextLength() const { return static_cast<int>(Text.size()); }
    // Replaces the cells (an odd trailing byte is dropped).
    void SetText(const GbkString& cells);
    bool StartsWithParagraphMark() const;
    // Latin run: the first cell after an optional paragraph mark is a
    // printable single-byte character (0x20-0x7F), or there is none.
    bool IsLatin() const;
    // Whether the run holds cells besides a leading paragraph mark.
    bool HoldsText() const;
    // (height of FontNum alone + 5) / 10 + CharMargin, document units.
    int FullWidthCell() const;

    // --- format (the fields of Format) ---------------------------------------
    // Font height in 0.01 mm: the size's height, x 75 / 100 for super- and
    // subscript; the inline object's height x 10 when the run carries one.
    int GetHeight() const override;
    int GetFontHeight() const override;
    int GetWeight() const override { return Format->Weight; }
    void SetWeight(CTableView* v, int x) override { SetAttribute(v, kAttrWeight, x); }
    int GetCharMargin() const override { return Format->CharMargin; }
    void SetCharMargin(CTableView* v, int x) override { SetAttribute(v, kAttrCharMargin, x); }
    void SetWidthScale(CTableView* v, int x) override { SetAttribute(v, kAttrWidthScale, x); }
    int GetWidthScale() const override { return Format->WidthScale; }
    GbkString GetFontName(bool* isLatin = nullptr) const override;
    void SetFontName(CTableView* v, const GbkString& n) override {
        SetAttribute(v, kAttrFontName, n);
    }
    void SetMacro(CTableView* v, const GbkString& m) override { SetAttribute(v, kAttrSenMacro, m); }
    GbkString GetMacro() const override { return Format->SenMacro; }
    int GetItalic() const override { return Format->Italic; }
    void SetItalic(CTableView* v, int x) override { SetAttribute(v, kAttrItalic, x); }
    Colour GetFontColor() const override { return Format->FontColor; }
    void SetFontColor(CTableView* v, Colour c) override { SetAttribute(v, kAttrFontColor, c); }
    int GetUnderLine() const override { return Format->UnderLine; }
    void SetUnderLine(CTableView* v, int x) override { SetAttribute(v, kAttrUnderLine, x); }
    void SetDeleteLine(CTableView* v, int x) override { SetAttribute(v, kAttrDeleteLine, x); }
    int GetDeleteLine() const override { return Format->DeleteLine; }
    void SetSenType(CTableView* v, int x) override { SetAttribute(v, kAttrSenType, x); }
    int GetSenType() const override { return Format->SenType; }
    // Dispatches on the identifier to the field; unknown ones do nothing.
    void SetAttribute(CTableView* view, int id, const TextAttrValue& value) override;
    void SetCharEffect(CTableView* v, int x) override { SetAttribute(v, kAttrCharEffect, x); }
    int GetCharEffect() const override { return Format->CharEffect; }
    void SetBackColor(CTableView* v, Colour c) override { SetAttribute(v, kAttrSenGroundColor, c); }
    Colour GetBackColor() const override { return Format->SenGroundColor; }
    void SetFontNum(CTableView* v, int x) override { SetAttribute(v, kAttrFontNum, x); }
    int GetFontNum() const override { return Format->FontNum; }
};

class CTextRow final : public CBasicObj {
public:
    static constexpr const char* kClassName = "CTextRow";
    static constexpr int kSchema = 2000;
    CTextRow();  // as CSentence()
    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CBasicObj> Clone() const override;
    // Raw rect; the paragraph attribute list; the runs as an array. Reading
    // makes the row the parent of each run and run 0 the first run.
    void Serialize(Archive& ar) override;
    // Rect, Attributes, Runs.
    void DumpFields(JsonWriter& json) const override;

    std::vector<std::unique_ptr<CSentence>> Runs;
    // Run 0, or nullptr for a row without runs.
    CSentence* FirstRun() const { return Runs.empty() ? nullptr : Runs.front().get(); }
    // Not stored, not copied: the text engine's stamp of a row its last
    // layout finished (0: none); a fingerprint of the row while the engine
    // checks the rows it keeps.
    std::uint32_t LayoutStamp = 0;
    ParaFormat Para;
    // Not stored: 1 when a run was shifted to make room for a wrapped object.
    std::int32_t Wrapped = 0;

    // Run i, or nullptr outside 0 .. RunCount() - 1.
    CSentence* GetRun(int i) const;
    int RunCount() const { return static_cast<int>(Runs.size()); }
    // Points every run's parent at the row (after the run list changed).
    void RelinkRuns();

    // The paragraph fields; the setters store the field only.
    int GetVerAlignment() const override { return Para.VerAlignment; }
    void SetVerAlignment(CTableView*, int v) override { Para.VerAlignment = v; }
    int GetAlignment() const override { return Para.Alignment; }
    void SetAlignment(CTableView*, int v) override { Para.Alignment = v; }
    int GetLineSpace() const override { return Para.LineSpace; }
    void SetLineSpace(CTableView*, int v) override { Para.LineSpace = v; }
    int GetFirstLineIndent() const override { return Para.FirstLineIndent; }
    void SetFirstLineIndent(CTableView*, int v) override { Para.FirstLineIndent = v; }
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
};

// Registers CSentence and CTextRow (RegisterDocumentClasses calls it).
void RegisterTextRecordClasses();

}  // namespace corvane
