/*
 * Creates, copies and edits the document information record. A new record takes its names from the
 * user profile, while the dialog works on a separate value struct, so its edits reach the record
 * when FromDialogData writes that struct back.
 */
#include "document/doc_info.h"

namespace corvane {

CDocInfo::~CDocInfo() {
    while (!ExtraObjects.empty()) ExtraObjects.pop_back();
}

std::unique_ptr<CDocInfo> CDocInfo::CreateFromProfile(const AppProfile* profile) {
    auto info = std::make_unique<CDocInfo>();
    // Without a profile the record keeps its member defaults, such as version 1.0.
    if (profile) {
        info->Author = profile->GetString("Settings", "Owner", GbkString());
        info->LastModifier = info->Author;
        info->Company = profile->GetString("Settings", "CompanyName", GbkString());
    }
    return info;
}

std::unique_ptr<CDocInfo> CDocInfo::Clone() const {
    auto copy = std::make_unique<CDocInfo>();
    copy->Title = Title;
    copy->ReservedText = ReservedText;
    copy->Author = Author;
    copy->Company = Company;
    copy->LastModifier = LastModifier;
    copy->Category = Category;
    copy->Keywords = Keywords;
    copy->Remarks = Remarks;
    copy->DocVersion = DocVersion;
    copy->ExtraValue = ExtraValue;
    copy->Emender = Emender;
    copy->EmendSettings = EmendSettings;
    // ExtraObjects are of no known class; a copy keeps none.
    return copy;
}

DocInfoData CDocInfo::ToDialogData() const {
    DocInfoData d;
    d.title = Title;
    d.author = Author;
    d.company = Company;
    d.keywords = Keywords;
    d.remarks = Remarks;
    d.lastModifier = LastModifier;
    d.category = Category;
    d.docVersion = DocVersion;
    return d;
}

// ReservedText, ExtraValue, ExtraObjects, Emender and EmendSettings are not part of the dialog
// data, so they keep their values through an edit.
void CDocInfo::FromDialogData(const DocInfoData& d) {
    Title = d.title;
    Author = d.author;
    Company = d.company;
    Keywords = d.keywords;
    Remarks = d.remarks;
    LastModifier = d.lastModifier;
    Category = d.category;
    DocVersion = d.docVersion;
}

}  // namespace corvane
