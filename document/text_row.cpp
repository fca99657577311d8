/*
 * Stores, loads, copies and dumps a text as a tree: the content holds rows, a row holds runs, and
 * a run holds its cells and character format. Each level writes its own fields and hands its
 * children to the archive, and the reading branch must take the parts in the order the storing
 * branch wrote them. Parent links are not stored, so loading and cloning set them again at each
 * level. Once all rows are in, the content makes runs with equal formats share one copy. The later
 * methods answer questions about a run's cells and font size, and drop its cached positions when
 * text or format changes.
 */
#include "document/text_row.h"

#include "document/archive.h"
#include "document/json_writer.h"

namespace corvane {

CSentence::CSentence() = default;
CTextRow::CTextRow() = default;

std::unique_ptr<CBasicObj> CSentence::Clone() const {
    auto c = std::make_unique<CSentence>();
    CloneBaseInto(*c);
    c->Text = Text;
    c->Format = Format;
    c->SingleByteHint = SingleByteHint;
    // Copying a format that holds an inline object clones that object, so the clone must be
    // pointed at the new run.
    if (c->Format->FollowObj) c->Format->FollowObj->SetParent(c.get());
    return c;
}

void CSentence::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        // The list lives while it is written: the archive marks each written
        // attribute in the attribute itself, so nothing refers to it after.
        const AttributeList stored = CharFormatAttributes(Format);
        ar.WriteRect(rect_);
        ar.WriteObjectArray(stored);
        ar.WriteString(Text);
        return;
    }
    rect_ = ar.ReadRect();
    AttributeList list;
    if (!ar.ReadObjectArray(list)) return;
    // Edit() comes first because a new run still reads the fresh format common to all new runs.
    // Applying moves any inline object out of the list into this format, hence the parent link set
    // below.
    ApplyCharAttributes(Format.Edit(), list);
    Text = ar.ReadString();
    if (Format->FollowObj) Format->FollowObj->SetParent(this);
}

namespace {
// (Process-wide: a function set at start-up that only breaks the layer cycle.)
CSentence::CellEdgesFunction g_cellEdges = nullptr;
}  // namespace

void CSentence::SetCellEdgesFunction(CellEdgesFunction function) {
    g_cellEdges = function;
}

void CSentence::DumpFields(JsonWriter& json) const {
    json.Key("Rect");
    json.RectArray(rect_);
    DumpAttributes(json, "Attributes", CharFormatAttributes(Format));
    json.Key("Text");
    json.Utf8(CellsToUtf8(Text));
    json.FieldBool("Latin", IsLatin());
    if (g_cellEdges) {
        json.Key("CellEdges");
        json.IntArray(g_cellEdges(*this));
    }
}

std::unique_ptr<CBasicObj> CTextRow::Clone() const {
    auto c = std::make_unique<CTextRow>();
    CloneBaseInto(*c);
    c->Para = Para;
    c->Wrapped = Wrapped;
    for (const auto& s : Runs) {
        std::unique_ptr<CBasicObj> copy = s->Clone();
        copy->SetParent(c.get());
        // The downcast holds because a run's Clone() makes a CSentence; release() hands ownership
        // straight to the new pointer.
        c->Runs.push_back(std::unique_ptr<CSentence>(static_cast<CSentence*>(copy.release())));
    }
    return c;
}

void CTextRow::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        const AttributeList stored = ParaFormatAttributes(Para);
        ar.WriteRect(rect_);
        ar.WriteObjectArray(stored);
        ar.WriteObjectArray(Runs);
        return;
    }
    rect_ = ar.ReadRect();
    AttributeList list;
    if (!ar.ReadObjectArray(list)) return;
    ApplyParaAttributes(Para, list);
    ar.ReadObjectArray(Runs);
    for (auto& s : Runs) s->SetParent(this);
}

void CTextRow::DumpFields(JsonWriter& json) const {
    json.Key("Rect");
    json.RectArray(rect_);
    DumpAttributes(json, "Attributes", ParaFormatAttributes(Para));
    json.Key("Runs");
    json.BeginArray();
    for (const auto& s : Runs) DumpObject(json, s.get());
    json.EndArray();
}

