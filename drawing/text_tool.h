// The body text tool: one caret and one selection over the whole chain of a
// worksheet's body text frames. It hands mouse events and keys to the frame
// concerned (whose own editing operations place carets and edit text), moves
// the caret across frames and pages, shows the selection highlight across
// frames, drags and drops selected text between frames, and gives range
// operations (character and paragraph formats) their start and end.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "document/object_base.h"
#include "document/text_format.h"
#include "drawing/draw_tool.h"
#include "platform/canvas.h"
#include "text/emend.h"
#include "text/text_pos.h"

namespace corvane {

class CTextObj;
class CTextRow;

// A place in the body text: the FlowIndex of a body text frame, then a
// position inside it. A part of -1 means "no position".
struct BodyPos {
    int Frame = -1;
    int Row = -1;
    int Run = -1;
    int Offset = -1;

    BodyPos() = default;
    BodyPos(int frame, int row, int run, int offset)
        : Frame(frame), Row(row), Run(run), Offset(offset) {}
    BodyPos(int frame, const TextPos& pos)
        : Frame(frame), Row(pos.Row), Run(pos.Run), Offset(pos.Offset) {}

    bool IsNone() const { return Frame == -1 || Row == -1 || Run == -1 || Offset == -1; }
    TextPos Pos() const { return TextPos{Row, Run, Offset}; }
    // Frame, then row, run and offset.
    friend auto operator<=>(const BodyPos&, const BodyPos&) = default;
};

class CTextTool : public CDrawTool {
public:
    CTextTool();
    const char* ClassName() const override { return "CTextTool"; }

    // --- fields after the base, in order ------------------------------------
    CharFormat TypingFormat;  // format of the next typed text
    BodyPos Anchor;           // fixed end of the selection
    BodyPos PrevCaret;        // the caret when the highlight was last brought up to date
    BodyPos Caret{0, 0, 0, 0};
    int MouseDownInSelection = 0;
    int Selecting = 0;
    int WordSelected = 0;

    // --- the virtual operations ------------------------------------------------
    void OnLButtonDown(CTableView* view, unsigned flags, int x, int y) override;
    void OnRButtonDown(CTableView* view, unsigned flags, int x, int y) override;
    void OnLButtonDblClk(CTableView* view, unsigned flags, int x, int y) override;
    void OnLButtonUp(CTableView* view, unsigned flags, int x, int y) override;
    void OnMouseMove(CTableView* view, unsigned flags, int x, int y) override;
    // The editing keys; answers 1 when the key was handled here.
    int OnKeyDown(CTableView* view, int virtualKey) override;
    // Typed cells for the caret frame, after the body selection was deleted.
    int TypeText(CTableView* view, const GbkString& cells) override;

    // --- for other subsystems ----------------------------------------------------
    // The worksheet's first body text frame has rows and Anchor is all set.
    bool HasBodySelection(CTableView* view) const;
    // Whether Anchor and Caret differ (with a body selection).
    bool HasNonEmptySelection(CTableView* view) const;
    // (start, end) of Anchor and Caret.
    std::pair<BodyPos, BodyPos> OrderedSelection() const;
    // The ordered selection with its ends normalised: a start at the end of
    // a run moves to the start of what follows, an end at offset 0 to the
    // end of what precedes.
    std::pair<BodyPos, BodyPos> NormalisedSelection(CTableView* view) const;
    BodyPos NormaliseStart(CTableView* view, BodyPos pos) const;
    BodyPos NormaliseEnd(CTableView* view, BodyPos pos) const;
    // Bytes of all frames before pos's frame plus its byte index there; -1
    // for a position with a -1 part or a frame beyond the last.
    int AbsolutePosition(CTableView* view, const BodyPos& pos) const;
    // The bytes of the frames before frame `flowIndex`, counted again only
    // for frames laid out since they were last counted.
    static int BytesBefore(CTableView* view, int flowIndex);
    // The body position of an absolute position (the end of the body text
    // beyond it); none without frames.
    BodyPos FromAbsolute(CTableView* view, int absolute) const;
    // The same, counted from the start of the frame with flow index `flow`
    // (frames before it not walked); none beyond the end of the body text.
    BodyPos FromFrameOffset(CTableView* view, int flow, int offset) const;
    // With `redraw` the old highlight is repainted without highlight and
    // every frame's own selection removed; then Anchor and PrevCaret -1.
    void ClearSelection(CTableView* view, bool redraw);
    // Hides the caret while a non-empty selection shows; otherwise puts the
    // caret frame's caret at Caret, scrolls it into sight and shows it.
    void UpdateCaret(CTableView* view);
    // Whole: repaints the highlight of the whole selection. Incremental:
    // only the text between PrevCaret and Caret; then PrevCaret = Caret.
    void UpdateHighlight(CTableView* view, bool whole);
    // TypingFormat = the format of the run at the caret.
    void TakeTypingFormat(CTableView* view);
    // The frame that holds the caret (frame 0 when Caret names none).
    CTextObj* CaretFrame(CTableView* view) const;
    // The body text frame with that flow index, or nullptr.
    static CTextObj* BodyFrame(CTableView* view, int flowIndex);
    static int BodyFrameCount(CTableView* view);

