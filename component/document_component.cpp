// DocumentComponent: the control operations, the interface handles, the
// numbered properties and the events, over the engine's document and frame.
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>
#include <filesystem>

#include "component/component_interface.h"
#include "component/component_private.h"
#include "component/context_menu.h"
#include "component/download_progress.h"
#include "component/emend_dialog.h"
#include "component/font_sizes.h"
#include "component/frame_widget.h"
#include "component/page_image.h"
#include "component/qt_canvas.h"
#include "component/qt_font_measurer.h"
#include "component/qt_text.h"
#include "component/view_widget.h"
#include "document/class_registry.h"
#include "document/commands.h"
#include "document/native_file.h"
#include "document/object_serializer.h"
#include "document/work_form.h"
#include "drawing/draw_tool.h"
#include "drawing/drawing_classes.h"
#include "drawing/table_view.h"
#include "drawing/text_tool.h"
#include "platform/net.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/resource_strings.h"
#include "text/emend.h"
#include "text/text_edit.h"
#include "text/text_obj.h"

namespace corvane {

// ------------------------------------------------------------ the private part

EngineClassesRegistered::EngineClassesRegistered() {
    // The registration sits in a constructor, so creating an object of this type is what performs
    // it. A file can only be read back into drawing objects once their classes are known.
    RegisterDrawingClasses();
}

namespace {
// The component's boxes carry the application's title.
GbkString ComponentCaption() {
    // Qt itself falls back to the application name when no display name was set, so the literal
    // title is used only when both are empty.
    QString title = QApplication::applicationDisplayName();
    return title.isEmpty() ? GbkString::FromBytes("Corvane") : ToGbk(title);
}
}  // namespace

// Members are built in the order the class declares them, not in the order of this list. The
// document receives profile.get() as well as the addresses of the prompter, dialogs and clipboard,
// so profile has to be declared before document; otherwise its pointer would be read before it
// exists.
ComponentPrivate::ComponentPrivate(DocumentComponent* control)
    : q(control),
      qtPrompter(control),
      qtDialogs(control),
      prompter(&qtPrompter),
      dialogs(&qtDialogs),
      profile(std::make_unique<RegistryProfile>(RegistryStore::ForCurrentUser())),
      document(EngineServices{&prompter, &dialogs, &clipboard, profile.get()}) {
    InstallEngineReaders(opener, Services());
    opener.SetDownloadProgress(DownloadProgressDialogs(control));
    // The writer reports its own failures: it fills pendingError, shows the box and returns false,
    // so a caller passes the result on without a second message. It does not clear pendingError on
    // success; callers do that before they start.
    writer = [this](const std::string& path) {
        Result<void> written = WriteNative(document, path);
        if (written) return true;
        pendingError = ToQString(written.error().message);
        Tell(written.error().message, written.error().icon);
        return false;
    };
}

ComponentPrivate::~ComponentPrivate() = default;

// Each call makes a new bundle of the same pointers. The prompter and dialogs in it are forwarders
// with an exchangeable target, so a later SetPrompter or SetDialogHost also reaches every holder
// of a bundle handed out earlier. The bundle owns nothing and must not outlive this object.
EngineServices ComponentPrivate::Services() {
    return EngineServices{&prompter, &dialogs, &clipboard, profile.get()};
}

// The control's constructor creates the frame only after this object, and its destructor drops the
// frame first. Null is therefore a normal answer here, and callers have to test for it.
CTableView* ComponentPrivate::CurrentView() const {
    return frame ? frame->CurrentView() : nullptr;
}

// The view's own worksheet wins, because it is the one the user is looking at. The document's
// current worksheet is the fallback, so the result can be non-null even when there is no view.
CWorkForm* ComponentPrivate::CurrentWorkForm() const {
    CTableView* view = CurrentView();
    if (view && view->WorkForm()) return view->WorkForm();
    return document.CurrentWorkForm();
}

// All of the component's boxes pass through the forwarding prompter, so a host that installed its
// own with SetPrompter answers these too. pendingError is not touched here; callers that want the
// text kept set it themselves.
MsgAnswer ComponentPrivate::Tell(const GbkString& text, MsgIcon icon, MsgButtons buttons) {
    return prompter.Ask(Message{text, ComponentCaption(), icon, buttons});
}

// Shows the menu that contextMenuMode selects: 1 is the built-in menu, whose choice runs as a
// command, and 2 is the user menu, whose choice is only reported to the listener. With any other
// value nothing is shown.
void ComponentPrivate::ShowContextMenu(Point desk) {
    ViewWidget* widget = frameWidget ? frameWidget->CurrentViewWidget() : nullptr;
    CTableView* view = CurrentView();
    if (!widget || !view || !frame) return;
    if (contextMenuMode == 1) {
        int command = widget->PopupMenu(desk, BuildBuiltInContextMenu(view->Selection(), *frame));
        // Zero means that nothing was chosen. The command goes to the same frame that supplied the
        // enabled and checked states of the items, and afterwards the worksheet display and the
        // format listeners are brought up to date, since this path does not pass through
        // SendCommand.
        if (command != 0) {
            frame->OnCommand(command);
            RefreshFrame();
            FormatChanged();
        }
    } else if (contextMenuMode == 2) {
        // An empty name opens nothing, like a missing file.
        Result<std::string> text = ReadRegularFile(menuFile.toStdString(), 1 << 20);
        if (!text) {
            // "打开菜单文件“%s”失败！"
            Tell(Gbk("打开菜单文件“") + ToGbk(menuFile) + Gbk("”失败！"), MsgIcon::Error);
            return;
        }
        // The file is read and parsed again each time the menu opens, so an edited menu file takes
        // effect at the next click. The text is moved out of the result here, so it must not be
        // used after this line.
        UserMenu menu = ParseUserMenu(GbkString(std::move(*text)));
        int command = widget->PopupMenu(desk, menu.items);
        // The chosen number is looked up in the parsed texts and never sent to the frame, so a
        // user item cannot run an engine command. Choosing the item numbered 33901, for example,
        // raises OnUserMenu with that item's text; a closed menu gives a number that is not in the
        // map and raises nothing.
        auto it = menu.texts.find(command);
        if (it != menu.texts.end()) {
            QString itemText = ToQString(it->second);
            Raise([&itemText](ComponentEventListener& l) { l.OnUserMenu(itemText); });
        }
    }
}

void ComponentPrivate::RefreshFrame() {
    if (frameWidget) frameWidget->WorksheetsChanged();
}

// Keeps to one review dialog: while the pointer is set, a second request only brings the existing
// window to the front.
void ComponentPrivate::ReviewRevisions() {
    if (emendDialog) {
        emendDialog->raise();
        emendDialog->activateWindow();
        return;
    }
    // The dialog gets a function that fetches the view instead of the view itself. It is opened
    // with show(), so this method returns while the dialog stays up, and the views may be rebuilt
    // in the meantime, for instance by opening another document.
    emendDialog = new EmendDialog(
        q, [this] { return CurrentView(); }, &prompter, [this] { RefreshFrame(); });
    emendDialog->show();
}

// ------------------------------------------------------------------- handles

DocumentComponent* InterfaceHandle::Check() const {
    if (!cell_) {
        // The handle remembers why it failed and returns null, and the interface methods then do
        // nothing or return their neutral value. The message stays until a later check succeeds.
        error_ = QStringLiteral("指定的接口为空!");
        return nullptr;
    }
    // Clearing on success makes the stored error describe the latest check only, not some earlier
    // one.
    error_.clear();
    return cell_;
}

// ----------------------------------------------------------------- the control

DocumentComponent::DocumentComponent(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("documentComponent"));
    EnsureFontAliasesLoaded();
    // Text is measured with the real fonts from the first layout on.
    InstallQtFontMeasurer();
    // From here the order is fixed: the private part holds the document and the services, the
    // frame widget comes next, and the engine frame is built last because its constructor takes
    // all three.
    d_ = std::make_unique<ComponentPrivate>(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    d_->frameWidget = new FrameWidget(this);
    layout->addWidget(d_->frameWidget);
    d_->frame = std::make_unique<COFrame>(d_->document, d_->Services(), d_->frameWidget);
    // Widget and frame refer to each other, so the second link can only be made once the frame
    // exists. The destructor has to undo this link for the same reason.
    d_->frameWidget->SetFrame(d_->frame.get());
    // Worksheets and pages travel on the clipboard as archive objects.
    d_->frame->SetObjectSerializer(&ArchiveSerializer());
    // The frame's own new-document command (57600) saves the way SaveDocument does.
    d_->frame->SetSaveHandler(
        [this](const std::string& path) { return SaveDocument(QString::fromStdString(path)); });

    // The lambdas capture this plain pointer to the private part. Passing the control as the
    // context object ties the connections to its lifetime.
    ComponentPrivate* d = d_.get();
    connect(d->frameWidget, &FrameWidget::leftButtonDown, this, [d] {
        // The listener hears of the press itself before the format events that follow from it. The
        // release handler keeps the same order.
        d->Raise([](ComponentEventListener& l) { l.OnLeftButtonDown(); });
        d->FormatChanged();
    });
    connect(d->frameWidget, &FrameWidget::doubleClicked, this,
            [d] { d->Raise([](ComponentEventListener& l) { l.OnDoubleClick(); }); });
    // A drag may have selected text: the format and the clipboard commands follow.
    connect(d->frameWidget, &FrameWidget::leftButtonUp, this, [d] {
        d->Raise([](ComponentEventListener& l) { l.OnLeftButtonUp(); });
        d->FormatChanged();
    });
    connect(d->frameWidget, &FrameWidget::rightButtonDown, this, [this, d] {
        d->Raise([](ComponentEventListener& l) { l.OnRightButtonDown(); });
        // A right click raises no format events; only the availability of commands is announced
        // again.
        emit commandStatesChanged();
    });
    // What another program puts on the clipboard decides whether Paste may run.
    if (QClipboard* board = QGuiApplication::clipboard())
        connect(board, &QClipboard::dataChanged, this, [this] { emit commandStatesChanged(); });
    // Keys move the caret as well as edit: the format at the caret follows.
    connect(d->frameWidget, &FrameWidget::textEdited, this, [d] { d->FormatChanged(); });
    connect(d->frameWidget, &FrameWidget::contextMenuWanted, this, [d](QPoint desk) {
        d->ShowContextMenu(Point{desk.x(), desk.y()});
    });
    connect(d->frameWidget, &FrameWidget::keyPressed, this, [d](int vk, bool ctrl) {
        d->Raise([vk, ctrl](ComponentEventListener& l) { l.OnKey(vk, ctrl); });
    });
}

DocumentComponent::~DocumentComponent() {
    // The engine frame goes before the widgets its views paint through.
    if (d_) {
        // The frame is destroyed while the widget is still alive, and then the widget's pointer to
        // it is cleared so that it does not dangle. The widget is a child of the control and is
        // deleted by the QWidget base destructor, which runs after this body.
        d_->frame.reset();
        if (d_->frameWidget) d_->frameWidget->SetFrame(nullptr);
    }
}

void DocumentComponent::SetPrompter(Prompter* prompter) {
    // Null restores the built-in Qt prompter. The target is only borrowed, as the address of a
    // member passed here shows, so a host must keep its own prompter alive until it sets another
    // one. SetDialogHost follows the same rule.
    d_->prompter.SetTarget(prompter ? prompter : &d_->qtPrompter);
}

void DocumentComponent::SetDialogHost(DialogHost* host) {
    d_->dialogs.SetTarget(host ? host : &d_->qtDialogs);
}

void DocumentComponent::SetEventListener(ComponentEventListener* listener) {
    d_->listener = listener;
}

QString DocumentComponent::PendingError() const {
    // Reading the text does not clear it. It is emptied at the start of OpenDocument,
    // SaveDocument, SaveDocumentCopy and SaveToFtp, so it describes the latest of these calls that
    // failed with a message.
    return d_->pendingError;
}

QString DocumentComponent::DocumentPath() const {
    return QString::fromStdString(d_->document.Path());
}

bool DocumentComponent::SendCommand(int command) {
    // This command opens a dialog of the component, so it is answered here and the frame is never
    // asked. IsCommandEnabled makes the same exception, and the two must stay in step.
    if (command == kCmdReviewRevisions) {
        d_->ReviewRevisions();
        return true;
    }
    // Without a frame the command counts as unhandled, and then neither the status text nor the
    // listeners are refreshed. The view is fetched after the command has run, because the command
    // may have switched to another one.
    const bool handled = d_->frame && d_->frame->OnCommand(command);
    if (handled) {
        // The overwrite mode's status text, and the repaint after text commands.
        if (CTableView* view = d_->CurrentView()) setStatusTip(ToQString(view->StatusText()));
        // A command may change the format at the caret and what the other
        // commands may do.
        d_->FormatChanged();
    }
    return handled;
}

bool DocumentComponent::IsCommandEnabled(int command) const {
    if (command == kCmdReviewRevisions) return d_->CurrentView() != nullptr;
    CommandState state;
    // A command that the frame does not recognise is reported as disabled, the same as when there
    // is no frame at all. IsCommandChecked treats both cases as unchecked.
    if (!d_->frame || !d_->frame->OnUpdateCommand(command, state)) return false;
    return state.enabled;
}

bool DocumentComponent::IsCommandChecked(int command) const {
    CommandState state;
    if (!d_->frame || !d_->frame->OnUpdateCommand(command, state)) return false;
    return state.checked;
}

// --------------------------------------------------------------- open and save

bool DocumentComponent::OpenDocument(const QString& pathIn, const QString& password,
                                     bool askForFile, bool askForPassword) {
    d_->pendingError.clear();
    QString path = pathIn;
    if (path.isEmpty()) {
        // An empty path without permission to ask, and a cancelled dialog further down, both
        // return false quietly: pendingError stays empty and OnBeforeOpen is not raised.
        if (!askForFile) return false;
        FileDialogRequest request;
        request.mode = FileDialogMode::Open;
        // The filter is a run of label and pattern pairs separated by bars and closed by a double
        // bar.
        request.filter =
            Gbk("澄言办公组件文件(*.vwd)|*.vwd|卓砚文件(*.vrl)|*.vrl|Word文件(*.doc)|*.doc|"
                "RTF文件(*.rtf)|*.rtf|文本文件(*.txt)|*.txt||");
        request.mustExist = true;
        std::optional<std::string> chosen = d_->dialogs.ChooseFile(request);
        if (!chosen || chosen->empty()) return false;
        path = QString::fromStdString(*chosen);
    }
    // The selection holds plain pointers to objects of the present document. It is emptied before
    // the opener runs, because reading a new document does away with those objects.
    if (CTableView* view = d_->CurrentView()) view->Selection().clear();
    // This event announces an attempt. It is raised for an open that then fails as well, while
    // OnAfterOpen follows only a successful one, so a listener must not count on getting the pair.
    d_->Raise([](ComponentEventListener& l) { l.OnBeforeOpen(); });

    // Web and FTP addresses are downloaded by the opener; an FTP address
    // without a login of its own uses the control's FTP settings, which are
    // empty (anonymous) outside SaveToFtp.
    bool readerRan = false;
    Result<void> result = d_->opener.Open(
        d_->document, path.toStdString(), ToGbk(password), askForPassword,
        FtpCredentials{d_->ftpUser.toStdString(), d_->ftpPassword.toStdString()}, &readerRan);
    if (!result) {
        // An error without a message is a silent failure: no box appears and pendingError stays
        // empty, so the return value is all the caller gets.
        if (const Error& error = result.error(); !error.message.empty()) {
            d_->pendingError = ToQString(error.message);
            d_->Tell(error.message, error.icon);
        }
        // A failed native read leaves a new document: the views follow it.
        // A failed download never touched the document, so its views stay.
        if (readerRan) {
            d_->frame->RebuildViews();
            d_->RefreshFrame();
        }
        return false;
    }
    // The path is recorded only after the read succeeded, and in the form the caller gave, so it
    // can also be a web or FTP address. SaveToFtp relies on this when it classifies the path to
    // decide whether there is a local file to upload.
    d_->document.SetPath(path.toStdString());
    // The views are rebuilt before OnAfterOpen so that a listener asking for pages or formats
    // already gets the new document.
    d_->frame->RebuildViews();
    d_->RefreshFrame();
    d_->Raise([](ComponentEventListener& l) { l.OnAfterOpen(); });
    return true;
}

bool DocumentComponent::SaveDocument(const QString& path) {
    d_->pendingError.clear();
    // The leading qualification is needed: inside this class the plain name would find the member
    // function and not the engine's free function.
    Result<void> saved = ::corvane::SaveDocument(d_->document, path.toStdString(), d_->Services());
    // A failure with an empty message shows no box, but the method still returns false, so callers
    // such as NewBlankDocument and SaveToFtp stop as they do for a reported failure.
    if (!saved && !saved.error().message.empty()) {
        d_->pendingError = ToQString(saved.error().message);
        d_->Tell(saved.error().message, saved.error().icon);
    }
    return saved.ok();
}

bool DocumentComponent::SaveDocumentCopy(const QString& pathIn) {
    d_->pendingError.clear();
    std::string path = pathIn.toStdString();
    if (path.empty()) {
        FileDialogRequest request;
        request.mode = FileDialogMode::Save;
        request.filter = ResString(41723);
        if (request.filter.empty()) request.filter = Gbk("Vorel文件(*.vrl)|*.vrl||");
        request.defaultExtension = GbkString::FromBytes("vwd|vrl");
        // A save may name a file that does not exist yet, unlike the open dialog, where the file
        // has to be there.
        request.mustExist = false;
        std::optional<std::string> chosen = d_->dialogs.ChooseFile(request);
        if (!chosen || chosen->empty()) return false;
        path = *chosen;
    }
    // The copy goes straight to the writer and not through SaveDocument, so the document keeps its
    // path and its modified flag. The writer has already shown the message and set pendingError
    // when it returns false.
    return d_->writer(path);
}

// Picks or makes a local file, uploads it and then cleans up. The result is true only when the
// upload itself succeeded; each failure on the way leaves its text in pendingError if it has one.
bool DocumentComponent::SaveToFtp(const QString& server, const QString& user,
                                  const QString& password, const QString& remoteName) {
    ComponentPrivate* d = d_.get();
    d->pendingError.clear();
    // FtpUpload below gets the login from the parameters. The stored user and password are what
    // OpenDocument would hand to the opener if a document were opened while this call is running.
    d->ftpServer = server;
    d->ftpUser = user;
    d->ftpPassword = password;
    // The login never outlives the call, whichever way it ends.
    struct ForgetLogin {
        ComponentPrivate* d;
        ~ForgetLogin() {
            d->ftpServer.clear();
            d->ftpUser.clear();
            d->ftpPassword.clear();
        }
    } forget{d};

    // A document without a file of its own (new, downloaded from an address,
    // or the temporary copy itself) goes up from a temporary copy. The copy is
    // written without touching the document's path or modified flag, so a
    // failed upload still leaves the changes to be saved.
    const std::string temporary = TempDirectory() + "vrltemp.vrl";
    // This is a copy and not a reference, because SaveDocument below may give the document another
    // path, while the clean-up still has to compare against the path it had at the start.
    const std::string ownPath = d->document.Path();
    const bool useTemporary =
        ownPath.empty() || ownPath == temporary || ClassifyAddress(ownPath) != AddressKind::kLocal;
    std::string local;
    if (useTemporary) {
        std::error_code ignored;
        // Removes what an earlier upload may have left behind. The error is ignored: a missing
        // file is the normal case, and the write that follows returns a result of its own.
        std::filesystem::remove(temporary, ignored);
        Result<void> written = WriteNative(d->document, temporary);
        if (!written) {
            // A write that failed part way may have left an incomplete file, which is removed
            // before the error is reported.
            std::filesystem::remove(temporary, ignored);
            const Error& error = written.error();
            d->pendingError = ToQString(error.message);
            if (!error.message.empty()) d->Tell(error.message, error.icon);
            return false;
        }
        local = temporary;
    } else {
        // SaveDocument has already shown its message and filled pendingError, so there is nothing
        // more to report here.
        if (!SaveDocument(QString::fromStdString(ownPath))) return false;
        // An imported document was saved under a name chosen in the dialog.
        local = d->document.Path();
    }

    // The upload goes under a temporary remote name and is renamed over the
    // old file, so the old remote file is never deleted before the new one
    // has arrived whole.
    Result<UploadMode> upload = FtpUpload(server.toStdString(), user.toStdString(),
                                          password.toStdString(), local, remoteName.toStdString());
    // The temporary copy is removed whether or not the upload succeeded, so the result is tested
    // only afterwards.
    if (useTemporary) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        // When the document's own path was the temporary file, that file has just been deleted.
        // Emptying the path makes the document count as one without a file, and the next upload
        // writes a new copy.
        if (ownPath == temporary) d->document.SetPath(std::string());
    }
    if (!upload) {
        // The error text never carries the password (platform/net.h).
        GbkString message = upload.error().message;
        if (message.empty()) message = Gbk("上传失败。");
        d->pendingError = ToQString(message);
        d->Tell(message, MsgIcon::Error);
        return false;
    }
    return true;
}

