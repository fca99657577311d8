// MainWindow: the word processor's one window. It carries the document
// component under a panel of four toolbars and three combo boxes, runs the
// start-up sequence, keeps the settings file, writes the file association,
// asks about unsaved changes and routes every menu, toolbar and combo-box
// command to one operation of the component.
#pragma once

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QStringList>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <memory>
#include <vector>

#include "component/component_interface.h"
#include "platform/prompter.h"
#include "shell/companion_database.h"
#include "shell/file_dialog.h"
#include "shell/image_strip.h"
#include "shell/recovery_store.h"
#include "shell/shell_state.h"

namespace corvane {

class DialogHost;
class FileDropTarget;
class MenuDecorator;

// What the window takes from its surroundings. Every field has a working
// default; tests point the files at a temporary root and script the answers.
struct ShellOptions {
    // The program directory; empty: the directory of the executable.
    QString programDirectory;
    // The XDG homes used when the program directory is not writable and for
    // the desktop side of the file association; empty: the environment's.
    QString configHome;
    QString dataHome;
    // The directory of the registry store's hives; empty: the default store.
    QString registryRoot;
    // The executable whose association is written; empty: this process.
    QString programPath;

    // The shell's message boxes; nullptr: Qt message boxes.
    Prompter* prompter = nullptr;
    // The component's questions and dialogs; nullptr: the component's own.
    Prompter* componentPrompter = nullptr;
    DialogHost* componentDialogHost = nullptr;
    // Answers FileDialog; empty: the Qt file dialog.
    FileDialog::Chooser chooseFile;
    // The system's "open" verb; empty: the desktop's (xdg-open).
    std::function<bool(const QString&)> openWithSystem;
    // Where the automatic recovery copies live ($XDG_STATE_HOME); empty: the
    // environment's, or ~/.local/state.
    QString stateHome;
};

class MainWindow : public QMainWindow, public ComponentEventListener {
    Q_OBJECT
public:
    // Builds the window from its fixed form (invisible); StartUp runs the rest.
    explicit MainWindow(ShellState& state, ShellOptions options = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence: settings path, association, interface handles,
    // images, boxes, settings, control states, show, command-line documents.
    void StartUp(const QStringList& arguments);

    // Asks whether to save a modified document. True when the asking command
    // goes on (not modified, saved, or answered No); false when it stops.
    bool ModifiedPrompt();
    // The size-change step: places the panel, toolbars, boxes and component.
    void Layout();
    // Opens a document by path or URL and updates path, caption and zoom box.
    bool OpenDocumentPath(const QString& path);

    // File commands.
    void NewDocument();
    void OpenDocumentCommand();
    bool SaveCommand();
    void SaveAsCommand();

    // Routing steps that keep the controls in step with the document.
    void ButtonDownStep();
    void ButtonUpStep();
    // The component's command states may have changed (commandStatesChanged):
    // the button-down step, then the button-up step.
    void CommandStatesStep();
    void ZoomSync();

    // Whether the document holds changes that are in no file of the user's:
    // the component's modified flag, or a recovered copy not yet saved.
    bool IsDocumentModified() const;

    // Greys every item whose command the component would refuse now, and
    // every item whose operation this program does not have.
    void RefreshCommandStates();

    // Automatic recovery copies: the interval from the settings (minutes, 0
    // off), the timer, one write now, and the copy of this window.
    int AutoSaveMinutes() const { return autoSaveMinutes_; }
    const QTimer* AutoSaveTimer() const { return autoSaveTimer_; }
    void AutoSaveNow();
    QString RecoveryFilePath() const;

    // Files and URLs dropped on the window.
    void FilesDropped(const QStringList& paths);
    void UrlDropped(const QString& url);

    // The destroy step: takes the flags from the controls and writes the
    // settings when the window lies on the screen. Runs once.
    void SaveSettingsOnDestroy();

    // Controls, for the routing and for tests.
    ShellState& State() { return state_; }
    DocumentComponent* Component() const { return component_; }
    QToolBar* Toolbar(int number) const { return toolbars_[number]; }  // 0 .. 3
    QComboBox* ZoomBox() const { return zoomBox_; }
    QComboBox* FontNameBox() const { return fontNameBox_; }
    QComboBox* FontSizeBox() const { return fontSizeBox_; }
    QComboBox* FontNameSorter() const { return fontNameSorter_; }
    QLineEdit* RecordNumberBox() const { return recordNumberBox_; }
    QGroupBox* ToolbarPanel() const { return panel_; }
    FileDialog& Dialog() { return fileDialog_; }
    const SharedImageStrip& ImageStrip() const { return *strip_; }
    // The button at its index as the toolbar counts it (separators counted).
    QAction* Button(int toolbar, int index) const;
    // The first menu item with exactly this text, at any depth.
    QAction* MenuItem(const QString& text) const;
    // Every menu item (separators included), in menu order.
    QList<QAction*> AllMenuItems() const;

    static QString InitialCaption() { return QStringLiteral("Corvane V1.2 Beta "); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Component events 0, 2 and 13.
    void OnLeftButtonDown() override;
    void OnLeftButtonUp() override;
    // Events 3 and 4: the format at the caret was worked out again.
    void OnFormatFaceName(const QString& face) override;
    void OnFormatSize(int size) override;

private:
    struct MenuRow;
    struct ButtonRow;

    void BuildForm();
    void BuildMenus();
    void BuildToolbars();
    QToolBar* MakeToolbar(const QString& name, const std::vector<ButtonRow>& rows,
                          std::function<void(int)> afterClick);

    void WriteFileAssociation();
    void FillBoxes();
    void RestoreSettings();
    void ApplyDefaults();
    void SetToolbarShown(int number, bool shown);
    void OpenCommandLine(const QStringList& arguments);

    // Parts of the button-up step.
    void AlignmentButtonStates();
    void TableButtonStates(int selectedKind);
    void MirrorDatabaseButtons();

    // Command steps.
    void ToggleToolbar(int number);
    void ToggleRuler(int which);
    void ToggleTextFlag(int button);
    void ToggleShading();
    void ToggleFirstLineIndent();
    void ToggleScript(bool superscript);
    void FontBoxChosen();
    void BackgroundPicture();
    void ToggleRevisionMarking();
    void Refresh();
    void PasswordWarningThen(const std::function<void()>& then);
    void LockAbsolutely();
    void OpenWebAddress(const QString& key, const QString& fallback);
    void OpenTemplateFolder();
    void OpenUrlCommand();
    void SaveAndEnd();
    void ExitCommand();
    void ShowOpenSaveFailure();
    bool OpenWithSystem(const QString& target);
    // The modal "保存FTP" window; its "确认" calls SaveToFtp.
    void ShowFtpSaveWindow();
    // Copy on save as: the database beside the old path goes to the new one;
    // one already beside the new path goes to the trash first.
    void CopyCompanionDatabaseOnSaveAs(const QString& oldPath, const QString& newPath);
    // Database controls off: the eight database buttons and menu items and
    // the record number box disabled, 100% in the zoom box.
    void DatabaseControlsOff();

    // Item states: the command an item stands for, or that its operation is
    // missing from this program.
    bool Available(const QAction* item) const;
    void SetEnabledByStep(QAction* item, bool condition);
    // After every command of the menu or the toolbars.
    void AfterCommand();
    void AddFormatShortcuts();
    void GiveFocusToDocument();

    // Recovery copies.
    void StartAutoSave();
    void OfferRecovery();
    bool RecoverFrom(RecoveryStore::Leftover& leftover);
    void DropRecoveryCopy();
    void DropRecoveryIfUnmodified();

    // The modal "输出页面图像" window over the current worksheet's pages.
    void ShowPageImageWindow();
    void CloseCompanionDatabase() { database_->CloseIfBound(state_); }
    void BindCompanionDatabase() { database_->BindAfterOpen(state_); }

    MsgAnswer Ask(const QString& text, const QString& caption, MsgIcon icon,
                  MsgButtons buttons = MsgButtons::Ok);

    ShellState& state_;
    ShellOptions options_;
    std::unique_ptr<Prompter> ownPrompter_;
    Prompter* prompter_ = nullptr;
    std::unique_ptr<SharedImageStrip> strip_;
    FileDialog fileDialog_;
    std::unique_ptr<CompanionDatabase> database_ = std::make_unique<NoCompanionDatabase>();

    QWidget* client_ = nullptr;
    QGroupBox* panel_ = nullptr;
    QToolBar* toolbars_[4] = {};
    QComboBox* zoomBox_ = nullptr;
    QComboBox* fontNameBox_ = nullptr;
    QComboBox* fontSizeBox_ = nullptr;
    QComboBox* fontNameSorter_ = nullptr;
    QLineEdit* recordNumberBox_ = nullptr;
    DocumentComponent* component_ = nullptr;
    FileDropTarget* dropTarget_ = nullptr;
    MenuDecorator* menuDecorator_ = nullptr;
    QActionGroup* alignmentGroup_ = nullptr;

    QAction* toolbarItems_[4] = {};
    QAction* rulerItems_[2] = {};
    QAction* fillItem_ = nullptr;
    std::vector<std::pair<int, QAction*>> databaseMenuItems_;  // button index, menu item
    QString settingsReadPath_;
    QString templateFolder_;
    int autoSaveMinutes_ = 0;
    QTimer* autoSaveTimer_ = nullptr;
    bool autoSaveRetryPending_ = false;
    std::unique_ptr<RecoveryStore> recovery_;
    // The component's document path while it holds a recovered copy that
    // the user has not saved yet; empty otherwise.
    QString recoveredPath_;
    // The path the recovered copy's document had, for the copy's note.
    QString recoveredOriginal_;
    bool refreshingStates_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool inLayout_ = false;
};

}  // namespace corvane
