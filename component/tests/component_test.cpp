// DocumentComponent as the shell drives it: zoom, handles, worksheets and
// tabs, rulers, character format, events from real input on the view,
// opening and saving, page setup through the component, and painting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "component/component_interface.h"
#include "component/component_private.h"
#include "component/context_menu.h"
#include "component/frame_widget.h"
#include "component/ruler.h"
#include "component/tests/test_app.h"
#include "component/view_widget.h"
#include "document/commands.h"
#include "document/table_page.h"
#include "document/text_format.h"
#include "document/units.h"
#include "document/vorel_data.h"
#include "document/work_form.h"
#include "drawing/table_view.h"
#include "platform/resource_strings.h"
#include "platform/scripted_dialog_host.h"
#include "platform/scripted_prompter.h"
#include "text/text_obj.h"

namespace corvane {
namespace {

// Writes down each event as its number, so a test can compare a whole sequence with one string
// list. Key events also carry the key code and the Ctrl flag: "13:65:0" is a plain A, "13:67:1" is
// C with Ctrl.
struct RecordingListener : ComponentEventListener {
    QStringList events;
    void OnLeftButtonDown() override { events << "0"; }
    void OnDoubleClick() override { events << "1"; }
    void OnLeftButtonUp() override { events << "2"; }
    void OnBeforeOpen() override { events << "5"; }
    void OnAfterOpen() override { events << "6"; }
    void OnKey(int vk, bool ctrl) override {
        events << QStringLiteral("13:%1:%2").arg(vk).arg(ctrl);
    }
    void OnRightButtonDown() override { events << "14"; }
};

// Every test gets a new component, shown on screen and wired to a scripted prompter, a scripted
// dialog host and the recording listener, so questions and dialogs are answered from the script
// and can be counted afterwards.
class ComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs its application object before the first widget is built, so this comes ahead of
        // the component.
        test::App();
        component = std::make_unique<DocumentComponent>();
        component->resize(900, 700);
        component->SetPrompter(&prompter);
        component->SetDialogHost(&dialogs);
        component->SetEventListener(&listener);
        component->show();
        // Tests read geometry and visibility and send real mouse input, so the window has to be
        // exposed first. A fatal failure in SetUp makes the framework skip the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(component.get()));
    }

    // The helpers look everything up through the component on each call. Tests that open or
    // replace a document therefore see its present state and not a pointer kept from before.
    CVorelData& Doc() { return component->Private()->document; }
    FrameWidget* Frame() { return component->Private()->frameWidget; }
    ViewWidget* View() { return Frame()->CurrentViewWidget(); }
    QStringList SheetNames() {
        QStringList names;
        for (int i = 0; i < Doc().WorkFormCount(); ++i)
            names << QString::fromStdString(Doc().GetWorkForm(i)->WorkFormName.ToUtf8());
        return names;
    }
    QStringList TabNames() {
        QStringList names;
        for (int i = 0; i < Frame()->TabBar()->count(); ++i) names << Frame()->TabBar()->tabText(i);
        return names;
    }

    // The order of these members matters: the component holds pointers to the three objects above
    // it, and since members are destroyed in reverse, it goes first while they still exist.
    ScriptedPrompter prompter;
    ScriptedDialogHost dialogs;
    RecordingListener listener;
    std::unique_ptr<DocumentComponent> component;
};

TEST_F(ComponentTest, ZoomAcceptsOnlyTenToFourHundred) {
    EXPECT_EQ(component->GetZoom(), 100);
    // Values just outside the range, zero and a negative one are dropped without an error, and the
    // zoom set before stays; the two limits themselves are accepted below.
    for (int ignored : {9, 401, 0, -100}) {
        component->SetZoom(ignored);
        EXPECT_EQ(component->GetZoom(), 100) << ignored;
    }
    component->SetZoom(10);
    EXPECT_EQ(component->GetZoom(), 10);
    component->SetZoom(400);
    EXPECT_EQ(component->GetZoom(), 400);
    // The page grows with the zoom, and the scroll bars follow the desk.
    CTableView* view = Frame()->CurrentView();
    // The zoom is 400 here. The default page is 2100 units wide, and the page rectangle has to
    // agree with the view's own conversion at that zoom.
    EXPECT_EQ(view->PageDeviceRect(0).Width(), view->ToDevice(2100));
    EXPECT_GT(Frame()->findChild<QScrollBar*>("verticalScrollBar")->maximum(), 0);
}

// A handle built on its own has no component behind it. Calls on it record an error that lastError
// returns, ask the user nothing and leave the document alone; the same type obtained from
// GetInterface works on the component.
TEST_F(ComponentTest, EmptyHandlesReportAndDoNothing) {
    IWorkSheete sheets;
    sheets.InsertWorksheet(0);
    EXPECT_EQ(sheets.lastError(), QStringLiteral("指定的接口为空!"));
    IPage pages;
    EXPECT_EQ(pages.GetPageCount(), 0);
    EXPECT_EQ(pages.lastError(), QStringLiteral("指定的接口为空!"));
    ITable table;
    table.InsertRow(2);
    EXPECT_EQ(table.lastError(), QStringLiteral("指定的接口为空!"));
    // Still the one worksheet of a new document, so the insert through the empty handle went
    // nowhere.
    EXPECT_EQ(Doc().WorkFormCount(), 1);
    EXPECT_EQ(prompter.count(), 0u);

    auto filled = component->GetInterface<IPage>();
    EXPECT_EQ(filled.GetPageCount(), 1);
    EXPECT_TRUE(filled.lastError().isEmpty());
}

