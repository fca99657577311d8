/*
 * Builds the main window in code and routes its toolbars, menus, boxes and drops to the document
 * component or to file commands. The constructor creates the widgets; StartUp must run next,
 * because it fetches the component's interface handles into the shared ShellState, fills the boxes
 * and restores the settings before the window is shown. Events from the component re-read the text
 * format first, then the button states. Menu commands that replace the document ask about unsaved
 * changes first, and a successful open or save brings the stored path and the caption up to date.
 */
#include "shell/main_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeySequence>
#include <QMenuBar>
#include <QScreen>
#include <algorithm>
#include <cstdint>

#include "platform/association.h"
#include "platform/net.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/shell_exec.h"
#include "platform/trash.h"
#include "shell/command_numbers.h"
#include "shell/drop_target.h"
#include "shell/ftp_save_window.h"
#include "shell/lookup_index.h"
#include "shell/menu_decorator.h"
#include "shell/page_image_window.h"
#include "shell/recovery_store.h"
#include "shell/text_format_rules.h"

namespace corvane {

namespace {

// Height of a shown toolbar. SetToolbarShown gives a bar this height or 0, and
// SaveSettingsOnDestroy counts a bar of at least this height as shown, so both have to use the
// same constant.
constexpr int kToolbarHeight = 24;
constexpr int kBoxHeight = 20;
constexpr int kRecordBoxHeight = 17;
constexpr int kMinimumWidth = 687;
constexpr int kMinimumHeight = 228;

const char kSettingsFileName[] = "配置项.ini";
// The section and the key texts below are the format of the settings file. A changed text no
// longer finds the value a user has already stored under the old one.
const char kSettingsSection[] = "Corvane";
// Keys in the order they are written: the six flags, then the window.
const char* const kFlagKeys[6] = {"工具条1状态", "工具条2状态", "工具条3状态",
                                  "工具条4状态", "水平标尺",    "垂直标尺"};
const char kLeftKey[] = "左边";
const char kTopKey[] = "顶边";
const char kWidthKey[] = "宽度";
const char kHeightKey[] = "高度";
const char kStateKey[] = "位置";
// The two fixed web addresses live in the settings too, so a site can change
// them; the defaults are placeholders under a reserved domain.
// Minutes between recovery copies of a modified document; 0 switches them off.
const char kAutoSaveKey[] = "AutoSaveMinutes";
// Used when the key is missing or empty. A written 0 is different: it switches the copies off.
constexpr int kDefaultAutoSaveMinutes = 10;
// One day, 1440 minutes. The limit also keeps the timer interval within an int: 1440 * 60 * 1000
// is 86,400,000 milliseconds.
constexpr int kLongestAutoSaveMinutes = 24 * 60;
// A copy that could not be written because a dialog was open is tried again
// this much later.
constexpr int kAutoSaveRetryMs = 30 * 1000;
// Settings keys of the e-mail and FAQ addresses. OpenWebAddress looks them up when the command is
// chosen and falls back to the two default addresses below.
const char kMailAddressKey[] = "发送邮件网址";
const char kFaqAddressKey[] = "常见问题网址";
const char kDefaultMailAddress[] = "https://corvane.example.org/mail.html";
const char kDefaultFaqAddress[] = "https://corvane.example.org/faq.html";

const char kModifiedText[] = "文件已被修改，是否保存？";
const char kPromptCaption[] = "提示！";
const char kCautionCaption[] = "注意！";
const char kPasswordWarning[] = "注意：密码忘记将无法找回，请牢记您的密码！";
const char kAbsoluteLockWarning[] = "注意：绝对锁定的对象不能解锁！";
const char kAccessFailedText[] =
    "文件无法访问，请检查您是否有此目录的访问权限或请以管理员身份运行后重试！";
const char kAssociationCaption[] = "文件注册失败！";
const char kAssociationText[] = "文件注册失败！文件注册需要UAC许可，请首次运行时以管理员身份运行！";

// %1 takes the description of the document and %2 the time of the copy; OfferRecovery fills both
// in.
const char kRecoveryQuestion[] =
    "程序上次没有正常退出。%1有一份自动保存的恢复副本（保存于 %2）。\n\n"
    "是否恢复？恢复的文档作为未保存的新文档打开，不会改动原来的文件。"
    "选择“否”将把这份副本移到回收站。";
const char kUntitledDocument[] = "未保存过的新文档";

// The path is appended directly to this text, so the blanks at its end are the gap seen in the
// caption.
const QString kCaptionWithPath = QStringLiteral("Corvane V1.1   ");
const QString kCaptionAfterNew = QStringLiteral("Corvane V1.1 ");

QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}
// Converts by way of UTF-8 to the string type that the prompter's messages and the settings
// functions take.
GbkString G(const QString& text) {
    return GbkString::FromUtf8(text.toStdString());
}

// A document path that names a file (not empty, not a web or FTP address).
bool IsLocalFile(const QString& path) {
    return !path.isEmpty() && ClassifyAddress(path.toStdString()) == AddressKind::kLocal;
}

// Options that take a value in the headless form of the command line.
bool OptionTakesValue(const QString& option) {
    // OpenCommandLine skips the argument after such an option. Without this, "--outdir out" would
    // try to open "out" as a document. An option that takes a value has to be listed here.
    return option == QLatin1String("--password") || option == QLatin1String("--outdir") ||
           option == QLatin1String("--convert-to");
}

// A drop-down list that gives the keyboard focus back when its list closes.
class ShellComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    // May be empty. The window sets it to return the focus to the document, and its destructor
    // clears it again because the lists can still close while the child widgets are being
    // destroyed.
    std::function<void()> onListClosed;
    // The base call comes first, so the list is already closed when the callback moves the
    // keyboard focus.
    void hidePopup() override {
        QComboBox::hidePopup();
        if (onListClosed) onListClosed();
    }
};

namespace sc = shell_commands;

// The item's operation or window is not part of this program: it stays
// greyed, whatever the document holds.
constexpr int kUnavailable = -1;
// Dynamic property under which each button and menu item carries the command number of its row. An
// action that never got the property, such as a toolbar separator, reads as 0, the value of the
// shell's own operations, and is therefore left alone by RefreshCommandStates.
const char kCommandProperty[] = "command";

enum MenuFlag { kSeparator = 1, kHidden = 2, kStartsDisabled = 4, kCheckable = 8 };
// The values are bits and can be combined. MakeToolbar treats the three check flags alike and just
// makes the button checkable; that only one alignment button is down at a time comes from the
// action group set up in BuildToolbars.
enum ButtonFlag {
    kButtonHidden = 1,
    kButtonDisabled = 2,
    kCheckGroup = 4,
    kCheckButton = 8,
    kToggle = 16
};

}  // namespace

// What decides whether an item can be chosen: 0 the shell's own operation
// (always, unless a step of the routing says otherwise), a command number of
// the component (whatever its update handler says), or kUnavailable.
struct MainWindow::MenuRow {
    // Depth in the menu tree: 0 is a menu of the menu bar, 1 an item in it, and so on. A row
    // becomes a submenu when the row after it has a greater level, so the order of the rows is
    // part of the structure.
    int level;
    const char* text;  // nullptr for a separator
    const char* shortcut;
    int flags;
    int image;  // index in the image strip, -1 for none
    std::function<void()> action;
    int command = 0;
};

// One place on a toolbar. Its position in the vector is the index that Button() takes, and
// separators and blank place holders count too. The steps below use these indexes as plain
// numbers, so inserting or removing a row means adjusting every number after it.
struct MainWindow::ButtonRow {
    const char* tooltip;  // nullptr for a separator, "" for a blank place holder
    int image;
    int flags;
    std::function<void()> action;
    int command = 0;
};

MainWindow::MainWindow(ShellState& state, ShellOptions options, QWidget* parent)
    : QMainWindow(parent), state_(state), options_(std::move(options)), fileDialog_(this) {
    // A prompter from the options is only borrowed and has to outlive the window. Otherwise the
    // window creates its own and holds it in ownPrompter_, while prompter_ is the plain pointer
    // the rest of the code asks through in both cases.
    if (options_.prompter) {
        prompter_ = options_.prompter;
    } else {
        ownPrompter_ = CreateMessageBoxPrompter(this);
        prompter_ = ownPrompter_.get();
    }
    if (options_.chooseFile) fileDialog_.setChooser(options_.chooseFile);
    BuildForm();
}

MainWindow::~MainWindow() {
    // Ended without a close (the session going away): modified content keeps
    // its copy for the next start; an unmodified document needs none.
    if (recovery_ && component_ && !IsDocumentModified()) recovery_->Remove();
    // Runs while the toolbars and the component still exist. They are child widgets and are
    // destroyed by the base class after this body, and their heights and ruler states are what
    // gets saved.
    SaveSettingsOnDestroy();
    // The component outlives this body by a moment, so it must not keep a pointer to a listener
    // that is already gone.
    if (component_) component_->SetEventListener(nullptr);
    // The drop-down lists close while the window's children are destroyed,
    // after this window is gone: they no longer call back into it.
    for (QComboBox* box : findChildren<QComboBox*>())
        if (auto* shellBox = dynamic_cast<ShellComboBox*>(box)) shellBox->onListClosed = nullptr;
}

// ---------------------------------------------------------------------------
// The fixed form.

void MainWindow::BuildForm() {
    setObjectName(QStringLiteral("MainWindow"));
    setProperty("tag", QStringLiteral("Corvane"));
    setWindowTitle(InitialCaption());
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    move(50, 50);
    resize(865, 600);

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client_);
    // The client area changes size when the window does, and eventFilter answers its resize event
    // with a new Layout. That keeps the toolbars, the boxes and the component in step with the
    // window.
    client_->installEventFilter(this);

    panel_ = new QGroupBox(client_);
    panel_->setObjectName(QStringLiteral("ToolbarPanel"));
    // This rectangle, like the others given while the form is built, is only a starting place.
    // Layout works out the real ones from the toolbar heights and the client size.
    panel_->setGeometry(1, -6, 800, 134);
    panel_->setFlat(true);

    // Runs before the component exists. The button handlers therefore fetch component_ when they
    // are clicked and do not keep its value from now.
    BuildToolbars();

    auto* zoom = new ShellComboBox(panel_);
    auto* fontName = new ShellComboBox(panel_);
    auto* fontSize = new ShellComboBox(panel_);
    zoomBox_ = zoom;
    fontNameBox_ = fontName;
    fontSizeBox_ = fontSize;
    zoomBox_->setObjectName(QStringLiteral("ZoomBox"));
    fontNameBox_->setObjectName(QStringLiteral("FontNameBox"));
    fontSizeBox_->setObjectName(QStringLiteral("FontSizeBox"));
    zoomBox_->setGeometry(439, 19, 64, kBoxHeight);
    fontNameBox_->setGeometry(3, 42, 117, kBoxHeight);
    fontSizeBox_->setGeometry(128, 43, 64, kBoxHeight);
    for (ShellComboBox* box : {zoom, fontName, fontSize}) {
        // The boxes take the focus by mouse only, so the Tab key does not lead into them. Once a
        // list closes, the callback hands the focus back to the document.
        box->setFocusPolicy(Qt::ClickFocus);
        box->onListClosed = [this] { GiveFocusToDocument(); };
    }
    // The activated signal comes only from a choice made by the user. Setting the current index in
    // code, as ZoomSync does, does not send the zoom back to the component. The item data is the
    // percent number, for example 75.
    connect(zoomBox_, &QComboBox::activated, this,
            [this](int index) { component_->SetZoom(zoomBox_->itemData(index).toInt()); });
    connect(fontNameBox_, &QComboBox::activated, this, [this] { FontBoxChosen(); });
    connect(fontSizeBox_, &QComboBox::activated, this, [this] { FontBoxChosen(); });

    recordNumberBox_ = new QLineEdit(panel_);
    recordNumberBox_->setObjectName(QStringLiteral("RecordNumberBox"));
    recordNumberBox_->setGeometry(464, 72, 40, kRecordBoxHeight);
    // Going to a record needs the companion table database's records.
    recordNumberBox_->setEnabled(false);

    // The boxes are siblings of the toolbars, not children of them, and lie over the blank places
    // reserved there. Raising them keeps the toolbars from covering them.
    for (QWidget* box :
         {static_cast<QWidget*>(zoomBox_), static_cast<QWidget*>(fontNameBox_),
          static_cast<QWidget*>(fontSizeBox_), static_cast<QWidget*>(recordNumberBox_)})
        box->raise();

    component_ = new DocumentComponent(client_);
    component_->setObjectName(QStringLiteral("DocumentComponent"));
    component_->setGeometry(2, 144, 400, 184);
    // Both replacements are optional; without them the component keeps what it was built with.
    if (options_.componentPrompter) component_->SetPrompter(options_.componentPrompter);
    if (options_.componentDialogHost) component_->SetDialogHost(options_.componentDialogHost);
    component_->SetEventListener(this);

    // A hidden box that serves only as the sorted list of font names while FillBoxes builds the
    // visible box and its lookup text.
    fontNameSorter_ = new QComboBox(client_);
    fontNameSorter_->setObjectName(QStringLiteral("FontNameSorter"));
    fontNameSorter_->setGeometry(464, 296, 117, 20);
    fontNameSorter_->hide();

    dropTarget_ = new FileDropTarget(
        this, [this](const QStringList& files) { FilesDropped(files); },
        [this](const QString& url) { UrlDropped(url); });
    // Must exist before BuildMenus, which registers every menu item that has an image with it.
    menuDecorator_ = new MenuDecorator(this);

    BuildMenus();
    AddFormatShortcuts();
}

