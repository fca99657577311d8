// CVorelData: the one open document, an ordered list of worksheets with the
// document information, protection fields and the transient state (current
// worksheet, path, modified and imported flags). Never re-created: reset by
// InitNew or refilled by loading.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/doc_info.h"
#include "document/engine_services.h"
#include "document/protection.h"
#include "document/work_form.h"
#include "platform/gbk_string.h"

namespace corvane {

// Writes the document to a path (UTF-8); false when it could not be saved.
// Supplied by the archive layer; without one every save fails cleanly.
using DocumentSaveHandler = std::function<bool(const std::string& path)>;

class CVorelData {
public:
    explicit CVorelData(EngineServices services = {});
    ~CVorelData();
    CVorelData(const CVorelData&) = delete;
    CVorelData& operator=(const CVorelData&) = delete;

    const EngineServices& Services() const { return services_; }
    void SetServices(EngineServices services) { services_ = services; }

    // --- stored fields, in stored order -----------------------------------
    std::int16_t DocKind = 1;
    GbkString BannerText;
    std::int16_t Version = 2005;
    std::int16_t Charset = 134;
    std::int32_t SheetCounter = 1;
    GbkString OpenPassword;
    std::int32_t ProtectType = kNotProtected;  // a Protection value
    GbkString ModifyPassword;
    std::vector<std::unique_ptr<CWorkForm>> WorkFormArray;
    std::vector<std::unique_ptr<CPersistent>> DocInfoArray;  // element 0: CDocInfo

    // --- transient state ------------------------------------------------------
    int CurrentIndex() const { return current_; }
    void SetCurrentIndex(int index);
    CWorkForm* CurrentWorkForm() const { return GetWorkForm(current_); }
    const std::string& Path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }
    void SetModified(bool flag) { modified_ = flag; }
    bool IsModified() const { return modified_; }
    void SetImported(bool flag) { imported_ = flag; }
    bool IsImported() const { return imported_; }
    bool IsProtected() const { return ProtectType != kNotProtected; }

    // --- operations -------------------------------------------------------------
    // Deletes all worksheets and information records (last first) and restores
    // the defaults.
    void Reset();
    // Reset, then one worksheet "工作表1" (SheetId 0xE900) and one CDocInfo.
    void InitNew();
    // Command 57600 on the document's side: asks "文档已修改，是否保存？" when
    // modified (Yes saves through `save`; a failed save keeps the document and
    // returns false), then InitNew, clears the modified flag and the path.
    bool FileNew(const DocumentSaveHandler& save);

    int WorkFormCount() const { return static_cast<int>(WorkFormArray.size()); }
    // Index of the worksheet whose name equals `name` ignoring the case of
    // Latin letters, or -1.
    int FindWorkForm(const GbkString& name) const;
    CWorkForm* GetWorkForm(int index) const;
    // The largest SheetId, at least 0xE900.
    int MaxSheetId() const;
    // Counts up SheetCounter and answers "工作表" followed by its new value.
    GbkString NextWorkFormName();
    // Inserts at index clamped to 0 .. count; returns the worksheet.
    CWorkForm* InsertWorkForm(std::unique_ptr<CWorkForm> form, int index);
    // Takes a worksheet out (discard the result to destroy it).
    std::unique_ptr<CWorkForm> RemoveWorkForm(int index);

    // File name of the path without folder and extension; empty when the path
    // has no folder separator or the name no dot.
    std::string DocumentTitle() const;
    // The first CDocInfo; one is created from the profile (LastModifier equal
    // to Author) when there is none.
    CDocInfo* GetDocInfo();
    const CDocInfo* FindDocInfo() const;  // nullptr when there is none
    // Emender of the document information; filled from "Owner", else "管理员".
    GbkString GetEmender();
    // Just before a save: a modified document's record 0 gets LastModifier = "Owner".
    void StampModifier();

private:
    EngineServices services_;
    int current_ = 0;
    std::string path_;
    bool modified_ = false;
    bool imported_ = false;
};

}  // namespace corvane
