// The character, paragraph and text-object formats of text, and their stored
// form: a list of attribute objects, one per field that differs from a freshly
// initialised record, each written attribute put at the head of the list (so
// the list holds the reverse of the walking order).
#pragma once

#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>

#include "document/attribute.h"
#include "platform/gbk_string.h"

namespace corvane {

class CBasicObj;
class JsonWriter;

// Attribute type numbers.
enum AttributeId : std::uint16_t {
    kAttrFontName = 1,
    kAttrFontNum = 2,
    kAttrFontColor = 3,
    kAttrWeight = 4,
    kAttrItalic = 5,
    kAttrVerAlignment = 6,
    kAttrCharMargin = 7,
    kAttrUnderLine = 8,
    kAttrDeleteLine = 9,
    kAttrWidthScale = 10,
    kAttrSenType = 11,
    kAttrAlignment = 14,
    kAttrLineSpace = 15,
    kAttrLeftMargin = 16,
    kAttrTopMargin = 17,
    kAttrRightMargin = 18,
    kAttrSenMacro = 19,
    kAttrMenuName = 26,
    kAttrInputMode = 27,
    kAttrObjName = 28,
    kAttrFollowObj = 29,
    kAttrCharEffect = 31,
    kAttrSenGroundColor = 32,
    kAttrDrawRowLine = 33,
    kAttrRowLineColor = 34,
    kAttrFirstLineIndent = 35,
    kAttrEmend = 36,
    kAttrInputList = 37,
};

// A text that many formats hold alike (a face name, an instruction): one
// shared, unchanging copy behind a pointer, so that every run of a document
// carries 8 bytes for its face instead of a string of its own. Reads as a
// GbkString; assigning a text that was made a moment ago takes that copy.
class SharedGbk {
public:
    SharedGbk() = default;
    SharedGbk(const GbkString& text);  // NOLINT: reads and assigns as a GbkString
    SharedGbk(const SharedGbk& other) : node_(other.node_) { Retain(node_); }
    SharedGbk(SharedGbk&& other) noexcept : node_(other.node_) { other.node_ = nullptr; }
    SharedGbk& operator=(const SharedGbk& other);
    SharedGbk& operator=(SharedGbk&& other) noexcept;
    SharedGbk& operator=(const GbkString& text) { return *this = SharedGbk(text); }
    ~SharedGbk() { Release(node_); }

    const GbkString& str() const { return node_ ? node_->text : Empty(); }
    operator const GbkString&() const { return str(); }  // NOLINT
    const std::string& bytes() const { return str().bytes(); }
    const char* data() const { return str().data(); }
    std::size_t size() const { return str().size(); }
    bool empty() const { return str().empty(); }
    std::string ToUtf8() const { return str().ToUtf8(); }

    friend bool operator==(const SharedGbk& a, const SharedGbk& b) {
        return a.node_ == b.node_ || a.str() == b.str();
    }
    friend bool operator==(const SharedGbk& a, const GbkString& b) { return a.str() == b; }
    friend bool operator==(const GbkString& a, const SharedGbk& b) { return a == b.str(); }

private:
    struct Node {
        GbkString text;
        std::atomic<long> refs{1};
        bool counted = true;  // false: lives as long as the program (the default face)
    };
    friend const SharedGbk& DefaultFaceName();
    static const GbkString& Empty();
    static void Retain(Node* n) {
        if (n && n->counted) n->refs.fetch_add(1, std::memory_order_relaxed);
    }
    static void Release(Node* n) {
        if (n && n->counted && n->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete n;
    }
    Node* node_ = nullptr;  // nullptr: the empty text
};

// "宋体", the face of a fresh format.
const SharedGbk& DefaultFaceName();

// The character format of a run (and the typing format of a text object).
// The inline object and the revision history are owned; copies clone them.
struct CharFormat {
    CharFormat();
    ~CharFormat();
    CharFormat(const CharFormat& other);
    CharFormat& operator=(const CharFormat& other);
    CharFormat(CharFormat&&) noexcept;
    CharFormat& operator=(CharFormat&&) noexcept;

