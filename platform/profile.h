// INI files with private-profile semantics, read and written as GBK bytes
// (the settings file "配置项.ini", "MenuData.ini", the registry store's hives).
//
// Reader contract: accepts any bytes. Lines end at CR LF, LF or CR. A line whose
// first non-blank byte is '[' names a section (up to the next ']', GBK-aware,
// blanks trimmed); ';' starts a comment; "key=value" is an entry (split at the
// first '=', both sides trimmed of blanks and tabs); anything else is kept as
// an unknown line. Section and key names match ignoring ASCII case; the first
// of duplicate sections or keys wins. Limits: a file over kMaxFileSize is
// refused (it reads as empty and is never overwritten); a line longer than
// kMaxLineLength is cut there. Saving keeps every line it did not change,
// writes CR LF line ends and replaces the file atomically.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gbk_string.h"
#include "platform/result.h"

namespace corvane {

// The usual text-to-number conversion: leading blanks, an optional sign and
// the leading digits; a fraction and anything after the digits are ignored;
// no digits gives 0; values beyond int saturate.
int ParseLeadingInt(std::string_view text);

class IniFile {
public:
    static constexpr std::size_t kMaxFileSize = 16u << 20;
    static constexpr std::size_t kMaxLineLength = 64u << 10;

    enum class LoadResult { Loaded, Missing, Refused };

    IniFile() = default;

    // Reads the file; a missing file reads as empty (Missing). A file that is
    // too large, not a regular file or unreadable gives Refused: the object is
    // empty and Save() will not overwrite the file.
    LoadResult Load(const std::string& path);
    // Replaces the content with the parse of these bytes (no file involved).
    void Parse(std::string_view bytes);
    // The file as Save() would write it.
    std::string Serialize() const;
    // Writes to the path of the last Load() (or SetPath()) through the atomic
    // writer. Errors: kFailed when there is no path or the load was refused,
    // else those of ReplaceFile (platform/files.h).
    Result<void> Save() const;
    void SetPath(const std::string& path) {
        path_ = path;
        refused_ = false;
    }
    const std::string& path() const { return path_; }

    std::optional<GbkString> Find(const GbkString& section, const GbkString& key) const;
    GbkString ReadString(const GbkString& section, const GbkString& key,
                         const GbkString& fallback) const;
    // ParseLeadingInt of the value; the fallback only when the key is missing.
    int ReadInt(const GbkString& section, const GbkString& key, int fallback) const;

    // Changes the first entry of that key in place, or appends the key at the
    // end of its section, or appends a new section. The value is stored
    // trimmed. False (and nothing changes) for an empty key, a key with '=',
    // a section with ']', or a name or value with a line break.
    bool WriteString(const GbkString& section, const GbkString& key, const GbkString& value);
    bool DeleteKey(const GbkString& section, const GbkString& key);
    // Removes the section with all its lines (every occurrence).
    bool DeleteSection(const GbkString& section);
    // Adds an empty section at the end unless it exists.
    bool AddSection(const GbkString& section);

    bool HasSection(const GbkString& section) const;
    // Names in file order, first spelling, without duplicates.
    std::vector<GbkString> Sections() const;
    std::vector<GbkString> Keys(const GbkString& section) const;

private:
    enum class Kind { Other, Section, Entry };
    struct Line {
        Kind kind = Kind::Other;
        std::string raw;    // the line as read or as last written, without line end
        std::string name;   // section or key name, trimmed
        std::string value;  // entry value, trimmed
    };

    // Index of the first header of the section, or npos.
    std::size_t FindSection(const GbkString& section) const;
    // Index one past the last line of the section that starts at header.
    std::size_t SectionEnd(std::size_t header) const;

    std::vector<Line> lines_;
    std::string path_;
    bool bom_ = false;
    bool refused_ = false;
};

// The classic calls, each reading (and writing) the file at path (UTF-8).
GbkString GetPrivateProfileString(const GbkString& section, const GbkString& key,
                                  const GbkString& fallback, const std::string& path);
int GetPrivateProfileInt(const GbkString& section, const GbkString& key, int fallback,
                         const std::string& path);
// kFailed when the entry cannot be stored (see WriteString), the key is not
// there to delete or the file was refused; else the errors of Save().
Result<void> WritePrivateProfileString(const GbkString& section, const GbkString& key,
                                       const GbkString& value, const std::string& path);
Result<void> DeletePrivateProfileKey(const GbkString& section, const GbkString& key,
                                     const std::string& path);

}  // namespace corvane
