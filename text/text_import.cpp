#include "text/text_import.h"

#include <algorithm>
#include <optional>
#include <string>

#include "document/vorel_data.h"
#include "document/work_form.h"
#include "platform/paths.h"
#include "platform/resource_strings.h"
#include "text/body_flow.h"
#include "text/line_layout.h"
#include "text/text_model.h"
#include "text/text_obj.h"

namespace corvane {

namespace {

constexpr int kCannotOpenFile = 41550;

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

TextImportResult CannotOpen() {
    TextImportResult failed;
    failed.messageId = kCannotOpenFile;
    failed.message = ResString(kCannotOpenFile);
    failed.icon = MsgIcon::Error;
    return failed;
}

}  // namespace

void AppendBodyText(CTextObj& frame, const GbkString& text) {
    const GbkString all = CellsFromPlainText(text);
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

TextImportResult ImportText(CVorelData& doc, const std::string& path) {
    std::optional<std::string> bytes = ReadWholeFile(path, kMaxTextImportBytes);
    if (!bytes) return CannotOpen();
    doc.InitNew();
    CWorkForm* form = doc.GetWorkForm(0);
    auto* first = form ? dynamic_cast<CTextObj*>(form->GetBodyText(0)) : nullptr;
    // Only when the text classes were never registered: the new document
    // stays, but nothing is pretended to be imported.
    if (!first) return CannotOpen();
    AppendBodyText(*first, GbkString(std::move(*bytes)));
    doc.SetModified(false);
    TextImportResult done;
    done.ok = true;
    return done;
}

}  // namespace corvane
