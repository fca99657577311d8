// The inside of DocumentComponent: the document, the engine frame, the Qt
// services and the control's own fields. Visible to the component's tests and
// its own sources only; the shell sees component_interface.h alone.
#pragma once

#include <QPointer>
#include <QString>
#include <memory>

#include "component/component_interface.h"
#include "component/document_opener.h"
#include "component/qt_clipboard.h"
#include "component/qt_dialog_host.h"
#include "component/qt_prompter.h"
#include "document/engine_services.h"
#include "document/vorel_data.h"
#include "drawing/frame.h"

namespace corvane {

class EmendDialog;
class FrameWidget;

// Hands every call to the prompter currently installed, so the engine keeps
// one pointer while the host swaps prompters (tests install scripted ones).
class ForwardingPrompter : public Prompter {
public:
    explicit ForwardingPrompter(Prompter* target) : target_(target) {}
    void SetTarget(Prompter* target) { target_ = target; }
    Prompter* Target() const { return target_; }
    MsgAnswer Ask(const Message& message) override { return target_->Ask(message); }

private:
    Prompter* target_;
};

class ForwardingDialogHost : public DialogHost {
public:
    explicit ForwardingDialogHost(DialogHost* target) : target_(target) {}
    void SetTarget(DialogHost* target) { target_ = target; }
    DialogHost* Target() const { return target_; }
    std::optional<PageSetupData> PageSetup(const PageSetupData& c) override {
        return target_->PageSetup(c);
    }
    std::optional<WatermarkData> Watermark(const WatermarkData& c) override {
        return target_->Watermark(c);
    }
    std::optional<GbkString> RenameWorksheet(const GbkString& c) override {
        return target_->RenameWorksheet(c);
    }
    std::optional<DocInfoData> DocumentInfo(const DocInfoData& c) override {
        return target_->DocumentInfo(c);
    }
    std::optional<GbkString> AskPassword(const GbkString& caption,
                                         const GbkString& prompt) override {
        return target_->AskPassword(caption, prompt);
    }
    std::optional<std::string> ChooseFile(const FileDialogRequest& r) override {
        return target_->ChooseFile(r);
    }
    std::optional<std::uint32_t> ChooseColour(std::uint32_t initial) override {
        return target_->ChooseColour(initial);
    }
    std::optional<ObjectPropertiesData> ObjectProperties(const ObjectPropertiesData& c) override {
        return target_->ObjectProperties(c);
    }

private:
    DialogHost* target_;
};

// Registers the engine's classes; runs before the document is constructed.
struct EngineClassesRegistered {
    EngineClassesRegistered();
};

class ComponentPrivate {
public:
    explicit ComponentPrivate(DocumentComponent* control);
    ~ComponentPrivate();

    EngineServices Services();
    CTableView* CurrentView() const;
    CWorkForm* CurrentWorkForm() const;
    // Shows a message in the component's box (the application title as caption).
    MsgAnswer Tell(const GbkString& text, MsgIcon icon, MsgButtons buttons = MsgButtons::Ok);
    void Raise(const std::function<void(ComponentEventListener&)>& call) {
        if (listener) call(*listener);
    }
    // After a right press: the built-in menu (mode 1), the menu file's (mode 2)
    // or none, by property 9.
    void ShowContextMenu(Point desk);
    // Repaints the view, rulers and tabs after the document changed.
    void RefreshFrame();
    // The format at the caret may have changed (a format operation, a key,
    // a click): raises events 3 and 4 with its face and size, and tells the
    // host to read the command states again.
    void FormatChanged();
    // Command 33362: opens the modeless revision dialog; while it is open
    // the command only brings it to the front.
    void ReviewRevisions();

    DocumentComponent* q;
    QtPrompter qtPrompter;
    QtDialogHost qtDialogs;
    QtClipboard clipboard;
    ForwardingPrompter prompter;
    ForwardingDialogHost dialogs;
    std::unique_ptr<AppProfile> profile;
    EngineClassesRegistered registered;
    CVorelData document;
    FrameWidget* frameWidget = nullptr;  // child widget of the control
    std::unique_ptr<COFrame> frame;
    ComponentEventListener* listener = nullptr;
    QPointer<EmendDialog> emendDialog;  // the open revision dialog, if any

    // Readers by extension and the archive writer, installed at start-up;
    // without a writer every save fails cleanly.
    DocumentOpener opener;
    DocumentSaveHandler writer;

    std::int16_t contextMenuMode = 1;  // property 9
    int printSettingsFirst = 0;        // property 13
    int tag = 0;                       // property 4
    int mousePointer = 0;              // property 7
    QString menuFile;
    QString ftpServer, ftpUser, ftpPassword;
    QString pendingError;
};

}  // namespace corvane

namespace corvane {
// The command of an InsertObject kind (0 .. 26); 0 for a kind outside the table.
int ObjectKindCommand(int kind);
}  // namespace corvane