// Replaces the document by an empty one. With askToSave and unsaved changes the user is asked
// first; without askToSave the changes are dropped without a question.
void DocumentComponent::NewBlankDocument(bool askToSave) {
    CVorelData& doc = d_->document;
    if (askToSave && doc.IsModified()) {
        // There is no cancel button: No discards the changes, and Yes goes on only if the save
        // succeeds. A document that has no file yet passes an empty path to SaveDocument.
        MsgAnswer answer =
            d_->Tell(Gbk("文档已修改，是否保存？"), MsgIcon::Question, MsgButtons::YesNo);
        // A save that fails keeps the document instead of discarding its changes.
        if (answer == MsgAnswer::Yes && !SaveDocument(DocumentPath())) return;
    }
    // The frame is switched and the selection emptied while the old objects still exist. After
    // InitNew the selection would hold pointers into the discarded document.
    if (d_->frame) d_->frame->SwitchWorkForm(0);
    if (CTableView* view = d_->CurrentView()) view->Selection().clear();
    doc.InitNew();
    // The three resets leave a document that counts as unchanged, not imported and without a file,
    // so calling this method again straight away asks nothing.
    doc.SetModified(false);
    doc.SetImported(false);
    doc.SetPath(std::string());
    if (d_->frame) d_->frame->RebuildViews();
    d_->RefreshFrame();
}