void MainWindow::AddFormatShortcuts() {
    // Keys of the bold, italic and underline buttons. They belong to the
    // window, not to the toolbar, so they work while the toolbar is hidden.
    const struct {
        // Index on the text format toolbar, the same number that ToggleTextFlag receives from the
        // button itself.
        int button;
        QKeySequence keys;
    } shortcuts[] = {{9, QKeySequence(Qt::CTRL | Qt::Key_B)},
                     {10, QKeySequence(Qt::CTRL | Qt::Key_I)},
                     {11, QKeySequence(Qt::CTRL | Qt::Key_U)}};
    for (const auto& shortcut : shortcuts) {
        auto* key = new QAction(this);
        key->setObjectName(QStringLiteral("FormatKey%1").arg(shortcut.button));
        key->setShortcut(shortcut.keys);
        key->setShortcutContext(Qt::WindowShortcut);
        addAction(key);
        // Copied into a local so that the handler can capture it by value: the table of shortcuts
        // is gone by the time a key is pressed.
        const int index = shortcut.button;
        connect(key, &QAction::triggered, this, [this, index] {
            // The key triggers the button instead of calling the component. That way it flips the
            // button's check mark, runs the same handler and ends in AfterCommand, just like a
            // click, and a greyed button also blocks its key.
            QAction* target = Button(1, index);
            if (target->isEnabled()) target->trigger();
        });
    }
}

// Turns a table of rows into a toolbar and returns it. A click runs the row's action, then the
// toolbar's own afterClick step with the index of the button, and finally AfterCommand, which
// reads the command states again. Rows without an action still get a button, but nothing is
// connected to it.
QToolBar* MainWindow::MakeToolbar(const QString& name, const std::vector<ButtonRow>& rows,
                                  std::function<void(int)> afterClick) {
    auto* bar = new QToolBar(panel_);
    bar->setObjectName(name);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(SharedImageStrip::kWidth, SharedImageStrip::kHeight));
    bar->setFixedHeight(kToolbarHeight);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    for (int index = 0; index < static_cast<int>(rows.size()); ++index) {
        const ButtonRow& row = rows[index];
        // A separator is an action of the toolbar as well, so it takes up an index and the
        // positions in actions() stay equal to the positions in the rows.
        if (row.tooltip == nullptr) {
            bar->addSeparator();
            continue;
        }
        QAction* button = bar->addAction(U(row.tooltip));
        button->setToolTip(U(row.tooltip));
        // Only the number is stored here. The image strip does not exist yet; StartUp creates it
        // and sets the icons from this property.
        button->setProperty("image", row.image);
        if (row.flags & kButtonHidden) button->setVisible(false);
        if (row.flags & kButtonDisabled) button->setEnabled(false);
        if (row.flags & (kCheckGroup | kCheckButton | kToggle)) button->setCheckable(true);
        button->setProperty(kCommandProperty, row.command);
        // Comes after the flags, so an unavailable row is greyed even when its flags do not ask
        // for it.
        if (row.command == kUnavailable) button->setEnabled(false);
        if (!row.action) continue;
        // A copy, because the rows are a local table of the caller and are gone long before the
        // first click.
        std::function<void()> action = row.action;
        connect(button, &QAction::triggered, this, [this, action, afterClick, index] {
            action();
            if (afterClick) afterClick(index);
            AfterCommand();
        });
    }
    return bar;
}

void MainWindow::BuildToolbars() {
    // The references lead into state_, whose handles StartUp fills in later. The handlers capture
    // them by reference and so see the handles as they are at the time of the click. The
    // ShellState has to outlive the window for this to hold.
    const IObject& obj = state_.object;
    const ITable& table = state_.table;
    // A function rather than the pointer itself: component_ is still unset while this runs, and a
    // copied pointer would stay that way in every handler.
    auto C = [this] { return component_; };

    // Standard toolbar.
    std::vector<ButtonRow> standard = {
        {"新建", 158, 0, [this] { NewDocument(); }},
        {"打开", 159, 0, [this] { OpenDocumentCommand(); }},
        {"保存", 160, 0, [this] { SaveCommand(); }},
        {"关闭", 20, kButtonHidden, [this] { SaveAndEnd(); }},
        {"电子邮件", 108, 0,
         [this] { OpenWebAddress(U(kMailAddressKey), U(kDefaultMailAddress)); }},
        {nullptr, -1, 0, {}},
        {"打印预览", 109, 0, [C] { C()->PrintPreview(); }, sc::kFilePrintPreview},
        {"打印", 110, 0, [C] { C()->Print(false); }, sc::kFilePrint},
        {nullptr, -1, 0, {}},
        {"查找", 111, 0, [C] { C()->Find(); }, sc::kEditFind},
        {"剪切", 112, 0, [C] { C()->Cut(); }, sc::kEditCut},
        {"复制", 113, 0, [C] { C()->Copy(); }, sc::kEditCopy},
        {"粘贴", 114, 0, [C] { C()->Paste(); }, sc::kEditPaste},
        {nullptr, -1, 0, {}},
        {"撤销", 115, 0, [C] { C()->Undo(); }, sc::kEditUndo},
        {"恢复", 116, 0, [C] { C()->Redo(); }, sc::kEditRedo},
        {nullptr, -1, 0, {}},
        {"插入文字框", 117, 0, [&obj] { obj.InsertObject(23); }, sc::kInsertObjectCommands[23]},
        {"插入表格", 118, 0, [&obj] { obj.InsertObject(21); }, sc::kInsertObjectCommands[21]},
        {"插入图像", 119, 0, [&obj] { obj.InsertObject(11); }, sc::kInsertObjectCommands[11]},
        {"插入图表", 120, 0, [&obj] { obj.InsertObject(25); }, sc::kInsertObjectCommands[25]},
        {"插入特殊符号", 121, kButtonHidden, {}, kUnavailable},
        {nullptr, -1, 0, {}},
        {"", -1, kButtonDisabled, {}, kUnavailable},
        {"", -1, kButtonDisabled, {}, kUnavailable},
        {"", -1, kButtonDisabled, {}, kUnavailable},
        {"全屏显示", 16, kButtonHidden, {}, kUnavailable},
        {"水平排列窗口", 123, kButtonHidden, {}, kUnavailable},
        {"垂直排列窗口", 124, kButtonHidden, {}, kUnavailable},
        {"", -1, kButtonHidden, {}, kUnavailable},
        {"文件库", 125, kButtonHidden | kCheckButton, {}, kUnavailable},
        {"表格工具条", 126, kButtonHidden | kCheckButton, {}, kUnavailable},
        {"绘图工具条", 127, kButtonHidden | kCheckButton, {}, kUnavailable},
        {"", -1, kButtonHidden, {}, kUnavailable},
        {"刷新屏幕", 128, 0, [this] { Refresh(); }},
        {"全屏显示", 122, 0, {}, kUnavailable},
    };
    toolbars_[0] = MakeToolbar(QStringLiteral("StandardToolbar"), standard, {});

    // Text format toolbar; its first eight places lie under the two font boxes.
    std::vector<ButtonRow> textFormat;
    // The eight blanks take the indexes 0 to 7 and the separator after them 8. Bold is therefore
    // 9, italic 10, underline 11 and shading 12; the alignments are 15 to 19 and the first-line
    // indent is 21. The other methods use these numbers directly.
    for (int i = 0; i < 8; ++i) textFormat.push_back({"", -1, kButtonDisabled, {}, kUnavailable});
    std::vector<ButtonRow> textFormatRest = {
        {nullptr, -1, 0, {}},
        {"加粗", 177, kToggle, [this] { ToggleTextFlag(9); }},
        {"倾斜", 178, kToggle, [this] { ToggleTextFlag(10); }},
        {"下划线", 179, kToggle, [this] { ToggleTextFlag(11); }},
        {"字符底纹", 180, kToggle, [this] { ToggleShading(); }},
        {"文字颜色", 181, 0, [C] { C()->SetTextColour(1); }},
        {nullptr, -1, 0, {}},
        {"左对齐", 182, kCheckGroup, [C] { C()->SetParagraphAlignment(ParaLeft); }},
        {"居中", 183, kCheckGroup, [C] { C()->SetParagraphAlignment(ParaCentre); }},
        {"右对齐", 184, kCheckGroup, [C] { C()->SetParagraphAlignment(ParaRight); }},
        {"均匀", 185, kCheckGroup, [C] { C()->SetParagraphAlignment(ParaJustify); }},
        {"全均匀", 186, kCheckGroup, [C] { C()->SetParagraphAlignment(ParaFullJustify); }},
        {nullptr, -1, 0, {}},
        {"首行缩进", 187, kToggle, [this] { ToggleFirstLineIndent(); }},
        {"增大字号", 188, 0,
         [this] {
             component_->GrowFont();
             // Reads the new size back into currentFont and the size box. The toggles and the font
             // boxes send that whole record to the component, so a stale size in it would undo the
             // growth at the next click on bold.
             ButtonDownStep();
         },
         sc::kGrowFont},
        {"减小字号", 189, 0,
         [this] {
             component_->ShrinkFont();
             // Reads the reduced size back for the same reason as after growing.
             ButtonDownStep();
         },
         sc::kShrinkFont},
        {"上标", 190, 0, [this] { ToggleScript(true); }},
        {"下标", 191, 0, [this] { ToggleScript(false); }},
        {nullptr, -1, 0, {}},
        {"锁定对象", 197, 0, [&obj] { obj.LockSelected(1); }, sc::kLockSelected},
    };
    textFormat.insert(textFormat.end(), textFormatRest.begin(), textFormatRest.end());
    toolbars_[1] = MakeToolbar(QStringLiteral("TextFormatToolbar"), textFormat, {});
    // Makes the five alignment buttons exclude each other. ButtonDownStep can then check one of
    // them and rely on the group to clear the one that was down before.
    alignmentGroup_ = new QActionGroup(this);
    alignmentGroup_->setExclusive(true);
    for (int i = 15; i <= 19; ++i) alignmentGroup_->addAction(toolbars_[1]->actions().at(i));

    // Align/database toolbar.
    std::vector<ButtonRow> alignDatabase = {
        {"左对齐", 82, 0, [&obj] { obj.AlignLeft(); }},
        {"右对齐", 83, 0, [&obj] { obj.AlignRight(); }},
        {"顶对齐", 84, 0, [&obj] { obj.AlignTop(); }},
        {"底对齐", 85, 0, [&obj] { obj.AlignBottom(); }},
        {nullptr, -1, 0, {}},
        {"垂直居中", 86, 0, [&obj] { obj.CentreVertically(); }},
        {"水平居中", 87, 0, [&obj] { obj.CentreHorizontally(); }},
        {nullptr, -1, 0, {}},
        {"水平间距相同", 88, 0, [&obj] { obj.SpaceHorizontally(); }},
        {"垂直间距相同", 89, 0, [&obj] { obj.SpaceVertically(); }},
        {nullptr, -1, 0, {}},
        {"宽度一致", 90, 0, [&obj] { obj.SameWidth(); }},
        {"高度一致", 91, 0, [&obj] { obj.SameHeight(); }},
        {"大小一致", 92, 0, [&obj] { obj.SameSize(); }},
        {nullptr, -1, 0, {}},
        {"置于顶层", 93, 0, [&obj] { obj.BringToTop(); }},
        {"置底顶层", 94, 0, [&obj] { obj.SendToBottom(); }},
        {"上移一层", 95, 0, [&obj] { obj.RaiseOne(); }},
        {"下移一层", 96, 0, [&obj] { obj.LowerOne(); }},
        {nullptr, -1, 0, {}},
        {"建立/编辑数据库", 166, 0, {}, kUnavailable},
        {"设置字段名称", 167, kButtonHidden, {}, kUnavailable},
        {"首记录", 168, 0, {}, kUnavailable},
        {"上一记录", 169, 0, {}, kUnavailable},
        {nullptr, -1, 0, {}},
        {"", -1, kButtonDisabled, {}, kUnavailable},
        {"", -1, kButtonDisabled, {}, kUnavailable},
        {nullptr, -1, 0, {}},
        {"下一记录", 170, 0, {}, kUnavailable},
        {"尾记录", 171, 0, {}, kUnavailable},
        {"加新记录", 172, 0, {}, kUnavailable},
        {"保存当前记录", 173, 0, {}, kUnavailable},
        {"删除当前记录", 174, 0, {}, kUnavailable},
        {nullptr, -1, 0, {}},
        {"浏览/编辑数据", 175, 0, {}, kUnavailable},
        {"查找记录", 176, kButtonHidden, {}, kUnavailable},
    };
    toolbars_[2] =
        MakeToolbar(QStringLiteral("AlignDatabaseToolbar"), alignDatabase, [this](int index) {
            if ((index >= 20 && index <= 23) || (index >= 28 && index <= 32))
                MirrorDatabaseButtons();
            // Arranging objects can change what is possible next, for instance whether the
            // selection can be raised further, so the states are asked for again after a click.
            AlignmentButtonStates();
        });

    // Table toolbar.
    std::vector<ButtonRow> tableRows = {
        {"绘制表格", 40, kButtonDisabled, [&table] { table.DrawTable(); }, sc::kDrawTable},
        {"擦表格线", 41, kButtonDisabled, [&table] { table.EraseTableLines(); },
         sc::kEraseTableLines},
        {"合并表元", 43, kButtonDisabled, [&table] { table.MergeCells(); }, sc::kMergeCells},
        {"分解表元", 44, kButtonDisabled, [&table] { table.SplitCells(); }, sc::kSplitCells},
        {nullptr, -1, 0, {}},
        {"水平分割表格", 45, kButtonDisabled, [&table] { table.SplitHorizontally(); },
         sc::kSplitHorizontally},
        {"水平合并表格", 46, kButtonDisabled, [&table] { table.MergeHorizontally(); },
         sc::kMergeHorizontally},
        {"垂直分割表格", 47, kButtonDisabled, [&table] { table.SplitVertically(); },
         sc::kSplitVertically},
        {"垂直合并表格", 48, kButtonDisabled, [&table] { table.MergeVertically(); },
         sc::kMergeVertically},
        {nullptr, -1, 0, {}},
        {"前插一行", 49, kButtonDisabled, [&table] { table.InsertRow(1); }, sc::kInsertRowBefore},
        {"后插一行", 50, kButtonDisabled, [&table] { table.InsertRow(2); }, sc::kInsertRowAfter},
        {"删除当前行", 51, kButtonDisabled, [&table] { table.DeleteRow(); }, sc::kDeleteRow},
        {nullptr, -1, 0, {}},
        {"前插一列", 52, kButtonDisabled, [&table] { table.InsertColumn(1); },
         sc::kInsertColumnBefore},
        {"后插一列", 53, kButtonDisabled, [&table] { table.InsertColumn(2); },
         sc::kInsertColumnAfter},
        {"删除当前列", 54, kButtonDisabled, [&table] { table.DeleteColumn(); }, sc::kDeleteColumn},
        {nullptr, -1, 0, {}},
        {"顶端对齐", 55, kButtonDisabled, [&table] { table.SetCellVerticalAlign(QString(), 0); },
         kUnavailable},
        {"垂直居中", 56, kButtonDisabled, [&table] { table.SetCellVerticalAlign(QString(), 1); },
         kUnavailable},
        {"底端对齐", 57, kButtonDisabled, [&table] { table.SetCellVerticalAlign(QString(), 2); },
         kUnavailable},
        {nullptr, -1, 0, {}},
        {"各列等高", 58, kButtonDisabled, [&table] { table.EqualRowHeights(); },
         sc::kEqualRowHeights},
        {"各列等宽", 59, kButtonDisabled, [&table] { table.EqualColumnWidths(); },
         sc::kEqualColumnWidths},
        {nullptr, -1, 0, {}},
        {"表格公式计算", 64, kButtonDisabled, [&table] { table.EnterFormula(); },
         sc::kEnterFormula},
        {"表格外观格式", 65, kButtonDisabled, [&table] { table.TableLook(); }, sc::kTableLook},
    };
    toolbars_[3] = MakeToolbar(QStringLiteral("TableToolbar"), tableRows, [this](int) {
        // After a click the table is taken as selected.
        TableButtonStates(2);
        AlignmentButtonStates();
    });

    // The form's places inside the panel.
    toolbars_[0]->setGeometry(8, 12, 672, kToolbarHeight);
    toolbars_[1]->setGeometry(16, 39, 768, kToolbarHeight);
    toolbars_[2]->setGeometry(0, 69, 744, kToolbarHeight);
    toolbars_[3]->setGeometry(8, 98, 760, kToolbarHeight);
}

