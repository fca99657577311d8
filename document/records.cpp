// The archive records of the containers and of the object base classes:
// CBasicObj, CFilledObj, CTablePage, CWorkForm and CDocInfo.
#include <algorithm>

#include "document/archive.h"
#include "document/doc_info.h"
#include "document/filled_obj.h"
#include "document/table_page.h"
#include "document/work_form.h"

namespace corvane {

// The record is purely positional: both branches must keep the same order. The name, the wrap
// settings and the above-text flag are not part of it. CTablePage conveys the flag by the list an
// object is stored in, and CSeal writes its wrap fields itself.
void CBasicObj::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteRect(rect_);
        ar.WriteInt(lockState_);
        ar.WriteInt(noPrint_);
    } else {
        rect_ = ar.ReadRect();
        lockState_ = ar.ReadInt();
        noPrint_ = ar.ReadInt();
    }
}

void CFilledObj::Serialize(Archive& ar) {
    CBasicObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteInt(noFill_);
        // A nonzero flag ends the record, so nothing about the fill is stored. The reader must
        // stop at the same point or it would take the following bytes for an image. The fill
        // members then keep the values they had before loading.
        if (noFill_ != 0) return;
        ar.WriteObject(fillImage_.get());
        ar.WriteDword(fillColor_);
        ar.WriteInt(hatchStyle_);
        ar.WriteDword(hatchColor_);
        return;
    }
    noFill_ = ar.ReadInt();
    if (noFill_ != 0) return;
    fillImage_ = ar.ReadObjectAs<CBasicObj>("CImage");
    // The parent pointer is not in the record and has to be set again after loading.
    if (fillImage_) fillImage_->SetParent(this);
    fillColor_ = ar.ReadDword();
    hatchStyle_ = ar.ReadInt();
    hatchColor_ = ar.ReadDword();
}

namespace {
constexpr const char* kTextObjClass = "CTextObj";
}

// Stores the body texts, then the floating objects as two counted lists, above the text and below
// it. Order within a list survives, but the interleaving does not: A above, B below, C above is
// read back as A, C, B. ObjectAt searches the two groups separately, so its result does not depend
// on that interleaving.
void CTablePage::Serialize(Archive& ar) {
    CBasicObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteObjectArray(BodyTexts);
        // The count precedes the objects in the stream, so the objects above the text are counted
        // in a pass of their own. The rest follows by subtraction.
        std::size_t above = 0;
        for (const auto& obj : Objects)
            if (obj->IsAboveText()) ++above;
        ar.WriteCount(above);
        for (const auto& obj : Objects)
            if (obj->IsAboveText()) ar.WriteObject(obj.get());
        ar.WriteCount(Objects.size() - above);
        for (const auto& obj : Objects)
            if (!obj->IsAboveText()) ar.WriteObject(obj.get());
        return;
    }
    int schema = ar.ObjectSchema();
    // Older records hold a single object list, placed before the body texts, and below schema 2001
    // there are no body texts at all. This path leaves the above-text flags as the objects
    // themselves set them.
    if (schema < 2002) {
        if (!ar.ReadObjectArray(Objects)) return;
        if (schema >= 2001) ar.ReadObjectArray(BodyTexts, kTextObjClass);
        return;
    }
    if (!ar.ReadObjectArray(BodyTexts, kTextObjClass)) return;
    // Both lists are read into locals first, so a failure in either one leaves Objects untouched,
    // although BodyTexts has already been read by then.
    std::vector<std::unique_ptr<CBasicObj>> above, below;
    if (!ar.ReadObjectArray(above) || !ar.ReadObjectArray(below)) return;
    Objects.clear();
    for (auto& obj : above) {
        obj->SetAboveText();
        Objects.push_back(std::move(obj));
    }
    for (auto& obj : below) {
        obj->SetBelowText();
        Objects.push_back(std::move(obj));
    }
}

