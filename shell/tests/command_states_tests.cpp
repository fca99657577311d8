// Every menu item, toolbar button and box of the main window either does its
// work on the real component or is greyed: greyed when the program lacks the
// item's operation or window, and while the component refuses its command.
#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputDialog>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <functional>

#include "shell/tests/shell_fixture.h"

namespace corvane::testing {
namespace {

// Items whose operation, window or component command this program does not
// have yet.
const char* const kMissingMenuItems[] = {"设置文档密码(&M)...",
                                         "保护文档(&M)...",
                                         "设置当前工作表密码(&W)...",
                                         "数码设备",
                                         "打印预览(&V)",
                                         "打印(&P)...",
                                         "设置打印机(&R)...",
                                         "自动填充(&A)",
                                         "重复填充(&C)",
                                         "等差填充(&D)",
                                         "等比填充(&S)",
                                         "查看顺序(&V)...",
                                         "查找(&F)",
                                         "替换(&H)",
                                         "图表(&E)...",
                                         "插入表元批注(&N)",
                                         "页脚(&F)",
                                         "页眉(&H)",
                                         "页号(&N)...",
                                         "符号(&S)...",
                                         "日期和时间(&T)...",
                                         "直线(&A)",
                                         "多边形(&C)",
                                         "曲线(&D)",
                                         "圆(&E)",
                                         "矩形(&F)",
                                         "圆角矩形(&G)",
                                         "椭圆(&H)",
                                         "正多边形(&I)",
                                         "十字多边形(&J)",
                                         "四角星(&K)",
                                         "五角星(&L)",
                                         "圆柱(&M)",
                                         "立方体(&N)",
                                         "棱锥(&O)",
                                         "圆锥(&P)",
                                         "文字圆(&Q)",
                                         "文字框(&W)",
                                         "表格(&F)...",
                                         "旋转字(&R)",
                                         "圆形印章(&C)...",
                                         "方形印章(&R)...",
                                         "图片(&P)...",
                                         "按钮(&B)",
                                         "OLE对象(&k)",
                                         "字体(&F)...",
                                         "段落(&P)...",
                                         "置底图",
                                         "建立/编辑数据库(&R)",
                                         "首记录(&P)",
                                         "前一记录(&H)",
                                         "后一记录(&P)",
                                         "尾记录(&N)",
                                         "加空记录(&A)",
                                         "保存当前记录(&S)",
                                         "删除当前记录(&D)",
                                         "浏览/编辑数据(&O)...",
                                         "排序(&O)...",
                                         "输入公式(&G)...",
                                         "导入数据(&I)...",
                                         "插入表格(&I)...",
                                         "绘制表格",
                                         "擦表格线",
                                         "合并表元(&U)",
                                         "分解表元(&S)",
                                         "水平分割(&H)",
                                         "垂直分割(&V)",
                                         "水平合并(&H)",
                                         "垂直合并(&V)",
                                         "前插一行(&A)",
                                         "后插一行(&B)",
                                         "前插一列(&C)",
                                         "后插一列(&D)",
                                         "删除当前行(&E)",
                                         "删除当前列(&F)",
                                         "各行等高(&H)",
                                         "各列等宽(&W)",
                                         "表格外观格式(&0)...",
                                         "用户许可协议",
                                         "自述文本",
                                         "关于(&A)"};

// A toolbar button by position, in the order in which MainWindow::Button() takes the two numbers.
struct ButtonPlace {
    int toolbar, index;
};
// The buttons that must stay greyed. None of them is clicked by a test below; a button that starts
// to work has to leave this list, or the first test fails on it.
const ButtonPlace kMissingButtons[] = {
    {0, 6},  {0, 7},  {0, 9},  {0, 17}, {0, 18}, {0, 19}, {0, 20}, {0, 35}, {1, 22}, {1, 23},
    {2, 20}, {2, 22}, {2, 23}, {2, 28}, {2, 29}, {2, 30}, {2, 31}, {2, 32}, {2, 34}, {3, 0},
    {3, 1},  {3, 2},  {3, 3},  {3, 5},  {3, 6},  {3, 7},  {3, 8},  {3, 10}, {3, 11}, {3, 12},
    {3, 14}, {3, 15}, {3, 16}, {3, 18}, {3, 19}, {3, 20}, {3, 22}, {3, 23}, {3, 25}, {3, 26}};

// The helpers drive the window through menu actions, mouse clicks and key events, so a greyed
// control fails the test instead of being bypassed. An ASSERT inside a helper ends only that
// helper; the test that called it runs on with the failure recorded.
class CommandStatesTest : public ShellTest {
public:
    // The cases of the command table reach the fixture through a reference.
    using ShellTest::chosenFiles_;
    using ShellTest::componentPrompter_;
    using ShellTest::dialogs_;
    using ShellTest::MakeDocumentFile;
    using ShellTest::openedBySystem_;
    using ShellTest::prompter_;
    using ShellTest::state_;

