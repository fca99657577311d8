/*
 * Turns character, paragraph and text frame formats into attribute lists and back, and lets runs
 * share equal texts and formats. On writing, a field is mostly left out when it equals that of a
 * fresh format, so a list must be applied to a fresh format to give the same values back.
 * SharedGbk shares single strings through counted nodes, with a small per-thread store of recent
 * ones. RunFormat does the same for a whole CharFormat and makes a private copy before a shared
 * one is changed. The remaining functions compare formats, set single fields and translate font
 * sizes.
 */
#include "document/text_format.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "document/json_writer.h"
#include "document/object_base.h"

namespace corvane {

const GbkString& SharedGbk::Empty() {
    static const GbkString empty;
    return empty;
}

namespace {
// The texts made last on this thread, each with a reference of its own: the
// runs read from one file, or cut from one run, mostly name the same few
// faces and instructions, and then share one copy.
struct RecentTexts {
    static constexpr std::size_t kSize = 8;
    std::array<SharedGbk, kSize> texts;
    // The slot the next new text goes into. It runs from 0 to 7 and round again, so the oldest
    // entry is replaced, however often it was used.
    std::size_t next = 0;
};
// (Per thread, not per document: texts shared across documents are equal texts.)
thread_local RecentTexts t_recent;
}  // namespace

// Looks for an existing node before making one: an empty text keeps no node, the default face
// takes the common node without counting, and a recently made text is shared with one more
// reference.
SharedGbk::SharedGbk(const GbkString& text) {
    if (text.empty()) return;
    if (text == DefaultFaceName().str()) {
        node_ = DefaultFaceName().node_;
        return;
    }
    for (const SharedGbk& t : t_recent.texts)
        if (t.node_ && t.node_->text == text) {
            node_ = t.node_;
            Retain(node_);
            return;
        }
    node_ = new Node{text};
    // The slot takes a reference of its own and drops the one to the text it held before. A recent
    // text therefore stays alive in the store even when no run uses it any more.
    t_recent.texts[t_recent.next] = *this;
    t_recent.next = (t_recent.next + 1) % RecentTexts::kSize;
}

SharedGbk& SharedGbk::operator=(const SharedGbk& other) {
    // Retain comes before Release so that assigning a text to itself works: released first, a node
    // with a single reference would be gone before it was taken again.
    Retain(other.node_);
    Release(node_);
    node_ = other.node_;
    return *this;
}

SharedGbk& SharedGbk::operator=(SharedGbk&& other) noexcept {
    if (this != &other) {
        // The reference changes hands without being counted, and the source is left without a
        // node, as for an empty text. The test above keeps a self-move from releasing its own
        // node.
        Release(node_);
        node_ = other.node_;
        other.node_ = nullptr;
    }
    return *this;
}

// Made once and never counted: a format is made for every run read, and
// nearly every one names this face.
const SharedGbk& DefaultFaceName() {
    static SharedGbk::Node node{Gbk("宋体"), {1}, false};
    // Built from an empty SharedGbk whose node is then set. The constructor from a GbkString
    // cannot be used here: it calls DefaultFaceName itself and would enter this initialisation
    // again while it is still running.
    static const SharedGbk name = [] {
        SharedGbk n;
        n.node_ = &node;
        return n;
    }();
    return name;
}
CharFormat::CharFormat() : FontName(DefaultFaceName()) {}
CharFormat::~CharFormat() = default;
CharFormat::CharFormat(CharFormat&&) noexcept = default;
CharFormat& CharFormat::operator=(CharFormat&&) noexcept = default;

// A deep copy: the follow object and the emend record are cloned, so the two formats can be
// changed and destroyed independently. A new field has to be added here as well, or copies lose
// it.
CharFormat::CharFormat(const CharFormat& o)
    : FontName(o.FontName),
      FontColor(o.FontColor),
      Weight(o.Weight),
      Italic(o.Italic),
      CharMargin(o.CharMargin),
      UnderLine(o.UnderLine),
      DeleteLine(o.DeleteLine),
      WidthScale(o.WidthScale),
      SenType(o.SenType),
      SenMacro(o.SenMacro),
      FollowObj(o.FollowObj ? o.FollowObj->Clone() : nullptr),
      SenGroundColor(o.SenGroundColor),
      CharEffect(o.CharEffect),
      FontNum(o.FontNum) {
    if (o.Emend) Emend.reset(static_cast<CEmendInfo*>(o.Emend->ClonePersistent().release()));
}

CharFormat& CharFormat::operator=(const CharFormat& o) {
    if (this != &o) {
        // The copy is finished before this format is touched, so if cloning throws, the old values
        // are still whole.
        CharFormat copy(o);
        *this = std::move(copy);
    }
    return *this;
}

namespace {

// Puts each written attribute at the head of the list.
void Front(AttributeList& list, std::unique_ptr<CAttribute> a) {
    // Because of this the list comes out in the reverse of the order of the calls: in
    // CharFormatAttributes the font name is put first and ends up last. Moving a call moves its
    // attribute in the list.
    list.insert(list.begin(), std::move(a));
}

void PutInt(AttributeList& list, std::uint16_t type, std::int32_t v, std::int32_t fresh) {
    if (v != fresh) Front(list, std::make_unique<CAttrib_Int>(type, v));
}
void PutColour(AttributeList& list, std::uint16_t type, Colour v, Colour fresh) {
    if (v != fresh) Front(list, std::make_unique<CAttrib_Color>(type, v));
}
void PutString(AttributeList& list, std::uint16_t type, const GbkString& v,
               const GbkString& fresh) {
    if (v != fresh) Front(list, std::make_unique<CAttrib_String>(type, v));
}

CAttrib_Int* AsInt(CAttribute* a) {
    return a->AsInt();
}
CAttrib_Color* AsColour(CAttribute* a) {
    return a->AsColor();
}
CAttrib_String* AsString(CAttribute* a) {
    return a->AsString();
}

// Sets `field` from an int attribute (a colour attribute carries the same
// 32 bits and is taken too).
void TakeInt(CAttribute* a, std::int32_t& field) {
    if (auto* i = AsInt(a))
        field = i->Value;
    else if (auto* c = AsColour(a))
        field = static_cast<std::int32_t>(c->Value);
}
void TakeColour(CAttribute* a, Colour& field) {
    if (auto* c = AsColour(a))
        field = c->Value;
    else if (auto* i = AsInt(a))
        field = static_cast<Colour>(i->Value);
}
void TakeString(CAttribute* a, SharedGbk& field) {
    // An attribute of another kind leaves the field as it was; there is no conversion from a
    // number to text.
    if (auto* s = AsString(a)) field = s->Value;
}
void TakeString(CAttribute* a, GbkString& field) {
    if (auto* s = AsString(a)) field = s->Value;
}

}  // namespace

AttributeList CharFormatAttributes(const CharFormat& f) {
    const CharFormat fresh;
    AttributeList list;
    PutString(list, kAttrFontName, f.FontName, fresh.FontName);
    PutInt(list, kAttrFontNum, f.FontNum, fresh.FontNum);
    PutColour(list, kAttrFontColor, f.FontColor, fresh.FontColor);
    PutInt(list, kAttrWeight, f.Weight, fresh.Weight);
    PutInt(list, kAttrItalic, f.Italic, fresh.Italic);
    PutInt(list, kAttrCharMargin, f.CharMargin, fresh.CharMargin);
    PutInt(list, kAttrUnderLine, f.UnderLine, fresh.UnderLine);
    PutInt(list, kAttrDeleteLine, f.DeleteLine, fresh.DeleteLine);
    PutInt(list, kAttrWidthScale, f.WidthScale, fresh.WidthScale);
    PutInt(list, kAttrSenType, f.SenType, fresh.SenType);
    PutString(list, kAttrSenMacro, f.SenMacro, fresh.SenMacro);
    if (f.FollowObj) {
        auto a = std::make_unique<CAttrib_FollowObj>();
        a->Type = kAttrFollowObj;
        // The attribute points into the format and owns nothing, here and for the emend record
        // below. The list must be used up before `f` is changed or destroyed.
        a->Borrowed = f.FollowObj.get();
        Front(list, std::move(a));
    }
    PutInt(list, kAttrCharEffect, f.CharEffect, fresh.CharEffect);
    PutColour(list, kAttrSenGroundColor, f.SenGroundColor, fresh.SenGroundColor);
    if (f.Emend) {
        auto a = std::make_unique<CAttrib_Emend>();
        a->Type = kAttrEmend;
        a->Borrowed = f.Emend.get();
        Front(list, std::move(a));
    }
    return list;
}

AttributeList ParaFormatAttributes(const ParaFormat& f) {
    const ParaFormat fresh;
    AttributeList list;
    PutInt(list, kAttrLineSpace, f.LineSpace, fresh.LineSpace);
    PutInt(list, kAttrAlignment, f.Alignment, fresh.Alignment);
    PutInt(list, kAttrVerAlignment, f.VerAlignment, fresh.VerAlignment);
    PutInt(list, kAttrFirstLineIndent, f.FirstLineIndent, fresh.FirstLineIndent);
    return list;
}

AttributeList TextObjFormatAttributes(const TextObjFormat& f) {
    const TextObjFormat fresh;
    AttributeList list;
    // The three margins are written even when they equal the defaults; the fields after them are
    // left out in that case.
    Front(list, std::make_unique<CAttrib_Int>(kAttrLeftMargin, f.LeftMargin));
    Front(list, std::make_unique<CAttrib_Int>(kAttrTopMargin, f.TopMargin));
    Front(list, std::make_unique<CAttrib_Int>(kAttrRightMargin, f.RightMargin));
    PutString(list, kAttrMenuName, f.MenuName, fresh.MenuName);
    PutInt(list, kAttrInputMode, f.InputMode, fresh.InputMode);
    PutString(list, kAttrObjName, f.ObjName, fresh.ObjName);
    PutInt(list, kAttrDrawRowLine, f.DrawRowLine, fresh.DrawRowLine);
    PutColour(list, kAttrRowLineColor, f.RowLineColor, fresh.RowLineColor);
    PutString(list, kAttrInputList, f.InputList, fresh.InputList);
    return list;
}

// Translates a stored height into points when it is in the table, and passes everything else
// through. The two tables are read by the same index and must stay in step: 425 is at index 7 and
// gives 12 points. 400 is not listed and stays 400, and values up to 184 are not looked up. A
// result can be passed in again without changing, since no point value in the second table is a
// height in the first.
std::int32_t FontNumFromStored(std::int32_t v) {
    static constexpr std::array<std::int32_t, 26> kHeights = {
        185, 221,  247,  281,  315,  370,  388,  425,  493,  555,   637,   740,   842,
        966, 1110, 1267, 1693, 2540, 3386, 4515, 5926, 9600, 14300, 18500, 22000, 26400};
    static constexpr std::array<std::int32_t, 26> kPoints = {
        5,  6,  7,  8,  9,  10, 11,  12,  14,  16,  18,  21,  24,
        27, 31, 36, 48, 72, 96, 128, 168, 272, 405, 524, 624, 748};
    if (v > 184) {
        auto it = std::find(kHeights.begin(), kHeights.end(), v);
        if (it != kHeights.end()) return kPoints[static_cast<std::size_t>(it - kHeights.begin())];
    }
    return v;
}

// Fields without an attribute keep the value `f` came with, and of two attributes of one type the
// later wins. The list is not const because the follow object and the emend record are moved out
// of it, so a second format cannot get them from the same list.
void ApplyCharAttributes(CharFormat& f, AttributeList& list) {
    for (auto& a : list) {
        if (!a) continue;
        switch (a->Type) {
            case kAttrFontName:
                TakeString(a.get(), f.FontName);
                break;
            case kAttrFontNum: {
                std::int32_t v = f.FontNum;
                // Stricter than the other numbers: a colour attribute is not accepted as a font
                // size. The stored value goes through a local, so an untranslated height does not
                // reach the format.
                if (AsInt(a.get())) {
                    TakeInt(a.get(), v);
                    f.FontNum = FontNumFromStored(v);
                }
                break;
            }
            case kAttrFontColor:
                TakeColour(a.get(), f.FontColor);
                break;
            case kAttrWeight:
                TakeInt(a.get(), f.Weight);
                break;
            case kAttrItalic:
                TakeInt(a.get(), f.Italic);
                break;
            case kAttrCharMargin:
                TakeInt(a.get(), f.CharMargin);
                break;
            case kAttrUnderLine:
                TakeInt(a.get(), f.UnderLine);
                break;
            case kAttrDeleteLine:
                TakeInt(a.get(), f.DeleteLine);
                break;
            case kAttrWidthScale:
                TakeInt(a.get(), f.WidthScale);
                break;
            case kAttrSenType:
                TakeInt(a.get(), f.SenType);
                break;
            case kAttrSenMacro:
                TakeString(a.get(), f.SenMacro);
                break;
            case kAttrFollowObj:
                if (auto* o = dynamic_cast<CAttrib_FollowObj*>(a.get()); o && o->Object)
                    f.FollowObj = std::move(o->Object);
                break;
            case kAttrCharEffect:
                TakeInt(a.get(), f.CharEffect);
                break;
            case kAttrSenGroundColor:
                TakeColour(a.get(), f.SenGroundColor);
                break;
            case kAttrEmend:
                // release() ends the attribute's ownership, and reset() takes it over while
                // dropping any record the format had.
                if (auto* e = dynamic_cast<CAttrib_Emend*>(a.get()); e && e->Emend)
                    f.Emend.reset(static_cast<CEmendInfo*>(e->Emend.release()));
                break;
            default:
                break;  // unknown types are ignored
        }
    }
}

// Takes plain values only, so unlike ApplyCharAttributes it leaves the list intact and can apply
// it to several formats. Null entries and other types are passed over.
void ApplyParaAttributes(ParaFormat& f, const AttributeList& list) {
    for (const auto& a : list) {
        if (!a) continue;
        switch (a->Type) {
            case kAttrLineSpace:
                TakeInt(a.get(), f.LineSpace);
                break;
            case kAttrAlignment:
                TakeInt(a.get(), f.Alignment);
                break;
            case kAttrVerAlignment:
                TakeInt(a.get(), f.VerAlignment);
                break;
            case kAttrFirstLineIndent:
                TakeInt(a.get(), f.FirstLineIndent);
                break;
            default:
                break;
        }
    }
}

void ApplyTextObjAttributes(TextObjFormat& f, const AttributeList& list) {
    for (const auto& a : list) {
        if (!a) continue;
        switch (a->Type) {
            case kAttrLeftMargin:
                TakeInt(a.get(), f.LeftMargin);
                break;
            case kAttrTopMargin:
                TakeInt(a.get(), f.TopMargin);
                break;
            case kAttrRightMargin:
                TakeInt(a.get(), f.RightMargin);
                break;
            case kAttrMenuName:
                TakeString(a.get(), f.MenuName);
                break;
            case kAttrInputMode:
                TakeInt(a.get(), f.InputMode);
                break;
            case kAttrObjName:
                TakeString(a.get(), f.ObjName);
                break;
            case kAttrDrawRowLine:
                TakeInt(a.get(), f.DrawRowLine);
                break;
            case kAttrRowLineColor:
                TakeColour(a.get(), f.RowLineColor);
                break;
            case kAttrInputList:
                TakeString(a.get(), f.InputList);
                break;
            default:
                break;
        }
    }
}

// The array is written for an empty list too, so a reader of the dump finds the key in both cases.
void DumpAttributes(JsonWriter& json, const char* key, const AttributeList& list) {
    json.Key(key);
    json.BeginArray();
    for (const auto& a : list) DumpObject(json, a.get());
    json.EndArray();
}

// Reads the text two bytes at a time and drops the zero that fills up a single-byte cell: the
// bytes 41 00 D6 D0 become 41 D6 D0 before the conversion to UTF-8. With an odd length the last
// byte is kept by itself.
std::string CellsToUtf8(const GbkString& cells) {
    const std::string& b = cells.bytes();
    std::string plain;
    for (std::size_t i = 0; i < b.size(); i += 2) {
        const auto c = static_cast<unsigned char>(b[i]);
        plain += b[i];
        if (i + 1 >= b.size()) break;
        // A single-byte cell carries a zero second byte; anything else is part
        // of the character.
        if (c >= 0x80 || b[i + 1] != '\0') plain += b[i + 1];
    }
    return GbkString(std::move(plain)).ToUtf8();
}

}  // namespace corvane

