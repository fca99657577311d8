// The main window with the real component: start-up and settings, layout,
// the close check, drops and the command line, the boxes and the control
// states, the menu and the toolbars.
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include "shell/lookup_index.h"

#include "shell/tests/shell_fixture.h"

namespace corvane::testing {
namespace {

// These tests start a MainWindow on the fixture's ShellState, drive it through menu items, toolbar
// buttons, window calls and key presses, then compare the widgets, the component and the state.
// Questions, file dialogs and system opens do not reach a user: prompter_, chosenFiles_ and
// openedBySystem_ script or record them. Scripted answers, chosen files and settings must
// therefore be in place before the action that uses them. The position of a name in this array is
// also the index for Toolbar(k) and toolbarFlags[k].
const char* const kToolbarItems[4] = {"常用工具", "文本格式工具", "对齐/数据库工具", "表格工具"};
// Recorded message texts go through Utf8() before they are compared with literals like this one.
const char kModifiedQuestion[] = "文件已被修改，是否保存？";
const char kAccessFailed[] =
    "文件无法访问，请检查您是否有此目录的访问权限或请以管理员身份运行后重试！";

// No settings are written before Start(), so the place, the size, the toolbars and the rulers
// checked here are the defaults.
TEST_F(ShellTest, FirstStartShowsEverythingAtTheFormPlace) {
    MainWindow& w = Start();
    // The comparison is exact, so the trailing blank belongs to the expected title.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Corvane V1.2 Beta "));
    EXPECT_EQ(w.property("tag").toString(), QStringLiteral("Corvane"));
    EXPECT_EQ(w.x(), 50);
    EXPECT_EQ(w.y(), 50);
    EXPECT_EQ(w.width(), 865);
    EXPECT_EQ(w.height(), 600);
    // One index ties together a toolbar, its check mark in the menu and its flag in the state, and
    // the three must agree.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(w.Toolbar(k)->height(), 24) << k;
        EXPECT_TRUE(w.MenuItem(QString::fromUtf8(kToolbarItems[k]))->isChecked()) << k;
        EXPECT_EQ(state_.toolbarFlags[k], 1);
    }
    EXPECT_TRUE(w.MenuItem(QStringLiteral("水平标尺(&H)"))->isChecked());
    EXPECT_TRUE(w.MenuItem(QStringLiteral("垂直标尺(&V)"))->isChecked());
    EXPECT_EQ(state_.rulerFlags[0], 1);
    EXPECT_EQ(state_.rulerFlags[1], 1);
    EXPECT_EQ(w.ZoomBox()->currentText(), QStringLiteral("100%"));
    // The order is left, top, width, height, and on a first start it equals the geometry checked
    // above.
    EXPECT_EQ(state_.rememberedRect, (RememberedRect{50, 50, 865, 600}));
    // The handles are filled, all on the same component.
    EXPECT_EQ(state_.page.Control(), w.Component());
    EXPECT_EQ(state_.emend.Control(), w.Component());
    EXPECT_EQ(w.Dialog().filter(),
              QStringLiteral("Corvane（*.vwd;*.rtf;*.txt）|*.vwd;*.rtf;*.txt"));
    EXPECT_EQ(w.Dialog().defaultExtension(), QStringLiteral(".vwd"));
    // The children are looked up by object name, so renaming one of these objects fails here even
    // if the window still works.
    for (const char* name :
         {"ToolbarPanel", "StandardToolbar", "TextFormatToolbar", "AlignDatabaseToolbar",
          "TableToolbar", "ZoomBox", "FontNameBox", "FontSizeBox", "RecordNumberBox",
          "DocumentComponent", "FontNameSorter", "FileDropTarget", "MenuDecorator"})
        EXPECT_NE(w.findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
}

// The settings are read during start-up, so the file has to exist before Start(). The width shows
// the 16-bit rule: 66436 - 65536 = 900, which is the value expected in rememberedRect.
TEST_F(ShellTest, SettingsRestoreFlagsAndWindow) {
    // 66436 keeps its low 16 bits (900); 位置 256 has the low byte 0 (normal).
    WriteSettings(
        "[Corvane]\r\n工具条1状态=1\r\n工具条2状态=0\r\n工具条3状态=1\r\n工具条4状态=1\r\n"
        "水平标尺=0\r\n垂直标尺=1\r\n左边=20\r\n顶边=30\r\n宽度=66436\r\n高度=500\r\n位置=256\r\n");
    MainWindow& w = Start();
    // The keys count toolbars from 1 while Toolbar() counts from 0, so 工具条2状态=0 hides Toolbar(1).
    // Hidden means height 0, and the two font boxes on that toolbar shrink with it.
    EXPECT_EQ(w.Toolbar(1)->height(), 0);
    EXPECT_EQ(w.FontNameBox()->height(), 0);
    EXPECT_EQ(w.FontSizeBox()->height(), 0);
    EXPECT_FALSE(w.FontNameBox()->isVisible());
    EXPECT_FALSE(w.MenuItem(QStringLiteral("文本格式工具"))->isChecked());
    EXPECT_TRUE(w.MenuItem(QStringLiteral("常用工具"))->isChecked());
    EXPECT_EQ(w.Toolbar(0)->height(), 24);
    EXPECT_EQ(w.ZoomBox()->height(), 20);
    EXPECT_EQ(w.RecordNumberBox()->height(), 17);
    EXPECT_FALSE(w.MenuItem(QStringLiteral("水平标尺(&H)"))->isChecked());
    // A hidden ruler reads as exactly 0, while a shown one only has to be non-zero.
    EXPECT_EQ(w.Component()->GetControlProperty(PropHorizontalRuler), 0);
    EXPECT_NE(w.Component()->GetControlProperty(PropVerticalRuler), 0);
    EXPECT_EQ(w.windowState(), Qt::WindowNoState);
    EXPECT_EQ(state_.rememberedRect, (RememberedRect{20, 30, 900, 500}));
    // The layout stacks the three shown toolbars.
    EXPECT_EQ(w.Toolbar(2)->y(), w.Toolbar(0)->y() + 24);
    // Three toolbars of 24 and a margin of 5 give 77; the hidden toolbar adds nothing. The
    // component then starts at -5 + 77 + 2 = 74.
    EXPECT_EQ(w.ToolbarPanel()->height(), 3 * 24 + 5);
    EXPECT_EQ(w.Component()->y(), -5 + w.ToolbarPanel()->height() + 2);
}

// Both files also ask for the second toolbar to be hidden. Finding it shown at height 24 proves
// that the whole file is dropped in favour of the defaults, not just the empty or zero value.
TEST_F(ShellTest, EmptyFirstKeyOrZeroWidthFallsBackToDefaults) {
    for (const char* content :
         {"[Corvane]\r\n工具条1状态=\r\n工具条2状态=0\r\n",
          "[Corvane]\r\n工具条1状态=1\r\n工具条2状态=0\r\n宽度=0\r\n高度=400\r\n"}) {
        WriteSettings(content);
        MainWindow& w = Start();
        EXPECT_EQ(w.Toolbar(1)->height(), 24) << content;
        EXPECT_TRUE(w.MenuItem(QStringLiteral("文本格式工具"))->isChecked()) << content;
        EXPECT_EQ(state_.toolbarFlags[1], 1) << content;
        // The window has to go before the next WriteSettings(), because destroying a window can
        // itself write the settings file and would replace the content of the next case.
        window_.reset();
    }
}

// Each trigger flips the toolbar, so the first hides it and the second brings it back with its
// boxes at full height.
TEST_F(ShellTest, ViewMenuHidesAToolbarAndItsBoxes) {
    MainWindow& w = Start();
    w.MenuItem(QStringLiteral("文本格式工具"))->trigger();
    EXPECT_EQ(w.Toolbar(1)->height(), 0);
    EXPECT_EQ(w.FontSizeBox()->height(), 0);
    EXPECT_EQ(state_.toolbarFlags[1], 0);
    // With the second toolbar at height 0 the third one moves up to sit directly under the first,
    // 24 pixels down.
    EXPECT_EQ(w.Toolbar(2)->y(), w.Toolbar(0)->y() + 24);
    w.MenuItem(QStringLiteral("文本格式工具"))->trigger();
    EXPECT_EQ(w.Toolbar(1)->height(), 24);
    EXPECT_EQ(w.FontNameBox()->height(), 20);
    w.MenuItem(QStringLiteral("垂直标尺(&V)"))->trigger();
    EXPECT_EQ(w.Component()->GetControlProperty(PropVerticalRuler), 0);
}

// Each resize breaks one limit only, which shows that width and height are held separately: 600 by
// 229 becomes 687 by 229, and 700 by 100 becomes 700 by 228.
TEST_F(ShellTest, SmallestWindowIs687By228) {
    MainWindow& w = Start();
    w.resize(600, 229);
    // Pending events are handled before the size is read, so that the check sees the settled size
    // and not the requested one.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.width(), 687);
    EXPECT_EQ(w.height(), 229);
    w.resize(700, 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.width(), 700);
    EXPECT_EQ(w.height(), 228);
}

// Destroying the window saves the settings only if it is in the normal state and enough of it lies
// on the screen. Each case changes the toolbars and the size first, so a write would be visible in
// the file.
TEST_F(ShellTest, DestroyWritesSettingsOnlyForAWindowOnScreen) {
    struct Case {
        // Used only in failure messages, to tell which row of the table went wrong.
        const char* name;
        Qt::WindowState windowState;
        int left;
        int top;
        bool written;
    };
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // The last two rows leave 169 pixels of width or 79 of height between the window's corner and
    // the screen edge. On a screen 1000 pixels wide, for example, the left edge is at 831. Both
    // are too little for the place to be saved.
    const Case cases[] = {
        {"normal", Qt::WindowNoState, 10, 20, true},
        {"maximised off the left edge", Qt::WindowMaximized, -8, -8, false},
        {"minimised", Qt::WindowMinimized, 10, 20, false},
        {"too far right", Qt::WindowNoState, screen.width() - 169, 20, false},
        {"too far down", Qt::WindowNoState, 10, screen.height() - 79, false},
    };
    for (const Case& c : cases) {
        // This single key is both the starting setting and the marker for a skipped save, since a
        // real save adds the other keys.
        WriteSettings("[Corvane]\r\n工具条1状态=1\r\n");
        MainWindow& w = Start();
        // Hiding the fourth toolbar makes the state differ from the default, so 工具条4状态=0 can only
        // come from a save made by this window.
        w.MenuItem(QStringLiteral("表格工具"))->trigger();
        w.resize(700, 300);
        w.setWindowState(c.windowState);
        w.move(c.left, c.top);
        QCoreApplication::processEvents();
        // Moved a second time because handling the state change and its events may have put the
        // window somewhere else.
        w.move(c.left, c.top);
        // The save happens during destruction, so the file can be read only after this line.
        window_.reset();
        const std::string content = ReadSettings();
        if (c.written) {
            EXPECT_NE(content.find("工具条4状态=0"), std::string::npos) << c.name << content;
            EXPECT_NE(content.find("工具条1状态=1"), std::string::npos) << c.name;
            EXPECT_NE(content.find("左边=" + std::to_string(c.left)), std::string::npos) << c.name;
            EXPECT_NE(content.find("宽度=700"), std::string::npos) << c.name;
            EXPECT_NE(content.find("位置=0"), std::string::npos) << c.name;
            // Keys in table order.
            EXPECT_LT(content.find("垂直标尺"), content.find("左边")) << c.name;
        } else {
            // The whole content is compared, so even a partial write of a single key would fail.
            EXPECT_EQ(content, "[Corvane]\r\n工具条1状态=1\r\n") << c.name;
        }
    }
}

// Makes the component's document modified through the interface.
void MakeModified(ShellState& state, MainWindow& w) {
    // The insertion goes through the worksheet handle in the state, not through a menu item, so it
    // does not depend on the window's command handling.
    state.worksheet.InsertWorksheet(PlaceAtEnd);
    // A failed ASSERT returns from this helper only; the calling test carries on after it.
    ASSERT_TRUE(w.Component()->IsModified()) << "inserting a worksheet did not modify";
}

// Three attempts run on one window, so the question count and the logs add up from step to step.
// The first two are cancelled and leave the document modified, which the third attempt needs in
// order to ask again.
TEST_F(ShellTest, ClosingAModifiedDocument) {
    MainWindow& w = Start();
    MakeModified(state_, w);

    // Cancel keeps the window and answers 0.
    prompter_.Script({MsgAnswer::Cancel});
    // close() returns false when the window refuses the close event, so this is the same answer a
    // click on the title bar would get.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(state_.MayCloseAnswer, 0);
    ASSERT_EQ(prompter_.count(), 1u);
    EXPECT_EQ(Utf8(prompter_.last().text), kModifiedQuestion);
    EXPECT_EQ(Utf8(prompter_.last().caption), "提示！");
    EXPECT_EQ(prompter_.last().icon, MsgIcon::Information);
    EXPECT_EQ(prompter_.last().buttons, MsgButtons::YesNoCancel);

    // Exit goes through the same check: Cancel keeps the window.
    prompter_.Script({MsgAnswer::Cancel});
    w.MenuItem(QStringLiteral("退出(&X)"))->trigger();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(prompter_.count(), 2u);

    // Yes saves first: the question, then the save dialog, then the save.
    const QString target = QString::fromStdString(root_.path()) + "/saved.vwd";
    // The next file dialog takes its result from this list, so the path has to be queued before
    // close() opens the save dialog from within the call.
    chosenFiles_.push_back(target);
    prompter_.Script({MsgAnswer::Yes});
    const bool closed = w.close();
    ASSERT_EQ(dialogLog_.size(), 1);
    EXPECT_EQ(dialogLog_[0], QStringLiteral("1:保存"));
    // The recorded number is how many questions had been asked when the dialog opened: two
    // cancelled ones and this Yes make 3, so the dialog came after the question.
    EXPECT_EQ(dialogEvents_[0], 3u);  // after the third question
    EXPECT_TRUE(closed);
    EXPECT_FALSE(w.Component()->IsModified());
    // A successful save also makes the chosen path the current document.
    EXPECT_EQ(state_.documentPath, target);
    EXPECT_TRUE(QFileInfo::exists(target));
}

// A failed save must not lose the document: the window stays and the changes stay marked. Only
// because of that does the second close ask again and receive the scripted No.
TEST_F(ShellTest, ClosingAfterNoOrAFailedSave) {
    MainWindow& w = Start();
    MakeModified(state_, w);
    // Yes with a save that cannot be written keeps the changes and the window.
    chosenFiles_.push_back(QStringLiteral("/nonexistent-folder/saved.vwd"));
    prompter_.Script({MsgAnswer::Yes});
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.Component()->IsModified());
    // The path that could not be written must not be taken over as the document's path.
    EXPECT_TRUE(state_.documentPath.isEmpty());
    // No closes without saving.
    prompter_.Script({MsgAnswer::No});
    EXPECT_TRUE(w.close());
    EXPECT_EQ(state_.MayCloseAnswer, 1);
    // Still the one dialog from the failed save: answering No opens no other.
    EXPECT_EQ(dialogLog_.size(), 1);
}

// No answer is scripted, because a fresh document counts as unmodified and the close check must
// pass without asking.
TEST_F(ShellTest, UnchangedDocumentClosesWithoutAQuestion) {
    MainWindow& w = Start();
    EXPECT_TRUE(w.close());
    EXPECT_EQ(prompter_.count(), 0u);
}

// The first path in the list opens in this window and the others go to the system in their given
// order. No question appears because the starting document has no changes.
TEST_F(ShellTest, ThreeDroppedFilesOpenOneHereAndTwoElsewhere) {
    const QString a = MakeDocumentFile("a.vwd", 2), b = MakeDocumentFile("b.vwd"),
                  c = MakeDocumentFile("c.vwd");
    MainWindow& w = Start();
    w.FilesDropped({a, b, c});
    EXPECT_EQ(openedBySystem_, (QStringList{b, c}));
    EXPECT_EQ(state_.documentPath, a);
    // The state and the component each hold the path, and both have to follow when a document is
    // opened.
    EXPECT_EQ(w.Component()->DocumentPath(), a);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Corvane V1.1   ") + a);
    EXPECT_EQ(prompter_.count(), 0u);
}

// Cancel ends the whole drop, not just the first file: nothing opens here and the second file is
// not handed to the system either.
TEST_F(ShellTest, DropOnAModifiedDocumentStopsAfterCancel) {
    MainWindow& w = Start();
    MakeModified(state_, w);
    prompter_.Script({MsgAnswer::Cancel});
    w.FilesDropped({MakeTextFile("a.txt"), MakeTextFile("b.txt")});
    EXPECT_TRUE(state_.documentPath.isEmpty());
    EXPECT_TRUE(openedBySystem_.isEmpty());
}

// The documents open one after another in the same window, so the last one that opens is what
// remains. With the missing file in the middle, ending at second.vwd proves that a failure does
// not stop the list.
TEST_F(ShellTest, CommandLineDocumentsOpenInTurn) {
    const QString first = MakeDocumentFile("first.vwd", 3);
    const QString second = MakeDocumentFile("second.vwd", 2);
    const QString missing = QString::fromStdString(root_.path()) + "/missing.vwd";
    // Options and their values are not documents; the missing file fails on
    // its own and the next one still opens.
    Start({QStringLiteral("--password"), QStringLiteral("pw"), first, missing, second});
    EXPECT_EQ(state_.documentPath, second);
    EXPECT_EQ(window_->Component()->DocumentPath(), second);
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Corvane V1.1   ") + second);
    // The window reports the missing file once in its own words; the component's error goes to a
    // separate prompter and is counted below.
    EXPECT_EQ(CountMessages(kAccessFailed), 1);
    // The component's own file error for the missing one, nothing else.
    EXPECT_EQ(componentPrompter_.count(), 1u) << componentPrompter_.Log();
}

// Items 0 to 15 carry named sizes and items 16 to 32 plain numbers, 33 in all. The text is what
// the user sees; the item data holds the size used for the font, so 初号 stands for 42.
TEST_F(ShellTest, FontSizeBoxOffersThe33Sizes) {
    MainWindow& w = Start();
    QComboBox* box = w.FontSizeBox();
    // The count is asserted first because the checks below use fixed positions up to 32.
    ASSERT_EQ(box->count(), 33);
    EXPECT_EQ(box->itemText(0), QStringLiteral("初号"));
    EXPECT_EQ(box->itemData(0).toInt(), 42);
    EXPECT_EQ(box->itemText(15), QStringLiteral("小七号"));
    EXPECT_EQ(box->itemData(15).toInt(), 5);
    EXPECT_EQ(box->itemText(16), QStringLiteral("6"));
    EXPECT_EQ(box->itemText(32), QStringLiteral("405"));
    for (int i = 0; i < box->count(); ++i)
        for (int never : {524, 624, 748}) EXPECT_NE(box->itemData(i).toInt(), never);
    EXPECT_EQ(w.ZoomBox()->count(), 8);
    // Position 4 is also what the entry for 75% in ZoomIndex names, so box and lookup text have to
    // change together.
    EXPECT_EQ(w.ZoomBox()->itemData(4).toInt(), 75);
}

// Each entry is a bar, the key, the item's index and two blanks, with nothing between key and
// index. So "|420  " means 42 at index 0, and "|16830  " means 168 at index 30. A change to the
// items of a box must change its text as well.
TEST_F(ShellTest, LookupTextsMatchTheBoxes) {
    MainWindow& w = Start();
    EXPECT_EQ(state_.ZoomIndex,
              QStringLiteral("|400%0  |300%1  |200%2  |100%3  |75%4  |50%5  |25%6  |10%7  "));
    EXPECT_TRUE(state_.FontSizeIndex.startsWith(QStringLiteral("|420  |361  |262  |243  ")));
    EXPECT_TRUE(state_.FontSizeIndex.endsWith(QStringLiteral("|16830  |27231  |40532  ")));
    // Every key finds its own item, face names included.
    for (int i = 0; i < w.FontNameBox()->count(); ++i)
        EXPECT_EQ(LookupIndex(state_.FontNameIndex, w.FontNameBox()->itemText(i)),
                  w.FontNameBox()->findText(w.FontNameBox()->itemText(i)))
            << w.FontNameBox()->itemText(i).toStdString();
    // Sizes are compared here, not positions, so if two items hold the same size, finding either
    // one is correct.
    for (int i = 0; i < w.FontSizeBox()->count(); ++i) {
        const int found = LookupIndex(state_.FontSizeIndex,
                                      QString::number(w.FontSizeBox()->itemData(i).toInt()));
        EXPECT_EQ(w.FontSizeBox()->itemData(found).toInt(), w.FontSizeBox()->itemData(i).toInt());
    }
    // The sorter's order is the box's order.
    for (int i = 0; i < w.FontNameSorter()->count(); ++i)
        EXPECT_EQ(w.FontNameSorter()->itemText(i), w.FontNameBox()->itemText(i));
    // The sorter takes part in building the order of the names but must not show up in the window.
    EXPECT_FALSE(w.FontNameSorter()->isVisible());
}

// 150 is not an item of the box, so it falls back to 100%; the other values select their own item.
TEST_F(ShellTest, ZoomSyncSelectsTheZoomOrHundred) {
    MainWindow& w = Start();
    const struct {
        int zoom;
        const char* shown;
    } cases[] = {{150, "100%"}, {75, "75%"}, {10, "10%"}, {400, "400%"}, {100, "100%"}};
    for (const auto& c : cases) {
        // Start from 400%, so that a ZoomSync() that changed nothing would be noticed in the cases
        // with another zoom.
        w.ZoomBox()->setCurrentIndex(0);
        w.Component()->SetZoom(c.zoom);
        // Makes sure the component accepted the zoom, so that a wrong box text can only come from
        // ZoomSync().
        ASSERT_EQ(w.Component()->GetZoom(), c.zoom);
        w.ZoomSync();
        EXPECT_EQ(w.ZoomBox()->currentText(), QString::fromUtf8(c.shown)) << c.zoom;
    }
}

// The buttons are enabled by hand first, so finding them greyed afterwards is the work of
// ButtonUpStep().
TEST_F(ShellTest, ButtonUpWithNothingSelectedDisablesAlignmentAndTableButtons) {
    MainWindow& w = Start();
    const int alignment[] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 13, 15, 16, 17, 18};
    // The order matters: entry k here belongs to entry k of the command list further down.
    const int table[] = {0, 1, 18, 19, 20, 25, 26};
    for (int i : alignment) w.Button(2, i)->setEnabled(true);
    for (int i : table) w.Button(3, i)->setEnabled(true);
    w.ButtonUpStep();
    for (int i : alignment) EXPECT_FALSE(w.Button(2, i)->isEnabled()) << i;
    for (int i : table) EXPECT_FALSE(w.Button(3, i)->isEnabled()) << i;
    EXPECT_FALSE(w.MenuItem(QStringLiteral("填充表元(&A)"))->isEnabled());
    // A click on the table toolbar takes the table as selected; a button
    // still stays greyed while the component refuses its command.
    const int commands[] = {2897, 2898, 0, 0, 0, 2981, 33073};
    // Triggering a disabled action does nothing, so the button is enabled before it is used as the
    // click on the table toolbar.
    w.Button(3, 22)->setEnabled(true);
    w.Button(3, 22)->trigger();
    // A command of 0 means the button has to stay disabled, which covers buttons 18, 19 and 20.
    // The others follow the component: button 25, for example, is enabled exactly when command
    // 2981 is.
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(w.Button(3, table[k])->isEnabled(),
                  commands[k] != 0 && w.Component()->IsCommandEnabled(commands[k]))
            << table[k];
}

