/*
 * Checks how edits are recorded as revisions and how those records are found, accepted, rejected,
 * labelled and coloured. The fixture turns marking on and fixes the clock and the author, so edits
 * to the body text leave predictable records. Tests that need unmarked text turn marking off first
 * and attach records by hand. Results are compared as two strings, the text and one mark per cell.
 */
#include "text/emend.h"

#include <gtest/gtest.h>

#include "text/tests/edit_test_support.h"
#include "text/text_clipboard.h"
#include "text/text_undo.h"

namespace corvane {
namespace {
using namespace testing_edit;

class Emend : public EditTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it initialises the document whose marking and author
        // are set below.
        EditTest::SetUp();
        SetEmendClock([] { return OleDate(2004, 3, 5, 9, 7); });
        SetMarkRevisions(doc_, true);
        doc_.GetDocInfo()->Emender = GbkString::FromBytes("AB");
    }
    void TearDown() override {
        // The clock is set outside the fixture, so it is reset here to keep the fixed time from
        // reaching other tests.
        SetEmendClock({});
        SetMarkRevisions(doc_, false);
        EditTest::TearDown();
    }
    // Changes who signs the edits that follow, which lets one test act as two authors.
    void Author(const char* name) { doc_.GetDocInfo()->Emender = GbkString::FromBytes(name); }
    // Kinds of the runs' last records, one letter per cell: i, d or '.'.
    std::string Marks(const CTextObj& obj) {
        std::string out;
        for (const auto& row : obj.Content.Rows)
            for (const auto& run : row->Runs) {
                // Only the last record of a run counts: text inserted by one author and then
                // deleted by another shows as 'd'.
                const CEmend* e = LastRevision(run->Format);
                const char c = !e ? '.' : e->Kind == kEmendDeletion ? 'd' : 'i';
                // TextLength counts bytes, two to a cell.
                out += std::string(run->TextLength() / 2, c);
            }
        return out;
    }
};

TEST_F(Emend, OwnInsertionVanishesAnotherAuthorsDeletionIsStruck) {
    CTextObj* body = Body();
    ASSERT_NE(body, nullptr);
    body->TypeText(kView, C("x"));
    body->TypeText(kView, C("y"));
    // Both characters are AB's own insertions, so deleting 'y' removes it outright instead of
    // marking it.
    body->OnKeyDown(kView, kVkBack);
    EXPECT_EQ(Text(*body), "x");
    Author("CD");
    // Byte 2 is just after the one cell 'x'. Backspace by CD must leave the text in place and add
    // a deletion record signed CD.
    body->SetCaretByte(2);
    body->OnKeyDown(kView, kVkBack);
    EXPECT_EQ(Text(*body), "x");
    EXPECT_EQ(Marks(*body), "d");
    const CEmend* e = LastRevision(body->GetRow(0)->GetRun(0)->Format);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Author.bytes(), "CD");
}

TEST_F(Emend, PastedDeletedRunsAreDropped) {
    std::vector<std::unique_ptr<CTextRow>> rows(1);
    rows[0] = std::make_unique<CTextRow>();
    for (const char* t : {"keep", "gone"}) {
        auto run = std::make_unique<CSentence>();
        run->Text = C(t);
        if (std::string(t) == "gone") {
            run->Format.Edit().Emend = std::make_unique<CEmendInfo>();
            AddRevision(*run->Format->Emend, GbkString::FromBytes("ZZ"), kEmendDeletion, 1.0);
        }
        rows[0]->Runs.push_back(std::move(run));
    }
    // The runs were pushed straight into the row, so they are linked up before the rows are used.
    rows[0]->RelinkRuns();
    PutTextOnClipboard(clipboard_, rows);
    CTextObj* body = Body();
    ASSERT_NE(body, nullptr);
    body->Paste(kView);
    EXPECT_EQ(Text(*body), "keep");
    // The kept text arrives as a new insertion because marking is on: four cells, four times 'i'.
    EXPECT_EQ(Marks(*body), "iiii");
}

