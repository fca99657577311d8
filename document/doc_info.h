// CDocInfo: the document information record (title, author, company, ...).
// Element 0 of the document's DocInfoArray is the one used.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/class_registry.h"
#include "platform/app_profile.h"
#include "platform/dialog_host.h"
#include "platform/gbk_string.h"

namespace corvane {

class CDocInfo : public CPersistent {
public:
    static constexpr const char* kClassName = "CDocInfo";
    static constexpr int kSchema = 2002;

    CDocInfo() = default;
    ~CDocInfo() override;
    const char* ClassName() const override { return kClassName; }
    // Schema 2002 written; 2000 and 2001 read.
    void Serialize(Archive& ar) override;

    // A new record for a new document: Author and LastModifier from the
    // profile value "Settings"/"Owner", Company from "Settings"/"CompanyName".
    static std::unique_ptr<CDocInfo> CreateFromProfile(const AppProfile* profile);
    std::unique_ptr<CDocInfo> Clone() const;

    // The values the document-information dialog edits, and back.
    DocInfoData ToDialogData() const;
    void FromDialogData(const DocInfoData& data);

    GbkString Title;
    GbkString ReservedText;  // stored, not shown
    GbkString Author;
    GbkString Company;
    GbkString LastModifier;
    GbkString Category;
    GbkString Keywords;
    GbkString Remarks;
    float DocVersion = 1.0f;
    std::vector<std::unique_ptr<CPersistent>> ExtraObjects;  // kept and stored; empty in practice
    std::int32_t ExtraValue = 0;                             // kept and stored
    GbkString Emender;                                       // current revision author (not stored)
    GbkString EmendSettings;  // short XML text of the revision display settings
};

}  // namespace corvane
