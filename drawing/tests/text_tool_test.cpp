// The body text tool: selections over the chain of body text frames, drag
// and drop between frames, absolute positions and the highlight; a text box
// edited through the selection tool.
#include <gtest/gtest.h>

#include <string>

#include "document/commands.h"
#include "document/table_page.h"
#include "document/work_form.h"
#include "drawing/draw_objects.h"
#include "drawing/draw_tool.h"
#include "drawing/tests/drawing_test_support.h"
#include "drawing/text_tool.h"
#include "platform/clipboard.h"
#include "platform/recording_canvas.h"
#include "text/emend.h"
#include "text/fixed_width_measurer.h"
#include "text/font_measurer.h"
#include "text/keyboard_input.h"
#include "text/text_classes.h"
#include "text/undo_manager.h"

namespace corvane {
namespace {

using test::FrameFixture;

class InvertCollector : public RecordingCanvas {
public:
    void InvertRect(const Rect& r) override { inverted.push_back(r); }
    std::vector<Rect> inverted;
};

// A worksheet with three body text frames side by side on a short page and
// Latin text flowing through all three.
class TextToolTest : public testing::Test {
protected:
    void SetUp() override {
        SetFontMeasurer(&measurer_);
        CWorkForm* form = f_.doc->CurrentWorkForm();
        form->PageHeight = 600;
        form->PageColNum = 3;
        form->Repaginate();
        view_ = f_.frame->CurrentView();
        view_->UpdateScrollSize();
        ASSERT_GE(tool().BodyFrameCount(view_), 3);
        std::string text;
        for (int i = 0; i < 400; ++i) text += static_cast<char>('a' + i % 26);
        Frame(0)->SetText(view_, GbkString::FromBytes(text));
        Frame(0)->Reflow(view_, 0);
        view_->UpdateScrollSize();  // the pages the flow added are arranged
        ASSERT_GT(Frame(1)->TotalBytes(), 0)
            << Frame(0)->RowCount() << " rows, frame " << Frame(0)->GetRect().Height();
        ASSERT_GT(Frame(2)->TotalBytes(), 0);
    }
    void TearDown() override {
        SetEmendClock(nullptr);
        SetFontMeasurer(nullptr);
    }

    CTextTool& tool() { return view_->TextTool(); }
    CTextObj* Frame(int i) { return CTextTool::BodyFrame(view_, i); }
    // The desk point just inside the cell boundary at pos.
    Point DeskAt(const BodyPos& pos) {
        CTextObj* frame = Frame(pos.Frame);
        Point p = frame->PointFromPos(pos.Pos());
        Point desk = view_->PageToDesk(frame->GetPageIndex(), p);
        return Point{desk.x, desk.y + 4};
    }
    BodyPos AtByte(int frame, int byte) {
        return BodyPos(frame, Frame(frame)->PosFromByteIndex(byte));
    }
    // The Latin letters of all frames in flow order.
    std::string AllText() {
        std::string s;
        for (int i = 0; i < tool().BodyFrameCount(view_); ++i) {
            CTextObj* frame = Frame(i);
            for (int r = 0; r < frame->RowCount(); ++r)
                for (const auto& run : frame->GetRow(r)->Runs)
                    for (std::size_t b = 0; b + 1 < run->Text.size(); b += 2) {
                        const char c = run->Text.bytes()[b];
                        if (c >= 'a' && c <= 'z') s += c;
                    }
        }
        return s;
    }
    // Selects from one byte to another with the mouse.
    void DragSelect(BodyPos from, BodyPos to) {
        view_->OnLButtonDown(kMkLButton, DeskAt(from));
        view_->OnMouseMove(kMkLButton, DeskAt(from));
        view_->OnMouseMove(kMkLButton, DeskAt(to));
        view_->OnLButtonUp(0, DeskAt(to));
    }