bool DocumentComponent::IsModified() const {
    return d_->document.IsModified();
}

void DocumentComponent::ProtectDocument() {
    SendCommand(kCmdProtectDocument);
}
void DocumentComponent::SetFilePassword() {
    SendCommand(kCmdSetFilePassword);
}

// ------------------------------------------------------------ simple commands

void DocumentComponent::Find() {
    // This and the following one-line methods drop the result of SendCommand, so the caller cannot
    // see whether the command was handled. IsCommandEnabled answers that beforehand.
    SendCommand(kCmdEditFind);
}
void DocumentComponent::Replace() {
    SendCommand(kCmdEditReplace);
}
void DocumentComponent::InsertDateTime() {
    SendCommand(kCmdInsertDateTime);
}
void DocumentComponent::InsertPageNumber() {
    SendCommand(kCmdPageNumber);
}
void DocumentComponent::InsertSymbol() {
    // This build has no symbol dialog: nothing happens.
}
void DocumentComponent::Cut() {
    SendCommand(kCmdEditCut);
}
void DocumentComponent::Copy() {
    SendCommand(kCmdEditCopy);
}
void DocumentComponent::Paste() {
    SendCommand(kCmdEditPaste);
}
void DocumentComponent::Delete() {
    SendCommand(kCmdEditClear);
}
void DocumentComponent::Undo() {
    SendCommand(kCmdEditUndo);
}
void DocumentComponent::Redo() {
    SendCommand(kCmdEditRedo);
}
void DocumentComponent::SelectAll() {
    SendCommand(kCmdEditSelectAll);
}
void DocumentComponent::GrowFont() {
    SendCommand(kCmdGrowFont);
}
void DocumentComponent::ShrinkFont() {
    SendCommand(kCmdShrinkFont);
}
void DocumentComponent::ImportData() {
    SendCommand(kCmdImportData);
}
void DocumentComponent::ParagraphDialog() {
    SendCommand(kCmdParagraph);
}
void DocumentComponent::FontDialog() {
    SendCommand(kCmdFormatFont);
}
void DocumentComponent::PrintPreview() {
    SendCommand(kCmdFilePrintPreview);
}
void DocumentComponent::PrinterSetup() {
    // This build does not print: nothing happens.
}