    SharedGbk FontName;                    // 1, "宋体"
    Colour FontColor = 0;                  // 3
    std::int32_t Weight = 400;             // 4
    std::int32_t Italic = 0;               // 5
    std::int32_t CharMargin = 0;           // 7
    std::int32_t UnderLine = 0;            // 8
    std::int32_t DeleteLine = 0;           // 9
    std::int32_t WidthScale = 100;         // 10
    std::int32_t SenType = 0;              // 11
    SharedGbk SenMacro;                    // 19
    std::unique_ptr<CBasicObj> FollowObj;  // 29
    Colour SenGroundColor = 0xFFFFFF;      // 32
    std::int32_t CharEffect = 0;           // 31
    std::int32_t FontNum = -9;             // 2
    std::unique_ptr<CEmendInfo> Emend;     // 36
};

// The character format of a run: the fields live in one unchanging copy that
// runs with the same format share (counted), so that a run carries a pointer
// rather than the whole record. A format that holds an inline object or a
// revision record belongs to its run alone: copying it copies them. Reading
// goes through -> or the conversion to CharFormat; Edit() gives the run a copy
// of its own first when others share it. A new one reads as a fresh format.
class RunFormat {
public:
    RunFormat() : node_(FreshNode()) {}
    RunFormat(const RunFormat& other);
    RunFormat(RunFormat&& other) noexcept : node_(other.node_) { other.node_ = FreshNode(); }
    RunFormat& operator=(const RunFormat& other);
    RunFormat& operator=(RunFormat&& other) noexcept;
    RunFormat& operator=(const CharFormat& format);
    RunFormat& operator=(CharFormat&& format);
    ~RunFormat() { Release(node_); }

