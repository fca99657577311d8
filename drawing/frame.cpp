/*
 * Manages a document's worksheets together with the views that show them, and carries out the
 * worksheet, ruler and document commands. View k belongs to worksheet k, and the current worksheet
 * and its view carry kActivePaneId while the others have ids of their own; switching, inserting
 * and deleting keep order and ids in step. Dialogs, prompts and the clipboard come from services
 * that may be absent, in which case an operation that needs them gives up. OnCommand starts the
 * operations and passes what it does not know to the current view, and the host is told of changes
 * once they are complete.
 */
#include "drawing/frame.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "document/commands.h"
#include "document/object_serializer.h"
#include "document/texts.h"
#include "document/vorel_data.h"
#include "drawing/table_view.h"

namespace corvane {

namespace {

// A worksheet name that could lead a file move out of the document's
// ".files" folder is not used as a file name.
bool IsSafeFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // Only separators and the null character are refused, so "a.b" passes and "a/b" does not.
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

}  // namespace

struct COFrame::Impl {
    std::vector<std::unique_ptr<CTableView>> views;  // in worksheet order
    std::function<bool(const std::string&)> save;
    // Not owned; while it is null, Serializer() answers with the unavailable serializer.
    ObjectSerializer* serializer = nullptr;
    std::function<std::unique_ptr<CBasicObj>(const std::string&, int, const Rect&)> loader;
    bool constructed = false;  // the host hears of changes only after construction
    // Empty means there is no current table, and the ruler commands then have no effect.
    std::optional<RulerTable> rulerTable;
    int hRulerMode = 0;
    int vRulerMode = 0;
};

COFrame::COFrame(CVorelData& document, EngineServices services, FrameHost* host)
    : document_(document), services_(services), host_(host), impl_(std::make_unique<Impl>()) {
    RebuildViews();
    impl_->constructed = true;
}

// The views were given a reference to this frame, so they are destroyed, last one first, while the
// frame and impl_ still exist.
COFrame::~COFrame() {
    while (!impl_->views.empty()) impl_->views.pop_back();
}

int COFrame::ViewCount() const {
    return static_cast<int>(impl_->views.size());
}

CTableView* COFrame::View(int index) const {
    return ViewOf(index);
}

// Takes any index: a current index of -1, for example, makes CurrentView return nullptr.
CTableView* COFrame::ViewOf(int index) const {
    if (index < 0 || index >= ViewCount()) return nullptr;
    return impl_->views[static_cast<std::size_t>(index)].get();
}

CTableView* COFrame::CurrentView() const {
    return ViewOf(CurrentIndex());
}

int COFrame::CurrentIndex() const {
    return document_.CurrentIndex();
}

void COFrame::SetSaveHandler(std::function<bool(const std::string& path)> save) {
    impl_->save = std::move(save);
}

void COFrame::SetObjectSerializer(ObjectSerializer* serializer) {
    impl_->serializer = serializer;
}

// Gives a reference in both cases, so copying and pasting need no null test.
ObjectSerializer& COFrame::Serializer() const {
    return impl_->serializer ? *impl_->serializer : UnavailableSerializer();
}

void COFrame::SetBackPictureLoader(
    std::function<std::unique_ptr<CBasicObj>(const std::string&, int, const Rect&)> loader) {
    impl_->loader = std::move(loader);
}

const std::function<std::unique_ptr<CBasicObj>(const std::string&, int, const Rect&)>&
COFrame::BackPictureLoader() const {
    return impl_->loader;
}

// Discards every view, checks the worksheet ids, gives out new ones if they break the rule, then
// makes one view per worksheet from its final id.
void COFrame::RebuildViews() {
    while (!impl_->views.empty()) impl_->views.pop_back();
    const int count = document_.WorkFormCount();
    const int current = document_.CurrentIndex();
    // The shown worksheet carries the active pane's id and every id is unique;
    // otherwise the ids are given out as after loading.
    std::set<int> ids;
    bool consistent = true;
    for (int k = 0; k < count; ++k) {
        int id = document_.GetWorkForm(k)->SheetId;
        if (!ids.insert(id).second) consistent = false;
        // Being current and having the active id must go together. With worksheet 1 current, ids
        // {active + 1, active} pass and {active, active + 1} fail.
        if ((k == current) != (id == kActivePaneId)) consistent = false;
    }
    if (!consistent) {
        // Numbers the worksheets in order, then exchanges the first id with the current one. Three
        // worksheets with index 2 current get active + 2, active + 1, active.
        for (int k = 0; k < count; ++k) document_.GetWorkForm(k)->SheetId = kActivePaneId + k;
        if (current > 0 && current < count) {
            document_.GetWorkForm(0)->SheetId = kActivePaneId + current;
            document_.GetWorkForm(current)->SheetId = kActivePaneId;
        }
    }
    for (int k = 0; k < count; ++k) {
        CWorkForm* form = document_.GetWorkForm(k);
        // Without a host the view is still made, with a null ViewHost.
        ViewHost* vh = host_ ? host_->ViewHostForNewView() : nullptr;
        impl_->views.push_back(std::make_unique<CTableView>(*this, form, form->SheetId, vh));
        impl_->views.back()->UpdateScrollSize();
    }
    if (host_ && impl_->constructed) host_->WorksheetsChanged();
}

// Nothing is changed until the password has been accepted, so a false result leaves the current
// worksheet, ids and views as they were. Asking for the worksheet that is already current also
// gives false.
bool COFrame::SwitchWorkForm(int index) {
    const int current = CurrentIndex();
    CWorkForm* target = document_.GetWorkForm(index);
    if (!target || index == current) return false;
    if (!target->SheetPassword.empty()) {
        // With no way to ask, a worksheet that has a password stays closed.
        if (!services_.dialogs) return false;
        bool accepted = false;
        // The entry box stays open after a wrong password until the right one
        // or Cancel; bounded so that a host that never cancels cannot hang us.
        for (int attempt = 0; attempt < 1000 && !accepted; ++attempt) {
            std::optional<GbkString> entry =
                services_.dialogs->AskPassword(ResText(41670, "工作表密码"), Gbk("&P.请输入密码:"));
            if (!entry) return false;
            // Compared byte by byte, so upper and lower case differ.
            if (entry->bytes() == target->SheetPassword.bytes()) {
                accepted = true;
            } else if (services_.prompter) {
                services_.prompter->Show(ResText(41668, "密码错误!"), AppTitle(), MsgIcon::Error);
            }
        }
        if (!accepted) return false;
    }
    CWorkForm* old = document_.GetWorkForm(current);
    // Saved before it is overwritten, because the two worksheets exchange ids: active and active +
    // 2 become active + 2 and active. Ids stay unique without a new one.
    const int targetId = target->SheetId;
    if (old) old->SheetId = targetId;
    target->SheetId = kActivePaneId;
    // The views exchange their control ids in the same way, to match their worksheets.
    if (CTableView* v = ViewOf(current)) v->SetControlId(targetId);
    if (CTableView* v = ViewOf(index)) {
        v->SetControlId(kActivePaneId);
        v->Attach(target);
    }
    document_.SetCurrentIndex(index);
    if (host_) host_->WorksheetsChanged();
    return true;
}

bool COFrame::ActivateByName(const GbkString& name) {
    int index = document_.FindWorkForm(name);
    if (index < 0) {
        if (services_.prompter)
            services_.prompter->Show(ResText(41630, "工作表不存在!"), AppTitle(), MsgIcon::Error);
        return false;
    }
    // Being there already counts as success here, whereas SwitchWorkForm would answer false.
    if (index == CurrentIndex()) return true;
    return SwitchWorkForm(index);
}

bool COFrame::FileNew() {
    // If the document declines, the views are left alone.
    if (!document_.FileNew(impl_->save)) return false;
    RebuildViews();
    if (CTableView* v = CurrentView()) v->UpdateScrollSize();
    return true;
}

namespace {
int InsertIndex(int place, int current, int count) {
    // With 3 worksheets and index 1 current, before gives 1, after gives 2 and at the end gives 3.
    // The clamp turns a current index of -1 into 0.
    int index = place == kSheetBefore ? current : place == kSheetAfter ? current + 1 : count;
    return std::clamp(index, 0, count);
}
}  // namespace

// Shared last step of inserting and pasting: makes the prepared worksheet current, with its view
// at the same index, and returns its name.
static GbkString InsertPrepared(COFrame& frame, CVorelData& doc,
                                std::vector<std::unique_ptr<CTableView>>& views,
                                std::unique_ptr<CWorkForm> form, int place, FrameHost* host) {
    const int current = doc.CurrentIndex();
    // One above the highest id, so it is unused. The old current worksheet takes it and frees the
    // active id for the new one: with ids active and active + 1, it becomes active + 2.
    const int newId = doc.MaxSheetId() + 1;
    if (CWorkForm* cur = doc.GetWorkForm(current)) cur->SheetId = newId;
    if (current >= 0 && current < static_cast<int>(views.size()))
        views[static_cast<std::size_t>(current)]->SetControlId(newId);
    form->SheetId = kActivePaneId;
    const int index = InsertIndex(place, current, doc.WorkFormCount());
    // Copied now, because the form is moved into the document on the next lines.
    GbkString name = form->WorkFormName;
    CWorkForm* raw = doc.InsertWorkForm(std::move(form), index);
    ViewHost* vh = host ? host->ViewHostForNewView() : nullptr;
    auto view = std::make_unique<CTableView>(frame, raw, kActivePaneId, vh);
    CTableView* rawView = view.get();
    // Uses the index of the document's insertion, which keeps view k on worksheet k.
    views.insert(views.begin() + index, std::move(view));
    doc.SetCurrentIndex(index);
    doc.SetModified(true);
    rawView->UpdateScrollSize();
    if (host) host->WorksheetsChanged();
    return name;
}

GbkString COFrame::InsertWorksheet(int place) {
    // An empty name reports failure. The range test relies on kSheetAtEnd being the lowest place
    // value and kSheetAfter the highest.
    if (document_.IsProtected() || place < kSheetAtEnd || place > kSheetAfter) return GbkString();
    auto form = CWorkForm::CreateNew(document_.NextWorkFormName());
    return InsertPrepared(*this, document_, impl_->views, std::move(form), place, host_);
}

GbkString COFrame::PasteWorksheet(int place) {
    if (document_.IsProtected() || place < kSheetAtEnd || place > kSheetAfter) return GbkString();
    if (!services_.clipboard || !services_.clipboard->HasFormat(kClipWorkForm)) return GbkString();
    std::optional<ByteBuffer> data = services_.clipboard->GetData(kClipWorkForm);
    if (!data) return GbkString();
    std::unique_ptr<CWorkForm> form = Serializer().ReadWorkForm(*data);
    if (!form) return GbkString();
    // A worksheet read without pages gets one.
    if (form->Pages.empty()) form->AddPage(std::make_unique<CTablePage>());
    form->RenumberBodyTexts();
    // The data carries the name of the worksheet it was copied from, so the document's next name
    // replaces it.
    form->WorkFormName = document_.NextWorkFormName();
    return InsertPrepared(*this, document_, impl_->views, std::move(form), place, host_);
}

// Leaves the document unchanged, so protection is not tested and nothing is marked modified.
bool COFrame::CopyWorksheet() {
    CWorkForm* form = document_.CurrentWorkForm();
    if (!form || !services_.clipboard) return false;
    std::optional<ByteBuffer> data = Serializer().WriteObject(*form);
    if (!data) return false;
    return services_.clipboard->SetData(kClipWorkForm, *data);
}

bool COFrame::DeleteWorksheet() {
    // The last worksheet cannot be deleted.
    if (document_.IsProtected() || document_.WorkFormCount() < 2) return false;
    if (!services_.prompter) return false;
    MsgAnswer answer = services_.prompter->Ask(Message{
        ResText(41447, "真的要删除工作表？"), AppTitle(), MsgIcon::Question, MsgButtons::OkCancel});
    if (answer != MsgAnswer::Ok) return false;
    const int doomed = CurrentIndex();
    // The one before takes over, or the one after when the first is deleted: 2 gives 1, 0 gives 1.
    const int neighbour = doomed == 0 ? 1 : doomed - 1;
    // Switching first moves the active id off the doomed worksheet. If the neighbour's password is
    // not given, the deletion stops here with nothing removed.
    if (!SwitchWorkForm(neighbour)) return false;
    impl_->views.erase(impl_->views.begin() + doomed);
    document_.RemoveWorkForm(doomed);
    // Removal shifts later worksheets down by one, so after deleting 0 the neighbour 1 is now at
    // 0. A neighbour before the deleted one keeps its index.
    document_.SetCurrentIndex(doomed == 0 ? 0 : neighbour);
    document_.SetModified(true);
    if (host_) host_->WorksheetsChanged();
    return true;
}

bool COFrame::RenameWorksheet() {
    if (document_.IsProtected() || !services_.dialogs) return false;
    CWorkForm* form = document_.CurrentWorkForm();
    if (!form) return false;
    std::optional<GbkString> name = services_.dialogs->RenameWorksheet(form->WorkFormName);
    if (!name || name->empty()) return false;
    // A copy, since the file step below needs the old name after the form has the new one.
    const GbkString old = form->WorkFormName;
    form->WorkFormName = *name;

    // The worksheet's table-database file follows the name.
    if (!document_.Path().empty()) {
        namespace fs = std::filesystem;
        fs::path doc(document_.Path());
        std::string oldName = old.ToUtf8(), newName = name->ToUtf8();
        if (IsSafeFileName(oldName) && IsSafeFileName(newName)) {
            // A document "book.x" keeps these files in "book.files" beside it.
            fs::path folder = doc.parent_path() / (doc.stem().string() + ".files");
            fs::path from = folder / (oldName + ".mdb");
            fs::path to = folder / (newName + ".mdb");
            std::error_code ec;
            // An existing target is not overwritten. Errors end up in ec and are ignored, so the
            // worksheet is renamed even if its file is not.
            if (from != to && fs::exists(from, ec) && !fs::exists(to, ec)) fs::rename(from, to, ec);
        }
    }
    document_.SetModified(true);
    if (host_) host_->WorksheetsChanged();
    return true;
}

bool COFrame::EditDocumentInfo() {
    if (!services_.dialogs) return false;
    CDocInfo* info = document_.GetDocInfo();
    std::optional<DocInfoData> result = services_.dialogs->DocumentInfo(info->ToDialogData());
    // Cancel leaves the information untouched; any other answer marks the document modified, even
    // with equal values.
    if (!result) return false;
    info->FromDialogData(*result);
    document_.SetModified(true);
    return true;
}

void COFrame::SetRulerTable(std::optional<RulerTable> table) {
    // The ruler modes are kept, so a later table is shown with the last chosen ones.
    impl_->rulerTable = std::move(table);
    if (host_) host_->RulersChanged();
}

// The pointer refers to the stored table and is good only until the next SetRulerTable.
const COFrame::RulerTable* COFrame::CurrentRulerTable() const {
    return impl_->rulerTable ? &*impl_->rulerTable : nullptr;
}

int COFrame::HorizontalRulerMode() const {
    return impl_->hRulerMode;
}
int COFrame::VerticalRulerMode() const {
    return impl_->vRulerMode;
}

namespace {
// The horizontal and vertical ruler modes of 33282, 33283 and 33284.
std::optional<std::pair<int, int>> RulerModes(int command) {
    switch (command) {
        case kCmdRulerScale:
            return std::pair{0, 0};
        case kCmdRulerMarks:
            return std::pair{1, 1};
        case kCmdRulerHeaders:
            // The only command whose two modes differ: 2 across and 1 down.
            return std::pair{2, 1};
        default:
            return std::nullopt;
    }
}
}  // namespace

// True means the command was recognised, not that it succeeded: a cancelled deletion also answers
// true.
bool COFrame::OnCommand(int command) {
    if (std::optional<std::pair<int, int>> modes = RulerModes(command)) {
        if (!impl_->rulerTable) return true;  // disabled without a current table
        impl_->hRulerMode = modes->first;
        impl_->vRulerMode = modes->second;
        if (host_) host_->RulersChanged();
        return true;
    }
    switch (command) {
        case kCmdFileNew:
            FileNew();
            return true;
        case kCmdInsertSheetAtEnd:
            InsertWorksheet(kSheetAtEnd);
            return true;
        case kCmdInsertSheetBefore:
            InsertWorksheet(kSheetBefore);
            return true;
        case kCmdInsertSheetAfter:
            InsertWorksheet(kSheetAfter);
            return true;
        case kCmdCopySheet:
            CopyWorksheet();
            return true;
        case kCmdPasteSheetAtEnd:
            PasteWorksheet(kSheetAtEnd);
            return true;
        case kCmdPasteSheetBefore:
            PasteWorksheet(kSheetBefore);
            return true;
        case kCmdPasteSheetAfter:
            PasteWorksheet(kSheetAfter);
            return true;
        case kCmdDeleteSheet:
            DeleteWorksheet();
            return true;
        case kCmdRenameSheet:
            RenameWorksheet();
            return true;
        case kCmdDocumentInfo:
            EditDocumentInfo();
            return true;
        default:
            break;
    }
    // Commands not listed above go to the current view, whose answer is returned; with no view the
    // answer is false.
    if (CTableView* view = CurrentView()) return view->OnCommand(command);
    return false;
}

bool COFrame::OnUpdateCommand(int command, CommandState& state) {
    const bool open = !document_.IsProtected();
    const bool canPaste =
        open && services_.clipboard && services_.clipboard->HasFormat(kClipWorkForm);
    if (std::optional<std::pair<int, int>> modes = RulerModes(command)) {
        // The horizontal mode alone decides the check mark, since 0, 1 and 2 differ there while
        // two commands share vertical mode 1.
        state =
            CommandState{true, impl_->rulerTable.has_value(), impl_->hRulerMode == modes->first};
        return true;
    }
    switch (command) {
        case kCmdFileNew:
        case kCmdCopySheet:
        case kCmdDocumentInfo:
            state = CommandState{true, true, false};
            return true;
        case kCmdInsertSheetAtEnd:
        case kCmdInsertSheetBefore:
        case kCmdInsertSheetAfter:
        case kCmdRenameSheet:
            state = CommandState{true, open, false};
            return true;
        case kCmdPasteSheetAtEnd:
        case kCmdPasteSheetBefore:
        case kCmdPasteSheetAfter:
            state = CommandState{true, canPaste, false};
            return true;
        case kCmdDeleteSheet:
            // The same protection and count conditions that DeleteWorksheet tests, so the two
            // should change together.
            state = CommandState{true, open && document_.WorkFormCount() >= 2, false};
            return true;
        default:
            break;
    }
    if (CTableView* view = CurrentView()) return view->OnUpdateCommand(command, state);
    return false;
}

}  // namespace corvane