TEST_F(ComponentTest, InsertWorksheetPlacesAndTabsFollow) {
    auto sheets = component->GetInterface<IWorkSheete>();
    // The new worksheet goes behind the current one and becomes current itself, which is why the
    // index moves to 1.
    sheets.InsertWorksheet(PlaceAfter);
    ASSERT_EQ(SheetNames(), (QStringList{"工作表1", "工作表2"}));
    EXPECT_EQ(Doc().CurrentIndex(), 1);
    sheets.InsertWorksheet(PlaceBefore);  // before the current one (工作表2)
    // Names follow the order of creation and not the position: the third sheet created is 工作表3
    // although it stands in the middle.
    EXPECT_EQ(SheetNames(), (QStringList{"工作表1", "工作表3", "工作表2"}));
    EXPECT_EQ(Doc().CurrentIndex(), 1);
    EXPECT_EQ(TabNames(), SheetNames());
    EXPECT_EQ(Frame()->TabBar()->currentIndex(), 1);

    // Neither 3 nor -1 is accepted as a place, so insert and paste both leave the three worksheets
    // as they were.
    sheets.InsertWorksheet(3);
    sheets.PasteWorksheet(-1);
    EXPECT_EQ(SheetNames().size(), 3);

    sheets.InsertWorksheet(PlaceAtEnd);
    // The number 4 comes next, which shows that the refused insert used up no name.
    EXPECT_EQ(TabNames(), (QStringList{"工作表1", "工作表3", "工作表2", "工作表4"}));
    EXPECT_EQ(Frame()->TabBar()->currentIndex(), 3);
}

TEST_F(ComponentTest, ClickingATabSwitchesWorksheetsAndActivateByName) {
    component->GetInterface<IWorkSheete>().InsertWorksheet(PlaceAtEnd);
    ASSERT_EQ(Doc().CurrentIndex(), 1);
    QTabBar* tabs = Frame()->TabBar();
    // A real click in the middle of the first tab, so the path from the tab bar to the document is
    // tested and not just the document's own switch.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(Doc().CurrentIndex(), 0);
    // The view must move to the new worksheet together with the document's index, or it would go
    // on showing the old one.
    EXPECT_EQ(Frame()->CurrentView()->WorkForm(), Doc().GetWorkForm(0));
    ASSERT_NE(View(), nullptr);
    EXPECT_TRUE(View()->isVisible());

    EXPECT_TRUE(component->ActivateWorksheet(QStringLiteral("工作表2")));
    EXPECT_EQ(tabs->currentIndex(), 1);
    // An unknown name returns false, tells the user so and leaves the second worksheet current.
    EXPECT_FALSE(component->ActivateWorksheet(QStringLiteral("没有这个")));
    EXPECT_EQ(prompter.last().text, Gbk("工作表不存在!"));
    EXPECT_EQ(Doc().CurrentIndex(), 1);
}

TEST_F(ComponentTest, RulerPropertiesHideAndShowTheRulers) {
    EXPECT_EQ(component->GetControlProperty(PropHorizontalRuler), 1);
    EXPECT_EQ(component->GetControlProperty(PropVerticalRuler), 1);
    // Kept to prove at the end that showing both rulers again restores exactly this geometry.
    const QRect withRulers = View()->geometry();
    EXPECT_GT(withRulers.top(), 0);
    EXPECT_GT(withRulers.left(), 0);

    component->SetControlProperty(PropHorizontalRuler, 0);
    EXPECT_EQ(component->GetControlProperty(PropHorizontalRuler), 0);
    EXPECT_FALSE(Frame()->HorizontalRuler()->isVisible());
    // Hiding the top ruler gives its height to the view. The left edge must not move, since the
    // vertical ruler is still there.
    EXPECT_EQ(View()->geometry().top(), 0);
    EXPECT_EQ(View()->geometry().left(), withRulers.left());

    component->SetControlProperty(PropVerticalRuler, 0);
    EXPECT_EQ(component->GetControlProperty(PropVerticalRuler), 0);
    EXPECT_EQ(View()->geometry().left(), 0);

    component->SetControlProperty(PropHorizontalRuler, 1);
    component->SetControlProperty(PropVerticalRuler, 1);
    EXPECT_TRUE(Frame()->HorizontalRuler()->isVisible());
    EXPECT_TRUE(Frame()->VerticalRuler()->isVisible());
    EXPECT_EQ(View()->geometry(), withRulers);

    // The ruler's scale sits on the page: its page edge is the page's left edge in the view.
    std::vector<int> edges = Frame()->HorizontalRuler()->PageEdges();
    ASSERT_EQ(edges.size(), 4u);
    CTableView* view = Frame()->CurrentView();
    // PageEdges adds the ruler's view offset, so this equality also requires that offset to be 0:
    // ruler and view start at the same x.
    EXPECT_EQ(edges[0], view->PageDeviceRect(0).left - View()->ScrollPosition().x);
    // The default left margin is 200 units, two centimetres when 100 units make one.
    EXPECT_EQ(edges[1] - edges[0], view->ToDevice(200));
    EXPECT_EQ(Frame()->HorizontalRuler()->PixelsPerCentimetre(), view->ToDevice(100));
}

TEST_F(ComponentTest, OtherPropertiesKeepTheirValues) {
    EXPECT_EQ(component->GetControlProperty(PropContextMenuMode), 1);
    // The property keeps the low 16 bits, so 0x12345 reads back as 0x2345.
    component->SetControlProperty(PropContextMenuMode, 0x12345);  // 16-bit
    EXPECT_EQ(component->GetControlProperty(PropContextMenuMode), 0x2345);
    // The argument of Print is remembered and can be read back as a property, both when it is set
    // and when it is cleared.
    component->Print(true);
    EXPECT_EQ(component->GetControlProperty(PropPrintSettingsFirst), 1);
    component->Print(false);
    EXPECT_EQ(component->GetControlProperty(PropPrintSettingsFirst), 0);
}