// ButtonDownStep() copies the font at the caret into the state and from there the boxes and
// buttons must match it.
TEST_F(ShellTest, ButtonDownShowsTheFontAtTheCaret) {
    MainWindow& w = Start();
    w.ButtonDownStep();
    const TextFontRecord font = w.Component()->GetTextFont();
    EXPECT_EQ(state_.currentFont, font);
    EXPECT_EQ(w.FontSizeBox()->currentData().toInt(), font.size);
    EXPECT_EQ(w.Button(1, 9)->isChecked(), font.bold);
    // The alignment buttons start at index 15 in the order of the component's values, so alignment
    // 0 checks button 15 and alignment 1 checks button 16.
    EXPECT_TRUE(w.Button(1, 15 + w.Component()->GetParagraphAlignment())->isChecked());
}

// The totals fix the size of the menu: 189 items including 18 separators, which leaves 171 real
// entries. Adding or removing an item means changing these numbers.
TEST_F(ShellTest, MenuTable) {
    MainWindow& w = Start();
    const QList<QAction*> items = w.AllMenuItems();
    EXPECT_EQ(items.size(), 189);
    int separators = 0;
    for (QAction* item : items) separators += item->isSeparator();
    EXPECT_EQ(separators, 18);
    QStringList top;
    // The blanks around each title are part of the text and are compared too.
    for (QAction* item : w.menuBar()->actions()) top << item->text();
    EXPECT_EQ(top,
              (QStringList{" 文件(&F) ", " 编辑(&E) ", " 视图(&V) ", " 插入(&I) ", " 格式(&O) ",
                           " 工具(&T) ", " 数据(&D) ", " 表格(&G) ", " 帮助(&H) "}));
    // An empty key sequence in this table states that the item must have no shortcut.
    const struct {
        const char* text;
        QKeySequence shortcut;
    } shortcuts[] = {{"新建(&N)...", QKeySequence(QStringLiteral("Ctrl+N"))},
                     {"打开(&O)...", QKeySequence(QStringLiteral("Ctrl+O"))},
                     {"保存(&S)", QKeySequence(QStringLiteral("Ctrl+S"))},
                     {"撤消(&U)", QKeySequence(QStringLiteral("Ctrl+Z"))},
                     {"恢复(&R)", QKeySequence(QStringLiteral("Ctrl+Y"))},
                     {"删除(&D)", QKeySequence(Qt::Key_Delete)},
                     {"替换(&H)", QKeySequence(QStringLiteral("Ctrl+H"))},
                     {"另存为(&A)...", QKeySequence()},
                     {"表格外观格式(&0)...", QKeySequence()},
                     {"OLE对象(&k)", QKeySequence()}};
    for (const auto& s : shortcuts) {
        // Items are found by their full text, with the mnemonic and the dots. The null check stops
        // the test before a renamed item is used.
        QAction* item = w.MenuItem(QString::fromUtf8(s.text));
        ASSERT_NE(item, nullptr) << s.text;
        EXPECT_EQ(item->shortcut(), s.shortcut) << s.text;
    }
    // These items must exist and be hidden; checking for existence first keeps a missing item from
    // being confused with a hidden one.
    for (const char* hidden : {"另存为文本文件", "文件信息(&I)...", "设置字段名称(&M)"}) {
        QAction* item = w.MenuItem(QString::fromUtf8(hidden));
        ASSERT_NE(item, nullptr) << hidden;
        EXPECT_FALSE(item->isVisible()) << hidden;
    }
    for (const char* starts : {"首记录(&P)", "后一记录(&P)", "浏览/编辑数据(&O)..."})
        EXPECT_FALSE(w.MenuItem(QString::fromUtf8(starts))->isEnabled()) << starts;
    EXPECT_FALSE(w.MenuItem(QStringLiteral("新建(&N)..."))->icon().isNull());
}