void DocumentComponent::Print(bool showSettingsFirst) {
    // The value is stored before the command is sent, so that it is in place while the command
    // runs. It stays set afterwards and can be read back as PropPrintSettingsFirst.
    d_->printSettingsFirst = showSettingsFirst ? 1 : 0;
    SendCommand(kCmdFilePrint);
}

// ------------------------------------------------------------ character format

namespace {

// Where the format operations act: an edited text box, the body text (no
// object selected; its caret or selection), or the text objects selected as
// objects. None when objects without text are selected or there is no view.
struct FormatTarget {
    // The kind says which of the other fields count: box is set only for Box, and objects is never
    // empty for Objects. A view may be present even for None, for example when only objects
    // without text are selected, so code must test the kind and not the view.
    enum Kind { None, Body, Box, Objects };
    Kind kind = None;
    CTableView* view = nullptr;
    CTextObj* box = nullptr;
    std::vector<CTextObj*> objects;
};

FormatTarget FormatTargetOf(const ComponentPrivate& d) {
    FormatTarget t;
    t.view = d.CurrentView();
    if (!t.view || !t.view->WorkForm()) return t;
    // The edited box is looked for before the selection. A box in editing may also be the selected
    // object, and then the format must go to the text selected inside it and not to the whole
    // object.
    if (CTextObj* box = EditedTextObject(t.view)) {
        t.kind = FormatTarget::Box;
        t.box = box;
        return t;
    }
    if (t.view->Selection().empty()) {
        t.kind = FormatTarget::Body;
        return t;
    }
    // Objects without text are passed over: a table selected together with two text boxes gives
    // two entries. The cast yields null for a null entry too, so none gets into the list.
    for (CBasicObj* object : t.view->Selection())
        if (auto* text = dynamic_cast<CTextObj*>(object)) t.objects.push_back(text);
    // The kind changes only when a text object was found. The readers call front() on the list
    // without testing it and depend on this.
    if (!t.objects.empty()) t.kind = FormatTarget::Objects;
    return t;
}

// The character format the target shows: the start of the selection or the
// typing format at the caret; the first selected object's.
std::optional<CharFormat> ReadCharFormat(const FormatTarget& t) {
    switch (t.kind) {
        case FormatTarget::Body:
            return t.view->TextTool().CommandFormat(t.view);
        case FormatTarget::Box:
            return CommandFormat(*t.box);
        case FormatTarget::Objects:
            return CommandFormat(*t.objects.front());
        case FormatTarget::None:
            break;
    }
    return std::nullopt;
}

// The paragraph format of the caret's row (the object's default without rows).
std::optional<ParaFormat> ReadParaFormat(const FormatTarget& t) {
    // A row number that no longer exists gives a null row, and an object without rows has none at
    // all; both then use the object's default paragraph format.
    auto caretRowPara = [](const CTextObj& text, int row) {
        const CTextRow* r = text.GetRow(row);
        return r ? r->Para : text.DefaultPara;
    };
    switch (t.kind) {
        case FormatTarget::Body: {
            CTextTool& tool = t.view->TextTool();
            CTextObj* frame = tool.CaretFrame(t.view);
            if (!frame) return std::nullopt;
            // The tool's caret row belongs to the frame recorded in the caret, so it is used only
            // when that is the frame found here. If the caret names frame 2 and row 5 but this
            // frame has index 0, row 0 is read, since row 5 would mean a row of another frame.
            return caretRowPara(*frame,
                                tool.Caret.Frame == frame->GetTextFlowIndex() ? tool.Caret.Row : 0);
        }
        case FormatTarget::Box:
            return caretRowPara(*t.box, t.box->Caret.Row);
        case FormatTarget::Objects:
            return t.objects.front()->ParaSource();
        case FormatTarget::None:
            break;
    }
    return std::nullopt;
}

// One character attribute on the target, with its undo step: the body text's
// selection across frames (or the typing format), the box's selection (or its
// typing format), every run of each selected object.
void ApplyChar(const FormatTarget& t, int id, const TextAttrValue& value) {
    // For None this does nothing, so setters such as SetShading and SetScript call it without
    // testing the target. The body text needs the permission check here, before the text tool is
    // asked; boxes and objects go through the command function, which is given the view as well.
    switch (t.kind) {
        case FormatTarget::Body:
            if (CharFormatAllowed(t.view, true))
                t.view->TextTool().ApplyCharAttribute(t.view, id, value);
            break;
        case FormatTarget::Box:
            ApplyCharCommand(t.view, *t.box, id, value);
            break;
        case FormatTarget::Objects:
            for (CTextObj* text : t.objects) ApplyCharCommand(t.view, *text, id, value);
            break;
        case FormatTarget::None:
            break;
    }
}

// One paragraph field on the paragraphs the selection touches, or the caret's.
void ApplyPara(const FormatTarget& t, int id, int value) {
    switch (t.kind) {
        case FormatTarget::Body:
            if (CharFormatAllowed(t.view, true))
                t.view->TextTool().ApplyParaField(t.view, id, value);
            break;
        case FormatTarget::Box:
            ApplyParaCommand(t.view, *t.box, id, value);
            break;
        case FormatTarget::Objects:
            for (CTextObj* text : t.objects) ApplyParaCommand(t.view, *text, id, value);
            break;
        case FormatTarget::None:
            break;
    }
}

// Each channel is 0xC0, that is 192, so the value is the same whichever end red is stored at.
// GetShading recognises exactly this grey; text with any other background reads as not shaded,
// even though it has a colour.
constexpr Colour kShadingOn = 0xC0C0C0;   // RGB 192,192,192
constexpr Colour kShadingOff = 0xFFFFFF;  // white
constexpr int kIndentOn = 2;              // two characters

}  // namespace

// Called after each action that might have changed the format, not only after a real change, so a
// listener must accept the same values repeatedly.
void ComponentPrivate::FormatChanged() {
    // The record is read once and serves both callbacks, so the face and the size belong to the
    // same place in the text. Without a target the listener gets the defaults of GetTextFont.
    const TextFontRecord font = q->GetTextFont();
    Raise([&font](ComponentEventListener& l) {
        l.OnFormatFaceName(font.faceName);
        l.OnFormatSize(font.size);
    });
    emit q->commandStatesChanged();
}

