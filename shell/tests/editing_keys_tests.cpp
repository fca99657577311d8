// The editing keys through the real main window: Shift selections and Ctrl+A
// followed by Ctrl+C, the view following a long paste, and Ctrl+N on a
// modified document asking once.
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTest>

#include "shell/tests/shell_fixture.h"

namespace corvane::testing {
namespace {

const char kModifiedQuestion[] = "文件已被修改，是否保存？";

class EditingKeysTest : public ShellTest {
protected:
    MainWindow& StartActive() {
        MainWindow& w = Start();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }
    // The component's view window shown now (where keys and clicks go).
    static QWidget* View(MainWindow& w) {
        for (QWidget* view : w.Component()->findChildren<QWidget*>(QStringLiteral("documentView")))
            if (view->isVisible()) return view;
        return nullptr;
    }
    static QScrollBar* VerticalBar(MainWindow& w) {
        return w.Component()->findChild<QScrollBar*>(QStringLiteral("verticalScrollBar"));
    }
    // A click near the top of the first page puts the caret into the body text.
    static void ClickIntoText(MainWindow& w) {
        QWidget* view = View(w);
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(view->width() / 2, 150));
    }
    static void Key(MainWindow& w, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(View(w), key, mods);
    }
    // The clipboard's text after Ctrl+C, paragraph marks as "|".
    static QString CopyWithKeys(MainWindow& w) {
        QGuiApplication::clipboard()->clear();
        Key(w, Qt::Key_C, Qt::ControlModifier);
        return QGuiApplication::clipboard()->text().replace(u'\r', u'|');
    }
};

TEST_F(EditingKeysTest, ShiftSelectionAndCtrlAThenCtrlCCopy) {
    MainWindow& w = StartActive();
    ASSERT_NE(View(w), nullptr);
    ClickIntoText(w);
    QTest::keyClicks(View(w), QStringLiteral("abc"));
    Key(w, Qt::Key_Return);
    QTest::keyClicks(View(w), QStringLiteral("def"));
    Key(w, Qt::Key_Left, Qt::ShiftModifier);
    Key(w, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(CopyWithKeys(w), QStringLiteral("ef"));
    Key(w, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(CopyWithKeys(w), QStringLiteral("def"));
    Key(w, Qt::Key_Up, Qt::ShiftModifier);
    Key(w, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(CopyWithKeys(w), QStringLiteral("abc|def"));
    // A move without Shift drops the selection: nothing to copy.
    Key(w, Qt::Key_Right);
    EXPECT_EQ(CopyWithKeys(w), QString());
    // Ctrl+A (the menu's "全选(&L)") selects all the text.
    Key(w, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(CopyWithKeys(w), QStringLiteral("abc|def"));
    // Ctrl+Shift+End from the start of the second paragraph.
    Key(w, Qt::Key_Home, Qt::ControlModifier);
    Key(w, Qt::Key_Down);
    Key(w, Qt::Key_Home);
    Key(w, Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(CopyWithKeys(w), QStringLiteral("def"));
}

// The font boxes and buttons follow the caret as it moves with the keys.
TEST_F(EditingKeysTest, TheFormatButtonsFollowTheCaretMovedByKeys) {
    MainWindow& w = StartActive();
    ClickIntoText(w);
    QTest::keyClicks(View(w), QStringLiteral("ab"));
    TextFontRecord bold = w.Component()->GetTextFont();
    bold.bold = true;
    w.Component()->SetTextFont(bold);
    QTest::keyClicks(View(w), QStringLiteral("cd"));
    EXPECT_TRUE(w.Button(1, 9)->isChecked());
    Key(w, Qt::Key_Home);
    Key(w, Qt::Key_Right);
    EXPECT_FALSE(w.Button(1, 9)->isChecked());
    EXPECT_FALSE(state_.currentFont.bold);
    Key(w, Qt::Key_End);
    EXPECT_TRUE(w.Button(1, 9)->isChecked());
    EXPECT_EQ(state_.currentFont, w.Component()->GetTextFont());
}

TEST_F(EditingKeysTest, ALongPasteScrollsToTheCaretOnItsPage) {
    MainWindow& w = StartActive();
    ClickIntoText(w);
    ASSERT_EQ(state_.page.GetPageCount(), 1);
    QScrollBar* bar = VerticalBar(w);
    ASSERT_NE(bar, nullptr);
    const int valueBefore = bar->value();
    const int rangeBefore = bar->maximum();
    QString text;
    for (int i = 0; i < 120; ++i) text += QStringLiteral("粘贴的第%1行\n").arg(i);
    QGuiApplication::clipboard()->setText(text);
    Key(w, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_GT(state_.page.GetPageCount(), 1);
    EXPECT_GT(bar->maximum(), rangeBefore);
    EXPECT_GT(bar->value(), valueBefore);
    // The caret stands in the window, on the last page.
    QWidget* view = View(w);
    const QRect caret = view->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_GT(caret.height(), 1);
    EXPECT_TRUE(view->rect().contains(caret.center()))
        << caret.x() << "," << caret.y() << " in " << view->width() << "x" << view->height();
    // Typing on stays in sight; Ctrl+Home goes back to the top.
    QTest::keyClicks(view, QStringLiteral("more"));
    EXPECT_TRUE(
        view->rect().contains(view->inputMethodQuery(Qt::ImCursorRectangle).toRect().center()));
    Key(w, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_LT(bar->value(), valueBefore + 1 + bar->pageStep());
}

// Ctrl+N on a modified document asks the shell's question once; its answer
// stands for the component's own question.
TEST_F(EditingKeysTest, CtrlNOnAModifiedDocumentAsksOnce) {
    MainWindow& w = StartActive();
    ClickIntoText(w);
    QTest::keyClicks(View(w), QStringLiteral("changed"));
    ASSERT_TRUE(w.Component()->IsModified());
    prompter_.Script({MsgAnswer::No});
    componentPrompter_.Script({MsgAnswer::No});
    Key(w, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(prompter_.count() + componentPrompter_.count(), 1u)
        << prompter_.Log() << componentPrompter_.Log();
    EXPECT_EQ(CountMessages(kModifiedQuestion), 1);
    EXPECT_FALSE(w.Component()->IsModified());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Corvane V1.1 "));

    // Cancel keeps the document and asks nothing more. (The new document's
    // view replaced the old one, which goes once the events are processed.)
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ClickIntoText(w);
    QTest::keyClicks(View(w), QStringLiteral("again"));
    prompter_.Clear();
    prompter_.Script({MsgAnswer::Cancel});
    Key(w, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(prompter_.count() + componentPrompter_.count(), 1u);
    EXPECT_TRUE(w.Component()->IsModified());
}

}  // namespace
}  // namespace corvane::testing