TEST_F(ComponentTest, TextFontDefaultsAndSizeRefusal) {
    TextFontRecord font = component->GetTextFont();
    EXPECT_EQ(font.size, 11);
    EXPECT_EQ(font.faceName, QStringLiteral("宋体"));
    EXPECT_EQ(font.angle, 0);
    EXPECT_FALSE(font.bold);

    // 800 is refused with an error box. The sizes in the loop below, among them zero and negative
    // ones, bring up no further box, so the count stays at 1.
    font.size = 800;
    component->SetTextFont(font);
    ASSERT_EQ(prompter.count(), 1u);
    EXPECT_EQ(prompter.last().text, Gbk("设置的字号不合法！"));
    EXPECT_EQ(prompter.last().icon, MsgIcon::Error);

    for (int size : {0, 5, 747, -1, -14}) {
        font.size = size;
        component->SetTextFont(font);
    }
    EXPECT_EQ(prompter.count(), 1u);
}

// Needs a machine with a Chinese font installed whose family name contains "CJK" or "WenQuanYi";
// without one the last check fails.
TEST_F(ComponentTest, FontNamesComeFromTheFontDatabase) {
    QStringList names = component->GetFontNames();
    EXPECT_FALSE(names.isEmpty());
    for (const QString& name : names) EXPECT_FALSE(name.contains("711")) << name.toStdString();
    bool cjk = false;
    for (const QString& name : names)
        cjk = cjk || name.contains("CJK") || name.contains("WenQuanYi");
    EXPECT_TRUE(cjk);
}

TEST_F(ComponentTest, MouseAndKeysOnTheViewRaiseEvents) {
    ViewWidget* view = View();
    ASSERT_NE(view, nullptr);
    QPoint inside(view->width() / 2, view->height() / 2);
    // In the default mode the right press would open a menu, which runs its own event loop and
    // would hold up the test.
    component->SetControlProperty(PropContextMenuMode, 0);  // no menu after the right press
    QTest::mouseClick(view, Qt::LeftButton, {}, inside);
    EXPECT_EQ(listener.events, (QStringList{"0", "2"}));
    listener.events.clear();

    QTest::mousePress(view, Qt::RightButton, {}, inside);
    QTest::mouseRelease(view, Qt::RightButton, {}, inside);
    // The right button reports its press but not its release, unlike the left button, which
    // reports both.
    EXPECT_EQ(listener.events, (QStringList{"14"}));
    listener.events.clear();

    // A right press while the left button is held does nothing.
    QTest::mousePress(view, Qt::LeftButton, {}, inside + QPoint(30, 0));
    QTest::mousePress(view, Qt::RightButton, {}, inside + QPoint(30, 0));
    QTest::mouseRelease(view, Qt::RightButton, {}, inside + QPoint(30, 0));
    QTest::mouseRelease(view, Qt::LeftButton, {}, inside + QPoint(30, 0));
    // Had the right press been handled, a "14" would stand between the two entries.
    EXPECT_EQ(listener.events, (QStringList{"0", "2"}));
    listener.events.clear();

    QTest::mouseDClick(view, Qt::LeftButton, {}, inside);
    // Checked with contains because a simulated double click also sends ordinary presses and
    // releases, which add entries of their own.
    EXPECT_TRUE(listener.events.contains("1"));
    // QTest leaves the button held after its double click; let it go.
    QTest::mouseRelease(view, Qt::LeftButton, {}, inside);
    // Cleared after the extra release, whose event would otherwise turn up in the key checks
    // below.
    listener.events.clear();

    QTest::keyClick(view, Qt::Key_A);
    // 65 is the key code of A, reported once for press and release together.
    EXPECT_EQ(listener.events, (QStringList{"13:65:0"}));
    listener.events.clear();
    // The Ctrl key itself arrives first, then C twice, flagged both times.
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(listener.events, (QStringList{"13:17:1", "13:67:1", "13:67:1"}));
    listener.events.clear();
    QTest::keyPress(view, Qt::Key_Control);
    QTest::keyRelease(view, Qt::Key_Control);
    // Releasing Ctrl adds nothing; one entry stands for both calls.
    EXPECT_EQ(listener.events, (QStringList{"13:17:1"}));
    listener.events.clear();
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(listener.events, (QStringList{"13:46:0"}));
}

// Reads the top-level entries of the pop-up menu once it shows, then chooses
// the entry `choose` (or closes the menu when it is empty).
void WhenMenuShown(QStringList* entries, QString choose) {
    // Must be called before the click that opens the menu: the click does not return while the
    // menu is open, so the timer fires inside the menu's event loop. The entries list is used
    // through its pointer and has to live until then, while the choice is copied.
    QTimer::singleShot(0, [entries, choose] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            ADD_FAILURE() << "no pop-up menu shown";
            return;
        }
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            *entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
            if (!choose.isEmpty() && action->text() == choose) chosen = action;
        }
        if (chosen) {
            // Return triggers the active entry, so the chosen one is made active first.
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            // The menu has to be closed in this case too, or the click that opened it would never
            // return.
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    });
}