TextFontRecord DocumentComponent::GetTextFont() const {
    TextFontRecord record;
    // These defaults are the answer when no text can take a format, for example when there is no
    // view or only pictures are selected. The caller cannot tell them from a real format of that
    // size and face.
    record.size = 11;
    record.faceName = QStringLiteral("宋体");
    const std::optional<CharFormat> format = ReadCharFormat(FormatTargetOf(*d_));
    if (!format) return record;
    // Weights above 400 count as bold: 700 does and 400 does not. SetTextFont writes just these
    // two values, so a round trip is stable, while a weight such as 500 also shows as bold.
    record.bold = format->Weight > 400;
    record.italic = format->Italic != 0;
    record.strikeout = format->DeleteLine != 0 ? 1 : 0;
    record.underline = format->UnderLine != 0;
    record.size = PointsFromComponentSize(EffectiveFontNum(format->FontNum));
    record.faceName = ToQString(format->FontName);
    return record;
}

void DocumentComponent::SetTextFont(const TextFontRecord& font) {
    const FormatTarget target = FormatTargetOf(*d_);
    // Each field that differs from the format the text shows is applied, in
    // the order bold, italic, underline, strikeout, size, face: a field the
    // caller passes back unchanged leaves a mixed selection as it is.
    auto current = [&target] { return ReadCharFormat(target).value_or(CharFormat{}); };
    if (target.kind != FormatTarget::None) {
        // The shown format is read again for each field, so a comparison sees the effect of the
        // attributes already applied. With weight 400 and bold requested, false differs from true
        // and 700 is applied; a second call with the same font then finds no difference and leaves
        // the text alone.
        if ((current().Weight > 400) != font.bold)
            ApplyChar(target, kAttrWeight, font.bold ? 700 : 400);
        if ((current().Italic != 0) != font.italic)
            ApplyChar(target, kAttrItalic, font.italic ? 1 : 0);
        if ((current().UnderLine != 0) != font.underline)
            ApplyChar(target, kAttrUnderLine, font.underline ? 1 : 0);
        if ((current().DeleteLine != 0) != (font.strikeout != 0))
            ApplyChar(target, kAttrDeleteLine, font.strikeout != 0 ? 1 : 0);
    }
    // The size is checked after the four style attributes, so those remain applied when it is
    // rejected; only size and face are skipped. The check also runs without a target, so the
    // message appears even when there is nothing to format. The listeners are told of the styles
    // before the return.
    if (!IsValidComponentFontSize(font.size)) {
        d_->Tell(Gbk("设置的字号不合法！"), MsgIcon::Error);
        d_->FormatChanged();
        return;
    }
    if (target.kind != FormatTarget::None) {
        // The stored number can be in another form than the points of the record, so it is
        // converted the way GetTextFont does it before comparing. Comparing the raw number would
        // apply the size again although the text already shows it.
        if (PointsFromComponentSize(EffectiveFontNum(current().FontNum)) != font.size)
            ApplyChar(target, kAttrFontNum, font.size);
        const GbkString face = ToGbk(font.faceName);
        // An empty face name means that the face is left as it is.
        if (!face.empty() && current().FontName != face) ApplyChar(target, kAttrFontName, face);
    }
    d_->FormatChanged();
}

void DocumentComponent::SetTextColour(int value) {
    const FormatTarget target = FormatTargetOf(*d_);
    // Leaving here keeps the colour dialog from opening when there is no text that could take the
    // colour.
    if (target.kind == FormatTarget::None) return;
    Colour colour = static_cast<Colour>(value);
    // The value 1 is not used as a colour: it asks for the colour dialog, which starts at the
    // target's present colour, or at 0 when no format can be read. Any other value is applied
    // directly.
    if (value == 1) {
        const std::optional<CharFormat> format = ReadCharFormat(target);
        std::optional<std::uint32_t> chosen =
            d_->dialogs.ChooseColour(format ? format->FontColor : Colour{0});
        if (!chosen) return;  // Cancel applies nothing
        colour = static_cast<Colour>(*chosen);
    }
    ApplyChar(target, kAttrFontColor, colour);
    d_->FormatChanged();
}

bool DocumentComponent::GetShading() const {
    const std::optional<CharFormat> format = ReadCharFormat(FormatTargetOf(*d_));
    return format && (format->SenGroundColor & 0xFFFFFF) == kShadingOn;
}

void DocumentComponent::SetShading(bool on) {
    ApplyChar(FormatTargetOf(*d_), kAttrSenGroundColor, on ? kShadingOn : kShadingOff);
    d_->FormatChanged();
}

int DocumentComponent::GetParagraphAlignment() const {
    const std::optional<ParaFormat> para = ReadParaFormat(FormatTargetOf(*d_));
    return para ? para->Alignment : kAlignLeft;
}

void DocumentComponent::SetParagraphAlignment(int alignment) {
    if (alignment < 0 || alignment > 5) return;  // out of range: ignored
    ApplyPara(FormatTargetOf(*d_), kAttrAlignment, alignment);
    d_->FormatChanged();
}

bool DocumentComponent::GetFirstLineIndent() const {
    const std::optional<ParaFormat> para = ReadParaFormat(FormatTargetOf(*d_));
    // Any indent other than zero reads as on, also one that was not set here. SetFirstLineIndent
    // writes two characters or none, so switching it on replaces an indent of another width.
    return para && para->FirstLineIndent != 0;
}

void DocumentComponent::SetFirstLineIndent(bool on) {
    ApplyPara(FormatTargetOf(*d_), kAttrFirstLineIndent, on ? kIndentOn : 0);
    d_->FormatChanged();
}

int DocumentComponent::GetScript() const {
    const std::optional<CharFormat> format = ReadCharFormat(FormatTargetOf(*d_));
    return format ? format->SenType : 0;
}

void DocumentComponent::SetScript(int script) {
    if (script < 0 || script > 2) return;
    ApplyChar(FormatTargetOf(*d_), kAttrSenType, script);
    d_->FormatChanged();
}

QStringList DocumentComponent::GetFontNames() const {
    QStringList names;
    for (const QString& family : QFontDatabase::families()) {
        if (family.contains(QStringLiteral("711"))) continue;
        // Families that Qt cannot scale smoothly are left out, because text has to be drawn at any
        // zoom and not only at the sizes such a font contains.
        if (!QFontDatabase::isSmoothlyScalable(family)) continue;
        names << family;
    }
    // The Chinese face names documents use are not families of their own
    // here: the alias file maps them onto installed faces. Offer them so
    // that the font box can show and choose them.
    for (const char* alias : {"宋体", "黑体", "楷体", "仿宋", "隶书"}) {
        // The literal is read as UTF-8, so this source file has to be saved and compiled in that
        // encoding.
        const QString name = QString::fromUtf8(alias);
        // On a system that has a family of this name installed it is already in the list, and the
        // test keeps it from appearing twice. The added names come after the installed families.
        if (!names.contains(name)) names << name;
    }
    return names;
}

// ------------------------------------------------------------------------ zoom

int DocumentComponent::GetZoom() const {
    CTableView* view = d_->CurrentView();
    return view ? view->Zoom() : 100;
}

void DocumentComponent::SetZoom(int percent) {
    // Values outside the range are ignored, not clamped: 10 and 400 are accepted, while 401 leaves
    // the zoom as it was.
    if (percent < 10 || percent > 400) return;
    CTableView* view = d_->CurrentView();
    if (!view) return;
    view->SetZoom(percent);
    d_->frameWidget->Refresh();
}

// ------------------------------------------------------------------ properties

int DocumentComponent::GetControlProperty(int number) const {
    switch (number) {
        case 0:
            return x();
        case 1:
            return y();
        case 2:
            return width();
        case 3:
            return height();
        case 4:
            return d_->tag;
        case 5:
            // Qt answers for the effective state: while a parent window is hidden this reads 0
            // even after the property was set to 1. The enabled state below follows the parents in
            // the same way.
            return isVisible() ? 1 : 0;
        case 6:
            // This property is inverted: 1 means disabled. SetControlProperty accordingly enables
            // the control for 0 and disables it for any other value.
            return isEnabled() ? 0 : 1;
        case 7:
            return d_->mousePointer;
        case PropContextMenuMode:
            return d_->contextMenuMode;
        case PropHorizontalRuler:
            return d_->frameWidget->IsRulerVisible(Qt::Horizontal) ? 1 : 0;
        case PropVerticalRuler:
            return d_->frameWidget->IsRulerVisible(Qt::Vertical) ? 1 : 0;
        case PropPrintSettingsFirst:
            return d_->printSettingsFirst;
        default:
            // An unknown number reads as 0, which cannot be told apart from a property whose value
            // is 0; setting an unknown number is ignored.
            return 0;
    }
}