    // Waits until the window is active, because Qt reports no focus widget for an inactive
    // application and the focus checks would then fail. EXPECT is used since an ASSERT cannot
    // stand in a function that returns a value.
    MainWindow& StartActive() {
        MainWindow& w = Start();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }
    QWidget* View(MainWindow& w) {
        QWidget* view = DocumentView(w);
        EXPECT_NE(view, nullptr);
        return view;
    }
    // A click in the middle of the view puts the caret into the body text.
    void ClickIntoText(MainWindow& w) {
        QWidget* view = View(w);
        QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center());
    }
    // The click comes first so that the caret is in the body text. The keys then go straight to
    // the view, whichever widget has the focus.
    void Type(MainWindow& w, const QString& text) {
        ClickIntoText(w);
        QTest::keyClicks(View(w), text);
    }
    // The item must be there and enabled; then it is chosen.
    void Choose(MainWindow& w, const char* text) {
        QAction* item = w.MenuItem(QString::fromUtf8(text));
        ASSERT_NE(item, nullptr) << text;
        // The states are brought up to date first, so the check below judges the document as it is
        // now and not as it was at the last refresh.
        w.RefreshCommandStates();
        // Triggering a greyed action does nothing and reports nothing, so without this check a
        // test would fail later, at a place that does not name the item.
        ASSERT_TRUE(item->isEnabled()) << text;
        item->trigger();
    }
    // A real mouse click on a toolbar button.
    void Click(MainWindow& w, int toolbar, int index) {
        // Unlike Choose(), this does not refresh the states first: the button must already have
        // followed the document by itself.
        QAction* button = w.Button(toolbar, index);
        ASSERT_TRUE(button->isEnabled()) << toolbar << " " << index;
        // The click needs the widget that the toolbar made for the action; the answer is null when
        // the action is not on this toolbar.
        QWidget* widget = w.Toolbar(toolbar)->widgetForAction(button);
        ASSERT_NE(widget, nullptr) << toolbar << " " << index;
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    // Chooses an item of a drop-down list as a user does: the list opens,
    // the item is picked in it and Return takes it.
    static void ChooseInBox(QComboBox* box, int index) {
        // Setting the index on the box itself would not emit activated(), the signal a user's
        // choice gives. Going through the open list does.
        box->showPopup();
        QAbstractItemView* list = box->view();
        ASSERT_TRUE(list->isVisible());
        list->setCurrentIndex(list->model()->index(index, 0));
        // The key goes to the list, where the open box catches it, takes the marked row and closes
        // the list.
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_FALSE(list->isVisible());
    }
    // Counts the tabs of the component's tab bar, one for each worksheet. Without a tab bar the
    // answer is -1, which equals no count that a case expects.
    int Worksheets(MainWindow& w) {
        QTabBar* tabs = w.Component()->findChild<QTabBar*>();
        return tabs ? tabs->count() : -1;
    }
    QString CurrentTab(MainWindow& w) {
        QTabBar* tabs = w.Component()->findChild<QTabBar*>();
        return tabs ? tabs->tabText(tabs->currentIndex()) : QString();
    }
    // True when the focus is on the component or anywhere inside it. isAncestorOf() does not count
    // the widget itself, hence the separate comparison; no focus at all counts as outside.
    bool FocusInDocument(MainWindow& w) {
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == w.Component() || w.Component()->isAncestorOf(focus));
    }
    static QString Clipboard() { return QGuiApplication::clipboard()->text(); }