TEST_F(ComponentTest, RightClickShowsTheMenuOfTheContextMenuMode) {
    ViewWidget* view = View();
    QPoint inside(view->width() / 2, view->height() / 2);
    QStringList entries;
    WhenMenuShown(&entries, QString());
    QTest::mouseClick(view, Qt::RightButton, {}, inside);
    // The first seven entries are compared exactly, separator included; for the rest of the menu
    // it is enough that certain entries are present.
    EXPECT_EQ(entries.mid(0, 7),
              (QStringList{"撤消(&U)\tCtrl+Z", "恢复(&R)\tCtrl+Y", "-", "剪切(&T)\tCtrl+X",
                           "复制(&C)\tCtrl+C", "粘贴(&P)\tCtrl+V", "删除(&D)\tDel"}));
    EXPECT_TRUE(entries.contains("字体(&F)..."));  // nothing selected: the text entries
    EXPECT_TRUE(entries.contains("页操作(&U)"));
    EXPECT_EQ(listener.events, (QStringList{"14"}));

    // Mode 2 without a readable menu file: the message and no menu.
    component->SetControlProperty(PropContextMenuMode, 2);
    // No menu file has been set yet, so the path quoted in the message is empty. No menu opens,
    // and the click returns without the timer helper.
    QTest::mouseClick(view, Qt::RightButton, {}, inside);
    ASSERT_EQ(prompter.count(), 1u);
    EXPECT_EQ(prompter.last().text, Gbk("打开菜单文件“”失败！"));

    // Mode 2 with a menu file: the chosen item's text comes back as event 15.
    QString path = QDir::tempPath() + QStringLiteral("/corvane-menu-test.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is written as GBK bytes, not UTF-8. It holds an item, a separator and a submenu;
    // the submenu's own item must not appear among the top-level entries compared below.
    file.write(QByteArray::fromStdString(
        Gbk("BEGIN_MENU\n  MENUITEM \"发送\", 1\n  MENUITEM SEPARATOR\n"
            "POPUP \"更多\"\nBEGIN_MENU\nMENUITEM \"归档\", 2\nEND_MENU\nEND_MENU\n")
            .bytes()));
    file.close();
    component->SetMenuFile(path);
    // Extends the recorder with the one event it does not record, so the chosen text can be
    // checked.
    struct Menu15 : RecordingListener {
        QString chosen;
        void OnUserMenu(const QString& text) override { chosen = text; }
    } menuListener;
    component->SetEventListener(&menuListener);
    entries.clear();
    WhenMenuShown(&entries, QStringLiteral("发送"));
    QTest::mouseClick(view, Qt::RightButton, {}, inside);
    EXPECT_EQ(entries, (QStringList{"发送", "-", "更多"}));
    EXPECT_EQ(menuListener.chosen, QStringLiteral("发送"));
    QFile::remove(path);
}

TEST_F(ComponentTest, PressesTypingDeleteAndCutAskForFreshCommandStates) {
    ViewWidget* view = View();
    QPoint inside(view->width() / 2, view->height() / 2);
    component->SetControlProperty(PropContextMenuMode, 0);
    // Counts the requests to refresh command states. The counts below are running totals, so each
    // step has to add exactly the stated number.
    QSignalSpy idle(component.get(), &DocumentComponent::commandStatesChanged);
    QTest::mouseMove(view, inside + QPoint(5, 5));
    QTest::mouseMove(view, inside);
    EXPECT_EQ(idle.count(), 0);  // moves only move the rulers' markers
    // The left press and its release (a drag may have selected text).
    QTest::mouseClick(view, Qt::LeftButton, {}, inside);
    EXPECT_EQ(idle.count(), 2);
    QTest::mouseClick(view, Qt::RightButton, {}, inside);
    // The right click adds one, for its press; the left click above added two.
    EXPECT_EQ(idle.count(), 3);
    QTest::keyClick(view, Qt::Key_A);  // a typed character
    EXPECT_EQ(idle.count(), 4);
    // Every command the component carries out.
    component->Delete();
    component->Cut();
    // Delete and Cut add one each, from 4 to 6.
    EXPECT_EQ(idle.count(), 6);
    component->Copy();
    EXPECT_EQ(idle.count(), 7);
}

TEST_F(ComponentTest, TheMenuFileIsANamedPropertyOfTheControl) {
    EXPECT_EQ(component->property("menuFile").toString(), QString());
    // setProperty returns true just for a property declared on the class; for an unknown name Qt
    // would add a dynamic property and return false. The path with Chinese characters has to come
    // through unchanged.
    EXPECT_TRUE(component->setProperty("menuFile", QStringLiteral("/tmp/菜单.txt")));
    EXPECT_EQ(component->MenuFile(), QStringLiteral("/tmp/菜单.txt"));
    component->SetMenuFile(QString());
    EXPECT_EQ(component->property("menuFile").toString(), QString());
}

// An object that appends an entry of its own to the context menu.
class MenuObject : public CBasicObj {
public:
    using CBasicObj::CBasicObj;
    void AppendContextMenu(std::vector<MenuItem>& menu) override {
        // A default item goes in first to set the object's entries apart. It has no text, which is
        // the empty string the last list of the test expects.
        menu.push_back(MenuItem{});
        MenuItem own;
        own.command = kCmdObjectProperties;
        own.text = Gbk("对象属性(&O)...");
        menu.push_back(own);
        MenuItem unknown;
        unknown.command = 1;  // nobody handles it: shown disabled
        unknown.text = Gbk("无");
        menu.push_back(unknown);
    }
};

TEST_F(ComponentTest, OneSelectedObjectAddsItsOwnEntriesEditedOrNot) {
    CTableView& view = *component->Private()->CurrentView();
    // The page takes ownership of the object through the unique_ptr; the raw pointer returned is
    // used for the selection and for SetActive.
    CBasicObj* obj =
        view.CurrentPage()->AddObject(std::make_unique<MenuObject>(Rect{0, 0, 10, 10}));
    // The selection is filled directly, without a click, so the test does not depend on where the
    // object lies on the page.
    view.Selection().assign(1, obj);
    auto texts = [](const std::vector<MenuItem>& items) {
        QStringList out;
        for (const MenuItem& i : items) out << QString::fromStdString(i.text.ToUtf8());
        return out;
    };
    std::vector<MenuItem> menu =
        BuildBuiltInContextMenu(view.Selection(), *component->Private()->frame);
    QStringList shown = texts(menu);
    EXPECT_TRUE(shown.contains("对齐(&A)")) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.contains("文字绕排(&N)"));
    // The object's entries come after the built-in ones, in the order it appended them.
    ASSERT_EQ(shown.mid(shown.size() - 2), (QStringList{"对象属性(&O)...", "无"}));
    EXPECT_FALSE(menu.back().enabled);

    // While an object is edited, the entries for arranging it disappear. Seven leading entries
    // remain, as many as the block from undo to delete in the right-click test, and mid(7) skips
    // them to reach the object's own.
    obj->SetActive(&view, true);  // being edited: only the object's own entries
    shown = texts(BuildBuiltInContextMenu(view.Selection(), *component->Private()->frame));
    EXPECT_FALSE(shown.contains("对齐(&A)"));
    EXPECT_EQ(shown.mid(7), (QStringList{"", "对象属性(&O)...", "无"}));
    view.Selection().clear();
}