namespace corvane {

namespace {
// The points the named sizes read as.
constexpr std::array<std::int32_t, kNamedSizeCount> kNamedPoints = {42, 36, 26, 24, 22, 18, 16, 14,
                                                                    12, 11, 9,  8,  7,  6,  5};
// Runs parallel to kNamedPoints: index 0 is the size of 42 points and index 9 the one of 11. An
// entry added to one table must go to the same place in the other.
constexpr std::array<const char*, kNamedSizeCount> kNamedNames = {
    "初号",   "小初号", "一号",   "小一号", "二号",   "小二号", "三号",  "四号",
    "小四号", "五号",   "小五号", "六号",   "小六号", "七号",   "小七号"};

bool SameEmend(const CEmendInfo* a, const CEmendInfo* b) {
    // Two missing records are equal, and a missing one differs from a present one, even if that is
    // empty. Below, the entries are compared pairwise, so their order counts.
    if (!a || !b) return a == b;
    if (a->Entries.size() != b->Entries.size()) return false;
    for (std::size_t i = 0; i < a->Entries.size(); ++i) {
        const CEmend& x = *a->Entries[i];
        const CEmend& y = *b->Entries[i];
        // Two records are equal by author and kind; the time does not count.
        if (x.Author != y.Author || x.Kind != y.Kind) return false;
    }
    return true;
}
}  // namespace

GbkString NamedSizeName(int index) {
    // An index outside the table gives an empty string and no error.
    if (index < 0 || index >= kNamedSizeCount) return GbkString();
    return Gbk(kNamedNames[static_cast<std::size_t>(index)]);
}

// A positive number already is the size in points. Zero and below stand for the named sizes, with
// the negated number as the index, so -9 would look up index 9, or 11 points, if EffectiveFontNum
// leaves it as it is. There is no range check here: EffectiveFontNum must return a value from
// -(kNamedSizeCount - 1) to 0.
std::int32_t FontNumPoints(std::int32_t fontNum) {
    if (fontNum > 0) return fontNum;
    return kNamedPoints[static_cast<std::size_t>(-EffectiveFontNum(fontNum))];
}

// Sets one field from an edited value and returns false, with `f` unchanged, for an id it does not
// handle, among them the follow object and the emend record. The font size is taken as it is,
// without FontNumFromStored: 370 stays 370 here, while a stored attribute of 370 becomes 10.
bool SetCharField(CharFormat& f, int id, const TextAttrValue& value) {
    const std::int32_t n = value.Number;
    switch (id) {
        case kAttrFontName:
            f.FontName = value.Text;
            return true;
        case kAttrFontNum:
            f.FontNum = n;
            return true;
        case kAttrFontColor:
            f.FontColor = static_cast<Colour>(n);
            return true;
        case kAttrWeight:
            f.Weight = n;
            return true;
        case kAttrItalic:
            f.Italic = n;
            return true;
        case kAttrCharMargin:
            f.CharMargin = n;
            return true;
        case kAttrUnderLine:
            f.UnderLine = n;
            return true;
        case kAttrDeleteLine:
            f.DeleteLine = n;
            return true;
        case kAttrWidthScale:
            f.WidthScale = n;
            return true;
        case kAttrSenType:
            f.SenType = n;
            return true;
        case kAttrSenMacro:
            f.SenMacro = value.Text;
            return true;
        case kAttrCharEffect:
            f.CharEffect = n;
            return true;
        case kAttrSenGroundColor:
            f.SenGroundColor = static_cast<Colour>(n);
            return true;
        default:
            return false;
    }
}

bool SameCharFields(const CharFormat& a, const CharFormat& b) {
    // Stands before the identity test on purpose: a format with a follow object counts as
    // different even from itself.
    if (a.FollowObj || b.FollowObj) return false;
    if (&a == &b) return true;
    return a.FontName == b.FontName && a.FontColor == b.FontColor && a.Weight == b.Weight &&
           a.Italic == b.Italic && a.CharMargin == b.CharMargin && a.UnderLine == b.UnderLine &&
           a.DeleteLine == b.DeleteLine && a.WidthScale == b.WidthScale && a.SenType == b.SenType &&
           a.SenMacro == b.SenMacro && a.SenGroundColor == b.SenGroundColor &&
           a.CharEffect == b.CharEffect && a.FontNum == b.FontNum &&
           SameEmend(a.Emend.get(), b.Emend.get());
}

// --- RunFormat ----------------------------------------------------------------

RunFormat::Node* RunFormat::FreshNode() {
    // Made once and kept for the life of the program: it is never changed.
    static Node* const fresh = new Node{CharFormat{}, 0};
    return fresh;
}

// Shares the node of the other run unless Owns holds for its format; then the copy gets a node of
// its own with cloned contents.
RunFormat::RunFormat(const RunFormat& other) {
    if (Owns(other.node_->format)) {
        node_ = new Node{other.node_->format};
    } else {
        node_ = other.node_;
        Retain(node_);
    }
}

RunFormat& RunFormat::operator=(const RunFormat& other) {
    // Two runs on one node are already equal, which covers self-assignment too. Otherwise the copy
    // is made first and then moved in, so a failed allocation leaves this run as it was.
    if (node_ != other.node_) *this = RunFormat(other);
    return *this;
}

RunFormat& RunFormat::operator=(RunFormat&& other) noexcept {
    if (this != &other) {
        Release(node_);
        node_ = other.node_;
        // The source gets the fresh node and not null, because the other methods read node_
        // without a test. A run that was moved from reads as a default format.
        other.node_ = FreshNode();
    }
    return *this;
}

RunFormat& RunFormat::operator=(const CharFormat& format) {
    if (node_->refs == 1) {
        if (&node_->format != &format) node_->format = format;
    } else {
        // The new node is made before the old one is released, so node_ still points to a valid
        // node if the allocation throws. The other runs on the old node keep their format.
        Node* fresh = new Node{format};
        Release(node_);
        node_ = fresh;
    }
    return *this;
}

// Works like the assignment above, but takes the follow object and the emend record over from
// `format` instead of cloning them.
RunFormat& RunFormat::operator=(CharFormat&& format) {
    if (node_->refs == 1) {
        if (&node_->format != &format) node_->format = std::move(format);
    } else {
        Node* fresh = new Node{std::move(format)};
        Release(node_);
        node_ = fresh;
    }
    return *this;
}

// Gives write access after making sure that no other run sees the change: with two runs on a node,
// the caller gets a new one and the other run keeps the old. Do not hold the reference across a
// copy of this run, since the copy may share the node and would then change along with it.
CharFormat& RunFormat::Edit() {
    if (node_->refs != 1) {
        Node* own = new Node{node_->format};
        Release(node_);
        node_ = own;
    }
    return node_->format;
}

// Puts this run on the other's node when the formats are equal, so that its own copy can be freed.
// False does not prove a difference: formats for which Owns holds are refused without comparing
// their fields.
bool RunFormat::ShareIfSame(const RunFormat& other) {
    if (node_ == other.node_) return true;
    const CharFormat& a = get();
    const CharFormat& b = other.get();
    if (Owns(a) || Owns(b) || !SameCharFields(a, b)) return false;
    *this = other;
    return true;
}

}  // namespace corvane
