// CTextObj: a text object, the base of every text in a document (body text
// frames, text boxes, headers and footers, cells, seals, buttons). It holds
// its stored rows and text-object format (TextObjContent, see
// document/text_row.h), the formats given to new text and the text-flow
// index of a body text frame. Layout is in line_layout.cpp and body_flow.cpp,
// editing in text_edit.cpp, drawing in text_draw.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "document/filled_obj.h"
#include "document/text_row.h"
#include "text/text_pos.h"

#include <vector>

namespace corvane {

// What a frame's last layout left besides its rows (text/line_layout.cpp):
// its measures and row count, and the number of that layout. A copy of a
// frame starts without one: its layout has yet to be made.
struct FrameLayoutNote {
    struct Measures {
        int width = 0, height = 0, left = 0, top = 0, right = 0;
        std::size_t rows = 0;
        friend bool operator==(const Measures&, const Measures&) = default;
    };
    Measures measures;
    bool stamped = false;      // measures hold what the last layout left
    std::uint64_t serial = 0;  // 0: never laid out (or forgotten)

    FrameLayoutNote() = default;
    FrameLayoutNote(const FrameLayoutNote&) {}
    FrameLayoutNote& operator=(const FrameLayoutNote&) {
        stamped = false;
        serial = 0;
        return *this;
    }
};

// What an editing operation of a body text frame leaves to the text tool.
enum class EditEdge {
    Done,      // handled inside this object
    Ignored,   // not an editing key, or nothing to do
    Previous,  // continue at the end of the previous frame (nothing changed here)
    Next,      // continue at the start of the next frame (nothing changed here)
};

class CTextObj : public CFilledObj {
public:
    static constexpr const char* kClassName = "CTextObj";
    static constexpr int kSchema = 2000;

    CTextObj();
    explicit CTextObj(const Rect& rect);
    ~CTextObj() override;
    const char* ClassName() const override { return kClassName; }

    std::unique_ptr<CBasicObj> Clone() const override;
    void CopyFrom(const CBasicObj& other) override;
    // Filled record; the rows as an array; the text-object attribute list.
    // Reading makes the object the parent of every row.
    void Serialize(Archive& ar) override;
    // The filled fields, FlowIndex, ObjFormat (as stored), Rows.
    void DumpFields(JsonWriter& json) const override;

    // The object's name is its ObjName attribute.
    GbkString GetName() const override { return Content.ObjFormat.ObjName; }
    void SetName(const GbkString& name) override { Content.ObjFormat.ObjName = name; }

    void SetTextFlowIndex(int index) override { flowIndex_ = index; }
    int GetTextFlowIndex() const override { return flowIndex_; }
    // DrawRowLine ("绘制行线") and RowLineColor ("行线颜色:") of ObjFormat.
    void SetRowLine(int drawRowLine, Colour rowLineColor) override;
    void Draw(CTableView* view, Canvas& canvas) override;  // text/text_draw.cpp
    int GetDrawRowLine() const override { return Content.ObjFormat.DrawRowLine; }
    Colour GetRowLineColor() const override { return Content.ObjFormat.RowLineColor; }
    // Removes every row; the caret goes to the start and the selection is cleared.
    void ClearRows() override;
    int RowCount() const override { return static_cast<int>(Content.Rows.size()); }
    void MarkForRelayout() override { needsRelayout_ = true; }
    bool NeedsRelayout() const override { return needsRelayout_; }
    void ClearRelayoutMark() { needsRelayout_ = false; }

    // The stored rows (Content.Rows) and text-object format (Content.ObjFormat).
    TextObjContent Content;
    // Not stored: the paragraph format of new rows of an empty object, the
    // typing format, the flag a layout sets when it found no rows, and the
    // bound database field.
    ParaFormat DefaultPara;
    CharFormat DefaultFormat;
    int Empty = 0;
    GbkString FieldName;

    // --- text model (text/text_model.cpp) ------------------------------------
    // Not stored: the caret's row (cached), the mouse state of editing, the
    // fixed end of the selection, the caret before its last move, the caret.
    CTextRow* CaretRow = nullptr;
    int MouseDownInSelection = 0;
    int Selecting = 0;
    int WordSelected = 0;
    TextPos Anchor;
    TextPos PrevCaret;
    TextPos Caret{0, 0, 0};