// Does not call a base Serialize. Fields have no tags, so the writing order is the format. The
// reader takes the later groups only from records whose schema is high enough. A new field
// therefore belongs at the end, with a higher schema and its own check in the reader.
void CWorkForm::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteObjectArray(Pages);
        ar.WriteInt(SheetId);
        ar.WriteString(WorkFormName);
        ar.WriteObject(BackImage.get());
        ar.WriteInt(PageWidth);
        ar.WriteInt(PageHeight);
        ar.WriteInt(PageOrient);
        ar.WriteInt(PageLeftMargin);
        ar.WriteInt(PageTopMargin);
        ar.WriteInt(PageRightMargin);
        ar.WriteInt(PageBottomMargin);
        ar.WriteDword(BackColor);
        ar.WriteInt(ZoomMode);
        ar.WriteInt(ZoomPercent);
        ar.WriteObject(PageHeader.get());
        ar.WriteObject(PageFooter.get());
        ar.WriteInt(PageNumFormat);
        ar.WriteInt(PageNumPosition);
        ar.WriteInt(PageNumStart);
        ar.WriteInt(PageNumSkipFirst);
        ar.WriteInt(PageHeadMargin);
        ar.WriteInt(PageFootMargin);
        ar.WriteInt(ShowPagerMargin);
        ar.WriteInt(PageColNum);
        ar.WriteInt(PageColInterval);
        ar.WriteInt(PageColLineType);
        ar.WriteInt(PageColLineWidth);
        ar.WriteDword(PageColLineColor);
        ar.WriteInt(PageColOrient);
        ar.WriteString(ScramblePassword(SheetPassword));
        ar.WriteString(Watermark.String);
        ar.WriteString(Watermark.FontName);
        ar.WriteWord(static_cast<std::uint16_t>(Watermark.FontSize));
        ar.WriteDword(Watermark.Color);
        ar.WriteInt(Watermark.HorDraw);
        ar.WriteInt(ObjNameCounter);
        ar.WriteInt(PageNumShowTotal);
        ar.WriteInt(PageNumExtra);
        return;
    }
    const int schema = ar.ObjectSchema();
    if (!ar.ReadObjectArray(Pages)) return;
    // A worksheet must have at least one page. An empty list is reported as a bad value and the
    // remaining fields are not read.
    if (Pages.empty()) {
        ar.Fail(ArchiveError::BadValue, "a worksheet without pages");
        return;
    }
    SheetId = ar.ReadInt();
    WorkFormName = ar.ReadString();
    BackImage = ar.ReadObjectAs<CBasicObj>("CImage");
    PageWidth = ar.ReadInt();
    PageHeight = ar.ReadInt();
    PageOrient = ar.ReadInt();
    PageLeftMargin = ar.ReadInt();
    PageTopMargin = ar.ReadInt();
    PageRightMargin = ar.ReadInt();
    PageBottomMargin = ar.ReadInt();
    BackColor = ar.ReadDword();
    ZoomMode = ar.ReadInt();
    ZoomPercent = ar.ReadInt();
    PageHeader = ar.ReadObjectAs<CBasicObj>("CPageHeadFoot");
    PageFooter = ar.ReadObjectAs<CBasicObj>("CPageHeadFoot");
    PageNumFormat = ar.ReadInt();
    PageNumPosition = ar.ReadInt();
    PageNumStart = ar.ReadInt();
    PageNumSkipFirst = ar.ReadInt();
    PageHeadMargin = ar.ReadInt();
    PageFootMargin = ar.ReadInt();
    ShowPagerMargin = ar.ReadInt();
    // From here on each group depends on the schema, and members missing from an older record keep
    // their present values. A 2003 record, for example, supplies the password and watermark but
    // leaves ObjNameCounter and the total-pages setting alone.
    if (schema >= 2001) {
        PageColNum = ar.ReadInt();
        PageColInterval = ar.ReadInt();
        PageColLineType = ar.ReadInt();
        PageColLineWidth = ar.ReadInt();
        PageColLineColor = ar.ReadDword();
        PageColOrient = ar.ReadInt();
        // 0 is read as 1; anything outside the five columns the layout offers is
        // brought back into range so that a damaged value cannot make a page
        // lay out millions of frames.
        PageColNum = std::clamp(PageColNum, 1, 5);
    }
    if (schema >= 2002) SheetPassword = UnscramblePassword(ar.ReadString());
    if (schema >= 2003) {
        Watermark.String = ar.ReadString();
        Watermark.FontName = ar.ReadString();
        // The size travels as an unsigned word and is cast back to signed, so -12 is stored as
        // 65524 and returns as -12.
        Watermark.FontSize = static_cast<std::int16_t>(ar.ReadWord());
        Watermark.Color = ar.ReadDword();
        Watermark.HorDraw = ar.ReadInt();
    }
    if (schema >= 2004) ObjNameCounter = ar.ReadInt();
    if (schema >= 2005) {
        PageNumShowTotal = ar.ReadInt();
        PageNumExtra = ar.ReadInt();
    }
    // The single reads above are not checked one by one. This test catches their failures before
    // the pages are linked and renumbered.
    if (ar.Failed()) return;
    // Owner is a back pointer that the record does not hold. Page code such as ObjectAt needs it
    // to reach the header and footer.
    for (auto& page : Pages) page->Owner = this;
    RenumberBodyTexts();
    NameUnnamedObjects();
}

void CDocInfo::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteFloat(DocVersion);
        // The order of this list is the order in the stream, and the loading loop below must
        // repeat it exactly. Swapping two entries in one loop would exchange their texts without
        // any read error.
        for (const GbkString* s : {&Remarks, &Keywords, &Category, &LastModifier, &Company, &Author,
                                   &ReservedText, &Title})
            ar.WriteString(*s);
        ar.WriteObjectArray(ExtraObjects);
        ar.WriteInt(ExtraValue);
        ar.WriteString(EmendSettings);
        return;
    }
    const int schema = ar.ObjectSchema();
    DocVersion = ar.ReadFloat();
    for (GbkString* s :
         {&Remarks, &Keywords, &Category, &LastModifier, &Company, &Author, &ReservedText, &Title})
        *s = ar.ReadString();
    // The first group was added with schema 2001 and the second with 2002. A record of schema 2000
    // ends after Title, so the members read below keep their values.
    if (schema > 2000) {
        ar.ReadObjectArray(ExtraObjects, "");
        ExtraValue = ar.ReadInt();
    }
    if (schema > 2001) EmendSettings = ar.ReadString();
}

}  // namespace corvane