TEST_F(ComponentTest, OpeningFailsCleanlyAndLeavesTheDocument) {
    component->GetInterface<IWorkSheete>().InsertWorksheet(PlaceAtEnd);
    // Inserting the worksheet marked the document as modified. Clearing the mark lets the checks
    // in the loop show that a failed open does not set it again.
    Doc().SetModified(false);
    const QStringList before = SheetNames();
    struct Case {
        const char* path;
        MsgIcon icon;  // MsgIcon::None: no message at all
        bool namesThePath;
    };
    // One row for each way to fail. They differ in the icon of the message and in whether its text
    // names the path; a path with an unknown extension fails without a word.
    const Case cases[] = {
        {"/tmp/不存在.txt", MsgIcon::Error, false},  // "打不开文件!"
        {"/tmp/x.rtf", MsgIcon::Error, true},
        {"http://127.0.0.1/a.vwd", MsgIcon::Error, true},
        {"/tmp/x.xyz", MsgIcon::None, false},            // unknown extension: silent
        {"/tmp/无此文件.VWD", MsgIcon::Warning, false},  // the file error "无法找到该文件。..."
        {"/tmp/无此文件.vrl", MsgIcon::Warning, false},
    };
    for (const Case& c : cases) {
        listener.events.clear();
        prompter.Clear();
        EXPECT_FALSE(component->OpenDocument(QString::fromUtf8(c.path))) << c.path;
        // The event before opening is sent even when the open then fails; the event after opening
        // is not.
        EXPECT_EQ(listener.events, (QStringList{"5"})) << c.path;
        if (c.icon == MsgIcon::None) {
            EXPECT_EQ(prompter.count(), 0u) << c.path;
        } else {
            ASSERT_EQ(prompter.count(), 1u) << c.path;
            EXPECT_EQ(prompter.last().icon, c.icon) << c.path;
            EXPECT_FALSE(component->PendingError().isEmpty());
        }
        if (c.namesThePath) {
            EXPECT_TRUE(component->PendingError().contains(QString::fromUtf8(c.path))) << c.path;
        }
        if (c.icon == MsgIcon::Warning) {
            // For a missing native file the pending error is exactly the program's own resource
            // string.
            EXPECT_EQ(component->PendingError(), QString::fromUtf8(ResStringUtf8(61729).data()));
        }
        // After each failure the worksheets, the modified mark and the path must be what they
        // were, so a failed open never leaves half a document behind.
        EXPECT_EQ(SheetNames(), before) << c.path;
        EXPECT_FALSE(component->IsModified());
        EXPECT_TRUE(component->DocumentPath().isEmpty());
    }

    // No path and no asking: nothing at all happens.
    listener.events.clear();
    EXPECT_FALSE(component->OpenDocument(QString(), QString(), false));
    EXPECT_TRUE(listener.events.isEmpty());

    // No path: the open dialog with the program's filter; Cancel ends it.
    EXPECT_FALSE(component->OpenDocument(QString()));
    ASSERT_EQ(dialogs.CountOf("ChooseFile"), 1u);
    const auto& request = dialogs.LastCall("ChooseFile")->as<FileDialogRequest>();
    EXPECT_EQ(request.filter,
              Gbk("澄言办公组件文件(*.vwd)|*.vwd|卓砚文件(*.vrl)|*.vrl|Word文件(*.doc)|*.doc|"
                  "RTF文件(*.rtf)|*.rtf|文本文件(*.txt)|*.txt||"));
    EXPECT_EQ(request.mode, FileDialogMode::Open);
    // The dialog was cancelled before there was a path, so not even the event before opening was
    // sent.
    EXPECT_TRUE(listener.events.isEmpty());
}