void DocumentComponent::SetControlProperty(int number, int value) {
    switch (number) {
        case 0:
            move(value, y());
            break;
        case 1:
            move(x(), value);
            break;
        case 2:
            // A negative width becomes 0, and Qt may still hold the size within the widget's
            // minimum and maximum, so reading the property back can give another number. The
            // height is handled alike.
            resize(std::max(0, value), height());
            break;
        case 3:
            resize(width(), std::max(0, value));
            break;
        case 4:
            d_->tag = value;
            break;
        case 5:
            setVisible(value != 0);
            break;
        case 6:
            setEnabled(value == 0);
            break;
        case 7:
            d_->mousePointer = value;
            break;
        case PropContextMenuMode:
            // The mode is kept as a 16-bit number, so only the low 16 bits of the value count:
            // 65537 is stored as 1 and selects the built-in menu.
            d_->contextMenuMode = static_cast<std::int16_t>(value);
            break;
        case PropHorizontalRuler:
            d_->frameWidget->SetRulerVisible(Qt::Horizontal, value != 0);
            break;
        case PropVerticalRuler:
            d_->frameWidget->SetRulerVisible(Qt::Vertical, value != 0);
            break;
        case PropPrintSettingsFirst:
            // The number is stored as given, whereas Print reduces its argument to 0 or 1 and
            // overwrites whatever was set here.
            d_->printSettingsFirst = value;
            break;
        default:
            break;
    }
}

QString DocumentComponent::MenuFile() const {
    return d_->menuFile;
}
void DocumentComponent::SetMenuFile(const QString& path) {
    // The name is only stored. The file is opened when the menu is wanted in mode 2, so a name
    // that cannot be read shows its error at that moment and not here.
    d_->menuFile = path;
}

bool DocumentComponent::ActivateWorksheet(const QString& name) {
    if (!d_->frame) return false;
    bool ok = d_->frame->ActivateByName(ToGbk(name));
    d_->RefreshFrame();
    return ok;
}

// ----------------------------------------------------------------------- IPage

void IPage::InsertHeader() const {
    // This is the pattern of all the interface methods: an empty handle records its error in Check
    // and nothing is sent; otherwise the control runs the command as if it had been called
    // directly.
    if (auto* c = Check()) c->SendCommand(kCmdPageHeader);
}
void IPage::InsertFooter() const {
    if (auto* c = Check()) c->SendCommand(kCmdPageFooter);
}
void IPage::AddBlankPage() const {
    if (auto* c = Check()) c->SendCommand(kCmdInsertPageAfter);
}
void IPage::PageSetup() const {
    if (auto* c = Check()) c->SendCommand(kCmdPageSetup);
}
void IPage::DeleteCurrentPage() const {
    if (auto* c = Check()) c->SendCommand(kCmdDeletePage);
}

void IPage::DeleteTrailingBlankPages() const {
    auto* c = Check();
    if (!c) return;
    ComponentPrivate* d = c->Private();
    // This works on the view directly and not through a command, so SendCommand's follow-up does
    // not happen and the frame is refreshed by hand.
    if (CTableView* view = d->CurrentView()) view->DeleteTrailingBlankPages();
    d->RefreshFrame();
}

int IPage::GetPageCount() const {
    auto* c = Check();
    if (!c) return 0;
    CWorkForm* form = c->Private()->CurrentWorkForm();
    return form ? static_cast<std::int16_t>(form->PageCount()) : 0;
}

bool IPage::SetBackgroundPicture(const QString& path, int mode) const {
    auto* c = Check();
    if (!c) return false;
    // This build loads no picture files: the call fails and nothing changes.
    return false;
}

bool IPage::ExportPageImage(const QString& path, int pageNumber, int scalePercent,
                            bool mirror) const {
    auto* c = Check();
    if (!c) return false;
    ComponentPrivate* d = c->Private();
    CWorkForm* form = d->CurrentWorkForm();
    CTableView* view = d->CurrentView();
    // Page numbers count from 1, while the renderer counts from 0. With three pages, 1 to 3 are
    // accepted and 3 is rendered as index 2; 0 and 4 are refused before anything is drawn.
    if (path.isEmpty() || !form || !view || pageNumber < 1 || pageNumber > form->PageCount()) {
        return false;
    }
    // A view without a host has no screen resolution to ask for, and 96 dots per inch are taken
    // instead.
    const int dpi = view->Host() ? view->Host()->DotsPerInch() : 96;
    QImage image = RenderPageImage(*view, pageNumber - 1, scalePercent, dpi, mirror);
    // A Windows bitmap whatever the extension.
    if (image.isNull() || !WriteWindowsBitmap(image, path)) {
        d->Tell(ToGbk(path) + GbkString::FromBytes(" : Write file error!"), MsgIcon::Error);
    }
    return true;
}

// ----------------------------------------------------------------- IWorkSheete

namespace {
// Turns a place into one of three commands of the caller's choice, so inserting and pasting share
// it. Zero stands for an unknown place, and both callers then send nothing.
int PlaceCommand(int place, int atEnd, int before, int after) {
    switch (place) {
        case PlaceAtEnd:
            return atEnd;
        case PlaceBefore:
            return before;
        case PlaceAfter:
            return after;
        default:
            return 0;
    }
}
}  // namespace

void IWorkSheete::InsertWorksheet(int place) const {
    auto* c = Check();
    if (!c) return;
    int command =
        PlaceCommand(place, kCmdInsertSheetAtEnd, kCmdInsertSheetBefore, kCmdInsertSheetAfter);
    if (command == 0) return;
    c->SendCommand(command);
    // SendCommand brings the status text and the format up to date but not the worksheet display,
    // so each method that can change the list of worksheets refreshes it itself. Copying leaves
    // the list alone and needs no refresh.
    c->Private()->RefreshFrame();
}

void IWorkSheete::PasteWorksheet(int place) const {
    auto* c = Check();
    if (!c) return;
    int command =
        PlaceCommand(place, kCmdPasteSheetAtEnd, kCmdPasteSheetBefore, kCmdPasteSheetAfter);
    if (command == 0) return;
    c->SendCommand(command);
    c->Private()->RefreshFrame();
}

void IWorkSheete::CopyWorksheet() const {
    if (auto* c = Check()) c->SendCommand(kCmdCopySheet);
}

void IWorkSheete::DeleteWorksheet() const {
    auto* c = Check();
    if (!c) return;
    c->SendCommand(kCmdDeleteSheet);
    c->Private()->RefreshFrame();
}

void IWorkSheete::RenameWorksheet() const {
    auto* c = Check();
    if (!c) return;
    c->SendCommand(kCmdRenameSheet);
    c->Private()->RefreshFrame();
}

// --------------------------------------------------------------------- IObject