// One item must act on the component and another must leave the program through the system's open
// verb, which the fixture records instead of running.
TEST_F(ShellTest, MenuCommandsReachTheComponent) {
    MainWindow& w = Start();
    // "在前插入(&B)" inserts before the current worksheet: the document changes.
    w.MenuItem(QStringLiteral("在前插入(&B)"))->trigger();
    EXPECT_TRUE(w.Component()->IsModified());
    // The web addresses go to the open verb.
    w.MenuItem(QStringLiteral("常见问题(&H)"))->trigger();
    ASSERT_EQ(openedBySystem_.size(), 1);
    EXPECT_TRUE(openedBySystem_[0].startsWith(QStringLiteral("https://")));
}

// The component loads no picture files yet, so the background picture item
// is greyed and shows no dialog.
TEST_F(ShellTest, BackgroundPictureWaitsForPictureFiles) {
    MainWindow& w = Start();
    // A cancelled answer is queued in case a dialog should open after all; the empty filter log
    // below then shows that none did.
    chosenFiles_.push_back(std::nullopt);
    QAction* item = w.MenuItem(QStringLiteral("置底图"));
    EXPECT_FALSE(item->isEnabled());
    item->trigger();
    EXPECT_TRUE(dialogFilters_.isEmpty());
    // The dialog is shared with opening and saving documents, so its filter must still be the one
    // for documents.
    EXPECT_EQ(w.Dialog().filter(), FileDialog::DocumentFilter());
}

