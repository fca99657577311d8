// The open dispatcher: chooses the reader of a document path by its
// extension (txt, rtf, xst/xml, doc, vrl/vwd) and reports a clear message for
// every path it cannot open. Toolkit-free, shared by the component and the
// headless runner. Readers are registered by the subsystems that provide them
// (the archive reader, the text, RTF, XML and Word importers); an extension
// without a reader fails with the document untouched. A failure is an Error
// (platform/result.h) with the message to show (empty: none, as after a
// cancel) and its icon.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "document/engine_services.h"
#include "document/native_file.h"
#include "platform/gbk_string.h"
#include "platform/net.h"
#include "platform/prompter.h"
#include "platform/result.h"

namespace corvane {

class CVorelData;

// The limits of an open, from the component's profile (section "Settings"):
// "MaxDocumentMB" (default 1024) bounds a local file and a download alike; a
// download that stays below "MinDownloadRate" bytes a second (default 1024)
// over "MinDownloadRateTime" seconds (default 30) is abandoned.
struct OpenLimits {
    std::uint64_t maxDocumentBytes = std::uint64_t{kDefaultMaxDocumentMB} << 20;
    std::uint64_t minDownloadBytesPerSecond = 1024;
    long minDownloadRateSeconds = 30;
};
OpenLimits ReadOpenLimits(const AppProfile* profile);

// Makes the progress watcher of one download of `address` (shown without its
// login); the component's shows a dialog with Cancel when a download takes
// long. The watcher lives as long as the download.
using DownloadProgressFactory = std::function<DownloadProgress(const std::string& address)>;

// Reads `path` into the document. A reader must leave the document as it was
// when it fails. `password` is the candidate open password; `askForPassword`
// allows asking for a missing or wrong one.
using DocumentReader = std::function<Result<void>(CVorelData& doc, const std::string& path,
                                                  const GbkString& password, bool askForPassword)>;

// The extension of a path in lower case, without the dot ("" when none).
std::string LowerExtension(const std::string& path);
// "HTTP://" or "HTTPS://" (any case) and "FTP:" (any case) addresses.
bool IsWebAddress(const std::string& path);
bool IsFtpAddress(const std::string& path);

class DocumentOpener {
public:
    // Installs the reader for one lower-case extension ("vwd").
    void SetReader(const std::string& extension, DocumentReader reader);
    // The profile the limits are read from at every open (nullptr: the
    // defaults). Not owned.
    void SetProfile(const AppProfile* profile) { profile_ = profile; }
    // Watches every download (empty: none).
    void SetDownloadProgress(DownloadProgressFactory factory) { progress_ = std::move(factory); }

    // Dispatches by extension. The foreign formats (txt, rtf, xst, xml, doc)
    // mark the document imported on success. A web or FTP address is first
    // downloaded into a private temporary file (an FTP address without a
    // login of its own uses `ftpLogin`; an empty user is anonymous), which is
    // dispatched by the address's extension and removed afterwards in every
    // case; a failed download leaves the document untouched and its error text
    // as the message (a download past the size limit is stopped when it passes
    // it; one the user cancelled has no message). The caller records the
    // address as the document's path. Error codes: kPasswordNeeded and
    // kPasswordWrong for the open password, kTooLarge, kTooSlow, kNetwork,
    // kCancelled, kNotRegularFile, ...; kFailed when nothing more is known.
    //
    // `readerRan` (may be null) is set when a reader ran: only then may a
    // failed open have changed the document (a failed native read leaves a
    // new one); a failed download or a format without a reader leaves it as
    // it was.
    Result<void> Open(CVorelData& doc, const std::string& path, const GbkString& password,
                      bool askForPassword, const FtpCredentials& ftpLogin = {},
                      bool* readerRan = nullptr) const;

    // True for the extensions the program knows how to open, reader or not.
    static bool IsKnownExtension(const std::string& extension);

private:
    std::map<std::string, DocumentReader> readers_;
    const AppProfile* profile_ = nullptr;
    DownloadProgressFactory progress_;
};

// Installs the readers the engine provides: the native archive for vwd and
// vrl, the plain-text importer for txt (a regular file within the size
// limits, else "打不开文件!" or "文件太大，无法打开！"), and the profile of
// `services` for the limits.
void InstallEngineReaders(DocumentOpener& opener, EngineServices services);

}  // namespace corvane
