// The native document file (vwd, and the older vrl with the same content): the
// document record read and written through an Archive, and the open and save
// steps around it. Messages are returned, not shown: a failed step's Error
// (platform/result.h) carries the message and its icon, which the caller puts
// in a box with the application title as caption.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "document/archive.h"
#include "document/engine_services.h"
#include "platform/app_profile.h"
#include "platform/files.h"
#include "platform/gbk_string.h"
#include "platform/prompter.h"
#include "platform/result.h"

namespace corvane {

class CVorelData;

// The short rights line a document carries as BannerText (readers ignore it).
inline constexpr const char* kNativeBannerText = "Corvane document. (c) The Corvane authors.";
GbkString NativeBannerText();

// The largest document file the program opens: the profile value
// "MaxDocumentMB" of section "Settings" (default 1024) in bytes. Files past
// it are refused with kMsgTooLarge before anything is read.
inline constexpr int kDefaultMaxDocumentMB = 1024;
inline constexpr int kMsgTooLarge = 41724;
std::uint64_t MaxDocumentBytes(const AppProfile* profile);

// The error of the platform's file services (errno, not a regular file, too
// large) with the message of a file that cannot be opened or saved; "%1" is
// replaced by the file name. The code and detail stay.
Error WithFileMessage(Error error, bool saving, const std::string& path);

// The fixed start of the document record, checked before the rest of a file
// is read: DocKind, the banner string (within the file) and a Version from
// 2000 to 2005. `head` is the start of the file (kNativeHeaderBytes of it, or
// all of a shorter file), `fileSize` its whole size; the Version word behind
// a banner longer than `head` is read from `file`. A Version above 2005 gives
// the too-new message (41654, kTooNew), anything else that cannot be the
// start of a document the format message (61728, kBadFormat).
inline constexpr std::size_t kNativeHeaderBytes = 4096;
Result<void> CheckNativeHeader(std::string_view head, std::uint64_t fileSize,
                               const ReadOnlyFile* file = nullptr);

// Writes the document record (Version 2005; OpenPassword scrambled).
void WriteDocumentRecord(const CVorelData& doc, Archive& ar);
// Reads the document record into `doc` (reset first). `password` is the
// candidate open password; with `ask` a missing or wrong one is asked for
// through services.dialogs (Cancel fails without a message). Without asking,
// a missing password fails with kPasswordNeeded and message 41725, a wrong
// one with kPasswordWrong and "密码错误!" (41668). On failure the document is
// reset to a new one. Errors name what failed (kPasswordNeeded,
// kPasswordWrong, kBadFormat, kTooNew, kCancelled, ...).
Result<void> ReadDocumentRecord(CVorelData& doc, Archive& ar, const GbkString& password, bool ask,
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
Result<void> ReadNativeBytes(CVorelData& doc, const ByteBuffer& bytes, const GbkString& password,
                             bool ask, const EngineServices& services);

// Opens a native file (path UTF-8). On success: worksheet k has SheetId
// 0xE900 + k, worksheet 0 is current, the path is stored and the modified flag
// cleared. The file is opened without blocking and must be a regular file no
// larger than MaxDocumentBytes whose first bytes pass CheckNativeHeader, all
// checked before the rest is read; a file refused so leaves the document as
// it was. A failure while reading the record leaves a new document with no
// path.
Result<void> OpenNative(CVorelData& doc, const std::string& path, const GbkString& password,
                        bool ask, const EngineServices& services);
// Writes the document to `path` through the atomic file writer
// (platform/files.h): a failed or killed save never destroys the old file,
// and a symbolic link stays a link to the file it names. The document is not
// changed.
Result<void> WriteNative(const CVorelData& doc, const std::string& path);
// The save command's steps: the imported flag (a different path clears it; a
// set flag forgets the path), a save dialog for an empty path, the
// LastModifier stamp of a modified document, the write, then the imported and
// modified flags cleared and the path stored. A failed write keeps the flags.
Result<void> SaveDocument(CVorelData& doc, const std::string& path, const EngineServices& services);

}  // namespace corvane