TEST_F(ShellTest, ToolbarButtons) {
    MainWindow& w = Start();
    // The counts include separators, because Button(toolbar, index) counts them as well. Inserting
    // one shifts every fixed index used in these tests.
    const int counts[4] = {36, 28, 36, 27};
    for (int k = 0; k < 4; ++k) {
        const QList<QAction*> buttons = w.Toolbar(k)->actions();
        ASSERT_EQ(buttons.size(), counts[k]) << k;
        for (int i = 0; i < buttons.size(); ++i) {
            QAction* b = buttons[i];
            // Separators and actions lacking a tooltip or a text need no picture; the remaining
            // ones must have an icon.
            if (b->isSeparator() || b->toolTip().isEmpty() || b->text().isEmpty()) continue;
            EXPECT_FALSE(b->icon().isNull()) << k << " " << i;
        }
    }
    const struct {
        int toolbar, index;
        const char* tooltip;
    } samples[] = {{0, 0, "新建"},      {0, 35, "全屏显示"},    {1, 9, "加粗"},
                   {1, 27, "锁定对象"}, {2, 16, "置底顶层"},    {2, 34, "浏览/编辑数据"},
                   {3, 0, "绘制表格"},  {3, 26, "表格外观格式"}};
    for (const auto& s : samples)
        EXPECT_EQ(w.Button(s.toolbar, s.index)->toolTip(), QString::fromUtf8(s.tooltip))
            << s.toolbar << " " << s.index;
    for (int i : {5, 8, 13, 16, 22}) EXPECT_TRUE(w.Button(0, i)->isSeparator()) << i;
    // Hidden buttons keep their place in the toolbar, so the indices after them stay valid. Button
    // 30 is one of them and is still checkable.
    for (int i : {3, 21, 26, 27, 28, 29, 30, 31, 32, 33})
        EXPECT_FALSE(w.Button(0, i)->isVisible()) << i;
    EXPECT_TRUE(w.Button(0, 30)->isCheckable());
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(w.Button(1, i)->isEnabled()) << i;
    // The paragraph alignment buttons form one check group.
    w.Button(1, 17)->trigger();
    EXPECT_TRUE(w.Button(1, 17)->isChecked());
    w.Button(1, 16)->trigger();
    EXPECT_TRUE(w.Button(1, 16)->isChecked());
    // Checking one alignment button has to release the other, so at most one of the two is down.
    EXPECT_FALSE(w.Button(1, 17)->isChecked());
    // Bold flips the current font and sends it whole.
    const bool bold = state_.currentFont.bold;
    w.Button(1, 9)->trigger();
    EXPECT_EQ(state_.currentFont.bold, !bold);
    // The check mark must follow the font in the state; if the two drifted apart, the next click
    // would flip the wrong way for the user.
    EXPECT_EQ(w.Button(1, 9)->isChecked(), !bold);
}