    // Runs `trigger`, which opens a window of its own, and closes the first
    // new top-level window that shows with this title.
    static bool OpensWindow(const std::function<void()>& trigger, const QString& title) {
        // Declared before the timer, so it outlives the timer whose handler writes to it.
        bool seen = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The title must match exactly: a modal window is closed from here only, and until it
            // closes the trigger does not return.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->windowTitle() == title) {
                    seen = true;
                    top->close();
                }
        });
        // The timer has to run before the trigger. A modal window keeps trigger() inside its own
        // event loop, and only a timer already running can close the window from there.
        poll.start();
        trigger();
        // For a window that does not block, trigger() returns at once and the timer needs the
        // event loop: up to 50 waits of 10 ms, about half a second, ending as soon as the window
        // was seen.
        for (int i = 0; i < 50 && !seen; ++i) QTest::qWait(10);
        return seen;
    }
};

// The same check runs on an empty document, on one with text and on one with everything selected,
// because a selection or some text is what enables many other commands.
TEST_F(CommandStatesTest, MissingItemsAreGreyedWhateverTheDocumentHolds) {
    MainWindow& w = StartActive();
    auto check = [&](const char* when) {
        // Both steps run before the checks, so the items must still be greyed after either had the
        // chance to change them.
        w.RefreshCommandStates();
        w.ButtonUpStep();
        for (const char* text : kMissingMenuItems) {
            QAction* item = w.MenuItem(QString::fromUtf8(text));
            // This ends only the current call of the lambda; the later calls still run and report
            // under their own `when`.
            ASSERT_NE(item, nullptr) << text;
            EXPECT_FALSE(item->isEnabled()) << when << ": " << text;
        }
        for (const ButtonPlace& b : kMissingButtons)
            EXPECT_FALSE(w.Button(b.toolbar, b.index)->isEnabled())
                << when << ": " << b.toolbar << " " << b.index;
        // The record number box is in neither list, so it is checked on its own.
        EXPECT_FALSE(w.RecordNumberBox()->isEnabled()) << when;
    };
    check("start");
    Type(w, QStringLiteral("abc"));
    check("typed");
    // Triggered directly because the item only prepares the next check, in which commands that
    // need a selection could come alive.
    w.MenuItem(QStringLiteral("全选(&L)"))->trigger();
    check("all selected");
    // A greyed item does nothing when chosen anyway.
    w.MenuItem(QStringLiteral("保护文档(&M)..."))->trigger();
    EXPECT_EQ(prompter_.count(), 0u);
}

// The states are refreshed by hand only once, at the start. Every later change in this test has to
// reach the items and buttons through the window itself.
TEST_F(CommandStatesTest, ItemsFollowTheComponentsCommandStates) {
    MainWindow& w = StartActive();
    w.RefreshCommandStates();
    // A new document: nothing to undo, a single worksheet to keep, nothing
    // selected to copy.
    for (const char* off : {"撤消(&U)", "恢复(&R)", "删除工作表(&D)", "复制(&C)", "剪切(&T)",
                            "在最后粘贴(&L)", "组合(&G)", "左对齐(&L)", "锁定选中对象(&P)"})
        EXPECT_FALSE(w.MenuItem(QString::fromUtf8(off))->isEnabled()) << off;
    for (const char* on : {"在最后插入(&L)", "复制工作表(&C)", "添加空白页", "页面设置(&U)...",
                           "水印(&M)...", "接受或拒绝修订...", "删除尾空页", "标记修订"})
        EXPECT_TRUE(w.MenuItem(QString::fromUtf8(on))->isEnabled()) << on;
    // Button 14 of the first toolbar is undo, so it has to agree with the menu item above.
    EXPECT_FALSE(w.Button(0, 14)->isEnabled());
    // Typing gives something to undo; the items follow without a click.
    Type(w, QStringLiteral("ab"));
    EXPECT_TRUE(w.MenuItem(QStringLiteral("撤消(&U)"))->isEnabled());
    EXPECT_TRUE(w.Button(0, 14)->isEnabled());
    // Text put on the clipboard elsewhere makes paste available at once.
    QGuiApplication::clipboard()->clear();
    // Emptying the clipboard first makes the result independent of what an earlier test left
    // there, and shows that paste is greyed again and not only enabled.
    EXPECT_FALSE(w.Button(0, 12)->isEnabled());
    QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
    // Nothing runs the event loop between setText() and this check, so the button has to be
    // updated while the clipboard reports its change.
    EXPECT_TRUE(w.Button(0, 12)->isEnabled());
    EXPECT_TRUE(w.MenuItem(QStringLiteral("粘贴(&P)"))->isEnabled());
    w.MenuItem(QStringLiteral("在最后插入(&L)"))->trigger();
    // With a second worksheet one can go, so the item that was greyed at the start is now enabled,
    // again without a refresh.
    EXPECT_TRUE(w.MenuItem(QStringLiteral("删除工作表(&D)"))->isEnabled());
}

