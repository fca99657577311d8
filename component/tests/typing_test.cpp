// Typing into a real component: key events and committed input-method text
// reach the body text through the view's text tool.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "component/component_interface.h"
#include "component/component_private.h"
#include "component/emend_dialog.h"
#include "component/frame_widget.h"
#include "component/tests/test_app.h"
#include "component/view_widget.h"
#include "document/commands.h"
#include "document/table_page.h"
#include "document/work_form.h"
#include "drawing/table_view.h"
#include "drawing/text_tool.h"
#include "platform/scripted_dialog_host.h"
#include "platform/scripted_prompter.h"
#include "text/emend.h"
#include "text/keyboard_input.h"
#include "text/text_classes.h"
#include "text/text_obj.h"

namespace corvane {
namespace {

class TypingTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::App();
        component = std::make_unique<DocumentComponent>();
        view = Open(*component);
        ASSERT_NE(view, nullptr);
        ClickAt(view, BodyPoint(view, 50, 50));
        ASSERT_TRUE(view->View()->IsTextToolCurrent());
    }

    // Shows a component and answers its view widget.
    ViewWidget* Open(DocumentComponent& c) {
        c.resize(900, 700);
        c.SetPrompter(&prompter);
        c.SetDialogHost(&dialogs);
        c.show();
        if (!QTest::qWaitForWindowExposed(&c)) return nullptr;
        ViewWidget* w = c.Private()->frameWidget->CurrentViewWidget();
        if (w) {
            EXPECT_TRUE(w->testAttribute(Qt::WA_InputMethodEnabled));
        }
        return w;
    }
    // A point (page units) offset from the top-left of body text frame 0.
    static Point BodyPoint(ViewWidget* w, int dx, int dy) {
        const Rect r = CTextTool::BodyFrame(w->View(), 0)->GetRect();
        return Point{r.left + dx, r.top + dy};
    }
    // The widget point of a point of the current page.
    static QPoint Local(ViewWidget* w, Point page) {
        CTableView* engine = w->View();
        const Point desk = engine->PageToDesk(engine->CurrentPageIndex(), page);
        return QPoint(desk.x - w->ScrollPosition().x, desk.y - w->ScrollPosition().y);
    }
    static void ClickAt(ViewWidget* w, Point page) {
        QTest::mouseClick(w, Qt::LeftButton, {}, Local(w, page));
    }
    // The cells of a text object as UTF-8, "|" for a paragraph mark.
    static std::string Cells(const CTextObj& obj) {
        std::string all;
        for (int r = 0; r < obj.RowCount(); ++r)
            for (const auto& run : obj.GetRow(r)->Runs) {
                const std::string& b = run->Text.bytes();
                for (std::size_t i = 0; i + 1 < b.size(); i += 2)
                    all += b[i] == 0x0D && b[i + 1] == 0 ? std::string("|")
                           : b[i + 1] == 0               ? std::string(1, b[i])
                                           : GbkString::FromBytes(b.substr(i, 2)).ToUtf8();
            }
        return all;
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
    // Left twice and type.
    QTest::keyClick(view, Qt::Key_Left);
    QTest::keyClick(view, Qt::Key_Left);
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
    EXPECT_TRUE(OverwriteMode(view->View()));
    EXPECT_EQ(view->View()->StatusText(), Gbk("改写"));
    QTest::keyClicks(view, QStringLiteral("xy"));
    EXPECT_EQ(Text(), "xycd");
    component->SendCommand(kCmdToggleOverwrite);
    EXPECT_FALSE(OverwriteMode(view->View()));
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

TEST_F(TypingTest, CopyCarriesFormatsAndPlainTextToAnotherComponent) {
    QTest::keyClicks(view, QStringLiteral("ab"));
    Commit(QStringLiteral("中文"));
    CTableView* engine = view->View();
    CTextObj* frame = CTextTool::BodyFrame(engine, 0);
    engine->TextTool().ShowBodySelection(engine, BodySelection{0, 0, frame->TotalBytes()});
    component->SendCommand(kCmdBold);
    component->SendCommand(kCmdEditCopy);
    // Both forms at once: the archive for the component, text for others.
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->hasFormat(QStringLiteral("application/x-corvane-vorel-formattext")));
    EXPECT_EQ(mime->text(), QStringLiteral("ab中文"));

    DocumentComponent other;
    ViewWidget* otherView = Open(other);
    ASSERT_NE(otherView, nullptr);
    ClickAt(otherView, BodyPoint(otherView, 50, 50));
    other.SendCommand(kCmdEditPaste);
    CTextObj* pasted = CTextTool::BodyFrame(otherView->View(), 0);
    EXPECT_EQ(Cells(*pasted), "ab中文");
    for (const auto& run : pasted->GetRow(0)->Runs)
        if (run->HoldsText()) {
            EXPECT_EQ(run->Format->Weight, 700);
        }
    EXPECT_TRUE(other.IsModified());

    // Text another program put there arrives converted to GBK.
    QGuiApplication::clipboard()->setText(QStringLiteral("外来\ntext"));
    other.SendCommand(kCmdEditPaste);
    EXPECT_EQ(Cells(*pasted), "ab中文外来|text");
}

TEST_F(TypingTest, TypingIntoATextBox) {
    CTableView* engine = view->View();
    const Point at = BodyPoint(view, 300, 300);
    auto made = std::make_unique<CTextFrame>(Rect{at.x, at.y, at.x + 600, at.y + 300});
    made->SetAboveText();
    auto* box = static_cast<CTextObj*>(engine->CurrentPage()->AddObject(std::move(made)));
    const Point inside{at.x + 100, at.y + 100};
    // Menus and toolbars hear of every press, release and keystroke.
    QSignalSpy states(component.get(), &DocumentComponent::commandStatesChanged);
    // The first click selects the box, the second starts editing it.
    ClickAt(view, inside);
    EXPECT_EQ(states.count(), 2);
    ASSERT_EQ(engine->Selection().size(), 1u);
    EXPECT_FALSE(box->IsActive());
    ClickAt(view, inside);
    ASSERT_TRUE(box->IsActive());
    QTest::keyClicks(view, QStringLiteral("ab"));
    EXPECT_EQ(states.count(), 6);
    Commit(QStringLiteral("中"));
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, QStringLiteral("cd"));
    QTest::keyClick(view, Qt::Key_Backspace);
    QTest::keyClick(view, Qt::Key_Left);
    QTest::keyClicks(view, QStringLiteral("x"));
    EXPECT_EQ(Cells(*box), "ab中|xc");
    EXPECT_EQ(Text(), "");  // the body text got none of it
    // Undo takes back the last keystroke in the box.
    component->SendCommand(kCmdEditUndo);
    EXPECT_EQ(Cells(*box), "ab中|c");