namespace {
// The position in this table is the kind number that callers pass, so the order is part of the
// interface: 0 is the button tool, 11 inserts a picture and 26 inserts an OLE object. New kinds
// may only be added at the end.
constexpr int kObjectKindCommands[] = {
    kCmdToolButton,    kCmdToolCircle,    kCmdInsertRoundSeal,  kCmdToolCone,
    kCmdToolCurve,     kCmdToolPolyLine,  kCmdToolCrossPolygon, kCmdToolCube,
    kCmdToolCylinder,  kCmdToolEllipse,   kCmdToolFourStar,     kCmdInsertPicture,
    kCmdToolLine,      kCmdToolFiveStar,  kCmdToolPolygon,      kCmdToolRegularPolygon,
    kCmdToolPyramid,   kCmdToolRectangle, kCmdInsertSquareSeal, kCmdRotateChar,
    kCmdToolRoundRect, kCmdInsertTable,   kCmdToolTextCircle,   kCmdToolTextFrame,
    kCmdWatermark,     kCmdInsertChart,   kCmdInsertOle,
};
// Catches an entry that was dropped or added, but not two that changed places.
static_assert(std::size(kObjectKindCommands) == 27);

// Returns a copy of the list, so a caller can go through it even if the view's selection changes
// meanwhile. The objects themselves still belong to the document and may disappear with a command
// that deletes them.
std::vector<CBasicObj*> SelectionOf(DocumentComponent* c) {
    CTableView* view = c->Private()->CurrentView();
    return view ? view->Selection() : std::vector<CBasicObj*>{};
}

// Index of the selected object in its page's list, with the list size; -1 when
// it is not directly on a page of the current worksheet.
std::pair<int, int> PagePosition(DocumentComponent* c, const CBasicObj* object) {
    CWorkForm* form = c->Private()->CurrentWorkForm();
    CTablePage* page = form ? form->PageOfObject(object) : nullptr;
    if (!page) return {-1, 0};
    return {page->ObjectIndex(object), static_cast<int>(page->Objects.size())};
}
}  // namespace

int ObjectKindCommand(int kind) {
    // Numbers outside 0 to 26 give 0, which InsertObject takes as no command.
    if (kind < 0 || kind >= static_cast<int>(std::size(kObjectKindCommands))) return 0;
    return kObjectKindCommands[kind];
}

void IObject::InsertObject(int kind) const {
    auto* c = Check();
    if (!c) return;
    int command = ObjectKindCommand(kind);
    if (command != 0) c->SendCommand(command);
}

int IObject::GetSelectedKind() const {
    auto* c = Check();
    if (!c) return 0;
    std::vector<CBasicObj*> selection = SelectionOf(c);
    if (selection.empty() || !selection.front()) return 0;
    // Only the first selected object decides, and the first matching class wins. Objects of other
    // classes read as 0, the same as an empty selection or an empty handle.
    const CBasicObj* object = selection.front();
    if (object->IsKindOf("CTextObj")) return 1;
    if (object->IsKindOf("CTableFrame")) return 2;
    if (object->IsKindOf("CImage")) return 3;
    if (object->IsKindOf("CSeal")) return 4;
    return 0;
}

bool IObject::CanAlignEdges() const {
    auto* c = Check();
    return c && SelectionOf(c).size() > 1;
}
bool IObject::CanCentre() const {
    auto* c = Check();
    return c && !SelectionOf(c).empty();
}
bool IObject::CanSpaceEvenly() const {
    auto* c = Check();
    // Even spacing needs at least three objects: with two there is only a single gap and nothing
    // to even out.
    return c && SelectionOf(c).size() > 2;
}

bool IObject::CanRaise() const {
    auto* c = Check();
    if (!c) return false;
    auto selection = SelectionOf(c);
    if (selection.size() != 1) return false;
    auto [index, count] = PagePosition(c, selection.front());
    // The end of the page's list is the top. Of three objects, index 2 equals 3 - 1 and cannot be
    // raised, while 0 and 1 can. The test for a negative index keeps out an object that was not
    // found on a page.
    return index >= 0 && index != count - 1;
}

bool IObject::CanSendToBottom() const {
    auto* c = Check();
    if (!c) return false;
    auto selection = SelectionOf(c);
    if (selection.size() != 1) return false;
    auto [index, count] = PagePosition(c, selection.front());
    // Index 0 is already at the bottom, and the same comparison excludes -1 for an object that is
    // not directly on a page.
    return index > 0;
}

bool IObject::CanLowerOne() const {
    auto* c = Check();
    if (!c) return false;
    auto selection = SelectionOf(c);
    // CanSendToBottom is true only for exactly one selected object, so front() is never called on
    // an empty list. Swapping the two conditions would lose that guarantee.
    return CanSendToBottom() && !selection.front()->IsKindOf("CTableChart");
}

void IObject::AlignLeft() const {
    // The alignment and ordering methods send their command without asking the matching Can method
    // first; those are there for a caller that wants to enable or grey its own buttons.
    if (auto* c = Check()) c->SendCommand(kCmdAlignLeft);
}
void IObject::AlignRight() const {
    if (auto* c = Check()) c->SendCommand(kCmdAlignRight);
}
void IObject::AlignTop() const {
    if (auto* c = Check()) c->SendCommand(kCmdAlignTop);
}
void IObject::AlignBottom() const {
    if (auto* c = Check()) c->SendCommand(kCmdAlignBottom);
}
void IObject::CentreHorizontally() const {
    if (auto* c = Check()) c->SendCommand(kCmdCentreHorizontally);
}
void IObject::CentreVertically() const {
    if (auto* c = Check()) c->SendCommand(kCmdCentreVertically);
}
void IObject::SameWidth() const {
    if (auto* c = Check()) c->SendCommand(kCmdSameWidth);
}
void IObject::SameHeight() const {
    if (auto* c = Check()) c->SendCommand(kCmdSameHeight);
}
void IObject::SameSize() const {
    if (auto* c = Check()) c->SendCommand(kCmdSameSize);
}
void IObject::SpaceHorizontally() const {
    if (auto* c = Check()) c->SendCommand(kCmdSpaceHorizontally);
}
void IObject::SpaceVertically() const {
    if (auto* c = Check()) c->SendCommand(kCmdSpaceVertically);
}
void IObject::BringToTop() const {
    if (auto* c = Check()) c->SendCommand(kCmdBringToTop);
}
void IObject::SendToBottom() const {
    if (auto* c = Check()) c->SendCommand(kCmdSendToBottom);
}
void IObject::RaiseOne() const {
    if (auto* c = Check()) c->SendCommand(kCmdRaiseOne);
}
void IObject::LowerOne() const {
    if (auto* c = Check()) c->SendCommand(kCmdLowerOne);
}
void IObject::Group() const {
    if (auto* c = Check()) c->SendCommand(kCmdGroup);
}
void IObject::Ungroup() const {
    if (auto* c = Check()) c->SendCommand(kCmdUngroup);
}
void IObject::LockSelectedAbsolutely() const {
    if (auto* c = Check()) c->SendCommand(kCmdLockAbsolutely);
}
void IObject::ObjectProperties() const {
    if (auto* c = Check()) c->SendCommand(kCmdObjectProperties);
}

void IObject::LockSelected(int lockValue) const {
    auto* c = Check();
    if (!c) return;
    ComponentPrivate* d = c->Private();
    // The lock is written to the objects directly and not through a command, so this method has to
    // respect the document's protection itself, and likewise has to set the modified flag below.
    if (d->document.IsProtected()) return;
    auto selection = SelectionOf(c);
    for (CBasicObj* object : selection) {
        if (object) object->SetLock(lockValue);
    }
    // The document counts as modified as soon as something was selected, even if the objects
    // already had this lock value.
    if (!selection.empty()) d->document.SetModified(true);
    d->RefreshFrame();
}

void IObject::InsertPictureAt(int left, int top, int right, int bottom, const QString& path) const {
    auto* c = Check();
    if (!c) return;
    // This build loads no picture files: nothing is inserted.
}

// ---------------------------------------------------------------------- ITable

void ITable::InsertRow(int place) const {
    auto* c = Check();
    if (!c) return;
    // Rows and columns can be inserted only before or after; PlaceAtEnd and unknown values do
    // nothing.
    if (place == PlaceBefore) c->SendCommand(kCmdInsertRowBefore);
    if (place == PlaceAfter) c->SendCommand(kCmdInsertRowAfter);
}

void ITable::InsertColumn(int place) const {
    auto* c = Check();
    if (!c) return;
    if (place == PlaceBefore) c->SendCommand(kCmdInsertColumnBefore);
    if (place == PlaceAfter) c->SendCommand(kCmdInsertColumnAfter);
}