TEST_F(ComponentTest, TextFilesOpenAsImportedBodyText) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The two line ends differ on purpose, CR LF and a lone LF; both have to start a new row,
    // which makes three.
    const std::string text = Gbk("第一行 with Latin\r\nsecond\n第三行").bytes();
    // The extension is compared in lower case.
    for (const char* name : {"notes.txt", "大写.TXT"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
        file.close();
        // The second worksheet makes the replacement visible: after opening, a single 工作表1 may
        // remain.
        component->GetInterface<IWorkSheete>().InsertWorksheet(PlaceAtEnd);
        Doc().SetModified(false);
        listener.events.clear();
        prompter.Clear();

        ASSERT_TRUE(component->OpenDocument(path)) << prompter.Log();
        EXPECT_EQ(listener.events, (QStringList{"5", "6"}));
        EXPECT_EQ(prompter.count(), 0u) << prompter.Log();
        EXPECT_EQ(component->DocumentPath(), path);
        // An imported text counts as unmodified, yet is marked as imported, and the save further
        // down depends on that mark.
        EXPECT_TRUE(Doc().IsImported());
        EXPECT_FALSE(component->IsModified());
        EXPECT_EQ(SheetNames(), QStringList{QStringLiteral("工作表1")});
        EXPECT_EQ(TabNames(), SheetNames());
        auto* body = dynamic_cast<CTextObj*>(Doc().GetWorkForm(0)->GetBodyText(0));
        ASSERT_NE(body, nullptr);
        ASSERT_EQ(body->RowCount(), 3);
        EXPECT_EQ(CellsToUtf8(body->RowText(0)), "第一行 with Latin");
        // A paragraph break is stored as one CR at the start of the following row, whichever line
        // end the file used. The first row therefore has none.
        EXPECT_EQ(CellsToUtf8(body->RowText(2)), "\r第三行");
        // Laid out with the real fonts: the rows stand one below the other.
        EXPECT_GT(body->GetRow(2)->GetTop(), body->GetRow(1)->GetTop());
    }

    // Saving an imported document asks for a native name, even under the
    // text file's own path, and never writes over the text file.
    const QString textPath = component->DocumentPath();
    // The count is taken beforehand and compared as a difference, so earlier dialogs cannot
    // disturb the check.
    const std::size_t asked = dialogs.CountOf("ChooseFile");
    EXPECT_FALSE(component->SaveDocument(textPath));  // the dialog is cancelled
    ASSERT_EQ(dialogs.CountOf("ChooseFile"), asked + 1);
    EXPECT_EQ(dialogs.LastCall("ChooseFile")->as<FileDialogRequest>().mode, FileDialogMode::Save);
    QFile unchanged(textPath);
    ASSERT_TRUE(unchanged.open(QIODevice::ReadOnly));
    // Compared byte for byte with what was written, so even a rewrite in another encoding would be
    // noticed.
    EXPECT_EQ(unchanged.readAll().toStdString(), text);

    // Saved under a native name, it reopens with its text.
    const QString native = dir.filePath(QStringLiteral("notes.vwd"));
    ASSERT_TRUE(component->SaveDocument(native)) << prompter.Log();
    // Once saved under a native name the document is no longer an import, so it can be saved again
    // without the question for a name.
    EXPECT_FALSE(Doc().IsImported());
    // Empties the component first; the rows read below can then have come from the file alone.
    component->NewBlankDocument();
    ASSERT_TRUE(component->OpenDocument(native)) << prompter.Log();
    auto* reread = dynamic_cast<CTextObj*>(Doc().GetWorkForm(0)->GetBodyText(0));
    ASSERT_NE(reread, nullptr);
    ASSERT_EQ(reread->RowCount(), 3);
    EXPECT_EQ(CellsToUtf8(reread->RowText(1)), "\rsecond");
}

// Every body text frame of worksheet 0 as its rows' byte counts and bottoms.
std::vector<std::vector<std::pair<int, int>>> BodyLayout(const CVorelData& doc) {
    std::vector<std::vector<std::pair<int, int>>> frames;
    const CWorkForm& form = *doc.GetWorkForm(0);
    for (int i = 0; i <= form.MaxBodyTextId(); ++i) {
        auto* f = dynamic_cast<const CTextObj*>(form.GetBodyText(i));
        // An id without a text frame still adds an empty entry, so the position in the list stays
        // equal to the body text id and two layouts can be compared directly.
        frames.emplace_back();
        for (int r = 0; f && r < f->RowCount(); ++r)
            frames.back().emplace_back(f->RowBytes(r), f->GetRow(r)->GetBottom());
    }
    return frames;
}

