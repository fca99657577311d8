// Helpers of the text object model that work on cells and runs: turning
// plain text into cells, the cell kinds and run splitting (the rule of which
// neighbouring runs merge is EqualRunFormats, text/break_rules.h). CTextObj's own operations
// (positions, formats, insertion) are declared in text/text_obj.h.
#pragma once

#include <memory>

#include "document/text_row.h"

namespace corvane {

// The special cells (first byte; the second is 0).
inline constexpr char kMarkCellByte = 0x0D;    // paragraph mark
inline constexpr char kObjectCellByte = 0x16;  // inline object
inline constexpr char kTabCellByte = 0x09;

// The paragraph mark cell 0x0D 0x00.
GbkString ParagraphMarkCell();
// Plain text (GBK bytes) as cells, the way inserted plain text is converted:
// a byte of 0x80 or above and the next byte form one cell (a lone last lead
// byte is dropped); a tab becomes four space cells; CR and 0x20-0x7F become
// c, 0 (CR is the paragraph mark); LF becomes a paragraph mark unless it
// follows a CR or stands first; other control bytes are dropped.
GbkString CellsFromPlainText(const GbkString& text);
// The same conversion a part at a time: converts text from byte `from` (the
// start of a character) on, appending to `out`, until `out` holds at least
// `atLeast` bytes or the text ends; answers the byte it stopped before (the
// start of the next character, or the text's size).
std::size_t AppendCellsFromPlainText(const GbkString& text, std::size_t from, std::size_t atLeast,
                                     std::string& out);
// Whether cell `byte` (an even byte offset) of `cells` is a double-byte
// character.
bool IsWideCell(const GbkString& cells, std::size_t byte);

// A new run with the format of `source` and the cells [from, to) of its
// text; the inline object goes only to a piece that holds its cell.
std::unique_ptr<CSentence> RunPiece(const CSentence& source, int from, int to);

}  // namespace corvane