// Builds the menu bar from one flat table, connects the items and then picks out the few items
// that other methods need by pointer. Like the toolbar handlers, the menu handlers go through
// references into state_ and through a function that returns the component at the time of the
// click.
void MainWindow::BuildMenus() {
    const IPage& page = state_.page;
    const IWorkSheete& sheet = state_.worksheet;
    const IObject& obj = state_.object;
    const ITable& table = state_.table;
    const IEmend& emend = state_.emend;
    auto C = [this] { return component_; };
    // Makes the handler for inserting one kind of object. The kind is captured by value and the
    // object handle by reference. The kind is also the index into kInsertObjectCommands, so
    // insert(12) in a row belongs together with kInsertObjectCommands[12].
    auto insert = [&obj](int kind) { return [&obj, kind] { obj.InsertObject(kind); }; };

    // The table lists the tree in reading order: each submenu row is followed directly by its own
    // items, one level deeper. Some texts are looked up again below to find their items, so a
    // change to such a text has to be made in both places.
    const std::vector<MenuRow> rows = {
        {0, " 文件(&F) ", nullptr, 0, -1, {}},
        {1, "新建(&N)...", "Ctrl+N", 0, 158, [this] { NewDocument(); }},
        {1, "打开(&O)...", "Ctrl+O", 0, 159, [this] { OpenDocumentCommand(); }},
        {1, "打开(URL)...", nullptr, 0, -1, [this] { OpenUrlCommand(); }},
        {1, "打开模板", nullptr, 0, -1, [this] { OpenTemplateFolder(); }},
        {1, nullptr, nullptr, kSeparator, -1, {}},
        {1, "保存(&S)", "Ctrl+S", 0, 160, [this] { SaveCommand(); }},
        {1, "另存为(&A)...", nullptr, 0, -1, [this] { SaveAsCommand(); }},
        {1, "设置文档密码(&M)...", nullptr, 0, -1,
         [this] { PasswordWarningThen([this] { component_->SetFilePassword(); }); },
         sc::kSetFilePassword},
        {1, "保护文档(&M)...", nullptr, 0, -1,
         [this] { PasswordWarningThen([this] { component_->ProtectDocument(); }); },
         sc::kProtectDocument},
        {1, "设置当前工作表密码(&W)...", nullptr, 0, -1,
         [this] { PasswordWarningThen([this] { component_->SetFilePassword(); }); },
         sc::kSetFilePassword},
        {1, "导入", nullptr, 0, -1, {}},
        {2, "数码设备", nullptr, 0, -1, {}, kUnavailable},
        {1, "导出(&T)...", nullptr, 0, -1, {}},
        {2, "另存为文本文件", nullptr, kHidden, -1, {}, kUnavailable},
        {2, "保存到FTP", nullptr, 0, -1, [this] { ShowFtpSaveWindow(); }},
        {2, "导出本页面图像", nullptr, 0, -1, [this] { ShowPageImageWindow(); }},
        {1, nullptr, nullptr, kSeparator, -1, {}},
        {1, "页面设置(&U)...", nullptr, 0, -1, [&page] { page.PageSetup(); }, sc::kPageSetup},
        {1, "打印预览(&V)", nullptr, 0, 109, [C] { C()->PrintPreview(); }, sc::kFilePrintPreview},
        {1, "打印(&P)...", nullptr, 0, 110, [C] { C()->Print(false); }, sc::kFilePrint},
        {1, "设置打印机(&R)...", nullptr, 0, -1, [C] { C()->PrinterSetup(); }, kUnavailable},
        {1, nullptr, nullptr, kSeparator, -1, {}},
        {1, "发送邮件(&I)...", nullptr, 0, 108,
         [this] { OpenWebAddress(U(kMailAddressKey), U(kDefaultMailAddress)); }},
        {1, "文件信息(&I)...", nullptr, kHidden, -1, {}, kUnavailable},
        {1, nullptr, nullptr, kSeparator, -1, {}},
        {1, "退出(&X)", nullptr, 0, -1, [this] { ExitCommand(); }},

        {0, " 编辑(&E) ", nullptr, 0, -1, {}},
        {1, "撤消(&U)", "Ctrl+Z", 0, 115, [C] { C()->Undo(); }, sc::kEditUndo},
        {1, "恢复(&R)", "Ctrl+Y", 0, 116, [C] { C()->Redo(); }, sc::kEditRedo},
        {1, nullptr, nullptr, kSeparator, -1, {}},
        {1, "剪切(&T)", "Ctrl+X", 0, 112, [C] { C()->Cut(); }, sc::kEditCut},
        {1, "复制(&C)", "Ctrl+C", 0, 113, [C] { C()->Copy(); }, sc::kEditCopy},
        {1, "粘贴(&P)", "Ctrl+V", 0, 114, [C] { C()->Paste(); }, sc::kEditPaste},
        {1, "删除(&D)", "Del", 0, -1, [C] { C()->Delete(); }, sc::kEditClear},
        {1, "全选(&L)", "Ctrl+A", 0, -1, [C] { C()->SelectAll(); }, sc::kEditSelectAll},
        {1, nullptr, nullptr, kSeparator, -1, {}},
        {1, "组合(&G)", nullptr, 0, -1, [&obj] { obj.Group(); }, sc::kGroup},
        {1, "取消组合(&E)", nullptr, 0, -1, [&obj] { obj.Ungroup(); }, sc::kUngroup},
        {1, "对齐(&L)", nullptr, 0, -1, {}},
        {2, "左对齐(&L)", nullptr, 0, 82, [&obj] { obj.AlignLeft(); }, sc::kAlignLeft},
        {2, "水平居中(&C)", nullptr, 0, 87, [&obj] { obj.CentreHorizontally(); },
         sc::kCentreHorizontally},
        {2, "右对齐(&R)", nullptr, 0, 83, [&obj] { obj.AlignRight(); }, sc::kAlignRight},
        {2, nullptr, nullptr, kSeparator, -1, {}},
        {2, "顶对齐(&T)", nullptr, 0, 84, [&obj] { obj.AlignTop(); }, sc::kAlignTop},
        {2, "垂直居中(&M)", nullptr, 0, 86, [&obj] { obj.CentreVertically(); },
         sc::kCentreVertically},
        {2, "底对齐(&B)", nullptr, 0, 85, [&obj] { obj.AlignBottom(); }, sc::kAlignBottom},
        {2, nullptr, nullptr, kSeparator, -1, {}},
        {2, "宽度一致(&W)", nullptr, 0, 90, [&obj] { obj.SameWidth(); }, sc::kSameWidth},
        {2, "高度一致(&H)", nullptr, 0, 91, [&obj] { obj.SameHeight(); }, sc::kSameHeight},
        {2, "大小一致(&S)", nullptr, 0, 92, [&obj] { obj.SameSize(); }, sc::kSameSize},
        {2, nullptr, nullptr, kSeparator, -1, {}},
        {2, "水平间距相同(&H)", nullptr, 0, 88, [&obj] { obj.SpaceHorizontally(); },
         sc::kSpaceHorizontally},
        {2, "垂直间距相同(&V)", nullptr, 0, 89, [&obj] { obj.SpaceVertically(); },
         sc::kSpaceVertically},
        {1, "叠放层次(&R)", nullptr, 0, -1, {}},
        {2, "置于顶层(&T)", nullptr, 0, 93, [&obj] { obj.BringToTop(); }, sc::kBringToTop},
        {2, "置于底层(&K)", nullptr, 0, 94, [&obj] { obj.SendToBottom(); }, sc::kSendToBottom},
        {2, "上移一层(&F)", nullptr, 0, 95, [&obj] { obj.RaiseOne(); }, sc::kRaiseOne},
        {2, "下移一层(&B)", nullptr, 0, 96, [&obj] { obj.LowerOne(); }, sc::kLowerOne},
        {1, "对象属性(&O)...", nullptr, 0, -1, [&obj] { obj.ObjectProperties(); },
         sc::kObjectProperties},
        {1, nullptr, nullptr, kSeparator, -1, {}},
        {1, "填充表元(&A)", nullptr, 0, -1, {}},
        {2, "自动填充(&A)", nullptr, 0, -1, [&table] { table.Fill(0); }, sc::kFillAuto},
        {2, "重复填充(&C)", nullptr, 0, -1, [&table] { table.Fill(1); }, sc::kFillRepeat},
        {2, "等差填充(&D)", nullptr, 0, -1, [&table] { table.Fill(2); }, sc::kFillArithmetic},
        {2, "等比填充(&S)", nullptr, 0, -1, [&table] { table.Fill(3); }, sc::kFillGeometric},
        {2, "查看顺序(&V)...", nullptr, 0, -1, [&table] { table.ViewFillSeries(); },
         sc::kViewFillSeries},
        {1, "查找(&F)", "Ctrl+F", 0, 111, [C] { C()->Find(); }, sc::kEditFind},
        {1, "替换(&H)", "Ctrl+H", 0, -1, [C] { C()->Replace(); }, sc::kEditReplace},

        {0, " 视图(&V) ", nullptr, 0, -1, {}},
        {1, "工具栏", nullptr, 0, -1, {}},
        {2, "常用工具", nullptr, kCheckable, -1, [this] { ToggleToolbar(0); }},
        {2, "文本格式工具", nullptr, kCheckable, -1, [this] { ToggleToolbar(1); }},
        {2, "对齐/数据库工具", nullptr, kCheckable, -1, [this] { ToggleToolbar(2); }},
        {2, "表格工具", nullptr, kCheckable, -1, [this] { ToggleToolbar(3); }},
        {1, nullptr, nullptr, kSeparator, -1, {}},
        {1, "水平标尺(&H)", nullptr, kCheckable, -1, [this] { ToggleRuler(0); }},
        {1, "垂直标尺(&V)", nullptr, kCheckable, -1, [this] { ToggleRuler(1); }},

        {0, " 插入(&I) ", nullptr, 0, -1, {}},
        {1, "页(&A)", nullptr, 0, -1, {}},
        {2, "添加空白页", nullptr, 0, -1, [&page] { page.AddBlankPage(); }, sc::kInsertPageAfter},
        {2, "删除当前页(&D)", nullptr, 0, -1, [&page] { page.DeleteCurrentPage(); },
         sc::kDeletePage},
        {1, "工作表(&D)", nullptr, 0, -1, {}},
        {2, "插入工作表(&I)", nullptr, 0, -1, {}},
        {3, "在最后插入(&L)", nullptr, 0, -1, [&sheet] { sheet.InsertWorksheet(PlaceAtEnd); },
         sc::kInsertSheetAtEnd},
        {3, "在前插入(&B)", nullptr, 0, -1, [&sheet] { sheet.InsertWorksheet(PlaceBefore); },
         sc::kInsertSheetBefore},
        {3, "在后插入(&A)", nullptr, 0, -1, [&sheet] { sheet.InsertWorksheet(PlaceAfter); },
         sc::kInsertSheetAfter},
        {2, "复制工作表(&C)", nullptr, 0, -1, [&sheet] { sheet.CopyWorksheet(); }, sc::kCopySheet},
        {2, "粘贴工作表(&P)", nullptr, 0, -1, {}},
        {3, "在最后粘贴(&L)", nullptr, 0, -1, [&sheet] { sheet.PasteWorksheet(PlaceAtEnd); },
         sc::kPasteSheetAtEnd},
        {3, "在前粘贴(&B)", nullptr, 0, -1, [&sheet] { sheet.PasteWorksheet(PlaceBefore); },
         sc::kPasteSheetBefore},
        {3, "在后粘贴(&A)", nullptr, 0, -1, [&sheet] { sheet.PasteWorksheet(PlaceAfter); },
         sc::kPasteSheetAfter},
        {2, "删除工作表(&D)", nullptr, 0, -1, [&sheet] { sheet.DeleteWorksheet(); },
         sc::kDeleteSheet},
        {2, "重命名(&R)", nullptr, 0, -1, [&sheet] { sheet.RenameWorksheet(); }, sc::kRenameSheet},
        {1, "图表(&E)...", nullptr, 0, 120, insert(25), sc::kInsertObjectCommands[25]},
        {1, "插入表元批注(&N)", nullptr, 0, -1, [&table] { table.InsertCellComment(); },
         sc::kInsertCellComment},
        {1, nullptr, nullptr, kSeparator, -1, {}},
        {1, "页脚(&F)", nullptr, 0, -1, [&page] { page.InsertFooter(); }, sc::kPageFooter},
        {1, "页眉(&H)", nullptr, 0, -1, [&page] { page.InsertHeader(); }, sc::kPageHeader},
        {1, "页号(&N)...", nullptr, 0, -1, [C] { C()->InsertPageNumber(); }, sc::kPageNumber},
        {1, "符号(&S)...", nullptr, 0, 121, [C] { C()->InsertSymbol(); }, kUnavailable},
        {1, "日期和时间(&T)...", nullptr, 0, -1, [C] { C()->InsertDateTime(); },
         sc::kInsertDateTime},
        {1, nullptr, nullptr, kSeparator, -1, {}},
        {1, "图形(&G)", nullptr, 0, -1, {}},
        {2, "直线(&A)", nullptr, 0, -1, insert(12), sc::kInsertObjectCommands[12]},
        {2, "多边形(&C)", nullptr, 0, -1, insert(14), sc::kInsertObjectCommands[14]},
        {2, "曲线(&D)", nullptr, 0, -1, insert(4), sc::kInsertObjectCommands[4]},
        {2, "圆(&E)", nullptr, 0, -1, insert(1), sc::kInsertObjectCommands[1]},
        {2, "矩形(&F)", nullptr, 0, -1, insert(17), sc::kInsertObjectCommands[17]},
        {2, "圆角矩形(&G)", nullptr, 0, -1, insert(20), sc::kInsertObjectCommands[20]},
        {2, "椭圆(&H)", nullptr, 0, -1, insert(9), sc::kInsertObjectCommands[9]},
        {2, "正多边形(&I)", nullptr, 0, -1, insert(15), sc::kInsertObjectCommands[15]},
        {2, "十字多边形(&J)", nullptr, 0, -1, insert(6), sc::kInsertObjectCommands[6]},
        {2, "四角星(&K)", nullptr, 0, -1, insert(10), sc::kInsertObjectCommands[10]},
        {2, "五角星(&L)", nullptr, 0, -1, insert(13), sc::kInsertObjectCommands[13]},
        {2, "圆柱(&M)", nullptr, 0, -1, insert(8), sc::kInsertObjectCommands[8]},
        {2, "立方体(&N)", nullptr, 0, -1, insert(7), sc::kInsertObjectCommands[7]},
        {2, "棱锥(&O)", nullptr, 0, -1, insert(16), sc::kInsertObjectCommands[16]},
        {2, "圆锥(&P)", nullptr, 0, -1, insert(3), sc::kInsertObjectCommands[3]},
        {2, "文字圆(&Q)", nullptr, 0, -1, insert(22), sc::kInsertObjectCommands[22]},
        {1, "文字框(&W)", nullptr, 0, 117, insert(23), sc::kInsertObjectCommands[23]},
        {1, "表格(&F)...", nullptr, 0, 118, insert(21), sc::kInsertObjectCommands[21]},
        {1, "旋转字(&R)", nullptr, 0, -1, insert(19), sc::kInsertObjectCommands[19]},
        {1, "印章(&L)", nullptr, 0, -1, {}},
        {2, "圆形印章(&C)...", nullptr, 0, -1,
         [this, &obj] { PasswordWarningThen([&obj] { obj.InsertObject(2); }); },
         sc::kInsertObjectCommands[2]},
        {2, "方形印章(&R)...", nullptr, 0, -1,
         [this, &obj] { PasswordWarningThen([&obj] { obj.InsertObject(18); }); },
         sc::kInsertObjectCommands[18]},
        {1, "图片(&P)...", nullptr, 0, 119, insert(11), sc::kInsertObjectCommands[11]},
        {1, "控件(&J)", nullptr, 0, -1, {}},
        {2, "按钮(&B)", nullptr, 0, -1, insert(0), sc::kInsertObjectCommands[0]},
        {1, "水印(&M)...", nullptr, 0, -1, insert(24), sc::kInsertObjectCommands[24]},
        {1, "OLE对象(&k)", nullptr, 0, -1, insert(26), sc::kInsertObjectCommands[26]},

        {0, " 格式(&O) ", nullptr, 0, -1, {}},
        {1, "字体(&F)...", nullptr, 0, -1, [C] { C()->FontDialog(); }, sc::kFormatFont},
        {1, "段落(&P)...", nullptr, 0, -1, [C] { C()->ParagraphDialog(); }, sc::kParagraph},

        {0, " 工具(&T) ", nullptr, 0, -1, {}},
        {1, "删除尾空页", nullptr, 0, -1, [&page] { page.DeleteTrailingBlankPages(); }},
        {1, "置底图", nullptr, 0, -1, [this] { BackgroundPicture(); }, kUnavailable},
        {1, "修订(&T)", nullptr, 0, -1, {}},
        {2, "标记修订", nullptr, 0, -1, [this] { ToggleRevisionMarking(); }},
        {2, "接受或拒绝修订...", nullptr, 0, -1, [&emend] { emend.ReviewRevisions(); },
         sc::kReviewRevisions},
        {1, "保护(&P)", nullptr, 0, -1, {}},
        {2, "锁定选中对象(&P)", nullptr, 0, 197, [&obj] { obj.LockSelected(1); },
         sc::kLockSelected},
        {2, "绝对锁定选中对象(&A)", nullptr, 0, -1, [this] { LockAbsolutely(); },
         sc::kLockAbsolutely},
        {1, "表格数据库(&D)", nullptr, 0, -1, {}},
        {2, "建立/编辑数据库(&R)", nullptr, 0, 166, {}, kUnavailable},
        {2, "设置字段名称(&M)", nullptr, kHidden, -1, {}, kUnavailable},
        {2, "首记录(&P)", nullptr, kStartsDisabled, 168, {}, kUnavailable},
        {2, "前一记录(&H)", nullptr, kStartsDisabled, 169, {}, kUnavailable},
        {2, "后一记录(&P)", nullptr, kStartsDisabled, 170, {}, kUnavailable},
        {2, "尾记录(&N)", nullptr, kStartsDisabled, 171, {}, kUnavailable},
        {2, "加空记录(&A)", nullptr, kStartsDisabled, 172, {}, kUnavailable},
        {2, "保存当前记录(&S)", nullptr, kStartsDisabled, 173, {}, kUnavailable},
        {2, "删除当前记录(&D)", nullptr, kStartsDisabled, 174, {}, kUnavailable},
        {2, "浏览/编辑数据(&O)...", nullptr, kStartsDisabled, 175, {}, kUnavailable},

        {0, " 数据(&D) ", nullptr, 0, -1, {}},
        {1, "排序(&O)...", nullptr, 0, -1, [&table] { table.Sort(); }, sc::kSort},
        {1, nullptr, nullptr, kSeparator, -1, {}},
        {1, "输入公式(&G)...", nullptr, 0, 64, [&table] { table.EnterFormula(); },
         sc::kEnterFormula},
        {1, "导入数据(&I)...", nullptr, 0, -1, [C] { C()->ImportData(); }, sc::kImportData},

        {0, " 表格(&G) ", nullptr, 0, -1, {}},
        {1, "插入表格(&I)...", nullptr, 0, 118, insert(21), sc::kInsertObjectCommands[21]},
        {1, "绘制表格", nullptr, 0, 40, [&table] { table.DrawTable(); }, sc::kDrawTable},
        {1, "擦表格线", nullptr, 0, 41, [&table] { table.EraseTableLines(); },
         sc::kEraseTableLines},
        {1, nullptr, nullptr, kSeparator, -1, {}},
        {1, "合并表元(&U)", nullptr, 0, 43, [&table] { table.MergeCells(); }, sc::kMergeCells},
        {1, "分解表元(&S)", nullptr, 0, 44, [&table] { table.SplitCells(); }, sc::kSplitCells},
        {1, "分割表格(&P)", nullptr, 0, -1, {}},
        {2, "水平分割(&H)", nullptr, 0, 45, [&table] { table.SplitHorizontally(); },
         sc::kSplitHorizontally},
        {2, "垂直分割(&V)", nullptr, 0, 47, [&table] { table.SplitVertically(); },
         sc::kSplitVertically},
        {1, "合并表格(&M)", nullptr, 0, -1, {}},
        {2, "水平合并(&H)", nullptr, 0, 46, [&table] { table.MergeHorizontally(); },
         sc::kMergeHorizontally},
        {2, "垂直合并(&V)", nullptr, 0, 48, [&table] { table.MergeVertically(); },
         sc::kMergeVertically},
        {1, nullptr, nullptr, kSeparator, -1, {}},
        {1, "前插一行(&A)", nullptr, 0, 49, [&table] { table.InsertRow(1); }, sc::kInsertRowBefore},
        {1, "后插一行(&B)", nullptr, 0, 50, [&table] { table.InsertRow(2); }, sc::kInsertRowAfter},
        {1, "前插一列(&C)", nullptr, 0, 52, [&table] { table.InsertColumn(1); },
         sc::kInsertColumnBefore},
        {1, "后插一列(&D)", nullptr, 0, 53, [&table] { table.InsertColumn(2); },
         sc::kInsertColumnAfter},
        {1, nullptr, nullptr, kSeparator, -1, {}},
        {1, "删除当前行(&E)", nullptr, 0, 51, [&table] { table.DeleteRow(); }, sc::kDeleteRow},
        {1, "删除当前列(&F)", nullptr, 0, 54, [&table] { table.DeleteColumn(); },
         sc::kDeleteColumn},
        {1, nullptr, nullptr, kSeparator, -1, {}},
        {1, "各行等高(&H)", nullptr, 0, 58, [&table] { table.EqualRowHeights(); },
         sc::kEqualRowHeights},
        {1, "各列等宽(&W)", nullptr, 0, 59, [&table] { table.EqualColumnWidths(); },
         sc::kEqualColumnWidths},
        {1, "表格外观格式(&0)...", nullptr, 0, 65, [&table] { table.TableLook(); }, sc::kTableLook},

        {0, " 帮助(&H) ", nullptr, 0, -1, {}},
        {1, "常见问题(&H)", nullptr, 0, -1,
         [this] { OpenWebAddress(U(kFaqAddressKey), U(kDefaultFaqAddress)); }},
        {1, "用户许可协议", nullptr, 0, -1, {}, kUnavailable},
        {1, "自述文本", nullptr, 0, -1, {}, kUnavailable},
        {1, "关于(&A)", nullptr, 0, -1, {}, kUnavailable},
    };

    // parents[n] is the menu opened last at level n, and a row of level n goes into parents[n -
    // 1]. "插入工作表(&I)" at level 2 is stored in parents[2], and the three rows of level 3 after it
    // are added there. Level 3 is the deepest that occurs.
    QMenu* parents[4] = {};
    for (size_t i = 0; i < rows.size(); ++i) {
        const MenuRow& row = rows[i];
        // Looks one row ahead: "导入" at level 1 is followed by a row of level 2 and so becomes a
        // submenu. The bounds test covers the last row, which has no successor.
        const bool opensSubmenu = i + 1 < rows.size() && rows[i + 1].level > row.level;
        QAction* item = nullptr;
        if (row.level == 0) {
            parents[0] = menuBar()->addMenu(U(row.text));
            // The action that stands for the menu in its parent. With it, the properties and flags
            // below apply to menus and plain items alike.
            item = parents[0]->menuAction();
            // A menu shows the states its commands have at the moment it opens.
            connect(parents[0], &QMenu::aboutToShow, this, &MainWindow::RefreshCommandStates);
        } else if (row.flags & kSeparator) {
            item = parents[row.level - 1]->addSeparator();
        } else if (opensSubmenu) {
            parents[row.level] = parents[row.level - 1]->addMenu(U(row.text));
            item = parents[row.level]->menuAction();
        } else {
            item = parents[row.level - 1]->addAction(U(row.text));
            if (row.shortcut) {
                item->setShortcut(QString::fromLatin1(row.shortcut) == QLatin1String("Del")
                                      ? QKeySequence(Qt::Key_Delete)
                                      : QKeySequence(QString::fromLatin1(row.shortcut)));
            }
            if (row.action) {
                // Copied for the same reason as on the toolbars: the table of rows ends with this
                // method and the handler does not.
                std::function<void()> action = row.action;
                connect(item, &QAction::triggered, this, [this, action] {
                    action();
                    AfterCommand();
                });
            }
        }
        // Menu and submenu rows have the command 0, so RefreshCommandStates does not change them.
        // The fill submenu has its own rule in ButtonUpStep.
        item->setProperty(kCommandProperty, row.command);
        if (row.flags & kHidden) item->setVisible(false);
        if (row.flags & kStartsDisabled || row.command == kUnavailable) item->setEnabled(false);
        if (row.flags & kCheckable) item->setCheckable(true);
        // Only the image number is registered here; the decorator receives the images themselves
        // in StartUp.
        if (row.image >= 0) menuDecorator_->Add(item, row.image);
    }

    const char* toolbarTexts[4] = {"常用工具", "文本格式工具", "对齐/数据库工具", "表格工具"};
    // The items are found by their exact text, including the "&" of the access key. A text that
    // matches nothing would leave a null pointer here, and the toolbar commands use these pointers
    // without a test.
    for (int i = 0; i < 4; ++i) toolbarItems_[i] = MenuItem(U(toolbarTexts[i]));
    rulerItems_[0] = MenuItem(U("水平标尺(&H)"));
    rulerItems_[1] = MenuItem(U("垂直标尺(&V)"));
    fillItem_ = MenuItem(U("填充表元(&A)"));
    // Pairs the index of a button on the third toolbar with the menu item for the same command.
    // MirrorDatabaseButtons uses the list to give the item the state of its button.
    const std::pair<int, const char*> database[] = {
        {22, "首记录(&P)"},       {23, "前一记录(&H)"},        {28, "后一记录(&P)"},
        {29, "尾记录(&N)"},       {30, "加空记录(&A)"},        {31, "保存当前记录(&S)"},
        {32, "删除当前记录(&D)"}, {34, "浏览/编辑数据(&O)..."}};
    for (const auto& [button, text] : database)
        databaseMenuItems_.emplace_back(button, MenuItem(U(text)));
}