TEST_F(ComponentTest, HeadlessTextImportPagesLikeTheWindow) {
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/corvane");
    // Skipped and not failed when the program is missing, since the tests can be built without it.
    if (!QFile::exists(program)) GTEST_SKIP() << "corvane is not built beside the tests";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Paragraphs of several rows with much Latin text, so that every row
    // break depends on measured Latin advances.
    std::string utf8;
    for (int i = 0; i < 60; ++i) {
        utf8 += "第" + std::to_string(i) + "段：";
        for (int k = 0; k < 8; ++k) utf8 += "Latin words of mixed Width, 中文排版 ";
        utf8 += "\r\n";
    }
    const std::string text = Gbk(utf8).bytes();
    const QString path = dir.filePath(QStringLiteral("long.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
    file.close();

    ASSERT_TRUE(component->OpenDocument(path)) << prompter.Log();
    const auto inWindow = BodyLayout(Doc());
    // The text must fill at least three pages, or the comparison would say little about where
    // pages break.
    ASSERT_GT(Doc().GetWorkForm(0)->PageCount(), 2);

    // The program on its own, without a display: its own offscreen
    // application and the same measurer.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Display and platform settings are taken out of the environment, so the program has to choose
    // its offscreen platform by itself and cannot inherit that of the tests.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(env);
    process.start(program, {"--headless", "--convert-to", "vwd", "--outdir", dir.path(), path});
    // Waits for a minute at most, so a program that hangs fails the test instead of blocking it.
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    ASSERT_TRUE(component->OpenDocument(dir.filePath(QStringLiteral("long.vwd"))))
        << prompter.Log();
    // Byte counts show that each row breaks at the same character, bottoms that it stands at the
    // same height. One different Latin advance could shift a break and everything after it.
    EXPECT_EQ(BodyLayout(Doc()), inWindow);
}

TEST_F(ComponentTest, SavingWritesTheNativeFileAndFailuresKeepTheDocument) {
    component->GetInterface<IWorkSheete>().InsertWorksheet(PlaceAtEnd);
    ASSERT_TRUE(component->IsModified());
    // The scripted host has no answer prepared, which counts as Cancel: the save returns false
    // without a message.
    EXPECT_FALSE(component->SaveDocument(QString()));  // dialog cancelled
    ASSERT_EQ(dialogs.CountOf("ChooseFile"), 1u);
    const auto& request = dialogs.LastCall("ChooseFile")->as<FileDialogRequest>();
    EXPECT_EQ(request.mode, FileDialogMode::Save);
    EXPECT_EQ(request.filter, Gbk("Vorel文件(*.vrl)|*.vrl||"));
    EXPECT_EQ(prompter.count(), 0u);

    // A folder that does not exist: the file error, nothing changes.
    EXPECT_FALSE(component->SaveDocument(QStringLiteral("/nonexistent-folder/a.vwd")));
    ASSERT_EQ(prompter.count(), 1u);
    EXPECT_EQ(prompter.last().icon, MsgIcon::Warning);
    // A failed save must keep the modified mark and must not take over the path, or the user could
    // close the document believing it was saved.
    EXPECT_TRUE(component->IsModified());
    EXPECT_TRUE(component->DocumentPath().isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("保存.vwd"));
    const QStringList names = SheetNames();
    ASSERT_TRUE(component->SaveDocument(path));
    EXPECT_FALSE(component->IsModified());
    EXPECT_EQ(component->DocumentPath(), path);

    // Read back into a fresh document: the same worksheets.
    component->NewBlankDocument();
    // The blank document has one worksheet and the saved one has two, so equal names below prove
    // that the file was really read.
    ASSERT_EQ(SheetNames().size(), 1);
    listener.events.clear();
    ASSERT_TRUE(component->OpenDocument(path));
    EXPECT_EQ(listener.events, (QStringList{"5", "6"}));
    EXPECT_EQ(SheetNames(), names);
    EXPECT_EQ(component->DocumentPath(), path);
    EXPECT_FALSE(component->IsModified());
}

TEST_F(ComponentTest, NewBlankDocumentAsksWhenModifiedAndResets) {
    auto sheets = component->GetInterface<IWorkSheete>();
    sheets.InsertWorksheet(PlaceAtEnd);
    sheets.InsertWorksheet(PlaceAtEnd);
    ASSERT_TRUE(component->IsModified());
    // The answer is queued before the call, because the question is asked and answered inside it.
    prompter.Push(MsgAnswer::No);
    component->NewBlankDocument();
    ASSERT_EQ(prompter.count(), 1u);
    EXPECT_EQ(prompter.last().text, Gbk("文档已修改，是否保存？"));
    EXPECT_EQ(prompter.last().buttons, MsgButtons::YesNo);
    // Numbering starts again at 1 in the blank document.
    EXPECT_EQ(SheetNames(), (QStringList{"工作表1"}));
    EXPECT_EQ(TabNames(), SheetNames());
    EXPECT_FALSE(component->IsModified());
    ASSERT_NE(View(), nullptr);
    // The view has to point to the new worksheet; the old one went with the old document.
    EXPECT_EQ(Frame()->CurrentView()->WorkForm(), Doc().GetWorkForm(0));

    // Yes with a save that cannot succeed keeps the changes.
    sheets.InsertWorksheet(PlaceAtEnd);
    prompter.Clear();
    prompter.Push(MsgAnswer::Yes);
    component->NewBlankDocument();
    // Yes leads to a save, the save needs a name, and the name dialog is cancelled. The new
    // document is then given up and both worksheets stay.
    EXPECT_EQ(SheetNames().size(), 2);
    EXPECT_TRUE(component->IsModified());

    // The frame's own new-document command saves through SaveDocument too.
    prompter.Clear();
    prompter.Push(MsgAnswer::Yes);
    dialogs.Clear();
    component->SendCommand(kCmdFileNew);
    EXPECT_EQ(dialogs.CountOf("ChooseFile"), 1u);  // no path yet: the save dialog, cancelled
    EXPECT_EQ(SheetNames().size(), 2);
    EXPECT_TRUE(component->IsModified());
}

TEST_F(ComponentTest, PageSetupThroughTheComponentUsesTheQtDialog) {
    // Without a scripted host the component shows its own dialogs, which is why a timer has to
    // operate the page setup from inside its event loop.
    component->SetDialogHost(nullptr);  // the component's own Qt dialogs
    CWorkForm* form = Doc().CurrentWorkForm();
    // An A4 page lying on its side: the stored width is 2970 and the height 2100.
    form->PageOrient = 2;
    form->PageWidth = 2970;
    form->PageHeight = 2100;
    int width = 0, height = 0;
    QString paper;
    // Started before PageSetup, which blocks until the dialog closes. The values are copied out
    // because the checks run after the dialog is finished, and accept lets PageSetup return.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        width = dialog->findChild<QSpinBox*>("widthSpin")->value();
        height = dialog->findChild<QSpinBox*>("heightSpin")->value();
        paper = dialog->findChild<QComboBox*>("paperCombo")->currentText();
        dialog->findChild<QSpinBox*>("leftSpin")->setValue(30);
        qobject_cast<QDialog*>(dialog)->accept();
    });
    component->GetInterface<IPage>().PageSetup();
    // The dialog shows the paper upright and in millimetres, so the stored 2970 by 2100 appears as
    // 210 by 297 and is recognised as A4.
    EXPECT_EQ(width, 210);
    EXPECT_EQ(height, 297);
    EXPECT_EQ(paper, QStringLiteral("A4 210x297 毫米"));
    // 30 millimetres typed in the dialog become 300 units, while the page width turns back to its
    // sideways value of 2970.
    EXPECT_EQ(form->PageLeftMargin, 300);
    EXPECT_EQ(form->PageWidth, 2970);
    EXPECT_TRUE(component->IsModified());
}

