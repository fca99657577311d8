#include "document/document_dump.h"

#include <cstdio>
#include <string>
#include <vector>

#include "document/doc_info.h"
#include "document/vorel_data.h"
#include "document/work_form.h"

namespace corvane {

namespace {

// A streaming JSON writer: 2-space indent, keys in the order written, short
// number arrays on one line.
class JsonWriter {
public:
    std::string Take() {
        out_ += '\n';
        return std::move(out_);
    }

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }

    void Key(const char* key) {
        Separate();
        String(key);
        out_ += ": ";
        afterKey_ = true;
    }
    void Int(long long v) {
        Separate();
        out_ += std::to_string(v);
    }
    void Bool(bool v) {
        Separate();
        out_ += v ? "true" : "false";
    }
    void Null() {
        Separate();
        out_ += "null";
    }
    void Double(double v) {
        Separate();
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.6g", v);
        out_ += buf;
    }
    void Text(const GbkString& s) {
        Separate();
        String(s.ToUtf8());
    }
    void Utf8(const std::string& s) {
        Separate();
        String(s);
    }
    void RectArray(const Rect& r) {
        Separate();
        out_ += "[" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
                std::to_string(r.right) + ", " + std::to_string(r.bottom) + "]";
    }

    // Shorthands for a key and a value.
    void Field(const char* k, long long v) { Key(k); Int(v); }
    void FieldBool(const char* k, bool v) { Key(k); Bool(v); }
    void FieldText(const char* k, const GbkString& v) { Key(k); Text(v); }

private:
    void Open(char c) {
        Separate();
        out_ += c;
        stack_.push_back(true);  // true: no element written yet
    }
    void Close(char c) {
        bool empty = stack_.back();
        stack_.pop_back();
        if (!empty) {
            out_ += '\n';
            Indent();
        }
        out_ += c;
    }
    void Separate() {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (stack_.empty()) return;
        if (!stack_.back()) out_ += ',';
        stack_.back() = false;
        out_ += '\n';
        Indent();
    }
    void Indent() { out_.append(stack_.size() * 2, ' '); }
    void String(const std::string& s) {
        out_ += '"';
        for (unsigned char c : s) {
            switch (c) {
                case '"': out_ += "\\\""; break;
                case '\\': out_ += "\\\\"; break;
                case '\n': out_ += "\\n"; break;
                case '\r': out_ += "\\r"; break;
                case '\t': out_ += "\\t"; break;
                default:
                    if (c < 0x20) {
                        char buf[8];
                        std::snprintf(buf, sizeof buf, "\\u%04x", c);
                        out_ += buf;
                    } else {
                        out_ += static_cast<char>(c);
                    }
            }
        }
        out_ += '"';
    }

    std::string out_;
    std::vector<bool> stack_;
    bool afterKey_ = false;
};

void DumpPage(JsonWriter& j, const CTablePage& page, int index) {
    j.BeginObject();
    j.Field("Index", index);
    j.Field("ObjectCount", static_cast<long long>(page.Objects.size()));
    j.Key("Objects");
    j.BeginArray();
    for (const auto& obj : page.Objects) {
        j.BeginObject();
        j.Key("Class");
        j.Utf8(obj->ClassName());
        j.Key("Rect");
        j.RectArray(obj->GetRect());
        j.Field("AboveText", obj->IsAboveText() ? 1 : 0);
        j.Field("LockState", obj->GetLock());
        j.Field("NoPrint", obj->GetNoPrint());
        j.FieldText("Name", obj->GetName());
        j.EndObject();
    }
    j.EndArray();
    j.Key("BodyTexts");
    j.BeginArray();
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
    j.Field("PageCount", f.PageCount());
    j.Key("Pages");
    j.BeginArray();
    for (int i = 0; i < f.PageCount(); ++i) DumpPage(j, *f.GetPage(i), i);
    j.EndArray();
    j.EndObject();
}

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
    j.FieldText("Emender", info->Emender);
    j.FieldText("EmendSettings", info->EmendSettings);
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
    for (const auto& form : doc.WorkFormArray) DumpWorkForm(j, *form);
    j.EndArray();
    j.Key("DocInfo");
    DumpDocInfo(j, doc.FindDocInfo());
    j.EndObject();
    j.EndObject();
    return j.Take();
}

}  // namespace corvane
