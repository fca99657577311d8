/*
 * Makes edits in a free text box and in the document body, undoes them, and compares the text,
 * caret, counts, modified flag or formats with what stood before. The fixture's shared undo_
 * records the edits and doc_ tells whether the document counts as changed.
 */
#include "text/text_undo.h"

#include <gtest/gtest.h>

#include "text/tests/edit_test_support.h"

namespace corvane {
namespace {
using namespace testing_edit;

class TextUndo : public EditTest {};

TEST_F(TextUndo, ThirtyUndosWithTheDefaultLimit) {
    auto box = Box();
    // Thirty-one edits are one more than the limit keeps, so thirty undos leave 31 - 30 = 1 letter
    // in the box.
    for (int i = 0; i < 31; ++i) Type(*box, "a");
    EXPECT_EQ(undo_.UndoCount(), 30);
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(undo_.Undo());
    EXPECT_FALSE(undo_.Undo());
    EXPECT_EQ(Text(*box), "a");  // the first edit was dropped
}

TEST_F(TextUndo, UndoRestoresTheBoxAndItsCaret) {
    auto box = Box();
    Type(*box, "abc");
    // A cell takes two bytes, so byte 2 is the place after "a", and the X lands before "b".
    box->SetCaretByte(2);
    const TextPos before = box->Caret;
    Type(*box, "X");
    ASSERT_EQ(Text(*box), "aXbc");
    ASSERT_TRUE(undo_.Undo());
    EXPECT_EQ(Text(*box), "abc");
    EXPECT_EQ(box->Caret, before);
    ASSERT_TRUE(undo_.Redo());
    EXPECT_EQ(Text(*box), "aXbc");
}

TEST_F(TextUndo, ModifiedFlagFollowsTheRecordAndNewEditsEmptyRedo) {
    auto box = Box();
    Type(*box, "a");
    EXPECT_TRUE(doc_.IsModified());
    undo_.Undo();
    EXPECT_FALSE(doc_.IsModified());  // back to the saved state
    EXPECT_EQ(undo_.RedoCount(), 1);
    Type(*box, "b");
    EXPECT_EQ(undo_.RedoCount(), 0);
    Type(*box, "c");
    undo_.Undo();
    EXPECT_TRUE(doc_.IsModified());  // the second of two edits
}

TEST_F(TextUndo, BoldOnABodyParagraphIsUndone) {
    CTextObj* body = Body();
    ASSERT_NE(body, nullptr);
    body->TypeText(kView, C("ab"));
    body->OnKeyDown(kView, kVkReturn);
    body->TypeText(kView, C("cd"));
    // Select the second paragraph and make it bold, centred.
    body->Anchor = body->PosFromByteIndex(4);
    body->Caret = body->PosFromByteIndex(body->TotalBytes());
    // Drops the typing records, so the count of 1 below belongs to the bold alone.
    undo_.ClearUndo();
    ASSERT_TRUE(ToggleBold(kView, *body));
    ASSERT_EQ(undo_.UndoCount(), 1);
    ASSERT_TRUE(ApplyParaCommand(kView, *body, kAttrAlignment, 1));
    ASSERT_TRUE(undo_.Undo());
    ASSERT_TRUE(undo_.Undo());
    // Goes through all rows, so a format left behind outside the selected paragraph would show
    // too.
    for (const auto& row : body->Content.Rows) {
        EXPECT_EQ(row->Para.Alignment, ParaFormat().Alignment);
        for (const auto& run : row->Runs) EXPECT_EQ(run->Format->Weight, 400);
    }
}

TEST_F(TextUndo, BodyTypingAndDeletingAreUndoneByPosition) {
    CTextObj* body = Body();
    ASSERT_NE(body, nullptr);
    body->TypeText(kView, C("abc"));
    body->SetCaretByte(2);
    body->OnKeyDown(kView, kVkDelete);
    ASSERT_EQ(Text(*body), "ac");
    ASSERT_TRUE(undo_.Undo());
    EXPECT_EQ(Text(*body), "abc");
    // One TypeText call is one record: this single undo removes all three letters.
    ASSERT_TRUE(undo_.Undo());
    EXPECT_EQ(Text(*body), "");
}

}  // namespace
}  // namespace corvane