// Returns null for a toolbar or an index out of range. The steps below call it with fixed numbers
// and use the result at once, so their numbers must match the tables in BuildToolbars.
QAction* MainWindow::Button(int toolbar, int index) const {
    if (toolbar < 0 || toolbar > 3) return nullptr;
    const QList<QAction*> actions = toolbars_[toolbar]->actions();
    return index >= 0 && index < actions.size() ? actions[index] : nullptr;
}

// Walks the menu tree depth first and returns each action before the contents of its submenu.
// Separators and the actions that stand for menus are included, so callers have to skip what they
// do not want.
QList<QAction*> MainWindow::AllMenuItems() const {
    QList<QAction*> result;
    // A std::function, because the walk has to call itself by name for each submenu.
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
        for (QAction* action : actions) {
            result << action;
            if (action->menu()) walk(action->menu()->actions());
        }
    };
    walk(menuBar()->actions());
    return result;
}

// Returns the first item in menu order whose text is equal, or null. The whole tree is collected
// anew for each call, which suits the few lookups made while the menus are built.
QAction* MainWindow::MenuItem(const QString& text) const {
    for (QAction* action : AllMenuItems())
        if (action->text() == text) return action;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Start-up.

void MainWindow::StartUp(const QStringList& arguments) {
    // Runs once. The flag also tells AfterCommand that the handles are set, and tells
    // SaveSettingsOnDestroy that there are settings worth saving: a window that was never started
    // must not overwrite the stored ones.
    if (started_) return;
    started_ = true;

    // 1. Program directory and settings path.
    std::string programDirectory = options_.programDirectory.isEmpty()
                                       ? ProgramDirectory()
                                       : options_.programDirectory.toStdString();
    // The directory ends in a slash from here on, because WriteFileAssociation joins it to the
    // program name without adding one.
    if (!programDirectory.empty() && programDirectory.back() != '/') programDirectory += '/';
    state_.programDirectory = QString::fromStdString(programDirectory);
    // The directories from the options take the place of the user's own configuration and data
    // directories when they are given.
    const ProgramFiles files(
        programDirectory,
        options_.configHome.isEmpty() ? XdgConfigHome() : options_.configHome.toStdString(),
        options_.dataHome.isEmpty() ? XdgDataHome() : options_.dataHome.toStdString());
    // Reading and writing can use different files. Both paths are kept: the settings are loaded
    // from the read path and written to the write path when the window ends.
    const ResolvedFile settings = files.Settings(kSettingsFileName);
    state_.settingsPath = QString::fromStdString(settings.writePath);
    settingsReadPath_ = QString::fromStdString(settings.readPath);
    templateFolder_ = QString::fromStdString(files.Data("模板").readPath);

    // 2. The start-up window arrives with the information windows; nothing
    //    is shown here until then.

    // 3. Drops of files and URLs.
    dropTarget_->Register(this);

    // 4. File-type association.
    WriteFileAssociation();

    // 5. The five interface handles, in this order.
    state_.worksheet = component_->GetInterface<IWorkSheete>();
    state_.page = component_->GetInterface<IPage>();
    state_.object = component_->GetInterface<IObject>();
    state_.table = component_->GetInterface<ITable>();
    state_.emend = component_->GetInterface<IEmend>();

    // 6. The shared image strip for the toolbars and the menu.
    strip_ = std::make_unique<SharedImageStrip>();
    for (QToolBar* bar : toolbars_)
        for (QAction* button : bar->actions()) {
            const int image = button->property("image").toInt();
            // A separator never got an image property, and a missing property converts to 0, which
            // is a possible image number. The validity test tells the two apart. Blank places hold
            // -1 and stay without an icon.
            if (!button->isSeparator() && image >= 0 && button->property("image").isValid())
                button->setIcon(strip_->icon(image));
        }
    menuDecorator_->SetImageStrip(*strip_);

    // 7. The three boxes and their lookup texts.
    FillBoxes();

    // 8. (The start-up window would close here.)

    // 9. Settings.
    RestoreSettings();

    // 10. Control states as after a click in the document. From now on they
    //     are read again whenever the component says its command states may
    //     have changed (a press, a typed character, a delete or cut).
    ButtonDownStep();
    // Comes after ButtonDownStep, which has just stored the kind of the selection that this step
    // passes on to the table buttons.
    ButtonUpStep();
    connect(component_, &DocumentComponent::commandStatesChanged, this,
            &MainWindow::CommandStatesStep, Qt::UniqueConnection);
    // Text copied in another program makes the paste items available.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &MainWindow::RefreshCommandStates, Qt::UniqueConnection);

    // 11. Visible. The window system places the window as it appears; the
    //     remembered rectangle takes the place it really got.
    show();
    // Showing the window may have moved or resized it, and this pass stores the rectangle it has
    // now.
    Layout();

    // 12. Documents named on the command line.
    OpenCommandLine(arguments);

    // 13. Keyboard focus to the document.
    GiveFocusToDocument();

    // Copies left by a window that did not close are offered; from now on
    // this window keeps one of its own while its document is modified.
    recovery_ = std::make_unique<RecoveryStore>(RecoveryStore::FolderFor(options_.stateHome));
    // The documents from the command line are open by now, so accepting a recovery copy first asks
    // about changes in whatever is open. The timer starts only after this, when the questions
    // about the old copies are settled.
    OfferRecovery();
    StartAutoSave();
    // A recovered document can have changed which commands are possible, so the states are read
    // once more at the end.
    RefreshCommandStates();
}

// ---------------------------------------------------------------------------
// Recovery copies.

void MainWindow::StartAutoSave() {
    // Reads the interval and starts or stops the timer to suit. The timer object is created on the
    // first call only, so another call changes the interval without connecting AutoSaveNow twice.
    IniFile ini;
    ini.Load(settingsReadPath_.toStdString());
    const GbkString text = ini.ReadString(Gbk(kSettingsSection), Gbk(kAutoSaveKey), GbkString());
    // Read as text first, so that a missing entry can be told from a zero: missing gives 10
    // minutes, "0" gives 0 and "30" gives 30.
    const int minutes = text.empty() ? kDefaultAutoSaveMinutes : ParseLeadingInt(text.bytes());
    // -5 becomes 0 and so switches the copies off; 2000 becomes 1440.
    autoSaveMinutes_ = std::clamp(minutes, 0, kLongestAutoSaveMinutes);
    if (!autoSaveTimer_) {
        autoSaveTimer_ = new QTimer(this);
        autoSaveTimer_->setObjectName(QStringLiteral("AutoSaveTimer"));
        connect(autoSaveTimer_, &QTimer::timeout, this, &MainWindow::AutoSaveNow);
    }
    // Stopped in any case, so that an interval of 0 also ends a timer that was running.
    autoSaveTimer_->stop();
    if (autoSaveMinutes_ > 0) autoSaveTimer_->start(autoSaveMinutes_ * 60 * 1000);
}

QString MainWindow::RecoveryFilePath() const {
    // Empty until StartUp has created the store.
    return recovery_ ? recovery_->CopyPath() : QString();
}

void MainWindow::AutoSaveNow() {
    // The store is created late in StartUp, and once the settings have been saved for the end of
    // the window no further copy may be started.
    if (!recovery_ || destroyed_) return;
    // An unmodified document needs no copy, and an older one would only offer outdated text at the
    // next start.
    if (!IsDocumentModified()) {
        recovery_->Remove();
        return;
    }
    // A modal dialog may be in the middle of changing the document; the copy
    // waits until it is closed.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        // One retry at a time. A dialog can stay open through several ticks of the timer, and
        // without the flag each tick would add a chain of retries of its own.
        if (!autoSaveRetryPending_) {
            autoSaveRetryPending_ = true;
            // With the window as its context, the pending call is dropped if the window is
            // destroyed first. Otherwise all the checks are made again, and a dialog that is still
            // open leads to another wait.
            QTimer::singleShot(kAutoSaveRetryMs, this, [this] {
                autoSaveRetryPending_ = false;
                AutoSaveNow();
            });
        }
        return;
    }
    // A copy: the document keeps its own path and its modified flag.
    const QString described = !recoveredPath_.isEmpty() && state_.documentPath.isEmpty()
                                  ? recoveredOriginal_
                                  : state_.documentPath;
    // The store chooses the path and the callback writes to it. The description is normally the
    // document's path. For a recovered document without a name of its own it is the path of the
    // original, so a second recovery can still say which file the text came from.
    recovery_->Write([this](const QString& path) { return component_->SaveDocumentCopy(path); },
                     described);
}

