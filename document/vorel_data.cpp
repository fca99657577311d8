/*
 * Keeps the open document's worksheets and information records and carries the operations that
 * empty, refill and edit them. Reset restores the stored fields, and InitNew builds on it to leave
 * one worksheet and one record. The path and the modified and imported flags lie outside both, so
 * FileNew clears them itself once the new content stands. The current worksheet is held as an
 * index, not a pointer, and GetWorkForm checks the range whenever it is looked up.
 */
#include "document/vorel_data.h"

#include <algorithm>
#include <string>

#include "document/commands.h"
#include "document/native_file.h"
#include "document/texts.h"

namespace corvane {

namespace {
constexpr int kSheetNameString = 41446;  // "工作表"
}

CVorelData::CVorelData(EngineServices services) : services_(services) {
    BannerText = NativeBannerText();
    InitNew();
    modified_ = false;
}

// Going through Reset fixes the order of destruction: worksheets from last to first, then the
// information records. The members' own destructors would take the records first.
CVorelData::~CVorelData() {
    Reset();
}

void CVorelData::SetCurrentIndex(int index) {
    if (index >= 0 && index < WorkFormCount()) current_ = index;
}

void CVorelData::Reset() {
    while (!WorkFormArray.empty()) WorkFormArray.pop_back();
    while (!DocInfoArray.empty()) DocInfoArray.pop_back();
    DocKind = 1;
    BannerText = NativeBannerText();
    Version = 2005;
    Charset = 134;
    SheetCounter = 1;
    OpenPassword.clear();
    ProtectType = kNotProtected;
    ModifyPassword.clear();
    current_ = 0;
}

void CVorelData::InitNew() {
    Reset();
    // Reset has just put SheetCounter back to 1, so this name ends in 1 and the next call of
    // NextWorkFormName gives 2.
    auto form = CWorkForm::CreateNew(ResText(kSheetNameString, "工作表") +
                                     GbkString::FromBytes(std::to_string(SheetCounter)));
    form->SheetId = kActivePaneId;
    WorkFormArray.push_back(std::move(form));
    DocInfoArray.push_back(CDocInfo::CreateFromProfile(services_.profile));
    current_ = 0;
}

bool CVorelData::FileNew(const DocumentSaveHandler& save) {
    if (modified_) {
        // Without a prompter the answer stays No and the changes are dropped. After Yes, an absent
        // handler counts as a failed save.
        MsgAnswer answer = MsgAnswer::No;
        if (services_.prompter) {
            answer = services_.prompter->Ask(Message{Gbk("文档已修改，是否保存？"), AppTitle(),
                                                     MsgIcon::Question, MsgButtons::YesNo});
        }
        // A save that fails keeps the document rather than losing its changes.
        if (answer == MsgAnswer::Yes && (!save || !save(path_))) return false;
    }
    InitNew();
    modified_ = false;
    imported_ = false;
    path_.clear();
    return true;
}

int CVorelData::FindWorkForm(const GbkString& name) const {
    for (int i = 0; i < WorkFormCount(); ++i)
        if (EqualsIgnoringLatinCase(WorkFormArray[static_cast<std::size_t>(i)]->WorkFormName, name))
            return i;
    return -1;
}

CWorkForm* CVorelData::GetWorkForm(int index) const {
    if (index < 0 || index >= WorkFormCount()) return nullptr;
    return WorkFormArray[static_cast<std::size_t>(index)].get();
}

int CVorelData::MaxSheetId() const {
    int best = kActivePaneId;
    for (const auto& form : WorkFormArray) best = std::max(best, form->SheetId);
    return best;
}

GbkString CVorelData::NextWorkFormName() {
    ++SheetCounter;
    return ResText(kSheetNameString, "工作表") + GbkString::FromBytes(std::to_string(SheetCounter));
}

// A null form is refused. current_ stays as it is, so after an insertion at or before it the index
// names another worksheet until the caller sets it.
CWorkForm* CVorelData::InsertWorkForm(std::unique_ptr<CWorkForm> form, int index) {
    if (!form) return nullptr;
    index = std::clamp(index, 0, WorkFormCount());
    CWorkForm* raw = form.get();
    WorkFormArray.insert(WorkFormArray.begin() + index, std::move(form));
    return raw;
}

std::unique_ptr<CWorkForm> CVorelData::RemoveWorkForm(int index) {
    if (index < 0 || index >= WorkFormCount()) return nullptr;
    std::unique_ptr<CWorkForm> taken = std::move(WorkFormArray[static_cast<std::size_t>(index)]);
    WorkFormArray.erase(WorkFormArray.begin() + index);
    // With three worksheets and current_ at 2, removing one leaves two and current_ becomes 1.
    // When the last one goes, current_ is 0 and CurrentWorkForm gives nullptr.
    if (current_ >= WorkFormCount()) current_ = std::max(0, WorkFormCount() - 1);
    return taken;
}

std::string CVorelData::DocumentTitle() const {
    // "/a/plan.v2.x" gives "plan.v2": the folder ends at the last slash and the extension starts
    // at the last dot.
    std::size_t slash = path_.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    std::string name = path_.substr(slash + 1);
    std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) return std::string();
    return name.substr(0, dot);
}

const CDocInfo* CVorelData::FindDocInfo() const {
    // The class is checked before the cast because the array holds CPersistent records of any
    // kind; null entries are skipped.
    for (const auto& obj : DocInfoArray)
        if (obj && obj->IsKindOf(CDocInfo::kClassName))
            return static_cast<const CDocInfo*>(obj.get());
    return nullptr;
}

CDocInfo* CVorelData::GetDocInfo() {
    if (const CDocInfo* info = FindDocInfo()) return const_cast<CDocInfo*>(info);
    auto info = CDocInfo::CreateFromProfile(services_.profile);
    CDocInfo* raw = info.get();
    DocInfoArray.push_back(std::move(info));
    return raw;
}

// The name found is stored in the record, so later calls return it without asking the profile
// again. The modified flag is not touched.
GbkString CVorelData::GetEmender() {
    CDocInfo* info = GetDocInfo();
    if (info->Emender.empty()) {
        if (services_.profile)
            info->Emender = services_.profile->GetString("Settings", "Owner", GbkString());
        if (info->Emender.empty()) info->Emender = Gbk("管理员");
    }
    return info->Emender;
}

// Has to run while the modified flag is still set. Without a profile the old LastModifier stays.
void CVorelData::StampModifier() {
    if (!modified_) return;
    if (DocInfoArray.empty()) return;
    CDocInfo* info = const_cast<CDocInfo*>(FindDocInfo());
    if (info && services_.profile)
        info->LastModifier = services_.profile->GetString("Settings", "Owner", GbkString());
}

}  // namespace corvane
