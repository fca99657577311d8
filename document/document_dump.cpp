/*
 * Walks the document model from the top down through a single JsonWriter: document settings, then
 * the worksheets with their pages and objects, and last the information record. The helpers share
 * that writer and close whatever they open, so a caller only has to write a key or begin an array
 * first. Objects whose concrete class varies go through DumpObject, which leaves the choice of
 * fields to their own DumpFields.
 */
#include "document/document_dump.h"

#include <cstdio>
#include <string>
#include <vector>

#include "document/doc_info.h"
#include "document/json_writer.h"
#include "document/vorel_data.h"
#include "document/work_form.h"

namespace corvane {

namespace {

// Writes one page as an element of the array the caller has begun. The index is the page's
// position in its worksheet, counted from 0, and is passed in by the loop that walks the pages.
void DumpPage(JsonWriter& j, const CTablePage& page, int index) {
    j.BeginObject();
    j.Field("Index", index);
    j.Field("ObjectCount", static_cast<long long>(page.Objects.size()));
    j.Key("Objects");
    j.BeginArray();
    // A null entry still produces a JSON null, so the array has exactly ObjectCount elements and
    // positions match those in the page.
    for (const auto& obj : page.Objects) DumpObject(j, obj.get());
    j.EndArray();
    j.Key("BodyTexts");
    j.BeginArray();
    // Unlike the objects above, frames are dereferenced directly, so BodyTexts must hold no null
    // entry.
    for (const auto& frame : page.BodyTexts) {
        j.BeginObject();
        j.Key("Class");
        j.Utf8(frame->ClassName());
        j.Key("Rect");
        j.RectArray(frame->GetRect());
        j.Field("FlowIndex", frame->GetTextFlowIndex());
        j.Field("PageIndex", frame->GetPageIndex());
        j.Field("Rows", frame->RowCount());
        j.Field("DrawRowLine", frame->GetDrawRowLine());
        j.Field("RowLineColor", frame->GetRowLineColor());
        // The frame's own stored fields, rows and runs included.
        j.Key("Object");
        DumpObject(j, frame.get());
        j.EndObject();
    }
    j.EndArray();
    j.EndObject();
}

void DumpWorkForm(JsonWriter& j, const CWorkForm& f) {
    j.BeginObject();
    j.FieldText("WorkFormName", f.WorkFormName);
    j.Field("SheetId", f.SheetId);
    j.Field("ZoomMode", f.ZoomMode);
    j.Field("ZoomPercent", f.ZoomPercent);
    j.Field("PageWidth", f.PageWidth);
    j.Field("PageHeight", f.PageHeight);
    j.Field("PageOrient", f.PageOrient);
    j.Field("PageLeftMargin", f.PageLeftMargin);
    j.Field("PageTopMargin", f.PageTopMargin);
    j.Field("PageRightMargin", f.PageRightMargin);
    j.Field("PageBottomMargin", f.PageBottomMargin);
    j.Field("PageHeadMargin", f.PageHeadMargin);
    j.Field("PageFootMargin", f.PageFootMargin);
    j.Field("ShowPagerMargin", f.ShowPagerMargin);
    j.Field("BackColor", f.BackColor);
    // The picture, header and footer flags agree with the nested objects written further down: a
    // flag is false exactly when its object comes out as null.
    j.FieldBool("HasBackImage", f.BackImage != nullptr);
    j.FieldBool("HasSheetPassword", !f.SheetPassword.empty());
    j.FieldBool("HasPageHeader", f.PageHeader != nullptr);
    j.FieldBool("HasPageFooter", f.PageFooter != nullptr);
    j.Key("Watermark");
    j.BeginObject();
    j.FieldText("String", f.Watermark.String);
    j.FieldText("FontName", f.Watermark.FontName);
    j.Field("FontSize", f.Watermark.FontSize);
    j.Field("Color", f.Watermark.Color);
    j.Field("HorDraw", f.Watermark.HorDraw);
    j.EndObject();
    // Columns and PageNumbers are groups made for the output from flat members of the worksheet,
    // while Watermark above follows a nested member.
    j.Key("Columns");
    j.BeginObject();
    j.Field("PageColNum", f.PageColNum);
    j.Field("PageColInterval", f.PageColInterval);
    j.Field("PageColLineType", f.PageColLineType);
    j.Field("PageColLineWidth", f.PageColLineWidth);
    j.Field("PageColLineColor", f.PageColLineColor);
    j.Field("PageColOrient", f.PageColOrient);
    j.EndObject();
    j.Key("PageNumbers");
    j.BeginObject();
    j.Field("PageNumFormat", f.PageNumFormat);
    j.Field("PageNumPosition", f.PageNumPosition);
    j.Field("PageNumStart", f.PageNumStart);
    j.Field("PageNumSkipFirst", f.PageNumSkipFirst);
    j.Field("PageNumShowTotal", f.PageNumShowTotal);
    j.Field("PageNumExtra", f.PageNumExtra);
    j.EndObject();
    j.Field("ObjNameCounter", f.ObjNameCounter);
    j.Key("BackImage");
    DumpObject(j, f.BackImage.get());
    j.Key("PageHeader");
    DumpObject(j, f.PageHeader.get());
    j.Key("PageFooter");
    DumpObject(j, f.PageFooter.get());
    j.Field("PageCount", f.PageCount());
    j.Key("Pages");
    j.BeginArray();
    // The result of GetPage is dereferenced unchecked, so it must yield a page for every index
    // from 0 to PageCount() - 1.
    for (int i = 0; i < f.PageCount(); ++i) DumpPage(j, *f.GetPage(i), i);
    j.EndArray();
    j.EndObject();
}

// A document with no information record gets an explicit null, which keeps the DocInfo key present
// either way.
void DumpDocInfo(JsonWriter& j, const CDocInfo* info) {
    if (!info) {
        j.Null();
        return;
    }
    j.BeginObject();
    j.FieldText("Title", info->Title);
    j.FieldText("Author", info->Author);
    j.FieldText("Company", info->Company);
    j.FieldText("LastModifier", info->LastModifier);
    j.FieldText("Category", info->Category);
    j.FieldText("Keywords", info->Keywords);
    j.FieldText("Remarks", info->Remarks);
    j.Key("DocVersion");
    j.Double(info->DocVersion);
    // Emender is dumped although it is not stored, so this value can differ between a document in
    // memory and the same one read back.
    j.FieldText("Emender", info->Emender);
    j.FieldText("EmendSettings", info->EmendSettings);
    j.FieldText("ReservedText", info->ReservedText);
    j.Field("ExtraValue", info->ExtraValue);
    j.Key("ExtraObjects");
    j.BeginArray();
    for (const auto& obj : info->ExtraObjects) DumpObject(j, obj.get());
    j.EndArray();
    j.EndObject();
}

}  // namespace

std::string DumpDocumentJson(const CVorelData& doc) {
    JsonWriter j;
    j.BeginObject();
    j.Key("document");
    j.BeginObject();
    j.Field("DocKind", doc.DocKind);
    j.Field("Version", doc.Version);
    j.Field("Charset", doc.Charset);
    j.Field("SheetCounter", doc.SheetCounter);
    j.Field("ProtectType", doc.ProtectType);
    j.FieldBool("HasOpenPassword", !doc.OpenPassword.empty());
    j.FieldBool("HasModifyPassword", !doc.ModifyPassword.empty());
    j.Field("CurrentWorkForm", doc.CurrentIndex());
    j.FieldBool("Modified", doc.IsModified());
    j.FieldBool("Imported", doc.IsImported());
    j.Field("WorkFormCount", doc.WorkFormCount());
    j.Key("WorkForms");
    j.BeginArray();
    // Worksheets come out in array order, and each entry must be non-null because it is
    // dereferenced here.
    for (const auto& form : doc.WorkFormArray) DumpWorkForm(j, *form);
    j.EndArray();
    j.Key("DocInfo");
    DumpDocInfo(j, doc.FindDocInfo());
    j.EndObject();
    j.EndObject();
    // The text is taken only after the document object and the outer object are both closed, so it
    // is one complete JSON value.
    return j.Take();
}

}  // namespace corvane