void MainWindow::DropRecoveryCopy() {
    // Besides removing the copy this forgets the recovered path, and with it the reason why
    // IsDocumentModified reports an unedited recovered document as changed. Call it only when the
    // document has been saved or its changes given up.
    if (recovery_) recovery_->Remove();
    recoveredPath_.clear();
    recoveredOriginal_.clear();
}

void MainWindow::DropRecoveryIfUnmodified() {
    // A recovered document that was never saved counts as modified and keeps its copy. Once
    // another document is open or the text has been saved, the copy has no further use.
    if (recovery_ && !IsDocumentModified() && recovery_->HasCopy()) DropRecoveryCopy();
}

void MainWindow::OfferRecovery() {
    // Goes through the copies one by one. No moves a copy to the trash and goes on to the next;
    // Yes opens it in this window after the question about the present document.
    std::vector<RecoveryStore::Leftover> leftovers = recovery_->TakeLeftovers();
    for (RecoveryStore::Leftover& leftover : leftovers) {
        const QString document = leftover.documentPath.isEmpty()
                                     ? U(kUntitledDocument)
                                     : QStringLiteral("文档“%1”").arg(leftover.documentPath);
        // Both texts are filled in by a single call. With two calls in a row, a "%2" inside a file
        // path would be taken for the second place holder.
        const QString question =
            U(kRecoveryQuestion)
                .arg(document, leftover.written.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        if (Ask(question, U(kPromptCaption), MsgIcon::Question, MsgButtons::YesNo) !=
            MsgAnswer::Yes) {
            RecoveryStore::Discard(leftover, options_.dataHome);
            continue;
        }
        // An earlier recovered copy is the document now: it is asked about
        // like any other change. Cancel keeps the remaining copies for the
        // next start.
        if (!ModifiedPrompt()) break;
        // The result is not needed: a copy that cannot be opened does not keep the remaining ones
        // from being offered.
        RecoverFrom(leftover);
    }
}

// Opens one left-over copy as an unnamed document. Returns false when the store cannot take the
// copy over or the component cannot open it. In the first case nothing in the window has changed
// yet.
bool MainWindow::RecoverFrom(RecoveryStore::Leftover& leftover) {
    // Copied before the leftover is handed to the store, because the original path is needed again
    // after the document is open.
    const QString original = leftover.documentPath;
    const QString path = recovery_->Adopt(leftover);
    if (path.isEmpty()) return false;
    // The companion database belongs to the document that is about to be replaced, so it is closed
    // before the recovered one is opened.
    if (state_.database.open) CloseCompanionDatabase();
    state_.database.boundFields.clear();
    if (!component_->OpenDocument(path)) {
        // The component said why; a copy that does not open is not offered
        // again, but it is not destroyed either.
        recovery_->DiscardOwn(options_.dataHome);
        return false;
    }
    // A new document that has never been saved: the user's own file is not
    // touched until the user saves under a name of their choice.
    recoveredPath_ = path;
    // From here on IsDocumentModified is true even without an edit, for as long as the component
    // reports the recovered path. Together with the empty document path this makes Save ask for a
    // name.
    recoveredOriginal_ = original;
    state_.documentPath.clear();
    fileDialog_.setFileName(QString());
    // The name field stays empty, but the dialog starts in the folder of the original, where the
    // user most likely wants to save.
    if (IsLocalFile(original)) fileDialog_.setStartDirectory(QFileInfo(original).absolutePath());
    setWindowTitle(kCaptionAfterNew);
    recordNumberBox_->clear();
    ZoomSync();
    CommandStatesStep();
    return true;
}

void MainWindow::WriteFileAssociation() {
    const std::string registryRoot = options_.registryRoot.toStdString();
    // A registry root from the options keeps the per-user and the machine-wide part below that one
    // directory. Without it the store of the current user is used.
    RegistryStore store = registryRoot.empty()
                              ? RegistryStore::ForCurrentUser()
                              : RegistryStore(registryRoot, JoinPath(registryRoot, "machine"));
    const std::string program = options_.programPath.isEmpty()
                                    ? ProgramFileName()
                                    : QFileInfo(options_.programPath).fileName().toStdString();
    const std::string fullPath = state_.programDirectory.toStdString() + program;
    // Qualified with the namespace, because this member has the same name and would hide the free
    // function.
    corvane::WriteFileAssociation(
        store, program, fullPath,
        options_.dataHome.isEmpty() ? XdgDataHome() : options_.dataHome.toStdString(),
        options_.configHome.toStdString());
    // The check reads the open command back rather than relying on the write. An empty result
    // means that the association did not arrive, and the user is told.
    if (ReadBackOpenCommand(store, program).empty())
        Ask(U(kAssociationText), U(kAssociationCaption), MsgIcon::Warning);
}

void MainWindow::FillBoxes() {
    // Font names: through the sorting box, so the index holds them in order and
    // a name that begins a longer one is found first.
    fontNameBox_->setMaxVisibleItems(400 / std::max(1, fontNameBox_->fontMetrics().height() + 4));
    fontNameSorter_->clear();
    for (const QString& face : component_->GetFontNames()) {
        int at = 0;
        while (at < fontNameSorter_->count()) {
            const QString other = fontNameSorter_->itemText(at);
            // Case is ignored first and decides only between names that are otherwise equal.
            // "Arial" is placed before "Arial Black", so a search for "|Arial" meets the entry of
            // the short name first, as LookupIndex needs.
            const int order = QString::compare(face, other, Qt::CaseInsensitive);
            if (order < 0 || (order == 0 && QString::compare(face, other) < 0)) break;
            ++at;
        }
        fontNameSorter_->insertItem(at, face);
    }
    fontNameBox_->clear();
    state_.FontNameIndex.clear();
    for (int i = 0; i < fontNameSorter_->count(); ++i) {
        const QString face = fontNameSorter_->itemText(i);
        fontNameBox_->addItem(face);
        // The number is the position the name has just been given in the visible box. Both are
        // filled in the same loop, so the lookup text always describes the box as it is.
        state_.FontNameIndex += IndexEntry(face, i);
    }

    fontSizeBox_->clear();
    state_.FontSizeIndex.clear();
    int i = 0;
    for (const BoxItem& item : FontSizeItems()) {
        fontSizeBox_->addItem(item.text, item.number);
        // The key is the point size, not the name. When a size occurs twice the first entry wins:
        // 7 belongs to "小六号" at position 13 and to the plain "7" at position 17, and a search for
        // 7 finds "|713  " and returns 13.
        state_.FontSizeIndex += IndexEntry(QString::number(item.number), i++);
    }

    zoomBox_->clear();
    state_.ZoomIndex.clear();
    i = 0;
    for (const BoxItem& item : ZoomItems()) {
        zoomBox_->addItem(item.text, item.number);
        // Here the key keeps its percent sign, which marks where it ends: "|10%" does not match
        // the entry for 100%.
        state_.ZoomIndex += IndexEntry(item.text, i++);
    }
    // Position 3 is 100%, after 400%, 300% and 200%.
    zoomBox_->setCurrentIndex(3);
}

void MainWindow::RestoreSettings() {
    IniFile ini;
    const bool exists = ini.Load(settingsReadPath_.toStdString()) == IniFile::LoadResult::Loaded;
    const GbkString section = Gbk(kSettingsSection);
    auto readText = [&](const char* key) { return ini.ReadString(section, Gbk(key), GbkString()); };
    auto readInt = [&](const char* key) { return ParseLeadingInt(readText(key).bytes()); };

    // A file can exist without ever having been written by a closing window, for instance with
    // nothing but an address in it. The first flag stands for the whole group: if it is missing,
    // none of the stored numbers are used.
    if (!exists || readText(kFlagKeys[0]).empty()) {
        ApplyDefaults();
        return;
    }
    for (int k = 0; k < 4; ++k) state_.toolbarFlags[k] = readInt(kFlagKeys[k]);
    for (int k = 0; k < 2; ++k) state_.rulerFlags[k] = readInt(kFlagKeys[4 + k]);

    // Only the low byte counts; 2 means minimised and 3 maximised, the numbers
    // SaveSettingsOnDestroy uses.
    const int windowState = readInt(kStateKey) & 0xFF;
    // The positions and sizes are cut to 16 bits with a sign, so a left edge stored as 65486 is
    // read as -50.
    const int left = static_cast<std::int16_t>(readInt(kLeftKey));
    const int top = static_cast<std::int16_t>(readInt(kTopKey));
    const int width = static_cast<std::int16_t>(readInt(kWidthKey));
    const int height = static_cast<std::int16_t>(readInt(kHeightKey));
    if (windowState == 2)
        setWindowState(Qt::WindowMinimized);
    else if (windowState == 3)
        setWindowState(Qt::WindowMaximized);
    else
        setWindowState(Qt::WindowNoState);
    move(left, top);
    // At least 1 is passed on here. The test for missing numbers further down uses the values as
    // they were read, so a stored 0 is still noticed.
    resize(std::max(width, 1), std::max(height, 1));
    // A hidden window gets its size-change event only when shown; lay out now
    // so the remembered rectangle holds the result of the move.
    Layout();

    // A window without width or height (the numbers missing or zero) falls
    // back to the defaults, as an empty remembered rectangle does.
    if (width == 0 || height == 0 || state_.rememberedRect.width == 0 ||
        state_.rememberedRect.height == 0) {
        ApplyDefaults();
        return;
    }
    // Only the value 1 shows a toolbar; any other number hides it.
    for (int k = 0; k < 4; ++k) SetToolbarShown(k, state_.toolbarFlags[k] == 1);
    for (int k = 0; k < 2; ++k) {
        rulerItems_[k]->setChecked(state_.rulerFlags[k] == 1);
        // Setting the tick in code does not run the menu handler, so the component has to be told
        // separately.
        component_->SetControlProperty(k == 0 ? PropHorizontalRuler : PropVerticalRuler,
                                       state_.rulerFlags[k]);
    }
    // Hidden toolbars have given up their height by now, and the second pass moves the rest of the
    // window up.
    Layout();
}

void MainWindow::ApplyDefaults() {
    // Only the ticks and flags are set. RestoreSettings calls this before it has hidden anything,
    // so the toolbars still have the full height they were built with.
    for (QAction* item : toolbarItems_) item->setChecked(true);
    for (QAction* item : rulerItems_) item->setChecked(true);
    Layout();
    state_.toolbarFlags = {1, 1, 1, 1};
    state_.rulerFlags = {1, 1};
}

// Shows or hides one toolbar together with the boxes lying over it, and sets the menu tick to
// match. The caller has to run Layout afterwards, because nothing is moved here.
void MainWindow::SetToolbarShown(int number, bool shown) {
    toolbarItems_[number]->setChecked(shown);
    QToolBar* bar = toolbars_[number];
    // Hiding alone is not enough: Layout adds up the heights of all four bars, so a hidden one
    // must have the height 0 or it would leave a gap.
    bar->setFixedHeight(shown ? kToolbarHeight : 0);
    bar->setVisible(shown);
    // The boxes are children of the panel and would stay visible when their toolbar is hidden, so
    // they are treated the same way one by one.
    auto setBoxHeight = [shown](QWidget* box, int height) {
        box->setFixedHeight(shown ? height : 0);
        box->setVisible(shown);
    };
    switch (number) {
        case 0:
            setBoxHeight(zoomBox_, kBoxHeight);
            break;
        case 1:
            setBoxHeight(fontNameBox_, kBoxHeight);
            setBoxHeight(fontSizeBox_, kBoxHeight);
            break;
        case 2:
            setBoxHeight(recordNumberBox_, kRecordBoxHeight);
            break;
        default:
            break;
    }
}

void MainWindow::OpenCommandLine(const QStringList& arguments) {
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument.startsWith(QLatin1String("--"))) {
            // Skips the value as well: "--password x a.doc" opens only a.doc. If the option is the
            // last argument, the loop simply ends.
            if (OptionTakesValue(argument)) ++i;
            continue;
        }
        if (argument.isEmpty()) continue;
        // The window holds one document, so with several paths each one that opens takes the place
        // of the one before.
        OpenDocumentPath(argument);
    }
}