    // Row i, or nullptr outside 0 .. RowCount() - 1.
    CTextRow* GetRow(int i) const;
    // Object width - LeftMargin - RightMargin, at least 2.
    int TextWidth() const;
    // Whether row `row` has no runs or its first run begins with the
    // paragraph mark; false for a row that does not exist.
    bool StartsParagraph(int row) const;
    // From (first row of pos's paragraph, 0, 0) to the end of the last run of
    // its last row; (None, None) for a position that names no row. The first
    // row of the object always begins a paragraph.
    std::pair<TextPos, TextPos> ParagraphRange(const TextPos& pos) const;
    // A selection exists when Anchor is set and differs from Caret.
    bool HasSelection() const;
    // (Anchor, Caret), swapped into order when `ordered`; all zero without
    // rows or without a selection.
    std::pair<TextPos, TextPos> GetSelection(bool ordered) const;
    // The cells of a row's runs, and their byte count (empty, 0 for no row).
    GbkString RowText(int row) const;
    int RowBytes(int row) const;
    int TotalBytes() const;
    // Running byte count from the start of the object; -1 for a position
    // with a -1 part or one that names no row.
    int ByteIndex(const TextPos& pos) const;
    // The position of a byte count (odd counts round down, counts beyond the
    // end give the end). At a boundary the end of the earlier run is taken.
    // None without rows or for a negative count.
    TextPos PosFromByteIndex(int index) const;
    // Run of the caret, or nullptr when the caret names none.
    CSentence* CaretRun() const;

    // The character format: setters apply to every run (DefaultFormat
    // without rows), getters answer DefaultFormat without rows or while
    // edited with a caret run outside a layout, else the first run.
    void SetSelectionMacro(CTableView* view, const GbkString& text) override;
    int GetWeight() const override { return FormatSource().Weight; }
    void SetWeight(CTableView* v, int x) override { SetAttributeAll(v, kAttrWeight, x); }
    int GetCharMargin() const override { return FormatSource().CharMargin; }
    void SetCharMargin(CTableView* v, int x) override { SetAttributeAll(v, kAttrCharMargin, x); }
    void SetWidthScale(CTableView* v, int x) override { SetAttributeAll(v, kAttrWidthScale, x); }
    int GetWidthScale() const override { return FormatSource().WidthScale; }
    GbkString GetFontName(bool* isLatin = nullptr) const override;
    void SetFontName(CTableView* v, const GbkString& n) override {
        SetAttributeAll(v, kAttrFontName, n);
    }
    void SetMacro(CTableView* v, const GbkString& m) override {
        SetAttributeAll(v, kAttrSenMacro, m);
    }
    GbkString GetMacro() const override { return FormatSource().SenMacro; }
    int GetItalic() const override { return FormatSource().Italic; }
    void SetItalic(CTableView* v, int x) override { SetAttributeAll(v, kAttrItalic, x); }
    Colour GetFontColor() const override { return FormatSource().FontColor; }
    void SetFontColor(CTableView* v, Colour c) override { SetAttributeAll(v, kAttrFontColor, c); }
    int GetFontHeight() const override;
    int GetUnderLine() const override { return FormatSource().UnderLine; }
    void SetUnderLine(CTableView* v, int x) override { SetAttributeAll(v, kAttrUnderLine, x); }
    void SetDeleteLine(CTableView* v, int x) override { SetAttributeAll(v, kAttrDeleteLine, x); }
    int GetDeleteLine() const override { return FormatSource().DeleteLine; }
    void SetSenType(CTableView* v, int x) override { SetAttributeAll(v, kAttrSenType, x); }
    int GetSenType() const override { return FormatSource().SenType; }
    void SetCharEffect(CTableView* v, int x) override { SetAttributeAll(v, kAttrCharEffect, x); }
    int GetCharEffect() const override { return FormatSource().CharEffect; }
    void SetBackColor(CTableView* v, Colour c) override {
        SetAttributeAll(v, kAttrSenGroundColor, c);
    }
    Colour GetBackColor() const override { return FormatSource().SenGroundColor; }
    void SetFontNum(CTableView* v, int x) override { SetAttributeAll(v, kAttrFontNum, x); }
    int GetFontNum() const override { return FormatSource().FontNum; }
    // While edited: the selection (ApplyAttribute), or without one the
    // typing format only. Not edited: every run (SetAttributeAll).
    void SetAttribute(CTableView* view, int id, const TextAttrValue& value) override;
    // SetAttribute on every run of every row (equal neighbours merged, laid
    // out again, document modified), or on DefaultFormat without rows.
    virtual void SetAttributeAll(CTableView* view, int id, const TextAttrValue& value);
    // Sets a character attribute on the cells between two byte indexes
    // (ordered, clamped): runs split at the ends, equal neighbours merged,
    // carets kept on their characters, laid out from the first row touched,
    // document modified. Nothing without rows or for an empty range.
    void ApplyAttribute(CTableView* view, int from, int to, int id, const TextAttrValue& value);