// One case per built command: what it is, how the user chooses it, and what
// the document (read back through the component) or the screen shows after.
TEST_F(CommandStatesTest, EachBuiltCommandActs) {
    // `name` marks the failures of a case; `run` gets the fixture and a new window, so a case may
    // count on an unmodified document with one worksheet and one page.
    struct Case {
        const char* name;
        std::function<void(CommandStatesTest&, MainWindow&)> run;
    };
    // root_ is not among the members opened by the using declarations above, so the cases that
    // need the folder capture this copy of its path.
    const QString root = QString::fromStdString(root_.path());
    const Case cases[] = {
        {"在最后插入",
         [](CommandStatesTest& t, MainWindow& w) {
             t.Choose(w, "在最后插入(&L)");
             EXPECT_EQ(t.Worksheets(w), 2);
         }},
        {"在前插入 / 在后插入",
         [](CommandStatesTest& t, MainWindow& w) {
             t.Choose(w, "在前插入(&B)");
             t.Choose(w, "在后插入(&A)");
             // One worksheet at the start and one from each command: 1 + 1 + 1 = 3.
             EXPECT_EQ(t.Worksheets(w), 3);
         }},
        {"删除工作表",
         [](CommandStatesTest& t, MainWindow& w) {
             // The only worksheet of a document cannot be deleted, and Choose() would fail on the
             // greyed item, so a second one is added first.
             t.Choose(w, "在最后插入(&L)");
             // The answer must be in place before the command is chosen, because the question is
             // asked while the command runs.
             t.componentPrompter_.Script({MsgAnswer::Ok});  // "真的要删除工作表？"
             t.Choose(w, "删除工作表(&D)");
             EXPECT_EQ(t.Worksheets(w), 1);
         }},
        {"复制工作表 and the three pastes",
         [](CommandStatesTest& t, MainWindow& w) {
             // The paste items are greyed until a worksheet has been copied. One copy then serves
             // all three pastes: 1 + 3 = 4.
             t.Choose(w, "复制工作表(&C)");
             t.Choose(w, "在最后粘贴(&L)");
             t.Choose(w, "在前粘贴(&B)");
             t.Choose(w, "在后粘贴(&A)");
             EXPECT_EQ(t.Worksheets(w), 4);
         }},
        {"重命名",
         [](CommandStatesTest& t, MainWindow& w) {
             // The new name is queued before the command asks for it. It goes in as a GBK text and
             // must come back unchanged as the Unicode title of the tab.
             t.dialogs_.QueueRenameWorksheet(GbkString::FromUtf8("预算"));
             t.Choose(w, "重命名(&R)");
             EXPECT_EQ(t.CurrentTab(w), QStringLiteral("预算"));
         }},
        {"添加空白页 / 删除当前页",
         [](CommandStatesTest& t, MainWindow& w) {
             t.Choose(w, "添加空白页");
             EXPECT_EQ(t.state_.page.GetPageCount(), 2);
             t.Choose(w, "删除当前页(&D)");
             EXPECT_EQ(t.state_.page.GetPageCount(), 1);
         }},
        {"删除尾空页",
         [](CommandStatesTest& t, MainWindow& w) {
             t.Choose(w, "添加空白页");
             t.Choose(w, "添加空白页");
             t.Choose(w, "删除尾空页");
             // The two added pages make three; a single command removes both empty ones at the
             // end, not just the last.
             EXPECT_EQ(t.state_.page.GetPageCount(), 1);
         }},
        {"页面设置",
         [](CommandStatesTest& t, MainWindow& w) {
             PageSetupData landscape;
             landscape.landscape = true;
             t.dialogs_.QueuePageSetup(landscape);
             t.Choose(w, "页面设置(&U)...");
             // The count shows that the dialog was asked exactly once, and the modified mark that
             // its answer reached the document.
             EXPECT_EQ(t.dialogs_.CountOf("PageSetup"), 1u);
             EXPECT_TRUE(w.Component()->IsModified());
         }},
        {"水印",
         [](CommandStatesTest& t, MainWindow& w) {
             // Works like the page setup case: the queued answer stands for the user's input, and
             // the modified mark shows that it was applied.
             WatermarkData mark;
             mark.text = GbkString::FromUtf8("草稿");
             t.dialogs_.QueueWatermark(mark);
             t.Choose(w, "水印(&M)...");
             EXPECT_EQ(t.dialogs_.CountOf("Watermark"), 1u);
             EXPECT_TRUE(w.Component()->IsModified());
         }},
        {"标记修订",
         [](CommandStatesTest& t, MainWindow& w) {
             // The starting value is read and not assumed. The first choice must change it and the
             // second must bring it back.
             const int before = t.state_.emend.IsMarkingRevisions();
             t.Choose(w, "标记修订");
             EXPECT_NE(t.state_.emend.IsMarkingRevisions(), before);
             t.Choose(w, "标记修订");
             EXPECT_EQ(t.state_.emend.IsMarkingRevisions(), before);
         }},
        {"接受或拒绝修订",
         [](CommandStatesTest& t, MainWindow& w) {
             // This window is not answered by the scripted dialogs; it really opens, so
             // OpensWindow() has to find and close it.
             EXPECT_TRUE(OpensWindow([&] { t.Choose(w, "接受或拒绝修订..."); },
                                     QStringLiteral("接受或拒绝修订")));
         }},
        {"保存 (button)",
         [root](CommandStatesTest& t, MainWindow& w) {
             // Inserting a worksheet marks the document as modified, so a cleared mark after the
             // click shows that the save happened.
             t.Choose(w, "在最后插入(&L)");
             // The new document has no file yet, so the save asks for a name and takes this one.
             t.chosenFiles_.push_back(root + "/button-save.vwd");
             t.Click(w, 0, 2);
             EXPECT_FALSE(w.Component()->IsModified());
             EXPECT_TRUE(QFileInfo::exists(root + "/button-save.vwd"));
         }},
        {"另存为",
         [root](CommandStatesTest& t, MainWindow& w) {
             t.Choose(w, "在最后插入(&L)");
             t.chosenFiles_.push_back(root + "/copy.vwd");
             t.Choose(w, "另存为(&A)...");
             EXPECT_TRUE(QFileInfo::exists(root + "/copy.vwd"));
             // Save as leaves the document modified, unlike the save above, which clears the mark.
             EXPECT_TRUE(w.Component()->IsModified());
         }},
        {"打开 (button)",
         [](CommandStatesTest& t, MainWindow& w) {
             // The file holds three worksheets and the new document one, so a count of 3 can only
             // come from the opened file.
             t.chosenFiles_.push_back(t.MakeDocumentFile("three.vwd", 3));
             t.Click(w, 0, 1);
             EXPECT_EQ(t.Worksheets(w), 3);
         }},
        {"新建 (button)",
         [](CommandStatesTest& t, MainWindow& w) {
             t.Choose(w, "在最后插入(&L)");
             // The inserted worksheet makes the document modified. No is preset on both prompters
             // so that a question about saving gets the same answer whichever of them is asked.
             t.prompter_.SetDefaultAnswer(MsgAnswer::No);
             t.componentPrompter_.SetDefaultAnswer(MsgAnswer::No);
             t.Click(w, 0, 0);
             EXPECT_EQ(t.Worksheets(w), 1);
             EXPECT_FALSE(w.Component()->IsModified());
         }},
        {"打开(URL)",
         [](CommandStatesTest& t, MainWindow& w) {
             EXPECT_TRUE(
                 OpensWindow([&] { t.Choose(w, "打开(URL)..."); }, QStringLiteral("打开URL")));
         }},
        {"保存到FTP",
         [](CommandStatesTest& t, MainWindow& w) {
             EXPECT_TRUE(OpensWindow([&] { t.Choose(w, "保存到FTP"); }, QStringLiteral("保存FTP")));
         }},
        {"导出本页面图像",
         [](CommandStatesTest& t, MainWindow& w) {
             // The window's title differs from the text of the menu item; the title is what
             // OpensWindow() compares.
             EXPECT_TRUE(OpensWindow([&] { t.Choose(w, "导出本页面图像"); },
                                     QStringLiteral("输出页面图像")));
         }},
        {"打开模板, 发送邮件, 电子邮件, 常见问题",
         [](CommandStatesTest& t, MainWindow& w) {
             t.Choose(w, "打开模板");
             t.Choose(w, "发送邮件(&I)...");
             t.Click(w, 0, 4);
             t.Choose(w, "常见问题(&H)");
             // Each of the four steps must hand exactly one target to the system, in this order.
             // The size is asserted because the lines below index the list.
             ASSERT_EQ(t.openedBySystem_.size(), 4);
             EXPECT_TRUE(t.openedBySystem_[0].endsWith(QStringLiteral("模板")));
             // The menu item and button 4 of the first toolbar are two ways to the same command,
             // so they must open the same target.
             EXPECT_EQ(t.openedBySystem_[1], t.openedBySystem_[2]);
             EXPECT_TRUE(t.openedBySystem_[3].startsWith(QStringLiteral("https://")));
         }},
        {"表格工具, 水平标尺",
         [](CommandStatesTest& t, MainWindow& w) {
             t.Choose(w, "表格工具");
             // Both items are switches, and the toolbar and ruler are shown at the start, so one
             // choice turns them off. A toolbar that is off is recognised by its height of 0.
             EXPECT_EQ(w.Toolbar(3)->height(), 0);
             t.Choose(w, "水平标尺(&H)");
             EXPECT_EQ(w.Component()->GetControlProperty(PropHorizontalRuler), 0);
         }},
        {"刷新屏幕",
         [](CommandStatesTest& t, MainWindow& w) {
             t.Click(w, 0, 34);
             EXPECT_TRUE(w.isVisible());
             EXPECT_EQ(t.prompter_.count(), 0u);
         }},
        {"退出",
         [](CommandStatesTest& t, MainWindow& w) {
             t.Choose(w, "退出(&X)");
             // Leaving the program closes the window but must not destroy it, as it is still read
             // here; the loop below releases it.
             EXPECT_FALSE(w.isVisible());
         }},
        {"ZoomBox",
         [](CommandStatesTest& t, MainWindow& w) {
             // The third entry of the list (index 2) stands for 200 percent.
             ChooseInBox(w.ZoomBox(), 2);
             EXPECT_EQ(w.Component()->GetZoom(), 200);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a window of its own, so the worksheets, pages and switches changed by one
        // case do not reach the next.
        MainWindow& w = StartActive();
        c.run(*this, w);
        // Most cases leave a modified document behind. Both prompters answer No from here on, so
        // closing the window cannot wait for an answer or save anything.
        prompter_.SetDefaultAnswer(MsgAnswer::No);
        componentPrompter_.SetDefaultAnswer(MsgAnswer::No);
        window_.reset();
        // Cleared only after the window is gone, so that questions asked while it closed are
        // dropped as well and the next case counts from zero.
        prompter_.Clear();
        // The preset No is taken away again; otherwise a question that a later case did not expect
        // would be answered silently.
        prompter_.SetDefaultAnswer(std::nullopt);
        componentPrompter_.SetDefaultAnswer(std::nullopt);
        dialogs_.Clear();
        chosenFiles_.clear();
        openedBySystem_.clear();
    }
}

// The edit commands on typed text, read back through the clipboard.
TEST_F(CommandStatesTest, EditCommandsActOnTheText) {
    MainWindow& w = StartActive();
    Type(w, QStringLiteral("abc"));
    Choose(w, "全选(&L)");
    Choose(w, "复制(&C)");
    EXPECT_EQ(Clipboard(), QStringLiteral("abc"));
    // The text "abc" is still selected here, so the paste that follows has something to replace.
    QGuiApplication::clipboard()->setText(QStringLiteral("xyz"));
    Click(w, 0, 12);  // paste over the selection
    Choose(w, "全选(&L)");
    Click(w, 0, 11);  // copy
    // Had the paste added to the text and not replaced the selection, this would read a mix of
    // both texts.
    EXPECT_EQ(Clipboard(), QStringLiteral("xyz"));
    // Copying keeps the selection, so the cut takes the whole text.
    Click(w, 0, 10);  // cut: the text goes
    Choose(w, "全选(&L)");
    w.RefreshCommandStates();
    // Selecting all of an empty text selects nothing, so the greyed copy item is the proof that
    // the cut removed everything.
    EXPECT_FALSE(w.MenuItem(QStringLiteral("复制(&C)"))->isEnabled());
    Click(w, 0, 14);  // undo brings it back
    Choose(w, "全选(&L)");
    // The clipboard still holds "xyz" from the cut. Emptied here, it can show that text again only
    // if the undo restored it and the copy below took it.
    QGuiApplication::clipboard()->setText(QString());
    Choose(w, "复制(&C)");
    EXPECT_EQ(Clipboard(), QStringLiteral("xyz"));
    Choose(w, "删除(&D)");
    Choose(w, "撤消(&U)");
    // Delete, undo and redo end with the text deleted, which the greyed copy item below shows once
    // more.
    Choose(w, "恢复(&R)");
    Choose(w, "全选(&L)");
    w.RefreshCommandStates();
    EXPECT_FALSE(w.MenuItem(QStringLiteral("复制(&C)"))->isEnabled());
    EXPECT_TRUE(w.MenuItem(QStringLiteral("撤消(&U)"))->isEnabled());
}

// The character and paragraph controls drive the text at the caret and show
// its format.
TEST_F(CommandStatesTest, FormatControlsDriveTheText) {
    MainWindow& w = StartActive();
    DocumentComponent* c = w.Component();
    Type(w, QStringLiteral("abc"));
    Choose(w, "全选(&L)");

    // Each entry pairs a button of the text format toolbar with the reader of the property it
    // switches, so the result is taken from the component and not from the button.
    const struct {
        int index;
        const char* name;
        std::function<bool()> read;
    } toggles[] = {{9, "bold", [c] { return c->GetTextFont().bold; }},
                   {10, "italic", [c] { return c->GetTextFont().italic; }},
                   {11, "underline", [c] { return c->GetTextFont().underline; }},
                   {12, "shading", [c] { return c->GetShading(); }},
                   {21, "first-line indent", [c] { return c->GetFirstLineIndent(); }}};
    for (const auto& t : toggles) {
        const bool before = t.read();
        Click(w, 1, t.index);
        EXPECT_EQ(t.read(), !before) << t.name;
        // The button must show the new state as well as cause it.
        EXPECT_EQ(w.Button(1, t.index)->isChecked(), !before) << t.name;
        // The second click restores the old value, so each entry starts from the format the text
        // had before.
        Click(w, 1, t.index);
        EXPECT_EQ(t.read(), before) << t.name;
    }
    // Buttons 15 to 19 stand for alignments 0 to 4: the first pass clicks button 19 and expects 4,
    // the last clicks button 15 and expects 0.
    for (int alignment = 4; alignment >= 0; --alignment) {
        Click(w, 1, 15 + alignment);
        EXPECT_EQ(c->GetParagraphAlignment(), alignment);
    }
    // The two script buttons exclude each other: 24 gives 1, 25 replaces it with 2, and 24 changes
    // it back to 1. A second click on the active one returns to 0.
    Click(w, 1, 24);
    EXPECT_EQ(c->GetScript(), 1);
    Click(w, 1, 25);
    EXPECT_EQ(c->GetScript(), 2);
    Click(w, 1, 24);
    EXPECT_EQ(c->GetScript(), 1);
    Click(w, 1, 24);
    EXPECT_EQ(c->GetScript(), 0);

    // The colour is queued before the click, because the button asks for it at once.
    dialogs_.QueueChooseColour(0x0000FFu);
    Click(w, 1, 13);
    EXPECT_EQ(dialogs_.CountOf("ChooseColour"), 1u);

    // The boxes: a size and a face chosen with the mouse reach the text.
    const int small4 = w.FontSizeBox()->findText(QStringLiteral("小四号"));
    // findText() gives -1 for a missing entry, which would make the choice below pointless.
    ASSERT_GE(small4, 0);
    ChooseInBox(w.FontSizeBox(), small4);
    // The Chinese size name 小四号 stands for 12 points.
    EXPECT_EQ(c->GetTextFont().size, 12);
    const int hei = w.FontNameBox()->findText(QStringLiteral("黑体"));
    ASSERT_GE(hei, 0);
    ChooseInBox(w.FontNameBox(), hei);
    EXPECT_EQ(c->GetTextFont().faceName, QStringLiteral("黑体"));
    // Choosing a face must change nothing but the face: the size set just before has to survive.
    EXPECT_EQ(c->GetTextFont().size, 12);

    // The controls show the format where the caret goes.
    TextFontRecord bold = c->GetTextFont();
    bold.bold = true;
    c->SetTextFont(bold);
    // The button and the size box are set to values that need not match the text, so agreement
    // after the click shows that they were read anew from the caret's format.
    w.Button(1, 9)->setChecked(false);
    w.FontSizeBox()->setCurrentIndex(0);
    ClickIntoText(w);
    EXPECT_EQ(w.Button(1, 9)->isChecked(), c->GetTextFont().bold);
    // The entries show size names, and their item data holds the size in points, which is what the
    // component reports.
    EXPECT_EQ(w.FontSizeBox()->currentData().toInt(), c->GetTextFont().size);
}

// The keys are sent to the document view, where the user types, and must have the full effect of a
// click: the text, the button and the shell's remembered font all change.
TEST_F(CommandStatesTest, CtrlBIAndUToggleLikeTheButtons) {
    MainWindow& w = StartActive();
    DocumentComponent* c = w.Component();
    Type(w, QStringLiteral("abc"));
    Choose(w, "全选(&L)");
    const struct {
        Qt::Key key;
        int button;
        std::function<bool()> read;
    } keys[] = {{Qt::Key_B, 9, [c] { return c->GetTextFont().bold; }},
                {Qt::Key_I, 10, [c] { return c->GetTextFont().italic; }},
                {Qt::Key_U, 11, [c] { return c->GetTextFont().underline; }}};
    for (const auto& k : keys) {
        const bool before = k.read();
        QTest::keyClick(View(w), k.key, Qt::ControlModifier);
        EXPECT_EQ(k.read(), !before) << k.button;
        EXPECT_EQ(w.Button(1, k.button)->isChecked(), !before) << k.button;
        // The shell keeps its own record of the current font; it must follow the keys too, or
        // later commands would start from an old format.
        EXPECT_EQ(state_.currentFont, c->GetTextFont()) << k.button;
    }
    // Still there with the text-format toolbar hidden.
    Choose(w, "文本格式工具");
    // Qt does not fire an action's shortcut while all widgets that carry the action are hidden, so
    // this fails if the keys depend on the toolbar alone. The value is read again because the loop
    // has changed it.
    const bool bold = c->GetTextFont().bold;
    QTest::keyClick(View(w), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(c->GetTextFont().bold, !bold);
}

TEST_F(CommandStatesTest, FocusGoesBackToTheDocumentAfterABox) {
    MainWindow& w = StartActive();
    EXPECT_TRUE(FocusInDocument(w)) << "at start-up";
    for (QComboBox* box : {w.FontSizeBox(), w.FontNameBox(), w.ZoomBox()}) {
        box->setFocus();
        // Makes sure that the focus really left the document; otherwise the check after the choice
        // would prove nothing.
        ASSERT_FALSE(FocusInDocument(w));
        ChooseInBox(box, 1);
        EXPECT_TRUE(FocusInDocument(w)) << box->objectName().toStdString();
        // A list that closes without a choice gives the focus back too.
        box->setFocus();
        box->showPopup();
        // Closing the list this way emits no activated(), so the focus must return on the closing
        // itself and not only on a choice.
        box->hidePopup();
        EXPECT_TRUE(FocusInDocument(w)) << box->objectName().toStdString();
    }
    // The focus is where typing lands: the document changes.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    EXPECT_TRUE(w.Component()->IsModified());
}

}  // namespace
}  // namespace corvane::testing