void ITable::DeleteRow() const {
    auto* c = Check();
    // The command is sent only if the frame reports it as enabled at this moment, so a call
    // without a suitable table has no effect. DeleteColumn does the same.
    if (c && CanDeleteRow()) c->SendCommand(kCmdDeleteRow);
}

void ITable::DeleteColumn() const {
    auto* c = Check();
    if (c && CanDeleteColumn()) c->SendCommand(kCmdDeleteColumn);
}

void ITable::DrawTable() const {
    if (auto* c = Check()) c->SendCommand(kCmdDrawTable);
}
void ITable::EraseTableLines() const {
    if (auto* c = Check()) c->SendCommand(kCmdEraseTableLines);
}
void ITable::SplitHorizontally() const {
    if (auto* c = Check()) c->SendCommand(kCmdSplitHorizontally);
}
void ITable::SplitVertically() const {
    if (auto* c = Check()) c->SendCommand(kCmdSplitVertically);
}
void ITable::MergeHorizontally() const {
    if (auto* c = Check()) c->SendCommand(kCmdMergeHorizontally);
}
void ITable::MergeVertically() const {
    if (auto* c = Check()) c->SendCommand(kCmdMergeVertically);
}
void ITable::MergeCells() const {
    if (auto* c = Check()) c->SendCommand(kCmdMergeCells);
}
void ITable::SplitCells() const {
    if (auto* c = Check()) c->SendCommand(kCmdSplitCells);
}
void ITable::EqualRowHeights() const {
    if (auto* c = Check()) c->SendCommand(kCmdEqualRowHeights);
}
void ITable::EqualColumnWidths() const {
    if (auto* c = Check()) c->SendCommand(kCmdEqualColumnWidths);
}
void ITable::Sort() const {
    if (auto* c = Check()) c->SendCommand(kCmdSort);
}
void ITable::TableLook() const {
    if (auto* c = Check()) c->SendCommand(kCmdTableLook);
}
void ITable::InsertCellComment() const {
    if (auto* c = Check()) c->SendCommand(kCmdInsertCellComment);
}
void ITable::EnterFormula() const {
    if (auto* c = Check()) c->SendCommand(kCmdEnterFormula);
}
void ITable::ViewFillSeries() const {
    if (auto* c = Check()) c->SendCommand(kCmdViewFillSeries);
}

void ITable::Fill(int type) const {
    auto* c = Check();
    if (!c) return;
    // The type is the index into this table: 0 fills automatically, 1 repeats, 2 is arithmetic and
    // 3 geometric. Other values are ignored.
    static constexpr int kFill[] = {kCmdFillAuto, kCmdFillRepeat, kCmdFillArithmetic,
                                    kCmdFillGeometric};
    if (type >= 0 && type < 4) c->SendCommand(kFill[type]);
}

bool ITable::CanFill() const {
    auto* c = Check();
    if (!c) return false;
    auto selection = SelectionOf(c);
    // One table being edited; its own update handler checks the cell range.
    return selection.size() == 1 && selection.front() &&
           selection.front()->IsKindOf("CTableFrame") && selection.front()->IsActive() &&
           c->IsCommandEnabled(kCmdFillAuto);
}

bool ITable::CanDeleteRow() const {
    auto* c = Check();
    return c && c->IsCommandEnabled(kCmdDeleteRow);
}
bool ITable::CanDeleteColumn() const {
    auto* c = Check();
    return c && c->IsCommandEnabled(kCmdDeleteColumn);
}
bool ITable::CanMergeCells() const {
    auto* c = Check();
    return c && c->IsCommandEnabled(kCmdMergeCells);
}
bool ITable::CanInsertOrSplit() const {
    auto* c = Check();
    // One answer serves both inserting and splitting: the state of the split-cells command stands
    // for the two.
    return c && c->IsCommandEnabled(kCmdSplitCells);
}
bool ITable::CanSplitHorizontally() const {
    auto* c = Check();
    return c && c->IsCommandEnabled(kCmdSplitHorizontally);
}
bool ITable::CanSplitVertically() const {
    auto* c = Check();
    return c && c->IsCommandEnabled(kCmdSplitVertically);
}
bool ITable::CanMergeHorizontally() const {
    auto* c = Check();
    return c && c->IsCommandEnabled(kCmdMergeHorizontally);
}
bool ITable::CanMergeVertically() const {
    auto* c = Check();
    return c && c->IsCommandEnabled(kCmdMergeVertically);
}
bool ITable::CanEqualize() const {
    auto* c = Check();
    // The state of the row-height command also stands for equal column widths, so a caller gets
    // one answer for both.
    return c && c->IsCommandEnabled(kCmdEqualRowHeights);
}

void ITable::SetFieldNames(const QString& names) const {
    auto* c = Check();
    if (!c) return;
    CWorkForm* form = c->Private()->CurrentWorkForm();
    if (!form) return;
    // Only an empty string removes names; any other text adds to those already there. To replace
    // the list, call this once with an empty string and then with the new names.
    if (names.isEmpty()) {
        form->FieldNames.clear();
        return;
    }
    // "|name|name|": each name between two bars is appended.
    QStringList parts = names.split(u'|');
    // The parts before the first and after the last bar are skipped. "|a|b|" splits into an empty
    // part, a, b and an empty part, so a and b are appended. "a|b" has just two parts, both
    // outside the bars, and adds nothing; an empty name between two bars is skipped as well.
    for (qsizetype i = 1; i + 1 < parts.size(); ++i) {
        if (!parts[i].isEmpty()) form->FieldNames.push_back(ToGbk(parts[i]));
    }
}

QString ITable::GetCellText(const QString& alias) const {
    auto* c = Check();
    if (!c) return QString();
    // This build does not work with table cells: nothing is read.
    return QString();
}

void ITable::SetCellText(const QString& alias, const QString& text) const {
    auto* c = Check();
    if (!c) return;
    // This build does not work with table cells: nothing changes.
}

void ITable::SetCellKind(const QString& alias, int kind) const {
    auto* c = Check();
    if (!c) return;
}

bool ITable::SetCellVerticalAlign(const QString& alias, int value) const {
    auto* c = Check();
    if (!c) return false;
    if (value < 0 || value > 2) return false;
    return false;  // this build does not work with table cells
}

// ---------------------------------------------------------------------- IEmend

int IEmend::IsMarkingRevisions() const {
    auto* c = Check();
    if (!c) return 0;
    c->Private()->document.GetDocInfo();  // created on first use, with the profile's owner
    return GetMarkRevisions(c->Private()->document) ? 1 : 0;
}

void IEmend::SetMarkingRevisions(bool on) const {
    auto* c = Check();
    if (!c) return;
    // The information record must exist before the flag is set, so it is requested first here too,
    // and its return value is not needed.
    c->Private()->document.GetDocInfo();
    SetMarkRevisions(c->Private()->document, on);
}

void IEmend::RefreshRevisionSelection() const {
    auto* c = Check();
    if (!c) return;
    // The text tool shows its selection again (its runs may have changed
    // their look when marking was switched off).
    if (CTableView* view = c->Private()->CurrentView()) {
        CTextTool& tool = view->TextTool();
        // A selection is highlighted again; without one the caret is updated, but only while the
        // text tool is in use, since no text caret belongs on the screen under another tool. The
        // repaint below follows in each case.
        if (tool.HasNonEmptySelection(view)) {
            tool.UpdateHighlight(view, true);
        } else if (view->IsTextToolCurrent()) {
            tool.UpdateCaret(view);
        }
        // A view can be without a host, and then there is no window to repaint.
        if (view->Host()) view->Host()->InvalidateAll();
    }
}

void IEmend::ReviewRevisions() const {
    if (auto* c = Check()) c->SendCommand(kCmdReviewRevisions);
}

}  // namespace corvane