    // The paragraph format: setters change whole paragraphs (the selection's
    // while edited, every row otherwise; DefaultPara without rows); getters
    // answer the caret row while edited, else the first row or DefaultPara.
    int GetVerAlignment() const override { return ParaSource().VerAlignment; }
    void SetVerAlignment(CTableView* v, int x) override { SetParaField(v, kAttrVerAlignment, x); }
    int GetAlignment() const override { return ParaSource().Alignment; }
    void SetAlignment(CTableView* v, int x) override { SetParaField(v, kAttrAlignment, x); }
    int GetLineSpace() const override { return ParaSource().LineSpace; }
    void SetLineSpace(CTableView* v, int x) override { SetParaField(v, kAttrLineSpace, x); }
    int GetFirstLineIndent() const override { return ParaSource().FirstLineIndent; }
    void SetFirstLineIndent(CTableView* v, int x) override {
        SetParaField(v, kAttrFirstLineIndent, x);
    }
    // Stores the three margins, lays the whole object out again and redraws.
    void SetMargins(CTableView* view, int left, int top, int right) override;
    Rect GetMargins() const override;

    // Inserts cells at the caret in the typing format (the caret row's
    // paragraph format; DefaultPara without rows): a paragraph mark cell
    // starts a new row, a change between Latin and wide cells a new run.
    // The caret ends after the cells, the selection is cleared; laid out from
    // the caret row. Answers the bytes inserted.
    virtual int InsertText(CTableView* view, const GbkString& cells);
    // Removes all text and inserts the plain text (GBK bytes, see
    // CellsFromPlainText) at the start.
    virtual void SetText(CTableView* view, const GbkString& text);
    // Inserts cells at byte index `at` (clamped) with the given formats;
    // carets after the point move with the text. Answers the bytes inserted.
    int InsertCells(int at, const GbkString& cells, const ParaFormat& para,
                    const CharFormat& format);
    // Merges neighbouring runs with equal formats in rows first..last
    // (carets kept on their characters).
    void MergeRuns(int firstRow, int lastRow);
    // Shows the caret where Caret names; the editing engine defines it.
    virtual void UpdateCaret(CTableView* view);
    // The format that the character getters answer, and the paragraph
    // format that the paragraph getters answer.
    const CharFormat& FormatSource() const;
    const ParaFormat& ParaSource() const;

private:
    void SetParaField(CTableView* view, int id, int value);

public:
    // --- layout (text/line_layout.cpp, text/body_flow.cpp) -----------------
    // Lays the object out again from row max(fromRow - 1, 0) to the end.
    virtual void Reflow(CTableView* view, int fromRow, int flag = 0);
    // Removes rows without runs, arranges every row from fromRow - 1 on and
    // sets each row's horizontal position.
    virtual void ArrangeRows(CTableView* view, int flag, int fromRow);
    // Puts `row` below row rowIndex - 1 and out of the way of wrapped
    // objects; 0 when it does not fit into the object's height.
    int PlaceRow(CTableView* view, int rowIndex, CTextRow& row);
    // The breaking rules between row rowIndex and the next; whether anything moved.
    bool ApplyBreakRules(CTableView* view, int rowIndex);
    // Body text: hands rows fromRow.. to the frame with the next flow index.
    void PushRowsToNext(CTableView* view, int fromRow);
    // Body text: takes whole rows from the following frames while they fit
    // into `space` (document units).
    void PullRowsFromNext(CTableView* view, int space);
    // The frame's vertical text alignment for restacking the rows after a
    // layout (0 top, 1 centre, 2 bottom); -1 keeps the rows where they are.
    // Text frames answer their TextVerAlign; other framed texts override.
    virtual int FrameTextVerAlign() const;

public:
    // --- editing (text/text_edit.cpp) ------------------------------------
    // Points are document units in the coordinates of the object's rectangle
    // (those of its parent: page coordinates for objects on a page); flags
    // are the mouse-key bits of text/keyboard_input.h (kMkShift, kMkControl).
    // The operations act only on an object that is being edited
    // (IsEditing) and do nothing when the caret names no existing run.
    // Body text frames: the operations never leave this frame. Where the
    // caret would continue in the previous or next frame they answer
    // EditEdge::Previous or EditEdge::Next and change nothing; the text tool
    // then switches frames (see text/text_edit.h) and repeats.
    using CBasicObj::OnLButtonDblClk;
    using CBasicObj::OnLButtonDown;
    using CBasicObj::OnLButtonUp;
    using CBasicObj::OnMouseMove;
    virtual void OnLButtonDown(CTableView* view, unsigned flags, Point point);
    virtual void OnLButtonUp(CTableView* view, unsigned flags, Point point);
    virtual void OnMouseMove(CTableView* view, unsigned flags, Point point);
    virtual void OnLButtonDblClk(CTableView* view, unsigned flags, Point point);
    // Inserts typed cells (two bytes each, see CellsFromKeyboard) at the caret.
    virtual void TypeText(CTableView* view, const GbkString& cells);
    // The editing keys (virtual-key codes of text/keyboard_input.h); keys
    // not listed answer EditEdge::Ignored.
    virtual EditEdge OnKeyDown(CTableView* view, int virtualKey);
    virtual void Cut(CTableView* view);
    virtual void Paste(CTableView* view);
    virtual void Copy(CTableView* view);
    virtual EditEdge CaretLeft(CTableView* view);
    virtual EditEdge CaretRight(CTableView* view);
    virtual EditEdge CaretUp(CTableView* view);
    virtual EditEdge CaretDown(CTableView* view);
    virtual void CaretToTextStart(CTableView* view);
    virtual void CaretToTextEnd(CTableView* view);
    virtual void CaretRowStart(CTableView* view);
    virtual void CaretRowEnd(CTableView* view);
    virtual void ShowContextMenu(CTableView* view, Point point);

