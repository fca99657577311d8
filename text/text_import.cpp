#include "text/text_import.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "document/vorel_data.h"
#include "document/work_form.h"
#include "platform/app_profile.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/resource_strings.h"
#include "text/body_flow.h"
#include "text/line_layout.h"
#include "text/text_model.h"
#include "text/text_obj.h"

namespace corvane {

namespace {

constexpr int kCannotOpenFile = 41550;
constexpr int kDocumentTooLarge = 41724;

// Cells handed to the layout per step: about four pages of Chinese text. A
// step ends before a paragraph mark when one comes within kMaxStepBytes, so
// paragraphs are rarely cut; a longer paragraph is cut between two cells,
// which the layout of the next step joins again.
constexpr std::size_t kStepBytes = 16 * 1024;
constexpr std::size_t kMaxStepBytes = 4 * kStepBytes;

bool IsMarkAt(const std::string& cells, std::size_t i) {
    return cells[i] == kMarkCellByte && cells[i + 1] == '\0';
}

// The end of the step that begins at `start` (an even offset).
std::size_t StepEnd(const std::string& cells, std::size_t start) {
    if (cells.size() - start <= kStepBytes) return cells.size();
    const std::size_t limit = std::min(cells.size(), start + kMaxStepBytes);
    for (std::size_t i = start + kStepBytes; i < limit; i += 2)
        if (IsMarkAt(cells, i)) return i;
    return limit;
}

// The last frame of the flow that holds rows (a flow has no gaps: every frame
// keeps at least one row before it hands rows on).
CTextObj* LastFilledFrame(CTextObj* frame) {
    for (CTextObj* next = NextBodyFrame(*frame, false); next && !next->Content.Rows.empty();
         next = NextBodyFrame(*next, false))
        frame = next;
    return frame;
}

Error Refusal(ErrorCode code, int messageId) {
    Error error = MakeError(code, {}, ResString(messageId));
    error.messageId = messageId;
    error.icon = MsgIcon::Error;
    return error;
}

Error CannotOpen() {
    return Refusal(ErrorCode::kFailed, kCannotOpenFile);
}

Error TooLarge() {
    return Refusal(ErrorCode::kTooLarge, kDocumentTooLarge);
}

bool StartsWith(const std::string& s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
// *multiByte tells whether any sequence longer than one byte was seen.
bool IsValidUtf8(const std::string& s, bool* multiByte) {
    *multiByte = false;
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        if (n - i < len) return false;
        if (p[i + 1] < lo || p[i + 1] > hi) return false;
        for (std::size_t k = 2; k < len; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return false;
        *multiByte = true;
        i += len;
    }
    return true;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 code units (after the mark) as UTF-8; an unpaired surrogate gives
// U+FFFD, which GBK cannot hold, so it ends as "?"; an odd last byte goes.
std::string Utf16ToUtf8(const std::string& s, std::size_t from, bool bigEndian) {
    std::string out;
    out.reserve(s.size() + s.size() / 2);
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    auto unit = [&](std::size_t i) -> char32_t {
        return bigEndian ? (char32_t(p[i]) << 8 | p[i + 1]) : (char32_t(p[i + 1]) << 8 | p[i]);
    };
    for (std::size_t i = from; i + 1 < s.size(); i += 2) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < s.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            } else {
                c = 0xFFFD;
            }
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

}  // namespace

TextFileEncoding DetectTextEncoding(const std::string& bytes) {
    if (StartsWith(bytes, "\xFF\xFE")) return TextFileEncoding::Utf16Le;
    if (StartsWith(bytes, "\xFE\xFF")) return TextFileEncoding::Utf16Be;
    if (StartsWith(bytes, "\xEF\xBB\xBF")) return TextFileEncoding::Utf8;
    bool multiByte = false;
    if (IsValidUtf8(bytes, &multiByte) && multiByte) return TextFileEncoding::Utf8;
    return TextFileEncoding::Gbk;
}

GbkString TextFileToGbk(std::string bytes) {
    switch (DetectTextEncoding(bytes)) {
        case TextFileEncoding::Gbk:
            return GbkString(std::move(bytes));
        case TextFileEncoding::Utf8: {
            const std::size_t skip = StartsWith(bytes, "\xEF\xBB\xBF") ? 3 : 0;
            return GbkString::FromUtf8(std::string_view(bytes).substr(skip));
        }
        case TextFileEncoding::Utf16Le:
            return GbkString::FromUtf8(Utf16ToUtf8(bytes, 2, false));
        case TextFileEncoding::Utf16Be:
            return GbkString::FromUtf8(Utf16ToUtf8(bytes, 2, true));
    }
    return GbkString(std::move(bytes));
}

namespace {

// The cells a step at a time: the text is converted a part at a time, so
// that its cells are never held whole beside the document. The steps are
// those AppendCells would take over the whole text: a step is decided only
// while the cells at hand reach past its longest end, or the text has ended.
class PlainTextCells {
public:
    explicit PlainTextCells(const GbkString& text) : text_(text) {}
    // The next step's cells into `step`; false when the text is used up.
    bool Next(std::string& step) {
        while (pos_ < text_.size() && pending_.size() <= kMaxStepBytes)
            pos_ = AppendCellsFromPlainText(text_, pos_, kMaxStepBytes + 1, pending_);
        if (pending_.empty()) return false;
        const std::size_t end = StepEnd(pending_, 0);
        step.assign(pending_, 0, end);
        pending_.erase(0, end);
        return true;
    }

private:
    const GbkString& text_;
    std::size_t pos_ = 0;
    std::string pending_;
};

// The paragraphs the text's cells make, counted without holding them: one,
// and one more for every paragraph mark after the first cell (a mark at the
// very start opens the first one).
std::size_t PlainTextParagraphCount(const GbkString& text) {
    std::size_t n = 0;
    std::size_t seen = 0;  // cell bytes before `part`
    std::string part;
    for (std::size_t pos = 0; pos < text.size();) {
        part.clear();
        pos = AppendCellsFromPlainText(text, pos, kMaxStepBytes, part);
        for (std::size_t i = 0; i + 1 < part.size(); i += 2)
            if (seen + i >= 2 && IsMarkAt(part, i)) ++n;
        if (seen == 0 && !part.empty()) ++n;
        seen += part.size();
    }
    return n;
}

void AppendPlainText(CTextObj& frame, const GbkString& text) {
    const ParaFormat para = frame.DefaultPara;
    const CharFormat format = frame.DefaultFormat;
    CTextObj* tail = &frame;
    PlainTextCells cells(text);
    std::string step;
    while (cells.Next(step)) {
        tail = LastFilledFrame(tail);
        const int fromRow = std::max(tail->RowCount() - 1, 0);
        tail->InsertCells(tail->TotalBytes(), GbkString(step), para, format);
        tail->Reflow(nullptr, fromRow);
    }
}

void AppendCells(CTextObj& frame, const GbkString& all) {
    const std::string& cells = all.bytes();
    const ParaFormat para = frame.DefaultPara;
    const CharFormat format = frame.DefaultFormat;
    CTextObj* tail = &frame;
    for (std::size_t start = 0; start < cells.size();) {
        const std::size_t end = StepEnd(cells, start);
        tail = LastFilledFrame(tail);
        // Only the last row and what comes after it change: the layout
        // starts there, and pushes what does not fit on to the next frames.
        const int fromRow = std::max(tail->RowCount() - 1, 0);
        tail->InsertCells(tail->TotalBytes(), GbkString(cells.substr(start, end - start)), para,
                          format);
        tail->Reflow(nullptr, fromRow);
        start = end;
    }
}

}  // namespace

void AppendBodyText(CTextObj& frame, const GbkString& text) {
    AppendCells(frame, CellsFromPlainText(text));
}

int MaxDocumentParagraphs(const AppProfile* profile) {
    const int value = profile ? profile->GetInt("Settings", "MaxDocumentParagraphs",
                                                kDefaultMaxDocumentParagraphs)
                              : kDefaultMaxDocumentParagraphs;
    return value > 0 ? value : kDefaultMaxDocumentParagraphs;
}

Result<void> ImportText(CVorelData& doc, const std::string& path) {
    // Everything is built in a document of its own and only then takes the
    // place of the open one, so that a refusal, or memory running out half
    // way, leaves the open document as it was.
    try {
        Result<std::string> bytes = ReadRegularFile(path, kMaxTextImportBytes);
        if (!bytes) return CannotOpen();
        const GbkString text = TextFileToGbk(std::move(*bytes));
        const std::size_t limit =
            static_cast<std::size_t>(MaxDocumentParagraphs(doc.Services().profile));
        if (PlainTextParagraphCount(text) > limit) return TooLarge();
        auto fresh = std::make_unique<CVorelData>(doc.Services());
        fresh->InitNew();
        CWorkForm* form = fresh->GetWorkForm(0);
        auto* first = form ? dynamic_cast<CTextObj*>(form->GetBodyText(0)) : nullptr;
        // Only when the text classes were never registered.
        if (!first) return CannotOpen();
        AppendPlainText(*first, text);
        doc.Reset();
        doc.SheetCounter = fresh->SheetCounter;
        doc.WorkFormArray = std::move(fresh->WorkFormArray);
        doc.DocInfoArray = std::move(fresh->DocInfoArray);
        doc.SetCurrentIndex(0);
        doc.SetModified(false);
    } catch (const std::bad_alloc&) {
        // The layout of the half-built document was cut short.
        SetCaretFormatValid(true);
        return TooLarge();
    }
    return {};
}

}  // namespace corvane
