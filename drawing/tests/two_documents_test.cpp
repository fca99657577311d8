// Two documents open in one process, each in its own frame and view: what a
// view keeps of the keyboard and what a frame keeps of its layout stay its own.
#include <gtest/gtest.h>

#include <string>

#include "document/commands.h"
#include "document/work_form.h"
#include "drawing/tests/drawing_test_support.h"
#include "drawing/text_tool.h"
#include "text/fixed_width_measurer.h"
#include "text/font_measurer.h"
#include "text/keyboard_input.h"
#include "text/line_layout.h"
#include "text/text_obj.h"

namespace corvane {
namespace {

using test::FrameFixture;

// One open document with the text tool's caret in its body text.
struct OpenDocument {
    OpenDocument() {
        view = f.frame->CurrentView();
        view->UpdateScrollSize();
        view->SetCurrentTool(&view->TextTool());
    }
    CTextObj* Body() const { return CTextTool::BodyFrame(view, 0); }
    void CaretAt(int byte) {
        CTextTool& tool = view->TextTool();
        tool.ClearSelection(view, false);
        tool.Caret = tool.FromAbsolute(view, byte);
        tool.UpdateCaret(view);
    }
    void Type(const std::string& keys) {
        for (unsigned char c : keys) {
            const GbkString cells = CellsFromKeyboard(view, c);
            if (!cells.empty()) {
                ASSERT_TRUE(view->TypeText(cells));
            }
        }
    }
    // The body's first bytes of its cells (the Latin letters).
    std::string Letters() const {
        std::string s;
        const CTextObj* body = Body();
        for (int r = 0; r < body->RowCount(); ++r)
            for (const auto& run : body->GetRow(r)->Runs)
                for (std::size_t b = 0; b + 1 < run->Text.size(); b += 2)
                    if (run->Text.bytes()[b] != '\r') s += run->Text.bytes()[b];
        return s;
    }
    bool OverwriteShown() {
        CommandState state;
        return view->OnUpdateCommand(kCmdToggleOverwrite, state) && state.checked;
    }

    FrameFixture f;
    CTableView* view = nullptr;
};

class TwoDocuments : public testing::Test {
protected:
    void SetUp() override { SetFontMeasurer(&measurer_); }
    void TearDown() override { SetFontMeasurer(nullptr); }

    FixedWidthMeasurer measurer_;
};

TEST_F(TwoDocuments, EachViewKeepsItsOwnOverwriteModeAndLeadByte) {
    OpenDocument a, b;
    for (OpenDocument* d : {&a, &b}) {
        d->CaretAt(0);
        d->Type("abcd");
        d->CaretAt(4);  // before "cd"
    }
    ASSERT_EQ(a.Letters(), "abcd");
    ASSERT_EQ(b.Letters(), "abcd");

    ASSERT_TRUE(a.view->OnCommand(kCmdToggleOverwrite));
    EXPECT_TRUE(OverwriteMode(a.view));
    EXPECT_FALSE(OverwriteMode(b.view));
    EXPECT_TRUE(a.OverwriteShown());
    EXPECT_FALSE(b.OverwriteShown());
    a.Type("x");
    b.Type("x");
    EXPECT_EQ(a.Letters(), "abxd");   // typed over "c"
    EXPECT_EQ(b.Letters(), "abxcd");  // put in before it

    // A lead byte typed in one view waits there only: the other view's next
    // byte is a cell of its own, and the first view's completes the character.
    EXPECT_TRUE(CellsFromKeyboard(a.view, 0xD6).empty());
    EXPECT_EQ(PendingLeadByte(a.view), 0xD6);
    EXPECT_EQ(PendingLeadByte(b.view), 0);
    EXPECT_EQ(CellsFromKeyboard(b.view, 'y').bytes(), std::string("y\0", 2));
    EXPECT_EQ(CellsFromKeyboard(a.view, 0xD0).bytes(), "\xD6\xD0");
    EXPECT_EQ(PendingLeadByte(a.view), 0);

    ASSERT_TRUE(a.view->OnCommand(kCmdToggleOverwrite));
    EXPECT_FALSE(OverwriteMode(a.view));
    ASSERT_TRUE(b.view->OnCommand(kCmdToggleOverwrite));
    EXPECT_TRUE(OverwriteMode(b.view));
    EXPECT_FALSE(a.OverwriteShown());
}

TEST_F(TwoDocuments, AFrameKeepsItsOwnLayoutStampAndACopyStartsWithout) {
    OpenDocument a, b;
    for (OpenDocument* d : {&a, &b}) {
        d->CaretAt(0);
        d->Type("abc");
    }
    CTextObj* bodyA = a.Body();
    CTextObj* bodyB = b.Body();
    bodyA->Reflow(a.view, 0);
    bodyB->Reflow(b.view, 0);
    const std::uint64_t serialB = LayoutSerial(*bodyB);
    ASSERT_GT(serialB, 0u);
    ASSERT_TRUE(LayoutIsCurrent(*bodyA));
    ASSERT_TRUE(LayoutIsCurrent(*bodyB));

    // A change in one document's frame leaves the other's layout current.
    a.Type("d");
    MarkRowsChanged(*bodyA);
    EXPECT_FALSE(LayoutIsCurrent(*bodyA));
    EXPECT_TRUE(LayoutIsCurrent(*bodyB));
    bodyA->Reflow(a.view, 0);
    EXPECT_TRUE(LayoutIsCurrent(*bodyA));
    EXPECT_GT(LayoutSerial(*bodyA), serialB);
    EXPECT_EQ(LayoutSerial(*bodyB), serialB);

    // The note of a frame's last layout does not travel with a copy.
    FrameLayoutNote copy = bodyA->LastLayout;
    EXPECT_FALSE(copy.stamped);
    EXPECT_EQ(copy.serial, 0u);
}

}  // namespace
}  // namespace corvane
