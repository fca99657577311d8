#include "document/native_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "document/attribute.h"
#include "document/commands.h"
#include "document/texts.h"
#include "document/vorel_data.h"
#include "platform/resource_strings.h"

namespace corvane {

namespace {

constexpr int kVersion = 2005;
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

NativeResult Failure(int id, MsgIcon icon, std::string detail = {}) {
    NativeResult r;
    r.ok = false;
    r.messageId = id;
    if (id) r.message = ResString(id);
    r.icon = icon;
    r.detail = std::move(detail);
    return r;
}

std::string FileName(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file-error message for errno `err`: %1 is the file name.
NativeResult FileError(int err, bool saving, const std::string& path) {
    int id = saving ? kMsgSaveFailed : kMsgOpenFailed;
    if (err == ENOENT || err == ENOTDIR || err == ENAMETOOLONG)
        id = kMsgNotFound;
    else if (err == EACCES || err == EPERM || err == EROFS || err == ETXTBSY)
        id = saving ? kMsgWriteDenied : kMsgReadDenied;
    else if (err == ENOSPC || err == EDQUOT)
        id = kMsgDiskFull;
    NativeResult r = Failure(id, MsgIcon::Warning, std::strerror(err));
    std::string& text = r.message.bytes();
    if (std::size_t at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, GbkString::FromUtf8(FileName(path)).bytes());
    return r;
}

bool ReadWholeFile(const std::string& path, ByteBuffer& out, int& err) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        return false;
    }
    out.clear();
    unsigned char block[65536];
    for (;;) {
        ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.insert(out.end(), block, block + n);
    }
    ::close(fd);
    return true;
}

}  // namespace

GbkString NativeBannerText() {
    return GbkString::FromBytes(kNativeBannerText);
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

NativeResult ReadDocumentRecord(CVorelData& doc, Archive& ar, const GbkString& password, bool ask,
                                const EngineServices& services) {
    // The steps after loading may skip the runs when no follow object was read.
    FollowObjectScope followObjects;
    doc.InitNew();
    auto formatError = [&]() {
        std::string detail = ar.Error();
        doc.InitNew();
        return Failure(kMsgBadFormat, MsgIcon::Warning, detail);
    };
    doc.DocKind = static_cast<std::int16_t>(ar.ReadWord());
    ar.ReadString();  // BannerText: read and discarded
    const int version = ar.ReadWord();
    if (ar.Failed()) return formatError();
    if (version > kVersion) {
        doc.InitNew();
        return Failure(kMsgTooNew, MsgIcon::Stop, "version " + std::to_string(version));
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
            if (ask && services.dialogs) {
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
                NativeResult r;
                r.detail = "the open password was not given";
                return r;  // no message besides the dialog
            }
        }
        doc.OpenPassword = open;
    }
    std::int32_t protect = ar.ReadInt();
    doc.ProtectType = (version == 2000) ? (protect == 0 ? 1 : 0) : protect;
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
    NativeResult ok;
    ok.ok = true;
    return ok;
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

NativeResult ReadNativeBytes(CVorelData& doc, const ByteBuffer& bytes, const GbkString& password,
                             bool ask, const EngineServices& services) {
    if (bytes.empty()) {
        doc.InitNew();
        NativeResult ok;
        ok.ok = true;
        return ok;
    }
    // `bytes` outlives the archive: it is read where it lies.
    Archive ar = Archive::ForReadingInPlace(bytes);
    return ReadDocumentRecord(doc, ar, password, ask, services);
}

NativeResult OpenNative(CVorelData& doc, const std::string& path, const GbkString& password,
                        bool ask, const EngineServices& services) {
    // Unsaved changes are offered for saving first; a failed save or Cancel
    // keeps the document and opens nothing.
    if (doc.IsModified() && services.prompter) {
        MsgAnswer answer = services.prompter->Ask(Message{
            Gbk("文档已修改，是否保存？"), AppTitle(), MsgIcon::Question, MsgButtons::YesNoCancel});
        if (answer == MsgAnswer::Cancel) return NativeResult{};
        if (answer == MsgAnswer::Yes) {
            NativeResult saved = SaveDocument(doc, doc.Path(), services);
            if (!saved) return saved;
        }
    }
    ByteBuffer bytes;
    int err = 0;
    if (!ReadWholeFile(path, bytes, err)) {
        // A file that cannot be read at all leaves the open document as it was.
        return FileError(err, false, path);
    }
    NativeResult result = ReadNativeBytes(doc, bytes, password, ask, services);
    doc.SetModified(false);
    doc.SetImported(false);
    doc.SetPath(result.ok ? path : std::string());
    return result;
}

NativeResult WriteNative(const CVorelData& doc, const std::string& path) {
    Archive ar = Archive::ForWriting();
    WriteDocumentRecord(doc, ar);
    if (ar.Failed()) return Failure(kMsgSaveFailed, MsgIcon::Warning, ar.Error());
    const ByteBuffer& bytes = ar.Bytes();

    std::string folder = ".";
    if (std::size_t slash = path.find_last_of('/'); slash != std::string::npos)
        folder = slash == 0 ? "/" : path.substr(0, slash);
    std::string tmpl = folder + "/.corvane-save-XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) return FileError(errno, true, path);
    std::string tmp(name.data());
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            return FileError(e, true, path);
        }
        done += static_cast<std::size_t>(n);
    }
    // Keep the permissions of the file being replaced, else the usual ones.
    struct stat st {};
    mode_t mode = 0644;
    if (::stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;
    ::fchmod(fd, mode);
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        return FileError(e, true, path);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        return FileError(e, true, path);
    }
    NativeResult ok;
    ok.ok = true;
    return ok;
}

NativeResult SaveDocument(CVorelData& doc, const std::string& pathIn,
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
        if (!chosen || chosen->empty()) {
            NativeResult cancelled;
            cancelled.detail = "no file name";
            return cancelled;
        }
        path = *chosen;
    }
    doc.StampModifier();
    NativeResult r = WriteNative(doc, path);
    if (!r.ok) return r;
    doc.SetImported(false);
    doc.SetModified(false);
    doc.SetPath(path);
    return r;
}

}  // namespace corvane