    // A click on the body text ends editing; typing goes to the body again.
    ClickAt(view, BodyPoint(view, 50, 50));
    EXPECT_FALSE(box->IsActive());
    QTest::keyClicks(view, QStringLiteral("q"));
    EXPECT_EQ(Text(), "q");
    EXPECT_EQ(Cells(*box), "ab中|c");

    // A double-click on the selected box starts editing and selects the word.
    ClickAt(view, inside);
    const Point word = box->PointFromPos(TextPos{0, 0, 2});
    QTest::mouseDClick(view, Qt::LeftButton, {}, Local(view, Point{word.x, word.y + 5}));
    ASSERT_TRUE(box->IsActive());
    EXPECT_TRUE(box->HasSelection());
    QTest::keyClicks(view, QStringLiteral("z"));
    EXPECT_EQ(Cells(*box), "z中|c");
}

// The window paints from its back buffer: what typing invalidates is drawn
// into the buffer again (the grabbed pixels change where the text went and
// nowhere else), and after a scroll the moved picture with its newly drawn
// strip is the same as a picture drawn whole.
TEST_F(TypingTest, TypedTextReachesTheWindowThroughTheBackBuffer) {
    // Without focus the window shows no caret: the pixels are the page's.
    view->clearFocus();
    const QImage before = view->grab().toImage();
    const int drawsBefore = view->BackBuffer().DrawCount();
    Commit(QStringLiteral("中文字"));
    QTest::keyClicks(view, QStringLiteral("abc"));
    ASSERT_EQ(Text(), "中文字abc");
    const QRect caret = view->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const Rect frame = CTextTool::BodyFrame(view->View(), 0)->GetRect();
    const int left = Local(view, Point{frame.left, frame.top}).x();
    const QRect typed(left, caret.top(), caret.left() - left, caret.height());
    ASSERT_GT(typed.width(), 0);
    view->clearFocus();
    const QImage after = view->grab().toImage();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_GT(view->BackBuffer().DrawCount(), drawsBefore);
    int inside = 0, outside = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            if (after.pixel(x, y) == before.pixel(x, y)) continue;
            if (typed.adjusted(-2, -2, 2, 2).contains(x, y))
                ++inside;
            else
                ++outside;
        }
    EXPECT_GT(inside, 20) << "typed text not shown in " << typed.x() << "," << typed.y() << " "
                          << typed.width() << "x" << typed.height();
    EXPECT_EQ(outside, 0);

    // Scrolling moves the picture; the result equals a full repaint.
    ASSERT_GT(view->ScrollSize().cy, view->height());
    const int y0 = view->ScrollPosition().y;
    view->ScrollTo(Point{view->ScrollPosition().x, y0 + 37});
    ASSERT_EQ(view->ScrollPosition().y, y0 + 37);
    const QImage scrolled = view->grab().toImage();
    view->InvalidateAll();
    const QImage whole = view->grab().toImage();
    EXPECT_TRUE(scrolled == whole);
    // The typed row went up with the page.
    EXPECT_TRUE(scrolled.copy(typed.translated(0, -37)) == after.copy(typed));
}

}  // namespace
}  // namespace corvane