// Start-up writes the file association below the registry root in the test's own folder, so the
// machine's real registry plays no part in this check.
TEST_F(ShellTest, AssociationIsWrittenAndReadBack) {
    Start();
    const std::string hive = root_.path() + "/registry/hkcr.ini";
    const auto bytes = ReadWholeFile(hive, 1 << 20);
    ASSERT_TRUE(bytes.has_value());
    // The doubled backslashes are C++ escapes; the file holds single ones.
    EXPECT_NE(bytes->find("corvane\\shell\\open\\command"), std::string::npos);
    EXPECT_EQ(CountMessages("文件注册失败！文件注册需要UAC许可，请首次运行时以管理员身份运行！"),
              0);
}

// The window is built directly instead of with Start(), because the registry root has to be
// changed in the options before the constructor runs.
TEST_F(ShellTest, AssociationThatCannotBeWrittenWarnsAndStartsAnyway) {
    // The registry root is a file, so no hive can be written under it.
    const QString blocked = QString::fromStdString(root_.path()) + "/blocked";
    ASSERT_TRUE(ReplaceFile(blocked.toStdString(), "x"));
    ShellOptions options = Options();
    options.registryRoot = blocked;
    window_ = std::make_unique<MainWindow>(state_, options);
    window_->StartUp({});
    EXPECT_EQ(CountMessages("文件注册失败！文件注册需要UAC许可，请首次运行时以管理员身份运行！"),
              1);
    // The warning is expected as the very first message, and start-up has to go on to show the
    // window after it.
    EXPECT_EQ(Utf8(prompter_.messages()[0].caption), "文件注册失败！");
    EXPECT_EQ(prompter_.messages()[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(window_->isVisible());
}

// Typing in the document makes the component say that its command states may
// have changed; the window reads its button and box states again at once,
// without waiting for the next click.
TEST_F(ShellTest, TypingReadsTheControlStatesAgain) {
    MainWindow& w = Start();
    QWidget* document = nullptr;
    // More than one child can bear this name, so the visible one is taken as the target for the
    // keys.
    for (QWidget* child : w.Component()->findChildren<QWidget*>(QStringLiteral("documentView")))
        if (child->isVisible()) document = child;
    ASSERT_NE(document, nullptr);
    // Read before the button is falsified below, so it holds the true state that typing has to
    // bring back.
    const TextFontRecord font = w.Component()->GetTextFont();
    // States that no longer fit the document: what a stale window would show.
    w.Button(2, 0)->setEnabled(true);
    w.Button(3, 0)->setEnabled(true);
    // Set to the opposite of the real font, so the later check passes only if the button was
    // really updated.
    w.Button(1, 9)->setChecked(!font.bold);
    state_.currentFont.faceName = QStringLiteral("stale");
    w.MenuItem(QStringLiteral("填充表元(&A)"))->setEnabled(true);

    // The key events go straight to the widget and the checks follow without the test running the
    // event loop itself, so the refresh has to happen during the typing.
    QTest::keyClicks(document, QStringLiteral("ab"));
    EXPECT_TRUE(w.Component()->IsModified());
    EXPECT_FALSE(w.Button(2, 0)->isEnabled());  // nothing selected: no alignment
    EXPECT_FALSE(w.Button(3, 0)->isEnabled());  // no table selected
    EXPECT_EQ(w.Button(1, 9)->isChecked(), font.bold);
    EXPECT_EQ(state_.currentFont, w.Component()->GetTextFont());
    EXPECT_FALSE(w.MenuItem(QStringLiteral("填充表元(&A)"))->isEnabled());
}

}  // namespace
}  // namespace corvane::testing