// ---------------------------------------------------------------------------
// Layout, close and destroy.

void MainWindow::Layout() {
    // The resize calls at the end can send a resize event for the client area, which leads back
    // here through eventFilter. The flag stops that inner call.
    if (inLayout_) return;
    inLayout_ = true;
    const int clientWidth = client_->width();
    const int clientHeight = client_->height();
    int heights[4];
    for (int k = 0; k < 4; ++k) heights[k] = toolbars_[k]->height();

    const int panelTop = -5;
    // With all four toolbars shown this is 4 * 24 + 5 = 101. The component then starts at -5 + 101
    // + 2 = 98 and is 100 pixels lower than the client area, which leaves 2 pixels free at the
    // bottom. Each hidden toolbar gives it 24 pixels more.
    const int panelHeight = heights[0] + heights[1] + heights[2] + heights[3] + 5;
    panel_->setGeometry(2, panelTop, clientWidth - 4, panelHeight);
    const int barWidth = panel_->width() - 2;
    // The panel starts 5 pixels above the client area, so a bar at 5 inside the panel lies exactly
    // at the upper edge of the window's contents.
    const int standardTop = 5;
    toolbars_[0]->setGeometry(1, standardTop, barWidth, heights[0]);
    toolbars_[1]->setGeometry(1, standardTop + heights[0], barWidth, heights[1]);
    toolbars_[2]->setGeometry(1, standardTop + heights[0] + heights[1], barWidth, heights[2]);
    toolbars_[3]->setGeometry(1, standardTop + heights[0] + heights[1] + heights[2], barWidth,
                              heights[3]);

    zoomBox_->move(410, toolbars_[0]->y() + 3);
    fontNameBox_->move(1, toolbars_[1]->y() + 3);
    // Placed from the actual width of the font name box, so that one has to be moved first.
    fontSizeBox_->move(fontNameBox_->x() + fontNameBox_->width() + 2, toolbars_[1]->y() + 3);
    recordNumberBox_->move(465, toolbars_[2]->y() + 4);

    component_->setGeometry(2, panelTop + panelHeight + 2, clientWidth - 4,
                            std::max(0, clientHeight - panelTop - panelHeight - 4));

    // 687 by 228 is the smallest window.
    if (width() < kMinimumWidth) resize(kMinimumWidth, height());
    if (height() < kMinimumHeight) resize(width(), kMinimumHeight);

    // Taken last, after the minimum size has been applied. RestoreSettings checks this rectangle
    // to see whether the stored size led to a usable window.
    state_.rememberedRect = {x(), y(), width(), height()};
    inLayout_ = false;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed. It is passed on to the base class, and the client area still
    // handles it itself.
    if (watched == client_ && event->type() == QEvent::Resize) Layout();
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::IsDocumentModified() const {
    if (component_->IsModified()) return true;
    // A recovered document has no file of its own yet. It counts as changed even if it was not
    // edited, until it is saved or another document takes its place.
    return !recoveredPath_.isEmpty() && component_->DocumentPath() == recoveredPath_;
}

// Asks what to do with unsaved changes and returns whether the caller may go on. Without changes
// it returns true and asks nothing. No also returns true and leaves the document as it is, so the
// caller is the one that discards it; Cancel returns false.
bool MainWindow::ModifiedPrompt() {
    if (!IsDocumentModified()) return true;
    switch (
        Ask(U(kModifiedText), U(kPromptCaption), MsgIcon::Information, MsgButtons::YesNoCancel)) {
        case MsgAnswer::Yes:
            SaveCommand();
            // A save that failed or was cancelled leaves the changes unsaved:
            // going on would throw them away, so the asking command stops.
            return !IsDocumentModified();
        case MsgAnswer::No:
            state_.MayCloseAnswer = 1;
            return true;
        default:
            state_.MayCloseAnswer = 0;
            return false;
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (IsDocumentModified() && !ModifiedPrompt()) {
        // Ignoring the event keeps the window open. This is how Cancel takes effect for the Exit
        // command and for Save and end as well, since both just call close.
        event->ignore();
        return;
    }
    // Closed on purpose: saved, or the changes given up. Nothing to recover.
    DropRecoveryCopy();
    event->accept();
}

void MainWindow::SaveSettingsOnDestroy() {
    // Runs at most once. Setting destroyed_ also stops AfterCommand and AutoSaveNow from working
    // on a window that is going away.
    if (destroyed_ || !started_) return;
    destroyed_ = true;
    for (int k = 0; k < 4; ++k)
        state_.toolbarFlags[k] = toolbars_[k]->height() >= kToolbarHeight ? 1 : 0;
    // Read from the component, not from the state: ToggleRuler changes only the component and
    // leaves the flags here as they were.
    state_.rulerFlags[0] = component_->GetControlProperty(PropHorizontalRuler) != 0 ? 1 : 0;
    state_.rulerFlags[1] = component_->GetControlProperty(PropVerticalRuler) != 0 ? 1 : 0;

    const Qt::WindowStates states = windowState();
    // Minimised is tested first, so a window that is minimised and maximised at once counts as
    // minimised.
    const int windowStateNumber =
        states & Qt::WindowMinimized ? 2 : (states & Qt::WindowMaximized ? 3 : 0);
    QScreen* display = screen() ? screen() : QGuiApplication::primaryScreen();
    // Without a screen the size is 0 by 0. The limits below then become negative and cannot be
    // met, so nothing is written.
    const QSize screenSize = display ? display->geometry().size() : QSize(0, 0);
    const int left = x(), top = y(), w = width(), h = height();
    // A window that is minimised, larger than the screen or placed too far out would be hard to
    // find at the next start. On a screen of 1920 by 1080 the left edge may be at most 1750 and
    // the top edge at most 1000. If the test fails, the file keeps its previous contents, flags
    // included.
    const bool onScreen = windowStateNumber != 2 && left <= screenSize.width() - 170 &&
                          top <= screenSize.height() - 80 && left >= 0 && top >= 0 &&
                          w <= screenSize.width() && h <= screenSize.height();
    if (onScreen) {
        IniFile ini;
        // The existing settings are loaded first, so entries this method does not write, such as
        // the web addresses and the copy interval, are carried over. Only then is the path changed
        // to the one for writing.
        ini.Load(settingsReadPath_.toStdString());
        ini.SetPath(state_.settingsPath.toStdString());
        const GbkString section = Gbk(kSettingsSection);
        auto write = [&](const char* key, int value) {
            ini.WriteString(section, Gbk(key), GbkString(std::to_string(value)));
        };
        for (int k = 0; k < 4; ++k) write(kFlagKeys[k], state_.toolbarFlags[k]);
        for (int k = 0; k < 2; ++k) write(kFlagKeys[4 + k], state_.rulerFlags[k]);
        write(kLeftKey, left);
        write(kTopKey, top);
        write(kWidthKey, w);
        write(kHeightKey, h);
        write(kStateKey, windowStateNumber);
        // The write path may lie in a folder that does not exist yet, so it is created before the
        // file is saved.
        MakeDirectories(ParentDirectory(state_.settingsPath.toStdString()));
        static_cast<void>(ini.Save());  // a settings file that cannot be written keeps the old one
    }
    if (state_.database.open) CloseCompanionDatabase();
}

// ---------------------------------------------------------------------------
// File commands.

MsgAnswer MainWindow::Ask(const QString& text, const QString& caption, MsgIcon icon,
                          MsgButtons buttons) {
    // The one way to the user for the questions and warnings of this class. Both texts are
    // converted here, so callers can pass ordinary Qt strings.
    return prompter_->Ask(Message{G(text), G(caption), icon, buttons});
}

// Warns and then forgets the path in the state, the dialog and the caption. The next Save will
// therefore ask for a name instead of trying the same path again.
void MainWindow::ShowOpenSaveFailure() {
    Ask(U(kAccessFailedText), U(kPromptCaption), MsgIcon::Warning);
    setWindowTitle(kCaptionWithPath);
    state_.documentPath.clear();
    fileDialog_.setFileName(QString());
}

// The common end of all ways to open a document by path. It does not ask about unsaved changes;
// that is up to the caller. It returns false after the failure message has been shown.
bool MainWindow::OpenDocumentPath(const QString& path) {
    if (!component_->OpenDocument(path)) {
        ShowOpenSaveFailure();
        return false;
    }
    state_.documentPath = path;
    fileDialog_.setFileName(path);
    setWindowTitle(kCaptionWithPath + path);
    // The database of the previous document is closed before BindCompanionDatabase looks after the
    // new one, which it does with the new path already in the state.
    if (state_.database.open) CloseCompanionDatabase();
    recordNumberBox_->clear();
    ZoomSync();
    BindCompanionDatabase();
    RefreshCommandStates();
    // The copy on disk still belongs to the document that was just replaced.
    DropRecoveryIfUnmodified();
    return true;
}

void MainWindow::NewDocument() {
    if (!ModifiedPrompt()) return;
    // Done while the old path is still known, since the path is cleared on the next line.
    if (!state_.documentPath.isEmpty()) CloseCompanionDatabase();
    state_.documentPath.clear();
    fileDialog_.setFileName(QString());
    // The question above stands for the component's own: the user is asked once.
    component_->NewBlankDocument(false);
    // A blank document has no records to move through, so the record buttons go grey and the zoom
    // box returns to 100%.
    DatabaseControlsOff();
    setWindowTitle(kCaptionAfterNew);
}

void MainWindow::OpenDocumentCommand() {
    if (!ModifiedPrompt()) return;
    if (!state_.documentPath.isEmpty()) {
        CloseCompanionDatabase();
        state_.documentPath.clear();
    }
    state_.database.boundFields.clear();
    // The same dialog object serves for opening, saving and choosing a picture, so its mode has to
    // be set before it runs.
    fileDialog_.setMode(FileDialog::OpenMode);
    fileDialog_.setTitle(QStringLiteral("打开"));
    if (fileDialog_.Run()) OpenDocumentPath(fileDialog_.fileName());
}

// Returns true when the document is saved or had nothing to save, and false when the dialog was
// cancelled or the write failed. A document that already has a local path is written there without
// a dialog.
bool MainWindow::SaveCommand() {
    fileDialog_.setMode(FileDialog::SaveMode);
    fileDialog_.setTitle(QStringLiteral("保存"));
    if (!IsDocumentModified()) return true;
    QString path = state_.documentPath;
    // A document opened from a web or FTP address has no file to write back
    // to: it is saved like a new one, under a name chosen here.
    if (ClassifyAddress(path.toStdString()) != AddressKind::kLocal) path.clear();
    if (path.isEmpty()) {
        if (!fileDialog_.Run()) return false;
        path = fileDialog_.fileName();
    }
    // Path, caption and recovery data change only after the write has succeeded. On failure the
    // recovery copy stays, as it may be the only copy of the changes on disk.
    if (!component_->SaveDocument(path)) {
        ShowOpenSaveFailure();
        return false;
    }
    state_.documentPath = path;
    fileDialog_.setFileName(path);
    setWindowTitle(kCaptionWithPath + path);
    // Also ends the special state of a recovered document, which now has a file of its own.
    DropRecoveryCopy();
    return true;
}

void MainWindow::SaveAsCommand() {
    fileDialog_.setMode(FileDialog::SaveMode);
    fileDialog_.setTitle(QStringLiteral("另存为"));
    // Kept before the dialog runs. It is needed to restore the dialog's name after a failed write
    // and to find the companion database of the old file.
    const QString oldPath = state_.documentPath;
    if (!fileDialog_.Run()) return;
    const QString chosen = fileDialog_.fileName();
    // Taking on the new name when nothing was written there would point the
    // caption, the next Save and the companion database at a file that does
    // not hold the document: a failed copy warns and keeps the old name.
    if (!component_->SaveDocumentCopy(chosen)) {
        Ask(U(kAccessFailedText), U(kPromptCaption), MsgIcon::Warning);
        fileDialog_.setFileName(oldPath);
        return;
    }
    if (IsLocalFile(oldPath)) state_.database.path = CompanionDatabase::PathBeside(oldPath);
    // Has to come before the state takes the new path, and only after the document itself has been
    // written.
    CopyCompanionDatabaseOnSaveAs(oldPath, chosen);
    state_.documentPath = chosen;
    setWindowTitle(kCaptionWithPath + chosen);
}

void MainWindow::CopyCompanionDatabaseOnSaveAs(const QString& oldPath, const QString& newPath) {
    // Only a document kept in a file has a database beside it.
    if (!IsLocalFile(oldPath)) return;
    const QString from = CompanionDatabase::PathBeside(oldPath);
    const QString to = CompanionDatabase::PathBeside(newPath);
    if (to != from && QFileInfo::exists(to)) {
        // An open database file is closed before it is moved. The whole block is skipped when both
        // names lead to the same database, which would otherwise end up in the trash although the
        // document still needs it.
        database_->CloseFile(to);
        // Into the trash, not deleted: the user can still get it back.
        static_cast<void>(MoveToTrash(to.toStdString(), options_.dataHome.toStdString()));
    }
    if (to != from) database_->CopyTo(from, to);
}

void MainWindow::DatabaseControlsOff() {
    for (int button : {22, 23, 28, 29, 30, 31, 32, 34}) Button(2, button)->setEnabled(false);
    // Follows the loop, because the menu items take their state from the buttons.
    MirrorDatabaseButtons();
    recordNumberBox_->setEnabled(false);
    // 100%; the component's own zoom is not touched.
    zoomBox_->setCurrentIndex(3);
}

void MainWindow::ShowFtpSaveWindow() {
    FtpSaveWindow window(
        [this](const QString& server, const QString& user, const QString& password,
               const QString& remoteName) {
            // The component reports success and failure itself.
            component_->SaveToFtp(server, user, password, remoteName);
        },
        this);
    // The dialog blocks until it is closed, so the local object and the callback that refers to
    // this window stay valid throughout.
    window.exec();
}

void MainWindow::ShowPageImageWindow() {
    // The window shares this one's prompter and file chooser, so replacements given in the options
    // apply there too.
    PageImageWindow window(state_.page, prompter_, options_.chooseFile, this);
    window.exec();
}

void MainWindow::SaveAndEnd() {
    SaveCommand();
    // Ending goes through the close check, so a save that did not happen is
    // asked about instead of being lost.
    close();
}

void MainWindow::ExitCommand() {
    // Exit closes the window through the close check rather than ending the
    // process at once: ending at once would throw away unsaved changes
    // without a word. Cancel in the question keeps the window.
    close();
}

void MainWindow::OpenUrlCommand() {
    if (!ModifiedPrompt()) return;
    QInputDialog box(this);
    box.setObjectName(QStringLiteral("OpenUrlBox"));
    box.setWindowTitle(QStringLiteral("打开URL"));
    box.setLabelText(QStringLiteral("请输入全球广域网地址(URL)或指定您要打开的本地文件"));
    box.setInputMode(QInputDialog::TextInput);
    // The text on the clipboard is offered as the start value, so an address that was just copied
    // needs only a confirmation.
    box.setTextValue(QGuiApplication::clipboard()->text());
    if (box.exec() == QDialog::Accepted) OpenDocumentPath(box.textValue());
}

void MainWindow::OpenTemplateFolder() {
    OpenWithSystem(templateFolder_);
}

// The answer to the warning is not looked at. The message only informs the user, and the action
// follows in any case.
void MainWindow::PasswordWarningThen(const std::function<void()>& then) {
    Ask(U(kPasswordWarning), U(kCautionCaption), MsgIcon::Warning);
    then();
}

void MainWindow::LockAbsolutely() {
    // As with the password warning, locking goes ahead once the message is closed.
    Ask(U(kAbsoluteLockWarning), U(kCautionCaption), MsgIcon::Warning);
    state_.object.LockSelectedAbsolutely();
}

void MainWindow::OpenWebAddress(const QString& key, const QString& fallback) {
    // Read from the file for every click, so an address changed in the settings is used without
    // restarting the program.
    const GbkString address = GetPrivateProfileString(Gbk(kSettingsSection), G(key), G(fallback),
                                                      settingsReadPath_.toStdString());
    OpenWithSystem(QString::fromStdString(address.ToUtf8()));
}

bool MainWindow::OpenWithSystem(const QString& target) {
    if (options_.openWithSystem) return options_.openWithSystem(target);
    // The namespace is needed because the member of the same name would otherwise call itself.
    return corvane::OpenWithSystem(target.toStdString());
}

void MainWindow::FilesDropped(const QStringList& paths) {
    // An empty list is tested first, so that a drop without files does not raise the question
    // about unsaved changes.
    if (paths.isEmpty() || !ModifiedPrompt()) return;
    if (!state_.documentPath.isEmpty()) {
        CloseCompanionDatabase();
        state_.documentPath.clear();
    }
    state_.database.boundFields.clear();
    OpenDocumentPath(paths.first());
    // The window holds a single document, so only the first file is opened here and the others are
    // passed to the system's default program.
    for (int i = 1; i < paths.size(); ++i) OpenWithSystem(paths[i]);
}

void MainWindow::UrlDropped(const QString& url) {
    // The component asks about its own changes; a recovered copy that was
    // never saved is known only here, and would be lost without a word.
    if (!component_->IsModified() && IsDocumentModified() && !ModifiedPrompt()) return;
    OpenDocumentPath(url);
}

// ---------------------------------------------------------------------------
// Routing steps.

void MainWindow::ZoomSync() {
    const int zoom = component_->GetZoom();
    const QString key = QString::number(zoom) + u'%';
    // At 75 percent the key is "75%", the entry is "|75%4  " and the box goes to position 4. For
    // 100 the search is skipped and -1 leads to position 3, which is also used when a zoom has no
    // entry.
    const int index = zoom == 100 ? -1 : LookupIndex(state_.ZoomIndex, key);
    zoomBox_->setCurrentIndex(index >= 0 && index < zoomBox_->count() ? index : 3);
}

// Reads the format at the cursor from the component into the state and shows it in the boxes and
// buttons. It only displays: setting an index or a check mark in code runs none of the command
// handlers. ButtonUpStep uses the selection kind stored here.
void MainWindow::ButtonDownStep() {
    state_.selectedKind = state_.object.GetSelectedKind();
    state_.currentFont = component_->GetTextFont();
    // A face or size without an entry leaves its box empty rather than
    // showing a choice that is not the text's.
    const int face = LookupIndex(state_.FontNameIndex, state_.currentFont.faceName);
    // -1 for "not found" passes the comparison and empties the box; a number past the end is
    // turned into -1.
    fontNameBox_->setCurrentIndex(face < fontNameBox_->count() ? face : -1);
    const int size = LookupIndex(state_.FontSizeIndex, QString::number(state_.currentFont.size));
    // The comparison matters because a short size can match the beginning of a longer one. Size 1
    // meets "|185  ", the entry for 18 at position 5, and yields 85. The box has 33 items, so it
    // is left empty.
    fontSizeBox_->setCurrentIndex(size < fontSizeBox_->count() ? size : -1);

    Button(1, 9)->setChecked(state_.currentFont.bold);
    Button(1, 10)->setChecked(state_.currentFont.italic);
    Button(1, 11)->setChecked(state_.currentFont.underline);
    Button(1, 12)->setChecked(component_->GetShading());
    Button(1, 21)->setChecked(component_->GetFirstLineIndent());
    const int alignment = component_->GetParagraphAlignment();
    // The sum needs the alignment values to count up from 0 in the order of the buttons. A value
    // outside the range leaves the group as it is.
    if (alignment >= ParaLeft && alignment <= ParaFullJustify)
        Button(1, 15 + alignment)->setChecked(true);
}

void MainWindow::AlignmentButtonStates() {
    const IObject& obj = state_.object;
    const bool edges = obj.CanAlignEdges();
    // Buttons 0 to 3 align the four sides and 11 to 13 make sizes equal; they share one condition.
    // These rows have no command number, so the condition asked here decides alone whether they
    // are enabled.
    for (int i : {0, 1, 2, 3, 11, 12, 13}) SetEnabledByStep(Button(2, i), edges);
    const bool centre = obj.CanCentre();
    for (int i : {5, 6}) SetEnabledByStep(Button(2, i), centre);
    const bool space = obj.CanSpaceEvenly();
    for (int i : {8, 9}) SetEnabledByStep(Button(2, i), space);
    const bool raise = obj.CanRaise();
    // Bringing to the top and raising by one share a condition, while the two downward buttons, 16
    // and 18, are asked about separately below.
    for (int i : {15, 17}) SetEnabledByStep(Button(2, i), raise);
    SetEnabledByStep(Button(2, 16), obj.CanSendToBottom());
    SetEnabledByStep(Button(2, 18), obj.CanLowerOne());
}

// The kind is a parameter, so that a click on the table toolbar can pass 2 without waiting for the
// selection to be read again.
void MainWindow::TableButtonStates(int selectedKind) {
    const ITable& table = state_.table;
    // Kind 2 is the value that enables the table tools. The cell alignment buttons 18 to 20 are
    // marked unavailable in their rows and stay grey even then.
    for (int i : {0, 1, 18, 19, 20, 25, 26}) SetEnabledByStep(Button(3, i), selectedKind == 2);
    SetEnabledByStep(Button(3, 5), table.CanSplitHorizontally());
    SetEnabledByStep(Button(3, 7), table.CanSplitVertically());
    SetEnabledByStep(Button(3, 6), table.CanMergeHorizontally());
    SetEnabledByStep(Button(3, 8), table.CanMergeVertically());
    const bool equalize = table.CanEqualize();
    for (int i : {22, 23}) SetEnabledByStep(Button(3, i), equalize);
    SetEnabledByStep(Button(3, 12), table.CanDeleteRow());
    SetEnabledByStep(Button(3, 16), table.CanDeleteColumn());
    const bool insert = table.CanInsertOrSplit();
    // Splitting a cell, button 3, depends on the same condition as inserting rows and columns.
    for (int i : {10, 11, 14, 15, 3}) SetEnabledByStep(Button(3, i), insert);
    SetEnabledByStep(Button(3, 2), table.CanMergeCells());
}

void MainWindow::ButtonUpStep() {
    AlignmentButtonStates();
    // Uses the kind that the last ButtonDownStep stored, so this step gives current results only
    // after that one.
    TableButtonStates(state_.selectedKind);
    fillItem_->setEnabled(state_.table.CanFill());
}

// Tells whether the program and the component permit an item at all: never for kUnavailable,
// always for the shell's own operations, and otherwise as the component says at this moment.
bool MainWindow::Available(const QAction* item) const {
    const int command = item->property(kCommandProperty).toInt();
    if (command == kUnavailable) return false;
    return command == 0 || component_->IsCommandEnabled(command);
}

void MainWindow::SetEnabledByStep(QAction* item, bool condition) {
    // The condition of a step can only narrow the choice; it cannot enable an item the component
    // currently refuses.
    item->setEnabled(condition && Available(item));
}

void MainWindow::RefreshCommandStates() {
    // A signal that arrives while the states are being set could call this again; the flag keeps
    // the passes from nesting.
    if (refreshingStates_) return;
    refreshingStates_ = true;
    // The alignment and table toolbars follow their steps, which ask the
    // same states; every other item with a command follows the component.
    QList<QAction*> items = AllMenuItems();
    items << toolbars_[0]->actions() << toolbars_[1]->actions();
    for (QAction* item : items) {
        // The fill submenu follows CanFill in ButtonUpStep and would be overwritten here.
        if (item->isSeparator() || item == fillItem_) continue;
        const int command = item->property(kCommandProperty).toInt();
        // Items with the command 0 are left as they are. Their state comes from the form or from
        // one of the steps.
        if (command != 0) item->setEnabled(Available(item));
    }
    refreshingStates_ = false;
}

void MainWindow::AfterCommand() {
    // The window may be on its way out (Exit, Save and end).
    if (!started_ || destroyed_) return;
    RefreshCommandStates();
    // An undo, for example, can bring the document back to its unmodified state, and then the copy
    // is no longer needed.
    DropRecoveryIfUnmodified();
}

void MainWindow::CommandStatesStep() {
    // The order matters: the first step stores the selection kind, the second one uses it, and the
    // refresh covers the items with a command that neither of them handles.
    ButtonDownStep();
    ButtonUpStep();
    RefreshCommandStates();
}

void MainWindow::MirrorDatabaseButtons() {
    for (const auto& [button, item] : databaseMenuItems_)
        item->setEnabled(Button(2, button)->isEnabled() && Available(item));
}

void MainWindow::OnLeftButtonDown() {
    ButtonDownStep();
}
void MainWindow::OnLeftButtonUp() {
    ButtonUpStep();
}
void MainWindow::OnFormatFaceName(const QString&) {
    // The name that comes with the event is not used, because the step reads the complete format
    // from the component.
    ButtonDownStep();
}
void MainWindow::OnFormatSize(int size) {
    // Raised right after the face name, whose step has read the whole
    // format already; only the size box follows the size given here.
    state_.currentFont.size = size;
    // A size without an entry gives -1 and empties the box.
    const int index = LookupIndex(state_.FontSizeIndex, QString::number(size));
    fontSizeBox_->setCurrentIndex(index < fontSizeBox_->count() ? index : -1);
}

// Flips one attribute in the stored font record and sends the whole record to the component. The
// record must therefore be current, which the ButtonDownStep calls see to; otherwise an old face
// or size would be applied along with the flag.
void MainWindow::ToggleTextFlag(int button) {
    TextFontRecord& font = state_.currentFont;
    bool on = false;
    switch (button) {
        case 9:
            on = font.bold = !font.bold;
            break;
        case 10:
            on = font.italic = !font.italic;
            break;
        default:
            on = font.underline = !font.underline;
            break;
    }
    // The click has already flipped the button itself. Setting it from the record makes sure that
    // it shows what is actually sent.
    Button(1, button)->setChecked(on);
    component_->SetTextFont(font);
}

void MainWindow::ToggleShading() {
    // The new value is derived from the component, not from the button, whose check mark the click
    // has already changed.
    const bool on = !component_->GetShading();
    component_->SetShading(on);
    Button(1, 12)->setChecked(on);
}

void MainWindow::ToggleFirstLineIndent() {
    // Asks the component for the present state first, for the same reason as with the shading.
    const bool on = !component_->GetFirstLineIndent();
    component_->SetFirstLineIndent(on);
    Button(1, 21)->setChecked(on);
}

void MainWindow::ToggleScript(bool superscript) {
    const int current = component_->GetScript();
    // What the click leads to depends on the script the text has now, so the current value goes
    // into the rule for the chosen button.
    component_->SetScript(superscript ? SuperscriptToggle(current) : SubscriptToggle(current));
}

void MainWindow::FontBoxChosen() {
    // A box is empty when the text's face or size has no entry. The record then keeps its own
    // value, so choosing a new face does not alter a size the list does not contain.
    if (fontSizeBox_->currentIndex() >= 0)
        state_.currentFont.size = fontSizeBox_->currentData().toInt();
    if (fontNameBox_->currentIndex() >= 0)
        state_.currentFont.faceName = fontNameBox_->currentText();
    component_->SetTextFont(state_.currentFont);
    // After a choice the next key press should go to the text, not to the box.
    GiveFocusToDocument();
}

void MainWindow::GiveFocusToDocument() {
    // The callback of a drop-down list can call this at a time when there is no component.
    if (!component_) return;
    // The keys belong to the document view inside the component, the one
    // shown child that takes the focus by click and by tab; the component
    // itself takes none unless it names a focus proxy.
    QWidget* target = component_;
    if (!component_->focusProxy()) {
        for (QWidget* child : component_->findChildren<QWidget*>()) {
            // Visibility is judged relative to the component, so the search also works while the
            // main window itself is still hidden. The first match is taken; without one the
            // component keeps the role of target.
            if (child->isVisibleTo(component_) && child->focusPolicy() == Qt::StrongFocus) {
                target = child;
                break;
            }
        }
    }
    target->setFocus(Qt::OtherFocusReason);
}

void MainWindow::ToggleToolbar(int number) {
    // The item's tick has already flipped when it was triggered.
    const bool shown = toolbarItems_[number]->isChecked();
    // Changes the height of the bar, which is why Layout has to run at the end of this method.
    SetToolbarShown(number, shown);
    state_.toolbarFlags[number] = shown ? 1 : 0;
    Layout();
}

void MainWindow::ToggleRuler(int which) {
    const bool shown = rulerItems_[which]->isChecked();
    // The state's ruler flags are not touched here. SaveSettingsOnDestroy asks the component for
    // the rulers when the settings are written.
    component_->SetControlProperty(which == 0 ? PropHorizontalRuler : PropVerticalRuler,
                                   shown ? 1 : 0);
}

void MainWindow::BackgroundPicture() {
    // The dialog is shared with the document commands. Its file name is kept here, and both the
    // name and the document filter are put back at the end, whether or not a picture was chosen.
    const QString documentName = fileDialog_.fileName();
    fileDialog_.setMode(FileDialog::OpenMode);
    fileDialog_.setFilter(FileDialog::PictureFilter());
    if (fileDialog_.Run()) state_.page.SetBackgroundPicture(fileDialog_.fileName(), 0);
    fileDialog_.setFilter(FileDialog::DocumentFilter());
    fileDialog_.setFileName(documentName);
}

void MainWindow::ToggleRevisionMarking() {
    // Only the value 1 counts as marking; any other answer switches the marking on.
    if (state_.emend.IsMarkingRevisions() == 1) {
        state_.emend.SetMarkingRevisions(false);
        // Follows the switching off, so that the selection is refreshed with the marking already
        // ended.
        state_.emend.RefreshRevisionSelection();
    } else {
        state_.emend.SetMarkingRevisions(true);
    }
}

void MainWindow::Refresh() {
    // Every control and the document view draw themselves again. Without a
    // companion table database there is no record whose fields go to cells.
    for (QWidget* widget : findChildren<QWidget*>()) widget->update();
    // The window is not among its own children and needs a call of its own. These calls only
    // request the repaint, which the event loop carries out later.
    update();
}

}  // namespace corvane