TEST_F(ComponentTest, InterfaceRulesForObjectsAndTables) {
    // Kind numbers start at 0 and 26 still has a command; 27 and -1 lie outside and give 0.
    EXPECT_EQ(ObjectKindCommand(0), kCmdToolButton);
    EXPECT_EQ(ObjectKindCommand(24), kCmdWatermark);
    EXPECT_EQ(ObjectKindCommand(26), kCmdInsertOle);
    EXPECT_EQ(ObjectKindCommand(27), 0);
    EXPECT_EQ(ObjectKindCommand(-1), 0);

    auto objects = component->GetInterface<IObject>();
    // With nothing selected the kind is 0 and the commands for arranging objects are unavailable.
    EXPECT_EQ(objects.GetSelectedKind(), 0);
    EXPECT_FALSE(objects.CanCentre());
    EXPECT_FALSE(objects.CanRaise());

    auto table = component->GetInterface<ITable>();
    // The bars at both ends produce no empty names: two names come out, and an empty string clears
    // the list.
    table.SetFieldNames(QStringLiteral("|姓名|年龄|"));
    EXPECT_EQ(Doc().CurrentWorkForm()->FieldNames,
              (std::vector<GbkString>{Gbk("姓名"), Gbk("年龄")}));
    table.SetFieldNames(QString());
    EXPECT_TRUE(Doc().CurrentWorkForm()->FieldNames.empty());
    EXPECT_FALSE(table.SetCellVerticalAlign(QString(), 3));

    auto pages = component->GetInterface<IPage>();
    // Page numbers count from 1, so page 0 is refused and no file is created. An empty path is
    // refused even for a page that exists.
    EXPECT_FALSE(pages.ExportPageImage(QStringLiteral("/tmp/corvane-page0.bmp"), 0, 100, false));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/corvane-page0.bmp")));
    EXPECT_FALSE(pages.ExportPageImage(QString(), 1, 100, false));
}

TEST_F(ComponentTest, ExportPageImageWritesAWindowsBitmap) {
    QString path = QDir::tempPath() + QStringLiteral("/corvane-export-test.png");
    // Removes what an earlier run may have left, so the file read below is the one just written.
    QFile::remove(path);
    ASSERT_TRUE(component->GetInterface<IPage>().ExportPageImage(path, 1, 50, false));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(2), QByteArray("BM"));  // whatever the extension
    file.close();
    // The format is given explicitly because the extension says PNG while the content is a bitmap.
    QImage image(path, "BMP");
    // Exported at 50 percent: the width follows the zoom passed in, give or take one pixel of
    // rounding, and the component's own zoom stays at 100.
    EXPECT_NEAR(image.width(), UnitsToPixels(2100, 50, View()->DotsPerInch()), 1);
    EXPECT_EQ(component->GetZoom(), 100);
    QFile::remove(path);
}

TEST_F(ComponentTest, TheViewPaintsDeskAndPaper) {
    ViewWidget* view = View();
    ASSERT_NE(view, nullptr);
    component->SetZoom(50);  // the whole page fits
    QImage image = view->grab().toImage();
    Rect page = Frame()->CurrentView()->PageDeviceRect(0);
    Point scroll = view->ScrollPosition();
    // The page rectangle is in desk coordinates and the picture in widget coordinates; subtracting
    // the scroll position leads from one to the other.
    QRect onScreen(page.left - scroll.x, page.top - scroll.y, page.Width(), page.Height());
    ASSERT_TRUE(QRect(QPoint(0, 0), image.size()).intersects(onScreen));
    QColor paper = image.pixelColor(onScreen.center());
    EXPECT_EQ(paper, QColor(255, 255, 255));
    QColor desk = image.pixelColor(2, 2);
    // Makes sure the sampled corner really lies on the desk and not on the paper.
    EXPECT_FALSE(onScreen.contains(2, 2));
    EXPECT_EQ(desk, QColor(128, 128, 128));  // the button-shadow grey
    // The current page's frame, dark blue, just inside the page's left edge.
    EXPECT_EQ(image.pixelColor(onScreen.left(), onScreen.center().y()), QColor(0, 0, 0xA0));
    // With the variable set, a picture of the whole component is saved under the path it holds,
    // for a look by eye; it does not affect the result of the test.
    if (qEnvironmentVariableIsSet("CORVANE_SHOT")) {
        component->grab().save(qEnvironmentVariable("CORVANE_SHOT"));
    }
}

}  // namespace
}  // namespace corvane