    // The body text frame under a point of the current page's coordinates
    // (any visible page); *local receives the point in that frame's page
    // coordinates. nullptr when none.
    CTextObj* FrameAt(CTableView* view, Point point, Point* local) const;
    // Whether the body position lies inside the non-empty selection.
    bool InSelection(CTableView* view, const BodyPos& pos) const;

    // --- range operations ---------------------------------------------------------
    // A character attribute on the body selection across frames, or without
    // one on TypingFormat (and the caret frame's typing format).
    void ApplyCharAttribute(CTableView* view, int id, const TextAttrValue& value);
    // A paragraph field on every paragraph the selection touches, or on the
    // caret's paragraph; a frame without rows changes its DefaultPara.
    void ApplyParaField(CTableView* view, int id, int value);
    // The cells of the selection, frame by frame (copies of the rows).
    std::vector<std::unique_ptr<CTextRow>> SelectedRows(CTableView* view) const;
    // Removes the body selection (marked as deleted while revisions are
    // marked); the caret goes to its start. False without one.
    bool DeleteBodySelection(CTableView* view);

    // Command 57642: the whole body text becomes the selection (from the
    // first caret position to the end of the last frame with rows),
    // highlighted, the caret hidden.
    void SelectAll(CTableView* view);

    // The character format the format commands read: the run at the
    // normalised start of the selection, or TypingFormat without one.
    CharFormat CommandFormat(CTableView* view) const;
    // Pastes the clipboard's formatted rows or plain text at the caret (the
    // selection deleted first; marked as inserted while revisions are marked).
    void Paste(CTableView* view);

    // The selection as the revision walk keeps it (frame, byte indexes in
    // the frame of the start), and back: the found run becomes the
    // selection, its page current, highlighted and scrolled into sight.
    BodySelection ToBodySelection(CTableView* view) const;
    void ShowBodySelection(CTableView* view, const BodySelection& selection);

    // Draws the highlight of the selection over the page `pageIndex`, whose
    // top-left stands at `origin` (device pixels).
    void DrawHighlight(CTableView* view, Canvas& canvas, int pageIndex, Point origin);

private:
    // Moves the caret into another frame: activates it and places its caret.
    void EnterFrame(CTableView* view, CTextObj* frame);
    void SetCaretFromFrame(CTextObj* frame);
    // Repaints the rows between two body positions.
    void InvalidateBody(CTableView* view, BodyPos a, BodyPos b);
    // The drop of a dragged selection at pos (copy with Ctrl alone).
    void DropSelection(CTableView* view, unsigned flags, CTextObj* target, const BodyPos& pos);
    void Relayout(CTableView* view, int fromFrame);
    // The caret frame's caret put at Caret (the frame activated, its own
    // selection dropped).
    void SyncFrameCaret(CTableView* view, CTextObj* frame);
    // End, Home and the arrows in the caret frame, on into the frame before
    // or after at the frame boundaries.
    void MoveCaret(CTableView* view, int key);
    // Page Up / Page Down: the caret moves row by row, across frames, until
    // it stands a window's height above or below where it was.
    void MoveCaretByScreen(CTableView* view, bool down);
    // Ctrl+Home / Ctrl+End: the start of the body text, or the end of its
    // last frame with rows.
    BodyPos BodyStart(CTableView* view) const;
    BodyPos BodyEnd(CTableView* view) const;
    // The caret's point on the desk (pixels), and its row height there.
    Rect CaretDeskRect(CTableView* view) const;
    // Makes the caret's page current and scrolls the caret into sight
    // (also while a selection hides it).
    void KeepCaretInSight(CTableView* view);
    // Backspace, Delete, Tab and Enter in the caret frame; Backspace and
    // Delete repeat in the previous / next frame at the boundaries.
    void EditKey(CTableView* view, int key);
    GbkString hoverLabel_;  // the revision tooltip shown last
};

}  // namespace corvane
