/*
 * Carries text rows to and from the clipboard in two forms: an archive of the rows, which keeps
 * their formats, and plain GBK bytes. Writing sets the archive first and then adds the plain text
 * beside it. Reading prefers the archive and turns to plain text only when the archive format is
 * absent. The last functions find the clipboard, prompter and caption for a view.
 */
#include "text/text_clipboard.h"

#include <new>
#include <string>

#include "document/archive.h"
#include "document/object_view.h"
#include "document/texts.h"
#include "document/vorel_data.h"
#include "platform/prompter.h"

namespace corvane {

ByteBuffer RowsToFormatText(const std::vector<std::unique_ptr<CTextRow>>& rows) {
    Archive ar = Archive::ForWriting();
    ar.WriteObjectArray(rows);
    // A failed write gives an empty buffer, never a half-written archive.
    if (ar.Failed()) return {};
    return ar.TakeBytes();
}

std::optional<std::vector<std::unique_ptr<CTextRow>>> RowsFromFormatText(const ByteBuffer& data) {
    Archive ar = Archive::ForReadingInPlace(data);
    std::vector<std::unique_ptr<CTextRow>> rows;
    // No value means unreadable data, which differs from a valid array with no rows. Rows read
    // before the failure are dropped with the local vector.
    if (!ar.ReadObjectArray(rows)) return std::nullopt;
    for (auto& row : rows) row->RelinkRuns();
    return rows;
}

GbkString PlainTextOfRows(const std::vector<std::unique_ptr<CTextRow>>& rows) {
    std::string out;
    for (const auto& row : rows)
        for (const auto& run : row->Runs) {
            const std::string& t = run->Text.bytes();
            // Steps by cells of two bytes; the bound i + 1 leaves out an odd last byte.
            for (std::size_t i = 0; i + 1 < t.size(); i += 2) {
                const auto c = static_cast<unsigned char>(t[i]);
                // A GBK character keeps both bytes, while other cells give only their first: 'A'
                // followed by 0 becomes the single byte 'A'. Control codes other than 0x0D are
                // dropped.
                if (c >= 0x80) {
                    out += t[i];
                    out += t[i + 1];
                } else if (c == 0x0D) {
                    out += '\r';
                } else if (c >= 0x20) {
                    out += t[i];
                }
            }
        }
    return GbkString(std::move(out));
}

bool PutTextOnClipboard(Clipboard& clipboard, const std::vector<std::unique_ptr<CTextRow>>& rows) {
    const ByteBuffer formatted = RowsToFormatText(rows);
    if (!clipboard.SetData(kClipFormatText, formatted)) return false;
    const GbkString plain = PlainTextOfRows(rows);
    const std::string& bytes = plain.bytes();
    return clipboard.AddData(kClipPlainText, ByteBuffer(bytes.begin(), bytes.end()));
}

// Fills at most one of rows and plain. Both stay unset when neither format is present or after an
// error has been told.
ClipboardText ReadClipboardText(const Clipboard& clipboard, Prompter* prompter,
                                const GbkString& caption) {
    ClipboardText out;
    auto tell = [&](const char* text) {
        // Without a prompter the message is skipped, but the result is the same.
        if (prompter) prompter->Show(GbkString::FromBytes(text), caption, MsgIcon::Error);
    };
    // No buffer for the clipboard's content (or for the rows read from it)
    // abandons the paste with the message; nothing has changed yet.
    try {
        if (clipboard.HasFormat(kClipFormatText)) {
            std::optional<ByteBuffer> data = clipboard.GetData(kClipFormatText);
            if (!data) {
                tell("Could not open clipboard.");
                return out;
            }
            out.rows = RowsFromFormatText(*data);
            if (!out.rows) tell("Unexpected file format.");
            // Returns even when the rows were unreadable, so plain text is not tried in their
            // place.
            return out;
        }
        if (clipboard.HasFormat(kClipPlainText)) {
            std::optional<ByteBuffer> data = clipboard.GetData(kClipPlainText);
            if (!data) {
                tell("Could not open clipboard.");
                return out;
            }
            // Checked before the bytes are copied into a string; a size equal to the limit still
            // passes.
            if (data->size() > kMaxClipboardText) {
                tell("Out of memory!");
                return out;
            }
            std::string bytes(data->begin(), data->end());
            // The platform's text may end with its terminating zero.
            const std::size_t zero = bytes.find('\0');
            if (zero != std::string::npos) bytes.resize(zero);
            out.plain = GbkString(std::move(bytes));
        }
    } catch (const std::bad_alloc&) {
        // Throws away anything already filled in, so the caller sees an empty result.
        out = ClipboardText{};
        tell("Out of memory!");
    }
    return out;
}

// Gives null when the view has no object view or document, or the document's services hold no
// clipboard. ReadClipboardText takes a reference, so test the pointer before passing it on.
Clipboard* ClipboardOf(CTableView* view) {
    ObjectView* v = ObjectViewOf(view);
    CVorelData* doc = v ? v->Document() : nullptr;
    return doc ? doc->Services().clipboard : nullptr;
}

Prompter* PrompterOf(CTableView* view) {
    ObjectView* v = ObjectViewOf(view);
    CVorelData* doc = v ? v->Document() : nullptr;
    return doc ? doc->Services().prompter : nullptr;
}

GbkString MessageCaptionOf(CTableView*) {
    return AppTitle();
}

}  // namespace corvane
