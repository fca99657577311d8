// Typing into a real component: key events and committed input-method text
// reach the body text through the view's text tool.
#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QPushButton>
#include <QTest>

#include "component/component_interface.h"
#include "component/component_private.h"
#include "component/emend_dialog.h"
#include "component/frame_widget.h"
#include "component/tests/test_app.h"
#include "component/view_widget.h"
#include "document/work_form.h"
#include "drawing/table_view.h"
#include "drawing/text_tool.h"
#include "platform/scripted_dialog_host.h"
#include "platform/scripted_prompter.h"
#include "text/emend.h"
#include "text/keyboard_input.h"
#include "text/text_obj.h"

namespace corvane {
namespace {

class TypingTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::App();
        SetOverwriteMode(false);
        ClearPendingLeadByte();
        component = std::make_unique<DocumentComponent>();
        component->resize(900, 700);
        component->SetPrompter(&prompter);
        component->SetDialogHost(&dialogs);
        component->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(component.get()));
        view = component->Private()->frameWidget->CurrentViewWidget();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->testAttribute(Qt::WA_InputMethodEnabled));
        // A click into the body text makes the text tool current.
        CTableView* engine = view->View();
        CTextObj* frame = CTextTool::BodyFrame(engine, 0);
        ASSERT_NE(frame, nullptr);
        const Rect r = frame->GetRect();
        const Point desk =
            engine->PageToDesk(engine->CurrentPageIndex(), Point{r.left + 50, r.top + 50});
        const QPoint local(desk.x - view->ScrollPosition().x, desk.y - view->ScrollPosition().y);
        QTest::mouseClick(view, Qt::LeftButton, {}, local);
        ASSERT_TRUE(engine->IsTextToolCurrent());
    }

    // The body text as UTF-8 with one "|" for every paragraph mark after the first.
    std::string Text() {
        CTableView* engine = view->View();
        std::string all;
        bool first = true;
        for (int f = 0; f < CTextTool::BodyFrameCount(engine); ++f) {
            CTextObj* frame = CTextTool::BodyFrame(engine, f);
            for (int r = 0; r < frame->RowCount(); ++r)
                for (const auto& run : frame->GetRow(r)->Runs) {
                    const std::string& b = run->Text.bytes();
                    for (std::size_t i = 0; i + 1 < b.size(); i += 2) {
                        if (b[i] == 0x0D && b[i + 1] == 0) {
                            if (!first) all += "|";
                            first = false;
                        } else if (b[i + 1] == 0) {
                            all += b[i];
                            first = false;
                        } else {
                            all += GbkString::FromBytes(b.substr(i, 2)).ToUtf8();
                            first = false;
                        }
                    }
                }
        }
        return all;
    }
    void Commit(const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(view, &event);
    }

    ScriptedPrompter prompter;
    ScriptedDialogHost dialogs;
    std::unique_ptr<DocumentComponent> component;
    ViewWidget* view = nullptr;
};

TEST_F(TypingTest, LatinChineseEnterBackspaceAndArrows) {
    QTest::keyClicks(view, QStringLiteral("ab"));
    EXPECT_EQ(Text(), "ab");
    Commit(QStringLiteral("中文"));
    EXPECT_EQ(Text(), "ab中文");
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, QStringLiteral("cd"));
    EXPECT_EQ(Text(), "ab中文|cd");
    QTest::keyClick(view, Qt::Key_Backspace);
    EXPECT_EQ(Text(), "ab中文|c");
    // Left twice (Shift held does not extend the body selection) and type.
    QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClicks(view, QStringLiteral("x"));
    EXPECT_EQ(Text(), "ab中文x|c");
    // Backspace at the start of a paragraph joins it with the previous one.
    QTest::keyClick(view, Qt::Key_Right);  // over the mark: the start of "c"
    QTest::keyClick(view, Qt::Key_Backspace);
    EXPECT_EQ(Text(), "ab中文xc");
    EXPECT_TRUE(component->IsModified());
}

TEST_F(TypingTest, TheCaretShowsAndTheInputMethodKnowsWhere) {
    QTest::keyClicks(view, QStringLiteral("a"));
    const QRect caret = view->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_GT(caret.height(), 1);
    EXPECT_TRUE(view->rect().contains(caret.topLeft()));
    QTest::keyClicks(view, QStringLiteral("b"));
    EXPECT_GT(view->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), caret.left());
}

TEST_F(TypingTest, InsertTogglesOverwriteModeWithItsStatusText) {
    QTest::keyClicks(view, QStringLiteral("abcd"));
    QTest::keyClick(view, Qt::Key_Home);
    QTest::keyClick(view, Qt::Key_Insert);
    EXPECT_TRUE(OverwriteMode());
    EXPECT_EQ(view->View()->StatusText(), Gbk("改写"));
    QTest::keyClicks(view, QStringLiteral("xy"));
    EXPECT_EQ(Text(), "xycd");
    component->SendCommand(kCmdToggleOverwrite);
    EXPECT_FALSE(OverwriteMode());
    EXPECT_EQ(view->View()->StatusText(), Gbk("插入"));
}

TEST_F(TypingTest, MarkingRevisionsThroughTheInterfaceAndTheDialog) {
    IEmend emend(component.get());
    EXPECT_EQ(emend.IsMarkingRevisions(), 0);
    emend.SetMarkingRevisions(true);
    EXPECT_EQ(emend.IsMarkingRevisions(), 1);
    EXPECT_TRUE(component->IsCommandChecked(kCmdMarkRevisions));
    QTest::keyClicks(view, QStringLiteral("ab"));
    {
        CTextObj* frame = CTextTool::BodyFrame(view->View(), 0);
        const CSentence* run = frame->GetRow(0)->GetRun(frame->GetRow(0)->RunCount() - 1);
        ASSERT_NE(LastRevision(run->Format), nullptr);
        EXPECT_EQ(LastRevision(run->Format)->Kind, kEmendInsertion);
    }
    emend.SetMarkingRevisions(false);
    emend.RefreshRevisionSelection();
    // The dialog finds the inserted run and rejecting it removes the text.
    emend.ReviewRevisions();
    QPointer<EmendDialog> dialog = component->Private()->emendDialog;
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->isModal());
    emend.ReviewRevisions();  // while it is open nothing else happens
    EXPECT_EQ(component->Private()->emendDialog, dialog);
    prompter.SetDefaultAnswer(MsgAnswer::Yes);
    auto* find = dialog->findChild<QPushButton*>(QStringLiteral("button1509"));
    auto* reject = dialog->findChild<QPushButton*>(QStringLiteral("button1513"));
    ASSERT_NE(find, nullptr);
    ASSERT_NE(reject, nullptr);
    // Each search selects one marked run; rejecting it takes its text out.
    for (int i = 0; i < 4 && !Text().empty(); ++i) {
        const std::string before = Text();
        find->click();
        EXPECT_TRUE(view->View()->TextTool().HasNonEmptySelection(view->View()));
        reject->click();
        EXPECT_LT(Text().size(), before.size());
    }
    EXPECT_EQ(Text(), "");
    dialog->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(component->Private()->emendDialog);
}

}  // namespace
}  // namespace corvane