    // The position under a point (object-rectangle coordinates): the row
    // whose band holds y (the nearest row above or below otherwise), the
    // run and offset under x. (0, 0, 0) without rows.
    TextPos PosFromPoint(CTableView* view, Point point) const;
    // The caret point of a position: left edge of the cell at pos, top of
    // its row, in object-rectangle coordinates; its height is the row height.
    Point PointFromPos(const TextPos& pos) const;
    // Converts plain text (GBK bytes) into rows in the given formats and
    // splices them in at byte index `at` (marked as inserted in body text
    // while revisions are marked, except a lone CR). Answers the bytes
    // inserted; 0 for an empty text. Not laid out.
    int InsertPlainText(CTableView* view, int at, const GbkString& text, const ParaFormat& para,
                        const CharFormat& format);
    // Splices rows into the object at byte index `at` (clamped): the row
    // there is split, the first row's runs join the part before, the last
    // row is followed by the part after. Answers the bytes inserted. Carets
    // after the point move with the text. Not laid out.
    int InsertRows(CTableView* view, int at, std::vector<std::unique_ptr<CTextRow>> rows);
    // Cuts the cells between two byte indexes (ordered, clamped) out of their
    // runs; empty runs and rows go; caret to the start, Anchor cleared. Not
    // laid out.
    void DeleteRange(CTableView* view, int fromByte, int toByte);
    // The cells between two byte indexes as rows (each with its ParaFormat,
    // each run with its CharFormat); the first row starts a paragraph only
    // when the range begins at a paragraph mark.
    std::vector<std::unique_ptr<CTextRow>> SelectedCells(int fromByte, int toByte) const;
    // Clears Anchor; with `redraw` repaints what was selected.
    void ClearSelection(CTableView* view, bool redraw);
    // Invalidates the rows between two positions.
    void InvalidateRange(CTableView* view, const TextPos& start, const TextPos& end);
    // Whether the object is being edited: active, or a body text frame.
    bool IsEditing() const;
    // The caret at a byte index (snapped past a paragraph mark at a
    // paragraph start); Anchor kept.
    void SetCaretByte(int byteIndex);
    // Puts the caret on row `row` at x (object-rectangle coordinates) as a
    // click there would. For the text tool entering a frame from above/below.
    void PlaceCaretAtX(int row, int x);

    // The frame's last layout (kept by the layout, which takes the frame as const).
    mutable FrameLayoutNote LastLayout;

protected:
    // Copies everything of this text object (rows cloned) into `to`.
    void CloneTextInto(CTextObj& to) const;

private:
    int flowIndex_ = -1;
    bool needsRelayout_ = false;
};

// Cleared while a layout runs: the whole-object format getters then answer
// the first run instead of DefaultFormat (text/line_layout.cpp).
bool CaretFormatValid();
void SetCaretFormatValid(bool valid);

// Registers CTextObj and the other text classes (CTextFrame, CPageHeadFoot,
// CSingleRowText, CRotateRow, CRotateChar, TButton, CRectSeal), after the
// document classes. Safe to call twice.
void RegisterTextClasses();

}  // namespace corvane
