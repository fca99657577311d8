// The text clipboard: "Vorel FormatText" holds one archive with one array of
// CTextRow (each row with its paragraph format, each run with its character
// format); the plain text goes beside it under the platform's text format.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "document/text_row.h"
#include "platform/clipboard.h"
#include "platform/gbk_string.h"

namespace corvane {

class CTableView;
class Prompter;

// The archive bytes of an array of rows, and back (nullopt when the bytes
// are not such an archive).
ByteBuffer RowsToFormatText(const std::vector<std::unique_ptr<CTextRow>>& rows);
std::optional<std::vector<std::unique_ptr<CTextRow>>> RowsFromFormatText(const ByteBuffer& data);
// The plain text of rows: a single-byte cell gives its byte, a double-byte
// cell both bytes, a paragraph mark a single CR; inline objects give nothing.
GbkString PlainTextOfRows(const std::vector<std::unique_ptr<CTextRow>>& rows);
// Puts both formats on the clipboard; false when there is no clipboard.
bool PutTextOnClipboard(Clipboard& clipboard, const std::vector<std::unique_ptr<CTextRow>>& rows);

// Larger plain text is refused with "Out of memory!".
inline constexpr std::size_t kMaxClipboardText = 64u << 20;

// What a paste finds on the clipboard.
struct ClipboardText {
    std::optional<std::vector<std::unique_ptr<CTextRow>>> rows;  // "Vorel FormatText"
    std::optional<GbkString> plain;                              // plain text
};
// Reads the clipboard: the formatted rows when offered (an unreadable
// archive is reported as "Unexpected file format." and gives nothing), else the
// plain text ("Could not open clipboard." when it cannot be read, "Out of
// memory!" when it is too large; both reported through `prompter`).
ClipboardText ReadClipboardText(const Clipboard& clipboard, Prompter* prompter,
                                const GbkString& caption);

// The services of the view's document (nullptr when missing).
Clipboard* ClipboardOf(CTableView* view);
Prompter* PrompterOf(CTableView* view);
// The component's message caption for the view's document.
GbkString MessageCaptionOf(CTableView* view);

}  // namespace corvane