    const CharFormat& get() const { return node_->format; }
    const CharFormat& operator*() const { return get(); }
    const CharFormat* operator->() const { return &get(); }
    operator const CharFormat&() const { return get(); }  // NOLINT: reads as a CharFormat
    // The fields to change, the run's own.
    CharFormat& Edit();
    // Drops the inline object, if there is one.
    void DropInlineObject() {
        if (get().FollowObj) Edit().FollowObj.reset();
    }
    // Takes `other`'s copy when the fields are the same and neither holds an
    // inline object or a revision record; answers whether they share now.
    bool ShareIfSame(const RunFormat& other);

private:
    struct Node {
        CharFormat format;
        long refs = 1;  // 0: the fresh format, which is never counted nor freed
    };
    // The one fresh format every new run reads until it is given another.
    static Node* FreshNode();
    static bool Owns(const CharFormat& f) { return f.FollowObj || f.Emend; }
    static void Retain(Node* n) {
        if (n->refs > 0) ++n->refs;
    }
    static void Release(Node* n) {
        if (n->refs > 0 && --n->refs == 0) delete n;
    }
    Node* node_;
};

// A paragraph's horizontal alignment (ParaFormat::Alignment, stored as an int).
enum HorizontalAlignment : std::int32_t {
    kAlignLeft = 0,
    kAlignCentre = 1,
    kAlignRight = 2,
    kAlignJustify = 3,      // both edges, the last line of the paragraph left
    kAlignFullJustify = 4,  // both edges, the last line too
};

// Where the lines sit in the height of their row (ParaFormat::VerAlignment and
// a table cell's VerAlignment, stored as an int).
enum VerticalAlignment : std::int32_t {
    kVerAlignTop = 0,
    kVerAlignCentre = 1,
    kVerAlignBottom = 2,
};

struct ParaFormat {
    std::int32_t LineSpace = 20;                  // 15
    std::int32_t Alignment = kAlignJustify;       // 14, a HorizontalAlignment
    std::int32_t VerAlignment = kVerAlignBottom;  // 6, a VerticalAlignment
    std::int32_t FirstLineIndent = 0;             // 35
    friend bool operator==(const ParaFormat&, const ParaFormat&) = default;
};

struct TextObjFormat {
    std::int32_t LeftMargin = 15;   // 16
    std::int32_t TopMargin = 15;    // 17
    std::int32_t RightMargin = 15;  // 18
    GbkString MenuName;             // 26
    std::int32_t InputMode = 1;     // 27 (a 16-bit value, stored as an int attribute)
    GbkString ObjName;              // 28
    std::int32_t DrawRowLine = 0;   // 33
    Colour RowLineColor = 0;        // 34
    GbkString InputList;            // 37
    friend bool operator==(const TextObjFormat&, const TextObjFormat&) = default;
};

// The stored lists. The inline object and the history are not copied into
// the list: its attributes refer to the format's own objects, so the list
// must not outlive the format (and must live while the archive writes).
AttributeList CharFormatAttributes(const CharFormat& format);
AttributeList ParaFormatAttributes(const ParaFormat& format);
// The margins are always written (a fresh record's margins of 5 would
// otherwise be lost on objects whose constructor gives 15).
AttributeList TextObjFormatAttributes(const TextObjFormat& format);

// Loading: every known attribute sets its field (the inline object and the
// history are moved out of the list); unknown types are ignored. A number
// field takes an int or a colour attribute (both hold 32 bits); a known type
// of any other attribute class is ignored.
void ApplyCharAttributes(CharFormat& format, AttributeList& list);
void ApplyParaAttributes(ParaFormat& format, const AttributeList& list);
void ApplyTextObjAttributes(TextObjFormat& format, const AttributeList& list);

// A size attribute from an older file held a font height: a stored value
// above 184 that is one of the old heights becomes the point size at the same
// place; a value that converts to 0 becomes -9; others are kept.
std::int32_t FontNumFromStored(std::int32_t stored);

// --- font sizes ---------------------------------------------------------------
// FontNum above 0 is a size in points; 0 .. -14 are the named Chinese sizes
// (index = -FontNum): 初号, 小初号, 一号, 小一号, 二号, 小二号, 三号, 四号, 小四号,
// 五号, 小五号, 六号, 小六号, 七号, 小七号. A FontNum below -14 counts as -9.
inline constexpr int kNamedSizeCount = 15;
// Heights of the named sizes in 0.01 mm.
inline constexpr std::array<std::int32_t, kNamedSizeCount> kNamedSizeHeights = {
    1267, 1110, 966, 842, 740, 637, 555, 493, 425, 370, 315, 281, 247, 221, 185};
// The FontNum that a value stands for: below -14 gives -9.
inline std::int32_t EffectiveFontNum(std::int32_t fontNum) {
    return fontNum < -(kNamedSizeCount - 1) ? -9 : fontNum;
}
// Height of a size in 0.01 mm: points x 2540 / 72 rounded, or the height of
// the named size (五号 370).
inline std::int32_t FontSizeHeight(std::int32_t fontNum) {
    fontNum = EffectiveFontNum(fontNum);
    if (fontNum > 0) {
        // Multiply-divide with rounding, in 64 bits so that huge sizes cannot overflow.
        const std::int64_t h = (static_cast<std::int64_t>(fontNum) * 2540 + 36) / 72;
        return static_cast<std::int32_t>(h < INT32_MAX ? h : INT32_MAX);
    }
    return kNamedSizeHeights[static_cast<std::size_t>(-fontNum)];
}
// Name of a named size (index 0 .. 14); empty outside.
GbkString NamedSizeName(int index);
// Points that a size reads as at the component's boundary: the named sizes
// 0 .. -14 read as 42, 36, 26, 24, 22, 18, 16, 14, 12, 11, 9, 8, 7, 6, 5;
// other sizes are points already.
std::int32_t FontNumPoints(std::int32_t fontNum);

// --- formats as values ------------------------------------------------------
// Sets the field with attribute identifier `id` from the value's number
// (every field but the face name and the instruction) or its text (FontName
// 1, SenMacro 19).
// The inline object (29), the revision record (36) and unknown identifiers
// are not set; answers whether a field was set.
bool SetCharField(CharFormat& format, int id, const TextAttrValue& value);
// Every field equal; an inline object never compares equal, revision records
// compare by their entries.
bool SameCharFields(const CharFormat& a, const CharFormat& b);

// Writes `list` under `key` as an array of attribute objects.
void DumpAttributes(JsonWriter& json, const char* key, const AttributeList& list);
// The cells of a run as UTF-8: a single-byte cell (c, 0) gives c, a
// double-byte cell its GBK character.
std::string CellsToUtf8(const GbkString& cells);

}  // namespace corvane
