// The native document file (vwd, and the older vrl with the same content): the
// document record read and written through an Archive, and the open and save
// steps around it. Messages are returned, not shown: the caller puts
// `message` in a box with `icon` (the application title as caption).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "document/archive.h"
#include "document/engine_services.h"
#include "platform/gbk_string.h"
#include "platform/prompter.h"

namespace corvane {

class CVorelData;

struct NativeResult {
    bool ok = false;
    int messageId = 0;  // the string number of the message, 0 for none
    GbkString message;  // empty: nothing to show
    MsgIcon icon = MsgIcon::None;
    std::string detail;  // why the archive failed (for logs and tests; not shown)
    explicit operator bool() const { return ok; }
};

// The short rights line a document carries as BannerText (readers ignore it).
inline constexpr const char* kNativeBannerText = "Corvane document. (c) The Corvane authors.";
GbkString NativeBannerText();

// Writes the document record (Version 2005; OpenPassword scrambled).
void WriteDocumentRecord(const CVorelData& doc, Archive& ar);
// Reads the document record into `doc` (reset first). `password` is the
// candidate open password; with `ask` a missing or wrong one is asked for
// through services.dialogs. On failure the document is reset to a new one.
NativeResult ReadDocumentRecord(CVorelData& doc, Archive& ar, const GbkString& password, bool ask,
                                const EngineServices& services);

// Steps the subsystems above the document add, run in order after a document
// record was read (tables re-attach their cell texts to the document).
// Registered once at start-up, with the classes.
using AfterLoadStep = std::function<void(CVorelData&)>;
void AddAfterLoadStep(AfterLoadStep step);
std::vector<AfterLoadStep>& AfterLoadSteps();

// The document as the bytes of a native file.
ByteBuffer WriteNativeBytes(const CVorelData& doc);
// Reads native file bytes (empty bytes: a new empty document).
NativeResult ReadNativeBytes(CVorelData& doc, const ByteBuffer& bytes, const GbkString& password,
                             bool ask, const EngineServices& services);

// Opens a native file (path UTF-8). On success: worksheet k has SheetId
// 0xE900 + k, worksheet 0 is current, the path is stored and the modified flag
// cleared. Any failure leaves a new document with no path.
NativeResult OpenNative(CVorelData& doc, const std::string& path, const GbkString& password,
                        bool ask, const EngineServices& services);
// Writes the document to `path` through a temporary file in the same folder
// that replaces the target only when complete, so a failed save never
// destroys the old file. The document is not changed.
NativeResult WriteNative(const CVorelData& doc, const std::string& path);
// The save command's steps: the imported flag (a different path clears it; a
// set flag forgets the path), a save dialog for an empty path, the
// LastModifier stamp of a modified document, the write, then the imported and
// modified flags cleared and the path stored. A failed write keeps the flags.
NativeResult SaveDocument(CVorelData& doc, const std::string& path, const EngineServices& services);

}  // namespace corvane