// Accepting a deletion or rejecting an insertion takes the marked 'b' out, leaving "ac"; the other
// two cases keep "abc" and drop only the record.
TEST_F(Emend, AcceptAndRejectInAllFourCases) {
    struct Case {
        int kind;
        bool accept;
        const char* text;
        const char* marks;
    };
    for (Case c :
         {Case{kEmendDeletion, true, "ac", ".."}, Case{kEmendDeletion, false, "abc", "..."},
          Case{kEmendInsertion, true, "abc", "..."}, Case{kEmendInsertion, false, "ac", ".."}}) {
        CTextObj* body = Body();
        // The four cases share one body frame, so each refills it, with marking off to keep the
        // typing itself from being recorded.
        SetMarkRevisions(doc_, false);
        body->ClearRows();
        body->TypeText(kView, C("abc"));
        SetCharFormatRange(*body, 0, 6, CharFormat());
        CharFormat marked;
        marked.Emend = std::make_unique<CEmendInfo>();
        AddRevision(*marked.Emend, GbkString::FromBytes("ZZ"), c.kind, 1.0);
        // Bytes 2 to 4 are the middle cell, 'b', and the search below must select exactly that
        // range.
        SetCharFormatRange(*body, 2, 4, marked);
        RevisionNavigator nav(kView, BodyTextFrames(*doc_.GetWorkForm(0)), &prompter_, Gbk("t"));
        BodySelection sel;
        ASSERT_TRUE(nav.FindNextRevision(sel));
        EXPECT_EQ(sel.anchor, 2);
        EXPECT_EQ(sel.caret, 4);
        ASSERT_TRUE(c.accept ? nav.AcceptRevision(sel) : nav.RejectRevision(sel));
        EXPECT_EQ(Text(*body), c.text);
        EXPECT_EQ(Marks(*body), c.marks);
        // A single undo must bring back both the text and the revision record, so that the last
        // step has one revision to accept.
        ASSERT_TRUE(undo_.Undo());
        EXPECT_EQ(Text(*body), "abc");
        EXPECT_EQ(Marks(*body), c.kind == kEmendDeletion ? ".d." : ".i.");
        EXPECT_EQ(nav.AcceptAllRevisions(), 1);
        EXPECT_EQ(Marks(*body), c.kind == kEmendDeletion ? ".." : "...");
    }
}

TEST_F(Emend, BackwardSearchAsksAndNoKeepsTheSelection) {
    CTextObj* body = Body();
    // With nothing marked, the backward search reaches the start of the text and has to ask
    // whether to go on from the end.
    SetMarkRevisions(doc_, false);
    body->TypeText(kView, C("ab"));
    RevisionNavigator nav(kView, BodyTextFrames(*doc_.GetWorkForm(0)), &prompter_, Gbk("t"));
    BodySelection sel;
    // The answer must be scripted before the search asks. After No the selection still has caret 0
    // and anchor -1.
    prompter_.Script({MsgAnswer::No});
    EXPECT_FALSE(nav.FindPreviousRevision(sel));
    ASSERT_EQ(prompter_.count(), 1u);
    EXPECT_EQ(prompter_.messages()[0].text, Gbk("已到文档开始处，是否继续从文档结尾处搜索？"));
    EXPECT_EQ(prompter_.messages()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(sel.caret, 0);
    EXPECT_EQ(sel.anchor, -1);
}

TEST_F(Emend, LabelAndColours) {
    CEmendInfo h;
    AddRevision(h, GbkString::FromBytes("AB"), kEmendInsertion, OleDate(2004, 3, 5, 9, 7));
    EXPECT_EQ(RevisionLabel(&h), Gbk("AB, 2004-3-5 9:7插入的内容"));
    // The second record takes over the label from the first. Month, day, hour and minute are
    // written without leading zeros.
    AddRevision(h, GbkString::FromBytes("AB"), kEmendDeletion, OleDate(2004, 3, 5, 9, 7));
    EXPECT_EQ(RevisionLabel(&h), Gbk("AB, 2004-3-5 9:7删除的内容"));
    EXPECT_TRUE(RevisionLabel(nullptr).empty());
    const GbkString xml = GbkString::FromBytes(
        "<EmendSettings><EmendStyle Emender=\"AB\" InsertColor=\"65280\" DeleteColor=\"16711680\"/>"
        "<EmendStyle><Emender>CD</Emender><InsertColor>12</InsertColor></EmendStyle></"
        "EmendSettings>");
    // A style may give its values as attributes, as for AB, or as child elements, as for CD. An
    // unknown author or XML that breaks off gets 255.
    EXPECT_EQ(InsertColor(xml, GbkString::FromBytes("AB")), 65280u);
    EXPECT_EQ(DeleteColor(xml, GbkString::FromBytes("AB")), 16711680u);
    EXPECT_EQ(InsertColor(xml, GbkString::FromBytes("CD")), 12u);
    EXPECT_EQ(InsertColor(xml, GbkString::FromBytes("EF")), 255u);
    EXPECT_EQ(
        DeleteColor(GbkString::FromBytes("<EmendStyle Emender=\"AB"), GbkString::FromBytes("AB")),
        255u);
}

// Marking is on here too, yet in a text box the backspace simply removes 'b' and the typed 'a'
// carries no record; in body text it would show 'i'.
TEST_F(Emend, ATextBoxIsNeverMarked) {
    auto box = Box();
    Type(*box, "ab");
    box->OnKeyDown(kView, kVkBack);
    EXPECT_EQ(Text(*box), "a");
    EXPECT_EQ(Marks(*box), ".");
}

}  // namespace
}  // namespace corvane
