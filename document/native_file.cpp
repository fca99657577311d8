#include "document/native_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "document/attribute.h"
#include "document/commands.h"
#include "document/texts.h"
#include "document/vorel_data.h"
#include "platform/resource_strings.h"

namespace corvane {

namespace {

constexpr int kVersion = 2005;
// Every version of the format counts from 2000, as the class schemas do.
constexpr int kFirstVersion = 2000;
constexpr int kMsgPasswordNeeded = 41725;
constexpr int kMsgTooNew = 41654;
constexpr int kMsgPasswordCaption = 41669;
constexpr int kMsgWrongPassword = 41668;
constexpr int kMsgSaveFilter = 41723;
constexpr int kMsgOpenFailed = 61697;
constexpr int kMsgSaveFailed = 61698;
constexpr int kMsgBadFormat = 61728;
constexpr int kMsgNotFound = 61729;
constexpr int kMsgDiskFull = 61730;
constexpr int kMsgReadDenied = 61731;
constexpr int kMsgWriteDenied = 61732;

Error Failure(ErrorCode code, int id, MsgIcon icon, std::string detail = {}) {
    Error error = MakeError(code, std::move(detail));
    error.messageId = id;
    if (id) error.message = ResString(id);
    error.icon = icon;
    return error;
}

std::string FileName(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file-error message for errno `err`.
int SystemMessageId(int err, bool saving) {
    if (err == ENOENT || err == ENOTDIR || err == ENAMETOOLONG) return kMsgNotFound;
    if (err == EACCES || err == EPERM || err == EROFS || err == ETXTBSY)
        return saving ? kMsgWriteDenied : kMsgReadDenied;
    if (err == ENOSPC || err == EDQUOT) return kMsgDiskFull;
    return saving ? kMsgSaveFailed : kMsgOpenFailed;
}

// Versions above 2005 are refused as too new; below 2000 the data is no
// document of this format.
Result<void> CheckVersion(int version) {
    if (version > kVersion)
        return Failure(ErrorCode::kTooNew, kMsgTooNew, MsgIcon::Stop,
                       "version " + std::to_string(version));
    if (version < kFirstVersion)
        return Failure(ErrorCode::kBadFormat, kMsgBadFormat, MsgIcon::Warning,
                       "version " + std::to_string(version));
    return {};
}

std::uint16_t Word(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

}  // namespace

GbkString NativeBannerText() {
    return GbkString::FromBytes(kNativeBannerText);
}

std::uint64_t MaxDocumentBytes(const AppProfile* profile) {
    int mb = profile ? profile->GetInt("Settings", "MaxDocumentMB", kDefaultMaxDocumentMB)
                     : kDefaultMaxDocumentMB;
    // A value that is no size at all falls back to the default; the upper
    // bound keeps the product in range.
    if (mb <= 0) mb = kDefaultMaxDocumentMB;
    mb = std::min(mb, 1 << 20);
    return static_cast<std::uint64_t>(mb) << 20;
}

Error WithFileMessage(Error error, bool saving, const std::string& path) {
    int id = saving ? kMsgSaveFailed : kMsgOpenFailed;  // also a FIFO, device or folder
    if (error.code == ErrorCode::kTooLarge) id = kMsgTooLarge;
    if (error.code == ErrorCode::kSystem) id = SystemMessageId(error.sysError, saving);
    error.messageId = id;
    error.message = ResString(id);
    error.icon = MsgIcon::Warning;
    if (error.code == ErrorCode::kSystem) {
        if (error.detail.empty()) error.detail = std::strerror(error.sysError);
        std::string& text = error.message.bytes();
        if (std::size_t at = text.find("%1"); at != std::string::npos)
            text.replace(at, 2, GbkString::FromUtf8(FileName(path)).bytes());
    }
    return error;
}

Result<void> CheckNativeHeader(std::string_view head, std::uint64_t fileSize,
                               const ReadOnlyFile* file) {
    auto bad = [](std::string detail) {
        return Failure(ErrorCode::kBadFormat, kMsgBadFormat, MsgIcon::Warning, std::move(detail));
    };
    // DocKind, then the banner's length prefix.
    if (head.size() < 3) return bad("shorter than a document record's start");
    std::size_t pos = 2;
    std::uint64_t length = static_cast<unsigned char>(head[pos++]);
    if (length == 0xFF) {
        if (head.size() < pos + 2) return bad("the banner's length is cut off");
        length = Word(head, pos);
        pos += 2;
        if (length == 0xFFFE) {
            // A wide banner: a length prefix counting UTF-16 units.
            if (head.size() < pos + 1) return bad("the banner's length is cut off");
            length = static_cast<unsigned char>(head[pos++]);
            if (length == 0xFF) {
                if (head.size() < pos + 2) return bad("the banner's length is cut off");
                length = Word(head, pos);
                pos += 2;
                if (length == 0xFFFF) {
                    if (head.size() < pos + 4) return bad("the banner's length is cut off");
                    length = Word(head, pos) | static_cast<std::uint64_t>(Word(head, pos + 2))
                                                   << 16;
                    pos += 4;
                }
            }
            length *= 2;
        } else if (length == 0xFFFF) {
            if (head.size() < pos + 4) return bad("the banner's length is cut off");
            length = Word(head, pos) | static_cast<std::uint64_t>(Word(head, pos + 2)) << 16;
            pos += 4;
        }
    }
    const std::uint64_t versionAt = pos + length;
    if (versionAt + 2 > fileSize) return bad("the banner runs past the end of the file");
    std::string far;
    std::string_view word;
    if (versionAt + 2 <= head.size()) {
        word = head.substr(static_cast<std::size_t>(versionAt), 2);
    } else {
        // A banner longer than the head: the Version word is read where it lies.
        if (!file) return bad("the banner runs past the bytes given");
        Result<std::string> read = file->ReadAt(versionAt, 2);
        if (!read || read->size() < 2) return bad("the Version word cannot be read");
        far = std::move(*read);
        word = far;
    }
    return CheckVersion(Word(word, 0));
}

void WriteDocumentRecord(const CVorelData& doc, Archive& ar) {
    ar.WriteWord(static_cast<std::uint16_t>(doc.DocKind));
    ar.WriteString(doc.BannerText);
    ar.WriteWord(kVersion);
    ar.WriteWord(static_cast<std::uint16_t>(doc.Charset));
    ar.WriteInt(doc.SheetCounter);
    ar.WriteString(ScramblePassword(doc.OpenPassword));
    ar.WriteInt(doc.ProtectType);
    ar.WriteString(doc.ModifyPassword);
    ar.WriteObjectArray(doc.WorkFormArray);
    ar.WriteObjectArray(doc.DocInfoArray);
}

Result<void> ReadDocumentRecord(CVorelData& doc, Archive& ar, const GbkString& password, bool ask,
                                const EngineServices& services) {
    // The steps after loading may skip the runs when no follow object was read.
    FollowObjectScope followObjects;
    doc.InitNew();
    auto formatError = [&]() {
        std::string detail = ar.Error();
        doc.InitNew();
        return Result<void>(
            Failure(ErrorCode::kBadFormat, kMsgBadFormat, MsgIcon::Warning, std::move(detail)));
    };
    doc.DocKind = static_cast<std::int16_t>(ar.ReadWord());
    ar.ReadString();  // BannerText: read and discarded
    const int version = ar.ReadWord();
    if (ar.Failed()) return formatError();
    if (Result<void> checked = CheckVersion(version); !checked) {
        doc.InitNew();
        return checked;
    }
    if (version > 2000) {
        doc.Charset = static_cast<std::int16_t>(ar.ReadWord());
        doc.SheetCounter = ar.ReadInt();
    }
    if (version > 2001) {
        GbkString open = UnscramblePassword(ar.ReadString());
        if (ar.Failed()) return formatError();
        if (!open.empty() && open != password) {
            bool accepted = false;
            const bool asking = ask && services.dialogs;
            if (asking) {
                // The dialog stays open on a mismatch; the bound only guards a host
                // that never cancels.
                for (int attempt = 0; attempt < 1000 && !accepted; ++attempt) {
                    std::optional<GbkString> typed = services.dialogs->AskPassword(
                        ResString(kMsgPasswordCaption), Gbk("请输入密码:"));
                    if (!typed) break;
                    if (*typed == open) {
                        accepted = true;
                    } else if (services.prompter) {
                        services.prompter->Show(ResString(kMsgWrongPassword), AppTitle(),
                                                MsgIcon::Error);
                    }
                }
            }
            if (!accepted) {
                doc.InitNew();
                // The user who cancelled the dialog needs no message besides it.
                if (asking)
                    return MakeError(ErrorCode::kCancelled, "the open password was not given");
                // Nobody may be asked: the message says what is missing.
                if (password.empty())
                    return Failure(ErrorCode::kPasswordNeeded, kMsgPasswordNeeded, MsgIcon::Error,
                                   "the document has a password");
                return Failure(ErrorCode::kPasswordWrong, kMsgWrongPassword, MsgIcon::Error,
                               "the password given is wrong");
            }
        }
        doc.OpenPassword = open;
    }
    std::int32_t protect = ar.ReadInt();
    doc.ProtectType = (version == 2000) ? (protect == 0 ? kReadOnly : kNotProtected) : protect;
    doc.ModifyPassword = ar.ReadString();
    if (ar.Failed()) return formatError();

    // The worksheets and information record made by InitNew give way to the stored ones.
    std::vector<std::unique_ptr<CWorkForm>> forms;
    std::vector<std::unique_ptr<CPersistent>> infos;
    if (!ar.ReadObjectArray(forms) || !ar.ReadObjectArray(infos, "")) return formatError();
    if (forms.empty()) {
        ar.Fail(ArchiveError::BadValue, "a document without worksheets");
        return formatError();
    }
    while (!doc.WorkFormArray.empty()) doc.WorkFormArray.pop_back();
    while (!doc.DocInfoArray.empty()) doc.DocInfoArray.pop_back();
    doc.WorkFormArray = std::move(forms);
    doc.DocInfoArray = std::move(infos);
    for (std::size_t k = 0; k < doc.WorkFormArray.size(); ++k)
        doc.WorkFormArray[k]->SheetId = kActivePaneId + static_cast<int>(k);
    doc.SetCurrentIndex(0);
    for (const AfterLoadStep& step : AfterLoadSteps()) step(doc);
    return {};
}

std::vector<AfterLoadStep>& AfterLoadSteps() {
    static std::vector<AfterLoadStep> steps;
    return steps;
}

void AddAfterLoadStep(AfterLoadStep step) {
    AfterLoadSteps().push_back(std::move(step));
}

ByteBuffer WriteNativeBytes(const CVorelData& doc) {
    Archive ar = Archive::ForWriting();
    WriteDocumentRecord(doc, ar);
    if (ar.Failed()) return {};
    return ar.TakeBytes();
}

Result<void> ReadNativeBytes(CVorelData& doc, const ByteBuffer& bytes, const GbkString& password,
                             bool ask, const EngineServices& services) {
    if (bytes.empty()) {
        doc.InitNew();
        return {};
    }
    // `bytes` outlives the archive: it is read where it lies.
    Archive ar = Archive::ForReadingInPlace(bytes);
    try {
        return ReadDocumentRecord(doc, ar, password, ask, services);
    } catch (const std::bad_alloc&) {
        // A file within the size limit can still describe more objects than
        // memory holds. What was read so far goes; the document starts anew,
        // as after any other read error.
        doc.InitNew();
        return WithFileMessage(MakeError(ErrorCode::kTooLarge, "out of memory while reading"),
                               false, std::string());
    }
}

Result<void> OpenNative(CVorelData& doc, const std::string& path, const GbkString& password,
                        bool ask, const EngineServices& services) {
    // Unsaved changes are offered for saving first; a failed save or Cancel
    // keeps the document and opens nothing.
    if (doc.IsModified() && services.prompter) {
        MsgAnswer answer = services.prompter->Ask(Message{
            Gbk("文档已修改，是否保存？"), AppTitle(), MsgIcon::Question, MsgButtons::YesNoCancel});
        if (answer == MsgAnswer::Cancel) return MakeError(ErrorCode::kCancelled);
        if (answer == MsgAnswer::Yes) {
            if (Result<void> saved = SaveDocument(doc, doc.Path(), services); !saved) return saved;
        }
    }
    // Nothing of the document changes until the file has passed every check
    // that needs no more than its first bytes: it is a regular file (opened
    // without blocking, so a FIFO cannot hang the open), within the size
    // limit, and starts like a document record.
    Result<ReadOnlyFile> file = ReadOnlyFile::Open(path);
    if (!file) return WithFileMessage(file.error(), false, path);
    const std::uint64_t limit = MaxDocumentBytes(services.profile);
    if (file->size() > limit)
        return WithFileMessage(
            MakeError(ErrorCode::kTooLarge, std::to_string(file->size()) + " bytes, the limit is " +
                                                std::to_string(limit)),
            false, path);
    ByteBuffer bytes;
    if (file->size() > 0) {
        Result<std::string> head = file->ReadAt(0, kNativeHeaderBytes);
        if (!head) return WithFileMessage(head.error(), false, path);
        if (Result<void> checked = CheckNativeHeader(*head, file->size(), &file.value()); !checked)
            return checked;
        Result<ByteBuffer> all = file->ReadAllBytes(limit);
        if (!all) return WithFileMessage(all.error(), false, path);
        bytes = std::move(*all);
    }
    Result<void> result = ReadNativeBytes(doc, bytes, password, ask, services);
    doc.SetModified(false);
    doc.SetImported(false);
    doc.SetPath(result ? path : std::string());
    return result;
}

Result<void> WriteNative(const CVorelData& doc, const std::string& path) {
    Archive ar = Archive::ForWriting();
    WriteDocumentRecord(doc, ar);
    if (ar.Failed())
        return Failure(ErrorCode::kFailed, kMsgSaveFailed, MsgIcon::Warning, ar.Error());
    const ByteBuffer& bytes = ar.Bytes();
    // Through a symbolic link to the file it names, keeping that file's mode;
    // the old file stays whole until the new one is complete on disk.
    Result<void> written = ReplaceFile(path, bytes.data(), bytes.size());
    if (!written) return WithFileMessage(std::move(written.error()), true, path);
    return {};
}

Result<void> SaveDocument(CVorelData& doc, const std::string& pathIn,
                          const EngineServices& services) {
    std::string path = pathIn;
    if (path != doc.Path()) doc.SetImported(false);
    if (doc.IsImported()) path.clear();
    if (path.empty()) {
        std::optional<std::string> chosen;
        if (services.dialogs) {
            FileDialogRequest request;
            request.mode = FileDialogMode::Save;
            request.filter = ResString(kMsgSaveFilter);
            request.defaultExtension = GbkString::FromBytes("vwd");
            request.initialPath = doc.Path();
            request.mustExist = false;
            chosen = services.dialogs->ChooseFile(request);
        }
        if (!chosen || chosen->empty()) return MakeError(ErrorCode::kFailed, "no file name");
        path = *chosen;
    }
    doc.StampModifier();
    if (Result<void> written = WriteNative(doc, path); !written) return written;
    doc.SetImported(false);
    doc.SetModified(false);
    doc.SetPath(path);
    return {};
}

}  // namespace corvane