    FixedWidthMeasurer measurer_;
    FrameFixture f_;
    CTableView* view_ = nullptr;
};

TEST_F(TextToolTest, AbsolutePositions) {
    const int b0 = Frame(0)->TotalBytes(), b1 = Frame(1)->TotalBytes();
    EXPECT_EQ(tool().AbsolutePosition(view_, BodyPos(2, 0, 0, 0)), b0 + b1);
    EXPECT_EQ(tool().AbsolutePosition(view_, BodyPos(0, 0, 0, 0)), 0);
    EXPECT_EQ(tool().AbsolutePosition(view_, BodyPos(1, -1, 0, 0)), -1);
    EXPECT_EQ(tool().AbsolutePosition(view_, BodyPos(tool().BodyFrameCount(view_), 0, 0, 0)), -1);
    // And back: a position at a boundary names the end of the earlier frame.
    EXPECT_EQ(tool().FromAbsolute(view_, b0 + 2), AtByte(1, 2));
    EXPECT_EQ(tool().FromAbsolute(view_, b0).Frame, 0);
}

TEST_F(TextToolTest, NormalisedEndsCrossRunRowAndFrameBoundaries) {
    CTextObj* f0 = Frame(0);
    const TextPos end0 = f0->PosFromByteIndex(f0->TotalBytes());
    // A start at the end of frame 0 moves to the start of frame 1; an end at
    // the start of frame 1 moves back to the end of frame 0.
    EXPECT_EQ(tool().NormaliseStart(view_, BodyPos(0, end0)), BodyPos(1, 0, 0, 0));
    EXPECT_EQ(tool().NormaliseEnd(view_, BodyPos(1, 0, 0, 0)), BodyPos(0, end0));
    // Within a frame: the end of row 0 and the start of row 1.
    const CTextRow* row0 = f0->GetRow(0);
    const int lastRun = row0->RunCount() - 1;
    const BodyPos rowEnd(0, 0, lastRun, row0->GetRun(lastRun)->TextLength());
    EXPECT_EQ(tool().NormaliseStart(view_, rowEnd), BodyPos(0, 1, 0, 0));
    EXPECT_EQ(tool().NormaliseEnd(view_, BodyPos(0, 1, 0, 0)), rowEnd);
    // The very start and the very end stay.
    EXPECT_EQ(tool().NormaliseEnd(view_, BodyPos(0, 0, 0, 0)), BodyPos(0, 0, 0, 0));
    const int last = tool().BodyFrameCount(view_) - 1;
    CTextObj* fl = Frame(last);
    for (int f = last; f >= 0 && Frame(f)->RowCount() == 0; --f) fl = Frame(f - 1);
    const BodyPos veryEnd(fl->GetTextFlowIndex(), fl->PosFromByteIndex(fl->TotalBytes()));
    EXPECT_EQ(tool().NormaliseStart(view_, veryEnd), veryEnd);
}

TEST_F(TextToolTest, SelectionAcrossFramesForwardsAndBackwards) {
    const int b0 = Frame(0)->TotalBytes();
    struct Case {
        BodyPos from, to;
    };
    const Case cases[] = {
        {AtByte(0, b0 / 2), AtByte(1, 4)},  // forwards
        {AtByte(1, 4), AtByte(0, b0 / 2)},  // backwards
    };
    for (const Case& c : cases) {
        DragSelect(c.from, c.to);
        ASSERT_TRUE(tool().HasNonEmptySelection(view_));
        EXPECT_EQ(tool().Anchor, c.from);
        EXPECT_EQ(tool().Caret, c.to);
        auto [start, end] = tool().OrderedSelection();
        EXPECT_EQ(start, AtByte(0, b0 / 2));
        EXPECT_EQ(end, AtByte(1, 4));
        EXPECT_EQ(view_->CurrentTool(), &tool());
        // The highlight covers the end of frame 0 and the start of frame 1,
        // nothing of frame 2.
        InvertCollector canvas;
        const Rect page = view_->PageDeviceRect(0);
        tool().DrawHighlight(view_, canvas, 0, Point{page.left, page.top});
        const Rect f0 = view_->DocumentToPixels(Frame(0)->GetRect()).Offset(page.left, page.top);
        const Rect f1 = view_->DocumentToPixels(Frame(1)->GetRect()).Offset(page.left, page.top);
        int in0 = 0, in1 = 0;
        for (const Rect& r : canvas.inverted) {
            if (r.left >= f0.left - 1 && r.right <= f0.right + 1)
                ++in0;
            else if (r.left >= f1.left - 1 && r.right <= f1.right + 1)
                ++in1;
            else
                ADD_FAILURE() << "highlight outside frames 0 and 1";
        }
        EXPECT_GE(in0, 1);
        EXPECT_EQ(in1, 1);  // the first 4 bytes of frame 1's first row
        tool().ClearSelection(view_, true);
    }
}

TEST_F(TextToolTest, DragAndDropCopiesWithCtrlAndMovesWithout) {
    const std::string original = AllText();
    const int b0 = Frame(0)->TotalBytes();
    // Select "abc" (bytes 0..6 of frame 0) and drop it 2 cells into frame 1.
    struct Case {
        unsigned flags;
        std::string expected;
    };
    const std::string firstOf1 = original.substr(b0 / 2, 2);
    const Case cases[] = {
        {kMkControl, original.substr(0, b0 / 2) + firstOf1 + "abc" + original.substr(b0 / 2 + 2)},
        {0, original.substr(3, b0 / 2 - 3) + firstOf1 + "abc" + original.substr(b0 / 2 + 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        for (int i = 1; i < tool().BodyFrameCount(view_); ++i) Frame(i)->ClearRows();
        Frame(0)->SetText(view_, GbkString::FromBytes(original));
        Frame(0)->Reflow(view_, 0);
        tool().ClearSelection(view_, false);
        DragSelect(AtByte(0, 0), AtByte(0, 6));
        ASSERT_TRUE(tool().HasNonEmptySelection(view_));
        const Point inside = DeskAt(AtByte(0, 2));
        const Point drop = DeskAt(AtByte(1, 4));
        view_->OnLButtonDown(kMkLButton | c.flags, inside);
        EXPECT_EQ(tool().MouseDownInSelection, 1);
        view_->OnMouseMove(kMkLButton | c.flags, drop);
        EXPECT_STREQ(view_->ToolCursor(), c.flags ? kCopyCursor : kDragCursor);
        view_->OnLButtonUp(c.flags, drop);
        EXPECT_EQ(AllText(), c.expected);
        // The dropped text is the new selection.
        auto [start, end] = tool().OrderedSelection();
        EXPECT_EQ(tool().AbsolutePosition(view_, end) - tool().AbsolutePosition(view_, start), 6);
        EXPECT_EQ(tool().AbsolutePosition(view_, start),
                  c.flags ? b0 + 4 : b0 - 6 + 4);  // the move's cut came first
    }
}

TEST_F(TextToolTest, MoveWithRevisionMarkingLeavesDeletedAndInsertedText) {
    SetEmendClock([] { return OleDate(2004, 3, 5, 9, 7); });
    SetMarkRevisions(f_.frame->Document(), true);
    const std::string original = AllText();
    DragSelect(AtByte(0, 0), AtByte(0, 6));
    view_->OnLButtonDown(kMkLButton, DeskAt(AtByte(0, 2)));
    view_->OnMouseMove(kMkLButton, DeskAt(AtByte(1, 4)));
    view_->OnLButtonUp(0, DeskAt(AtByte(1, 4)));
    // Nothing disappears: "abc" stays in place as deleted and appears again
    // as inserted text where it was dropped.
    EXPECT_EQ(AllText().size(), original.size() + 3);
    EXPECT_EQ(AllText().substr(0, 3), "abc");
    std::string deleted, inserted;
    int firstInserted = -1;
    for (int i = 0; i < tool().BodyFrameCount(view_); ++i) {
        CTextObj* frame = Frame(i);
        for (int r = 0; r < frame->RowCount(); ++r)
            for (const auto& run : frame->GetRow(r)->Runs) {
                const CEmend* last = LastRevision(run->Format);
                if (!last) continue;
                std::string letters;
                for (std::size_t b = 0; b < run->Text.size(); b += 2)
                    letters += run->Text.bytes()[b];
                if (last->Kind == kEmendDeletion) deleted += letters;
                if (last->Kind == kEmendInsertion) {
                    inserted += letters;
                    if (firstInserted < 0) firstInserted = i;
                }
            }
    }
    EXPECT_EQ(deleted, "abc");
    EXPECT_EQ(inserted, "abc");
    EXPECT_EQ(firstInserted, 1);
}

TEST_F(TextToolTest, ClickInsideTheSelectionClearsItAndKeepsTheCaret) {
    DragSelect(AtByte(0, 2), AtByte(0, 10));
    const BodyPos caret = tool().Caret;
    view_->OnLButtonDown(kMkLButton, DeskAt(AtByte(0, 6)));
    view_->OnLButtonUp(0, DeskAt(AtByte(0, 6)));
    EXPECT_FALSE(tool().HasBodySelection(view_));
    EXPECT_EQ(tool().Caret, caret);
    EXPECT_EQ(tool().MouseDownInSelection, 0);
}

TEST_F(TextToolTest, DoubleClickSelectsAWordThatMovingDoesNotChange) {
    Frame(0)->SetText(view_, GbkString::FromBytes("abc123 xyz"));
    Frame(0)->Reflow(view_, 0);
    view_->UpdateScrollSize();
    const Point onB = DeskAt(AtByte(0, 2));
    view_->OnLButtonDown(kMkLButton, onB);
    view_->OnLButtonUp(0, onB);
    view_->OnLButtonDblClk(kMkLButton, onB);
    ASSERT_EQ(tool().WordSelected, 1);
    auto [start, end] = tool().OrderedSelection();
    EXPECT_EQ(tool().AbsolutePosition(view_, start), 0);
    EXPECT_EQ(tool().AbsolutePosition(view_, end), 6);  // "abc"
    view_->OnMouseMove(kMkLButton, DeskAt(AtByte(0, 16)));
    EXPECT_EQ(tool().OrderedSelection(), std::pair(start, end));
    view_->OnLButtonUp(0, DeskAt(AtByte(0, 16)));
    EXPECT_EQ(tool().WordSelected, 0);
    EXPECT_TRUE(tool().HasNonEmptySelection(view_));
}

TEST_F(TextToolTest, KeysMoveTheCaretAcrossFramesAndTypeAtIt) {
    // The caret at the end of frame 0; Right goes to the start of frame 1.
    view_->OnLButtonDown(kMkLButton, DeskAt(AtByte(0, 4)));
    view_->OnLButtonUp(0, DeskAt(AtByte(0, 4)));
    tool().Caret = BodyPos(0, Frame(0)->PosFromByteIndex(Frame(0)->TotalBytes()));
    EXPECT_TRUE(view_->OnKeyDown(kVkRight));
    EXPECT_EQ(tool().Caret.Frame, 1);
    EXPECT_EQ(tool().AbsolutePosition(view_, tool().Caret), Frame(0)->TotalBytes());
    EXPECT_TRUE(view_->OnKeyDown(kVkLeft));
    EXPECT_EQ(tool().Caret.Frame, 0);
    // Typing and Backspace at the caret, counted in the whole body text.
    const std::string before = AllText();
    const int at = tool().AbsolutePosition(view_, tool().Caret);
    EXPECT_TRUE(view_->TypeText(GbkString::FromBytes(std::string("q\0", 2))));
    EXPECT_EQ(AllText(), before.substr(0, at / 2) + "q" + before.substr(at / 2));
    EXPECT_EQ(tool().AbsolutePosition(view_, tool().Caret), at + 2);
    EXPECT_TRUE(view_->OnKeyDown(kVkBack));
    EXPECT_EQ(AllText(), before);
    // A key the tool does not know is left to others.
    EXPECT_FALSE(view_->OnKeyDown(0x70));
}

TEST_F(TextToolTest, UndoingADropPutsTheToolsCaretBack) {
    const std::string original = AllText();
    DragSelect(AtByte(0, 0), AtByte(0, 6));
    view_->OnLButtonDown(kMkLButton, DeskAt(AtByte(0, 2)));
    view_->OnMouseMove(kMkLButton, DeskAt(AtByte(1, 4)));
    view_->OnLButtonUp(0, DeskAt(AtByte(1, 4)));
    const std::string moved = AllText();
    ASSERT_NE(moved, original);
    ASSERT_TRUE(tool().HasNonEmptySelection(view_));  // the dropped text

    ASSERT_TRUE(view_->GetUndoManager().Undo());
    EXPECT_EQ(AllText(), original);
    // The dropped text's selection is gone with it and the caret is where it
    // stood before the drag; typing lands there instead of replacing text.
    EXPECT_FALSE(tool().HasBodySelection(view_));
    EXPECT_EQ(tool().AbsolutePosition(view_, tool().Caret), 6);
    ASSERT_TRUE(view_->TypeText(GbkString::FromBytes(std::string("q\0", 2))));
    EXPECT_EQ(AllText(), original.substr(0, 3) + "q" + original.substr(3));
    EXPECT_EQ(tool().AbsolutePosition(view_, tool().Caret), 8);
    EXPECT_EQ(view_->GetUndoManager().RedoCount(), 0);  // the new edit emptied redo

    // Undo and redo the typing: the caret follows both ways.
    ASSERT_TRUE(view_->GetUndoManager().Undo());
    EXPECT_EQ(AllText(), original);
    EXPECT_EQ(tool().AbsolutePosition(view_, tool().Caret), 6);
    ASSERT_TRUE(view_->GetUndoManager().Redo());
    EXPECT_EQ(AllText(), original.substr(0, 3) + "q" + original.substr(3));
    EXPECT_EQ(tool().AbsolutePosition(view_, tool().Caret), 8);
}

TEST_F(TextToolTest, TheModifiedFlagFollowsTextAndObjectRecords) {
    CTablePage& page = *view_->CurrentPage();
    auto rect = std::make_unique<CRectangle>();
    rect->SetRect(Rect{10, 10, 60, 60});
    CBasicObj* obj = page.AddObject(std::move(rect));
    UndoManager& undo = view_->GetUndoManager();
    undo.ClearUndo();
    f_.doc->SetModified(false);
    // An object edit, a save, then body typing.
    view_->Selection().assign(1, obj);
    ASSERT_TRUE(view_->ToggleLock());
    EXPECT_TRUE(f_.doc->IsModified());
    view_->Selection().clear();
    f_.doc->SetModified(false);
    ASSERT_TRUE(view_->TypeText(GbkString::FromBytes(std::string("q\0", 2))));
    EXPECT_TRUE(f_.doc->IsModified());
    ASSERT_EQ(undo.UndoCount(), 2);
    // Each step takes the flag its record saw when it was made.
    const struct {
        bool undo;
        bool modified;
        int lock;
    } steps[] = {
        {true, false, 1},   // back to the saved state
        {true, false, 0},   // the lock's record was made before any change
        {false, false, 1},  // redo the lock: the flag as the undo found it
        {false, true, 1},   // redo the typing
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(step.undo ? undo.Undo() : undo.Redo());
        EXPECT_EQ(f_.doc->IsModified(), step.modified);
        EXPECT_EQ(obj->GetLock(), step.lock);
    }
    EXPECT_NE(AllText().find('q'), std::string::npos);
}

// A text box on the page: the selection tool selects it on the first press,
// starts text editing on the second or on a double-click, hands it the keys
// and the typing, and ends editing when the press goes elsewhere.
TEST_F(TextToolTest, ATextBoxIsEditedThroughTheSelectionTool) {
    CTablePage& page = *view_->CurrentPage();
    auto made = std::make_unique<CTextFrame>(Rect{40, 40, 400, 200});
    made->SetAboveText();
    auto* box = static_cast<CTextFrame*>(page.AddObject(std::move(made)));
    const std::string bodyBefore = AllText();
    view_->SetCurrentTool(&tool());
    const Point inside = view_->PageToDesk(0, Point{100, 100});
    view_->OnLButtonDown(kMkLButton, inside);
    view_->OnLButtonUp(0, inside);
    ASSERT_EQ(view_->Selection().size(), 1u);
    EXPECT_FALSE(box->IsActive());
    EXPECT_EQ(EditedTextObject(view_), nullptr);
    // A key with the box only selected is not the box's.
    EXPECT_EQ(TypeIntoEditedObject(view_, CellsFromKeyboard(view_, 'x')), 0);

    view_->OnLButtonDown(kMkLButton, inside);
    view_->OnLButtonUp(0, inside);
    ASSERT_EQ(EditedTextObject(view_), box);
    for (unsigned char c : std::string("ab"))
        TypeIntoEditedObject(view_, CellsFromKeyboard(view_, c));
    EXPECT_EQ(EditedObjectKey(view_, kVkReturn), 1);
    TypeIntoEditedObject(view_, CellsFromKeyboard(view_, 'c'));
    EXPECT_EQ(EditedObjectKey(view_, kVkBack), 1);
    TypeIntoEditedObject(view_, CellsFromKeyboard(view_, 'd'));
    EXPECT_EQ(EditedObjectKey(view_, 0x70), 0);  // not an editing key
    ASSERT_EQ(box->RowCount(), 2);
    EXPECT_EQ(box->TotalBytes(), 4 + 2 + 2);  // a b | mark d
    EXPECT_EQ(AllText(), bodyBefore);         // the body text did not change

    // Undo takes the box back one keystroke, caret included.
    const TextPos caret = box->Caret;
    TypeIntoEditedObject(view_, CellsFromKeyboard(view_, 'e'));
    ASSERT_TRUE(view_->GetUndoManager().Undo());
    EXPECT_EQ(box->TotalBytes(), 8);
    EXPECT_EQ(box->Caret, caret);

    // A press on the body text ends the editing and goes to the text tool.
    const Point body = DeskAt(AtByte(1, 4));
    view_->OnLButtonDown(kMkLButton, body);
    view_->OnLButtonUp(0, body);
    EXPECT_FALSE(box->IsActive());
    EXPECT_TRUE(view_->IsTextToolCurrent());
    EXPECT_TRUE(view_->Selection().empty());

    // A double-click on the box starts editing at once and selects the word.
    view_->OnLButtonDown(kMkLButton, inside);
    view_->OnLButtonUp(0, inside);
    const Point word = view_->PageToDesk(0, box->PointFromPos(TextPos{1, 0, 2}));
    view_->OnLButtonDblClk(kMkLButton, Point{word.x, word.y + 4});
    view_->OnLButtonUp(0, Point{word.x, word.y + 4});
    ASSERT_EQ(EditedTextObject(view_), box);
    EXPECT_TRUE(box->HasSelection());
    TypeIntoEditedObject(view_, CellsFromKeyboard(view_, 'z'));
    EXPECT_EQ(box->GetRow(1)->GetRun(0)->Text.bytes(), std::string("\r\0z\0", 4));
}

// With a text box being edited the view hands it the keys and the typing,
// and the clipboard commands act on its text: copy and cut put the selected
// cells on the clipboard as text, paste inserts them at the box's caret,
// delete removes the selection; the page's objects and the body text stay.
TEST_F(TextToolTest, ClipboardCommandsGoToTheEditedTextBox) {
    CTablePage& page = *view_->CurrentPage();
    auto made = std::make_unique<CTextFrame>(Rect{40, 40, 400, 200});
    made->SetAboveText();
    auto* box = static_cast<CTextFrame*>(page.AddObject(std::move(made)));
    const std::string bodyBefore = AllText();
    const std::size_t objects = page.Objects.size();
    const Point inside = view_->PageToDesk(0, Point{100, 100});
    for (int click = 0; click < 2; ++click) {  // select, then start editing
        view_->OnLButtonDown(kMkLButton, inside);
        view_->OnLButtonUp(0, inside);
    }
    ASSERT_EQ(EditedTextObject(view_), box);
    auto letters = [box] {
        std::string s;
        for (int r = 0; r < box->RowCount(); ++r)
            for (const auto& run : box->GetRow(r)->Runs)
                for (std::size_t b = 0; b + 1 < run->Text.size(); b += 2) s += run->Text.bytes()[b];
        return s;
    };
    auto select = [box](int from, int to) {
        box->Anchor = box->PosFromByteIndex(from);
        box->SetCaretByte(to);
    };
    auto enabled = [this](int command) {
        CommandState state;
        return view_->OnUpdateCommand(command, state) && state.enabled;
    };
    // The view itself gives the box its typing and keys (once each).
    for (unsigned char c : std::string("abcd"))
        ASSERT_TRUE(view_->TypeText(CellsFromKeyboard(view_, c)));
    EXPECT_TRUE(view_->OnKeyDown(kVkLeft));
    EXPECT_FALSE(view_->OnKeyDown(0x70));
    EXPECT_EQ(box->Caret, box->PosFromByteIndex(6));
    ASSERT_EQ(letters(), "abcd");

    EXPECT_FALSE(enabled(kCmdEditCopy));  // nothing selected in the box
    select(2, 6);                         // "bc"
    EXPECT_TRUE(enabled(kCmdEditCopy));
    EXPECT_TRUE(enabled(kCmdEditCut));
    EXPECT_TRUE(view_->OnCommand(kCmdEditCopy));
    EXPECT_TRUE(f_.clipboard.HasFormat(kClipPlainText));
    EXPECT_FALSE(f_.clipboard.HasFormat(kClipObject));
    EXPECT_EQ(letters(), "abcd");

    box->Anchor = TextPos::None();
    box->SetCaretByte(box->TotalBytes());
    EXPECT_TRUE(enabled(kCmdEditPaste));
    EXPECT_TRUE(view_->OnCommand(kCmdEditPaste));
    EXPECT_EQ(letters(), "abcdbc");

    select(0, 4);  // "ab"
    EXPECT_TRUE(view_->OnCommand(kCmdEditCut));
    EXPECT_EQ(letters(), "cdbc");
    select(0, 2);  // "c"
    EXPECT_TRUE(view_->OnCommand(kCmdEditClear));
    EXPECT_EQ(letters(), "dbc");
    // Cut and delete are single undo steps of the box.
    ASSERT_TRUE(view_->GetUndoManager().Undo());
    EXPECT_EQ(letters(), "cdbc");

    EXPECT_EQ(page.Objects.size(), objects);
    EXPECT_EQ(view_->Selection().size(), 1u);
    EXPECT_EQ(AllText(), bodyBefore);
}

}  // namespace
}  // namespace corvane
