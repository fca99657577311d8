// The plain-text importer: a text file becomes the body text of a fresh
// document.
//
// Accepts any regular file of at most kMaxTextImportBytes bytes. The file is
// GBK (as the system writes plain text) unless it says otherwise: a UTF-16
// byte-order mark (FF FE little-endian, FE FF big-endian; neither can begin
// GBK text) or a UTF-8 one (EF BB BF) chooses that encoding, and a file
// without a mark that is valid UTF-8 and holds at least one multi-byte
// sequence is read as UTF-8 (GBK text of any length practically never is;
// pure ASCII reads the same either way). Such text is converted to GBK
// first; a character GBK cannot hold becomes "?", and so do broken UTF-16
// surrogates and the invalid bytes of a marked UTF-8 file. The GBK bytes go
// through the plain-text conversion of inserted text (CellsFromPlainText,
// text/text_model.h): CR LF, a lone CR and a lone LF end a paragraph, a tab
// becomes four spaces, other control bytes are dropped, a byte of 0x80 or
// above takes the next byte with it as one double-byte cell whatever that byte
// is (bytes that are not valid GBK stay as they are and show as replacement
// characters where the text is converted for display), and a lone lead byte at
// the very end is dropped. A missing, unreadable, non-regular or too large file
// answers "打不开文件!" (41550) and leaves the open document untouched. Text of
// more paragraphs than the profile value "MaxDocumentParagraphs" (section
// "Settings") allows, and text that the memory cannot hold, answer
// "文件太大，超出了文档的容量限度，不能打开!" (41724), also leaving it untouched.
#pragma once

#include <cstddef>
#include <string>

#include "platform/gbk_string.h"
#include "platform/result.h"

namespace corvane {

class CTextObj;
class CVorelData;

// Larger files are refused like unreadable ones. The laid-out text takes
// about fifteen times the file's size in memory and 16 MiB of Chinese text
// already fill some 4500 pages, so a larger file is not a document to edit.
inline constexpr std::size_t kMaxTextImportBytes = 16u << 20;

// The paragraphs a document may take when the profile sets no other number:
// an empty paragraph costs a row and a run, about half a kilobyte with its
// share of a page, so two million of them stay around a gigabyte.
inline constexpr int kDefaultMaxDocumentParagraphs = 2000000;

class AppProfile;
// "MaxDocumentParagraphs" of section "Settings"; the default when there is no
// profile or the value is not positive.
int MaxDocumentParagraphs(const AppProfile* profile);

// The encodings the importer tells apart, and the bytes of a text file
// turned into GBK as described above (the byte-order mark dropped).
enum class TextFileEncoding { Gbk, Utf8, Utf16Le, Utf16Be };
TextFileEncoding DetectTextEncoding(const std::string& bytes);
GbkString TextFileToGbk(std::string bytes);

// Reads the file at `path` (UTF-8) whole; on success the document is reset to
// a new one (InitNew) whose worksheet 0 holds the text as body text, laid out
// across its body text frames and onto as many pages as it needs, with
// worksheet 0 current and the modified flag clear. The caller marks the
// document imported.
// A refusal is an Error carrying the message, its resource number and the
// error icon.
Result<void> ImportText(CVorelData& doc, const std::string& path);

// Appends plain text (GBK bytes) at the end of the body text whose flow
// starts at `frame`, in the frame's DefaultPara and DefaultFormat, and lays it
// out so that it flows on through the following frames, adding pages as
// needed. Works in steps of a few pages so that neither the layout of one
// frame nor the hand-over between frames grows with the length of the text.
void AppendBodyText(CTextObj& frame, const GbkString& text);

}  // namespace corvane
