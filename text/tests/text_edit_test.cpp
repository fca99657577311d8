/*
 * Drives text boxes and a body text frame through typing, editing keys, mouse, clipboard and undo,
 * then checks text, rows, caret and formats. Keyboard bytes first pass through CellsFromKeyboard,
 * which may hold back a lead byte, and the finished cells go to TypeText. Positions are byte
 * indexes at two bytes a cell; a paragraph mark is a cell too and opens the paragraph it starts,
 * so "ab|cd" has its mark at bytes 4 to 6. In the expected texts "|" stands for such a mark. A
 * selection is made by setting Anchor and Caret, and the next key, paste or format call works on
 * it.
 */
#include "text/text_obj.h"

#include <gtest/gtest.h>

#include "text/tests/edit_test_support.h"
#include "text/text_clipboard.h"

namespace corvane {
namespace {
using namespace testing_edit;

class TextEdit : public EditTest {};

// Latin and wide cells do not share a run, so one typed row holds two runs. Both cells take two
// bytes, "a" padded with a zero byte and 中 as D6 D0, which puts the caret at 4.
TEST_F(TextEdit, LatinThenWideInAnEmptyBoxGivesTwoRuns) {
    auto box = Box();
    box->TypeText(kView, CellsFromKeyboard(kView, 'a'));
    EXPECT_TRUE(CellsFromKeyboard(kView, 0xD6).empty());  // lead byte waits
    // Completes the pair begun by 0xD6; only now is there a cell to type.
    box->TypeText(kView, CellsFromKeyboard(kView, 0xD0));
    ASSERT_EQ(box->RowCount(), 1);
    const CTextRow& row = *box->GetRow(0);
    ASSERT_EQ(row.RunCount(), 2);
    EXPECT_EQ(row.GetRun(0)->Text.bytes(), Cells("a"));
    EXPECT_EQ(row.GetRun(1)->Text.bytes(), Gbk("中").bytes());
    EXPECT_EQ(box->ByteIndex(box->Caret), 4);
    EXPECT_TRUE(doc_.IsModified());
}

TEST_F(TextEdit, KeyboardBytesBecomeCells) {
    // Control codes give no cells. A carriage return is among them, because Enter reaches the box
    // through OnKeyDown and not as text.
    EXPECT_TRUE(CellsFromKeyboard(kView, 0x07).empty());
    EXPECT_TRUE(CellsFromKeyboard(kView, '\r').empty());
    EXPECT_EQ(CellsFromKeyboard(kView, 'x').bytes(), Cells("x"));
    CellsFromKeyboard(kView, 0xB0);
    // The lead byte is kept for the view between calls, so two keyboard messages can form one
    // character.
    EXPECT_EQ(PendingLeadByte(kView), 0xB0);
    EXPECT_EQ(CellsFromKeyboard(kView, 'A').bytes(),
              std::string("\xB0"
                          "A"));  // a low trail byte completes it
    // Zero means that no lead byte waits; a byte left over here would swallow the next key typed.
    EXPECT_EQ(PendingLeadByte(kView), 0);
}

TEST_F(TextEdit, EnterSplitsARunAndBackspaceJoinsAgain) {
    auto box = Box();
    ParaFormat para;
    para.Alignment = 1;
    box->DefaultPara = para;
    Type(*box, "abcd");
    box->SetCaretByte(2 + 4);  // between b and c (no leading mark in a typed box)
    // Byte 4 is two cells in, so Enter leaves "ab" above and takes "cd" below.
    box->SetCaretByte(4);
    box->OnKeyDown(kView, kVkReturn);
    EXPECT_EQ(Text(*box), "ab|cd");
    ASSERT_EQ(box->RowCount(), 2);
    EXPECT_EQ(box->GetRow(0)->Para.Alignment, 1);
    // The new paragraph inherits the alignment of the one that was split.
    EXPECT_EQ(box->GetRow(1)->Para.Alignment, 1);
    // Offset 2 and not 0, since the mark fills the first two bytes of the new row's first run.
    EXPECT_EQ(box->Caret, (TextPos{1, 0, 2}));  // after the new mark
    box->OnKeyDown(kView, kVkBack);
    EXPECT_EQ(Text(*box), "abcd");
    EXPECT_EQ(box->RowCount(), 1);
    // Deleting the mark removes its two bytes, and the caret is back between "ab" and "cd".
    EXPECT_EQ(box->ByteIndex(box->Caret), 4);
}

TEST_F(TextEdit, CaretNeverStandsBeforeAParagraphMark) {
    auto box = Box();
    box->SetText(kView, GbkString::FromBytes("ab\r\ncd"));
    // Byte 4 could mean the end of row 0 or the start of row 1 in front of its mark; it must
    // resolve to row 0.
    box->SetCaretByte(4);  // the end of "ab", before the mark of "cd"
    EXPECT_EQ(box->Caret, (TextPos{0, 0, 4}));
    box->SetCaretByte(4);
    box->CaretRowEnd(kView);
    // One step right passes over the whole mark, from byte 4 to byte 6, and one step left passes
    // back over it.
    EXPECT_EQ(box->CaretRight(kView), EditEdge::Done);
    EXPECT_EQ(box->Caret, (TextPos{1, 0, 2}));
    EXPECT_EQ(box->CaretLeft(kView), EditEdge::Done);
    EXPECT_EQ(box->Caret.Row, 0);
    box->CaretToTextStart(kView);
    EXPECT_EQ(box->CaretLeft(kView), EditEdge::Ignored);  // a text box has no previous frame
}

TEST_F(TextEdit, OverwriteReplacesCellsAndAppendsAtTheEnd) {
    auto box = Box();
    Type(*box, "word");
    box->SetCaretByte(0);
    // The mode is switched through the view and not through the box; the view's status text tells
    // which mode is on.
    ToggleOverwriteMode(kView);
    EXPECT_EQ(view_.status, Gbk("改写"));
    Type(*box, "xy");
    // The two new cells take the place of "w" and "o", and the rest does not shift.
    EXPECT_EQ(Text(*box), "xyrd");
    box->CaretToTextEnd(kView);
    // At the end there is no cell left to replace, so overwriting has to lengthen the text.
    Type(*box, "zz");
    EXPECT_EQ(Text(*box), "xyrdzz");
    ToggleOverwriteMode(kView);
    EXPECT_EQ(view_.status, Gbk("插入"));
}

TEST_F(TextEdit, PlainPasteSplitsParagraphsAndExpandsTabs) {
    auto box = Box();
    const std::string plain = "a\r\nb\nc\td";
    clipboard_.SetData(kClipPlainText, ByteBuffer(plain.begin(), plain.end()));
    box->Paste(kView);
    // "\r\n" counts as one paragraph break, as does a lone "\n", and the tab becomes four spaces.
    EXPECT_EQ(Text(*box), "a|b|c    d");
    EXPECT_EQ(box->ByteIndex(box->Caret), box->TotalBytes());
}

TEST_F(TextEdit, PasteReportsAnUnreadableClipboard) {
    // Holds plain text but fails to hand it over, so the paste gets as far as reading and fails
    // there.
    struct Broken : MemoryClipboard {
        std::optional<ByteBuffer> GetData(const std::string&) const override {
            return std::nullopt;
        }
    } broken;
    broken.SetData(kClipPlainText, ByteBuffer{'x'});
    doc_.SetServices(EngineServices{&prompter_, nullptr, &broken, nullptr});
    auto box = Box();
    Type(*box, "ab");
    box->Paste(kView);
    // A failed paste leaves the text as it was and shows exactly one message.
    EXPECT_EQ(Text(*box), "ab");
    ASSERT_EQ(prompter_.count(), 1u);
    EXPECT_EQ(prompter_.messages()[0].text.bytes(), "Could not open clipboard.");
    broken.SetData(kClipFormatText, ByteBuffer{1, 2, 3});
}

TEST_F(TextEdit, PasteWithoutABufferSaysOutOfMemory) {
    // A clipboard whose text cannot be had in memory, and one too large to take.
    struct Starved : MemoryClipboard {
        // Paste has to catch this exception itself and turn it into a message.
        std::optional<ByteBuffer> GetData(const std::string&) const override {
            throw std::bad_alloc();
        }
    } starved;
    MemoryClipboard huge;
    // One byte over the limit is the smallest size that must be refused.
    huge.SetData(kClipPlainText, ByteBuffer(kMaxClipboardText + 1, 'x'));
    starved.SetData(kClipPlainText, ByteBuffer{'x'});
    for (Clipboard* clipboard : std::initializer_list<Clipboard*>{&starved, &huge}) {
        // The prompter is shared by both rounds; without clearing it the count of one would fail
        // in the second.
        prompter_.Clear();
        doc_.SetServices(EngineServices{&prompter_, nullptr, clipboard, nullptr});
        auto box = Box();
        Type(*box, "ab");
        box->Paste(kView);
        EXPECT_EQ(Text(*box), "ab");
        ASSERT_EQ(prompter_.count(), 1u);
        EXPECT_EQ(prompter_.messages()[0].text.bytes(), "Out of memory!");
    }
}

TEST_F(TextEdit, BoldFromABoldFirstRunMakesTheSelectionNormal) {
    auto box = Box();
    Type(*box, "abcd");
    box->Anchor = box->PosFromByteIndex(0);
    box->Caret = box->PosFromByteIndex(4);
    // Splits the row into a bold "ab" and a normal "cd", the mixed selection that the next toggle
    // needs.
    ASSERT_TRUE(ToggleBold(kView, *box));  // ab bold
    box->Anchor = box->PosFromByteIndex(0);
    box->Caret = box->PosFromByteIndex(8);
    // The first run decides for the whole selection: as "ab" is bold, "cd" is not made bold but
    // "ab" is made normal.
    ASSERT_TRUE(ToggleBold(kView, *box));  // first run bold: all normal
    for (const auto& run : box->GetRow(0)->Runs) EXPECT_EQ(run->Format->Weight, 400);
    // With equal formats again, the two runs have merged into one.
    EXPECT_EQ(box->GetRow(0)->RunCount(), 1);
    view_.protect = 1;
    // Under protection the toggle reports failure and must leave the weight at 400.
    EXPECT_FALSE(ToggleBold(kView, *box));
    EXPECT_EQ(box->GetRow(0)->GetRun(0)->Format->Weight, 400);
}

TEST_F(TextEdit, DoubleClickSelectsLettersOrDigits) {
    auto box = Box();
    Type(*box, "abc123 x");
    box->Reflow(kView, 0);
    struct Case {
        int cell;
        int from, to;
    };
    // Letters and digits are separate groups: "abc" covers bytes 0 to 6 and "123" bytes 6 to 12.
    // Cells 0 and 5 test the outer edges, and the space after "3" is not taken along.
    for (Case c : {Case{1, 0, 6}, Case{4, 6, 12}, Case{0, 0, 6}, Case{5, 6, 12}}) {
        const TextPos p{0, 0, c.cell * 2};
        Point pt = box->PointFromPos(p);
        pt.x += 1;  // inside the cell, left half
        pt.y += 2;
        box->OnLButtonDblClk(kView, 0, pt);
        const auto [a, b] = box->GetSelection(true);
        EXPECT_EQ(box->ByteIndex(a), c.from) << "cell " << c.cell;
        EXPECT_EQ(box->ByteIndex(b), c.to) << "cell " << c.cell;
        // Ends the mouse action of this case before the next double click starts.
        box->OnLButtonUp(kView, 0, pt);
    }
}

TEST_F(TextEdit, MouseSelectsAndDragMovesOrCopies) {
    auto box = Box();
    Type(*box, "abcdef");
    box->Reflow(kView, 0);
    // Works out the point anew at each call, so calls after a drop follow the rearranged text.
    auto at = [&](int byte) {
        Point p = box->PointFromPos(box->PosFromByteIndex(byte));
        p.y += 2;
        return p;
    };
    box->OnLButtonDown(kView, kMkLButton, at(0));
    box->OnMouseMove(kView, kMkLButton, at(4));
    box->OnLButtonUp(kView, 0, at(4));
    ASSERT_TRUE(box->HasSelection());  // "ab"
    // Pressing inside the selected "ab" starts a drag; it does not set a new caret.
    box->OnLButtonDown(kView, kMkLButton, Point{at(2).x + 1, at(2).y});
    EXPECT_EQ(view_.host.cursor, CursorShape::DragText);
    box->OnMouseMove(kView, kMkLButton | kMkControl, at(10));
    EXPECT_EQ(view_.host.cursor, CursorShape::CopyText);
    // The keys held at release decide, not those of the last move: without Ctrl this is a move
    // although the cursor showed a copy.
    box->OnLButtonUp(kView, 0, at(10));  // move after "cde"
    EXPECT_EQ(Text(*box), "cdeabf");
    auto [a, b] = box->GetSelection(true);
    // The drop point was byte 10, but taking out "ab" in front of it shifts it by 4, so the moved
    // text stays selected at 6 to 10.
    EXPECT_EQ(box->ByteIndex(a), 6);
    EXPECT_EQ(box->ByteIndex(b), 10);
    box->OnLButtonDown(kView, kMkLButton, Point{at(8).x + 1, at(8).y});
    // Byte 8 lies within the selection 6 to 10, so this drags "ab" again; with Ctrl at release the
    // original stays.
    box->OnLButtonUp(kView, kMkControl, at(0));  // copy to the front
    EXPECT_EQ(Text(*box), "abcdeabf");
}

TEST_F(TextEdit, FormattedCopyAndPasteKeepFormats) {
    auto from = Box();
    from->DefaultFormat.FontName = Gbk("黑体");
    from->DefaultFormat.FontNum = 14;
    from->DefaultFormat.FontColor = 0x0000FF;
    from->DefaultPara.Alignment = 2;
    Type(*from, "hi");
    from->OnKeyDown(kView, kVkReturn);
    Type(*from, "yo");
    from->Anchor = from->PosFromByteIndex(0);
    from->Caret = from->PosFromByteIndex(from->TotalBytes());
    from->Copy(kView);
    ASSERT_TRUE(clipboard_.HasFormat(kClipFormatText));
    auto plain = clipboard_.GetData(kClipPlainText);
    ASSERT_TRUE(plain);
    // The plain form drops the zero bytes of the cells and writes the mark as a lone "\r".
    EXPECT_EQ(std::string(plain->begin(), plain->end()), "hi\ryo");

    auto to = Box();
    Type(*to, "X");
    to->Paste(kView);
    // The first pasted paragraph continues the row of "X"; only the mark inside the pasted text
    // opens a new row.
    EXPECT_EQ(Text(*to), "Xhi|yo");
    ASSERT_EQ(to->RowCount(), 2);
    const CSentence& pasted = *to->GetRow(1)->GetRun(0);
    EXPECT_EQ(pasted.Format->FontName, Gbk("黑体"));
    EXPECT_EQ(pasted.Format->FontNum, 14);
    EXPECT_EQ(pasted.Format->FontColor, 0x0000FFu);
    EXPECT_EQ(to->GetRow(1)->Para.Alignment, 2);
    // Pasting must not spread the foreign font to the text already there.
    EXPECT_EQ(to->GetRow(0)->GetRun(0)->Format->FontName, CharFormat().FontName);
}

TEST_F(TextEdit, CutRemovesTheSelectionAfterCopying) {
    auto box = Box();
    Type(*box, "abcd");
    box->Anchor = box->PosFromByteIndex(2);
    box->Caret = box->PosFromByteIndex(6);
    box->Cut(kView);
    EXPECT_EQ(Text(*box), "ad");
    auto plain = clipboard_.GetData(kClipPlainText);
    ASSERT_TRUE(plain);
    EXPECT_EQ(std::string(plain->begin(), plain->end()), "bc");
}

// Deleting a range joins paragraphs only when the range holds a paragraph
// mark; the caret stands at the start of the range afterwards.
TEST_F(TextEdit, DeletingARangeKeepsParagraphsApart) {
    struct Case {
        const char* name;
        int from, to;       // the selection, bytes of "ab|d|e"
        const char* typed;  // typed over it; nullptr: Delete, "<": Backspace
        const char* text;
        int caret;  // byte index afterwards
        int rows;
    };
    // The bytes of "ab|d|e" are a 0, b 2, mark 4, d 6, mark 8, e 10. Emptying the first paragraph
    // leaves a lone mark in its place, hence "||d|e" with the caret at 2; text typed over it needs
    // no such mark. The range 2 to 8 takes "b", a mark and "d", so "a" joins what is typed and a
    // row goes.
    for (Case c : {
             Case{"first paragraph, typed", 0, 4, "z", "z|d|e", 2, 3},
             Case{"first paragraph, Delete", 0, 4, nullptr, "||d|e", 2, 3},
             Case{"first paragraph, Backspace", 0, 4, "<", "||d|e", 2, 3},
             Case{"middle paragraph text, typed", 6, 8, "z", "ab|z|e", 8, 3},
             Case{"middle paragraph text, Delete", 6, 8, nullptr, "ab||e", 6, 3},
             Case{"over a mark, typed", 2, 8, "z", "az|e", 4, 2},
             Case{"first text and a mark, typed", 0, 6, "z", "zd|e", 2, 2},
             Case{"first two paragraphs, Delete", 0, 8, nullptr, "||e", 2, 2},
         }) {
        SCOPED_TRACE(c.name);
        auto box = Box();
        Type(*box, "ab");
        box->OnKeyDown(kView, kVkReturn);
        Type(*box, "d");
        box->OnKeyDown(kView, kVkReturn);
        Type(*box, "e");
        box->Reflow(kView, 0);
        ASSERT_EQ(Text(*box), "ab|d|e");
        box->Anchor = box->PosFromByteIndex(c.from);
        box->Caret = box->PosFromByteIndex(c.to);
        if (!c.typed)
            box->OnKeyDown(kView, kVkDelete);
        else if (std::string(c.typed) == "<")
            box->OnKeyDown(kView, kVkBack);
        else
            Type(*box, c.typed);
        EXPECT_EQ(Text(*box), c.text);
        EXPECT_EQ(box->RowCount(), c.rows);
        EXPECT_EQ(box->ByteIndex(box->Caret), c.caret);
        EXPECT_FALSE(box->HasSelection());
        // The caret never stands before the mark of a row that starts a paragraph.
        const CTextRow* row = box->GetRow(box->Caret.Row);
        ASSERT_NE(row, nullptr);
        if (box->Caret.Run == 0 && !row->Runs.empty() &&
            row->Runs.front()->StartsWithParagraphMark()) {
            EXPECT_GE(box->Caret.Offset, 2);
        }
        // Typing goes on where the caret stands; undo gives the old text back.
        Type(*box, "q");
        // Each cell, marks included, is one character in the expected text, so half the byte index
        // is the place to insert: caret 2 in "||d|e" gives "|q|d|e".
        EXPECT_EQ(Text(*box),
                  std::string(c.text).insert(static_cast<std::size_t>(c.caret / 2), "q"));
        undo_.Undo();
        EXPECT_EQ(Text(*box), c.text);
        // The first undo took back only the "q". This one restores the range, and typing over a
        // selection counts as a single step with its deletion.
        undo_.Undo();
        EXPECT_EQ(Text(*box), "ab|d|e");
    }
}

// Backspacing away the first paragraph's text leaves it empty (a lone
// paragraph mark holds it); what is typed next goes into it, and only
// deleting the next paragraph's mark joins the two.
TEST_F(TextEdit, AnEmptiedFirstParagraphStaysUntilItsNeighboursMarkGoes) {
    auto box = Box();
    Type(*box, "ab");
    box->OnKeyDown(kView, kVkReturn);
    Type(*box, "d");
    box->SetCaretByte(4);  // after "ab"
    box->OnKeyDown(kView, kVkBack);
    box->OnKeyDown(kView, kVkBack);
    EXPECT_EQ(Text(*box), "||d");
    ASSERT_EQ(box->RowCount(), 2);
    EXPECT_EQ(box->Caret, (TextPos{0, 0, 2}));
    // The lone mark cannot be backspaced away: nothing precedes it, and a text box has no previous
    // frame to go to.
    EXPECT_EQ(box->OnKeyDown(kView, kVkBack), EditEdge::Ignored);
    Type(*box, "xy");
    EXPECT_EQ(Text(*box), "|xy|d");
    EXPECT_EQ(box->RowCount(), 2);
    box->OnKeyDown(kView, kVkBack);
    box->OnKeyDown(kView, kVkBack);
    box->OnKeyDown(kView, kVkDelete);  // the mark of "d"
    // The neighbour's mark is gone and "d" has moved up behind the lone mark, which itself
    // remains.
    EXPECT_EQ(Text(*box), "|d");
    EXPECT_EQ(box->RowCount(), 1);
    EXPECT_EQ(box->ByteIndex(box->Caret), 2);
}

// The same in the first body text frame, whose undo records the bytes that
// stand in place of the cut: undo and redo give back each text exactly.
TEST_F(TextEdit, BodyTextKeepsAnEmptiedFirstParagraphAndUndoesIt) {
    CTextObj* body = Body();
    ASSERT_NE(body, nullptr);
    Type(*body, "ab");
    body->OnKeyDown(kView, kVkReturn);
    Type(*body, "d");
    ASSERT_EQ(Text(*body), "ab|d");
    body->Anchor = body->PosFromByteIndex(0);
    body->Caret = body->PosFromByteIndex(4);
    body->OnKeyDown(kView, kVkDelete);
    EXPECT_EQ(Text(*body), "||d");
    EXPECT_EQ(body->ByteIndex(body->Caret), 2);
    Type(*body, "z");
    // Text typed after the lone mark does not replace it, so each undo step has to account for the
    // mark as well.
    EXPECT_EQ(Text(*body), "|z|d");
    undo_.Undo();
    EXPECT_EQ(Text(*body), "||d");
    undo_.Undo();
    EXPECT_EQ(Text(*body), "ab|d");
    undo_.Redo();
    EXPECT_EQ(Text(*body), "||d");
    // Typing over the selected first paragraph replaces its text in place.
    undo_.Undo();
    body->Anchor = body->PosFromByteIndex(0);
    body->Caret = body->PosFromByteIndex(4);
    Type(*body, "z");
    // No lone mark this time, because the paragraph is never left empty; one undo brings back
    // "ab".
    EXPECT_EQ(Text(*body), "z|d");
    undo_.Undo();
    EXPECT_EQ(Text(*body), "ab|d");
}

TEST_F(TextEdit, BodyFrameEdgesAreLeftToTheTextTool) {
    CTextObj* body = Body();
    ASSERT_NE(body, nullptr);
    body->TypeText(kView, C("ab"));
    body->CaretToTextStart(kView);
    // Where a text box answers Ignored, a body frame reports Previous or Next, so that the caller
    // can carry on in the neighbouring frame.
    EXPECT_EQ(body->OnKeyDown(kView, kVkBack), EditEdge::Previous);
    EXPECT_EQ(body->CaretLeft(kView), EditEdge::Previous);
    EXPECT_EQ(body->CaretUp(kView), EditEdge::Previous);
    body->CaretToTextEnd(kView);
    EXPECT_EQ(body->OnKeyDown(kView, kVkDelete), EditEdge::Next);
    EXPECT_EQ(body->CaretDown(kView), EditEdge::Next);
    // None of the keys pressed at the edges may have deleted text.
    EXPECT_EQ(Text(*body).find("ab") != std::string::npos, true);
}

}  // namespace
}  // namespace corvane