// Here the rows come before the attributes, whereas a run or row stores its attributes first.
void TextObjContent::Serialize(Archive& ar, CBasicObj* owner) {
    if (ar.IsStoring()) {
        const AttributeList stored = TextObjFormatAttributes(ObjFormat);
        ar.WriteObjectArray(Rows);
        ar.WriteObjectArray(stored);
        return;
    }
    if (!ar.ReadObjectArray(Rows)) return;
    AttributeList list;
    if (!ar.ReadObjectArray(list)) return;
    ApplyTextObjAttributes(ObjFormat, list);
    for (auto& r : Rows) r->SetParent(owner);
    // Runs read with the same format share one copy of it: each run looks
    // among the last few distinct formats of the text.
    constexpr std::size_t kRecent = 8;
    // The pointers stay valid during the loop: no run is added or removed, and sharing changes
    // what a format points to, not where it sits.
    std::vector<const RunFormat*> recent;
    for (auto& r : Rows)
        for (auto& run : r->Runs) {
            bool shared = false;
            for (const RunFormat* f : recent)
                if ((shared = run->Format.ShareIfSame(*f))) break;
            // A format with an inline object or revision record can never be shared, so it takes
            // no slot among the recent ones.
            if (shared || run->Format->FollowObj || run->Format->Emend) continue;
            // The oldest entry goes first: a ninth distinct format pushes out the first, and a
            // later run equal to that one starts a new copy.
            if (recent.size() == kRecent) recent.erase(recent.begin());
            recent.push_back(&run->Format);
        }
}

TextObjContent TextObjContent::Clone(CBasicObj* owner) const {
    TextObjContent c;
    for (const auto& r : Rows) {
        std::unique_ptr<CBasicObj> copy = r->Clone();
        copy->SetParent(owner);
        c.Rows.push_back(std::unique_ptr<CTextRow>(static_cast<CTextRow*>(copy.release())));
    }
    c.ObjFormat = ObjFormat;
    return c;
}

void TextObjContent::Dump(JsonWriter& json) const {
    DumpAttributes(json, "ObjFormat", TextObjFormatAttributes(ObjFormat));
    json.Key("Rows");
    json.BeginArray();
    for (const auto& r : Rows) DumpObject(json, r.get());
    json.EndArray();
}

void RegisterTextRecordClasses() {
    ClassRegistry& r = ClassRegistry::Instance();
    r.Register({CSentence::kClassName, CSentence::kSchema,
                [] { return std::unique_ptr<CPersistent>(std::make_unique<CSentence>()); },
                CBasicObj::kClassName});
    r.Register({CTextRow::kClassName, CTextRow::kSchema,
                [] { return std::unique_ptr<CPersistent>(std::make_unique<CTextRow>()); },
                CBasicObj::kClassName});
}

}  // namespace corvane

namespace corvane {

namespace {
constexpr char kParagraphMark = 0x0D;
}

// A cell is two bytes, so an odd last byte is dropped: 5 bytes become 4.
void CSentence::SetText(const GbkString& cells) {
    Text = cells;
    if (Text.size() % 2 != 0) Text.bytes().pop_back();
    PositionCache.clear();
}

bool CSentence::StartsWithParagraphMark() const {
    const std::string& b = Text.bytes();
    return b.size() >= 2 && b[0] == kParagraphMark && b[1] == '\0';
}

// Judges by the first cell after a leading paragraph mark. A run with no such cell counts as
// Latin; ('A', 0) does too, while a nonzero second byte does not.
bool CSentence::IsLatin() const {
    const std::string& b = Text.bytes();
    const std::size_t first = StartsWithParagraphMark() ? 2 : 0;
    if (first + 1 >= b.size()) return true;
    const auto c = static_cast<unsigned char>(b[first]);
    return c >= 0x20 && c <= 0x7F && b[first + 1] == '\0';
}

bool CSentence::HoldsText() const {
    return Text.size() > (StartsWithParagraphMark() ? 2u : 0u);
}

// A nonzero SenType gives three quarters of the height, cut to a whole number: FontNum -9 gives
// 370, or 277 with SenType set.
int CSentence::GetFontHeight() const {
    const std::int32_t h = FontSizeHeight(Format->FontNum);
    return Format->SenType != 0 ? h * 75 / 100 : h;
}

// Font heights are in 0.01 mm; the factor of ten brings the inline object's size to the same
// scale.
int CSentence::GetHeight() const {
    if (Format->FollowObj) return Format->FollowObj->GetSize().cy * 10;
    return GetFontHeight();
}

// Rounds the height to tenths of a millimetre before adding the margin: 370 gives 37. SenType
// plays no part.
int CSentence::FullWidthCell() const {
    return (FontSizeHeight(Format->FontNum) + 5) / 10 + Format->CharMargin;
}

GbkString CSentence::GetFontName(bool* isLatin) const {
    if (isLatin) *isLatin = IsLatin();
    return Format->FontName;
}

void CSentence::SetAttribute(CTableView*, int id, const TextAttrValue& value) {
    // Edit() runs before the identifier is checked, so even a refused one leaves a formerly
    // sharing run with its own copy.
    if (SetCharField(Format.Edit(), id, value)) PositionCache.clear();
}

CSentence* CTextRow::GetRun(int i) const {
    if (i < 0 || i >= RunCount()) return nullptr;
    return Runs[static_cast<std::size_t>(i)].get();
}

void CTextRow::RelinkRuns() {
    for (auto& s : Runs) s->SetParent(this);
}

}  // namespace corvane
