// The INI reader and writer; its contract is at the top of profile.h.
#include "platform/profile.h"

#include <climits>
#include <unordered_set>

#include "platform/files.h"
#include "platform/paths.h"

namespace corvane {
namespace {

// Holds an INI file as a list of lines, each with its raw text and, for headers and entries, the
// parsed name and value. Load reads the bytes and Parse classifies them; lookups find a section
// header by linear scan and search up to the next header; Serialize joins the raw texts again. An
// edit must therefore keep raw in step with name and value, or the saved file and later reads
// would disagree. Load also records the path and whether the file was refused, which Save checks.
// The free functions at the end run this whole cycle on every call.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool HasLineBreak(const std::string& s) {
    return s.find_first_of("\r\n") != std::string::npos;
}

// Position of the first c in s that is not the second byte of a double-byte
// character (']' is also a valid trail byte).
std::size_t FindGbkChar(std::string_view s, char c, std::size_t from = 0) {
    for (std::size_t i = from; i < s.size(); ++i) {
        // The test comes before the lead byte skip, so c must be a single-byte character. For the
        // bytes 81 5D 5D, searching for ']' (5D) steps over the first pair and returns 2.
        if (s[i] == c) return i;
        if (IsGbkLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ++i;
    }
    return std::string_view::npos;
}

// The longest prefix of at most max bytes that does not split a double-byte character.
std::size_t GbkCut(std::string_view s, std::size_t max) {
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t n = IsGbkLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
        // With max 4 and three ASCII letters followed by a double-byte character, i is 3 and 3 + 2
        // exceeds 4, so the cut falls at 3 and the whole character is dropped.
        if (i + n > max) break;
        i += n;
    }
    return i;
}

// The name with ASCII letters folded (trail bytes untouched): two names match
// exactly when their folded forms are equal.
std::string Folded(const std::string& s) {
    std::string out = s;
    for (std::size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (IsGbkLeadByte(c) && i + 1 < out.size())
            ++i;
        else if (c >= 'A' && c <= 'Z')
            out[i] = static_cast<char>(c + ('a' - 'A'));
    }
    return out;
}

// A section name must not end in a lone lead byte: it would swallow the ']'.
bool IsValidSectionName(std::string_view s) {
    if (s.find_first_of("\r\n") != std::string_view::npos) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ']') return false;
        if (IsGbkLeadByte(static_cast<unsigned char>(s[i]))) {
            if (i + 1 == s.size()) return false;
            ++i;
        }
    }
    return true;
}

// a is a name as stored (trimmed); b as a caller passes it.
bool NamesMatch(const std::string& a, const GbkString& b) {
    std::string_view t = Trim(b.bytes());
    // Folding case does not change the length, so different sizes cannot match, and one index can
    // serve both strings.
    if (a.size() != t.size()) return false;
    // As EqualsIgnoringLatinCase, without copying.
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(t[i]);
        if (IsGbkLeadByte(x) && i + 1 < a.size()) {
            // Both bytes of a pair must be identical. The equal lead byte also keeps the two
            // strings in step when the trail byte is skipped.
            if (x != y || a[i + 1] != t[i + 1]) return false;
            ++i;
        } else if (x != y) {
            auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
            if (lower(x) != lower(y)) return false;
        }
    }
    return true;
}

}  // namespace

int ParseLeadingInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (IsBlank(text[i]) || text[i] == '\r' || text[i] == '\n')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // The cap is one above INT_MAX because INT_MIN has that magnitude: "-2147483648" comes out
        // exact, while "2147483648" ends as INT_MAX. Capping after each digit also keeps value *
        // 10 far inside long long, however many digits follow.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

IniFile::LoadResult IniFile::Load(const std::string& path) {
    lines_.clear();
    bom_ = false;
    path_ = path;
    refused_ = false;
    // A missing file leaves refused_ false and path_ set, so a later Save can create it.
    if (!FileExists(path)) return LoadResult::Missing;
    Result<std::string> data = ReadRegularFile(path, kMaxFileSize);
    if (!data) {
        refused_ = true;
        return LoadResult::Refused;
    }
    Parse(*data);
    return LoadResult::Loaded;
}

void IniFile::Parse(std::string_view bytes) {
    lines_.clear();
    // The mark is removed so that it does not hide a '[' at the start of the first line, and
    // remembered so that Serialize can put it back.
    bom_ = bytes.substr(0, 3) == "\xEF\xBB\xBF";
    if (bom_) bytes.remove_prefix(3);
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view text = bytes.substr(pos, end - pos);
        pos = end;
        // CR LF counts as one break, otherwise it would yield an extra empty line. A break at the
        // very end of the file starts no further line.
        if (pos < bytes.size()) pos += bytes.substr(pos, 2) == "\r\n" ? 2 : 1;

        text = text.substr(0, GbkCut(text, kMaxLineLength));
        Line line;
        line.raw = std::string(text);
        std::string_view t = Trim(text);
        if (!t.empty() && t[0] == '[') {
            // The search starts after the '['. For "[ab]" close is 3, so two characters are taken
            // from position 1. Without a closing bracket the rest of the line is the name.
            std::size_t close = FindGbkChar(t, ']', 1);
            line.kind = Kind::Section;
            line.name = std::string(Trim(
                t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
        } else if (!t.empty() && t[0] != ';') {
            std::size_t eq = t.find('=');  // '=' is never a trail byte
            // A line such as "=x" has no key and stays Other, so it is kept on saving but cannot
            // be looked up. "k=" is an entry with an empty value, which differs from a missing
            // key.
            if (eq != std::string_view::npos && !Trim(t.substr(0, eq)).empty()) {
                line.kind = Kind::Entry;
                line.name = std::string(Trim(t.substr(0, eq)));
                line.value = std::string(Trim(t.substr(eq + 1)));
            }
        }
        lines_.push_back(std::move(line));
    }
}

std::string IniFile::Serialize() const {
    std::string out;
    if (bom_) out = "\xEF\xBB\xBF";
    for (const Line& l : lines_) {
        // Every line gets CR LF, the last one included, even if the file read had no final line
        // end.
        out += l.raw;
        out += "\r\n";
    }
    return out;
}

Result<void> IniFile::Save() const {
    if (path_.empty()) return MakeError(ErrorCode::kFailed, "an INI file without a path");
    // A file that could not be read must not be replaced by a near-empty one.
    if (refused_) return MakeError(ErrorCode::kFailed, path_ + " could not be read");
    return ReplaceFile(path_, Serialize());
}

// Returns a position in lines_, which an insertion or erasure before it makes stale; callers that
// change the list must search again or work from the back.
std::size_t IniFile::FindSection(const GbkString& section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::Section && NamesMatch(lines_[i].name, section)) return i;
    return std::string::npos;
}

// Comments, blanks and unknown lines count as part of the section above them. For the last section
// the result is lines_.size().
std::size_t IniFile::SectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
    return i;
}

std::optional<GbkString> IniFile::Find(const GbkString& section, const GbkString& key) const {
    std::size_t h = FindSection(section);
    if (h == std::string::npos || Trim(key.bytes()).empty()) return std::nullopt;
    std::size_t end = SectionEnd(h);
    for (std::size_t i = h + 1; i < end; ++i)
        if (lines_[i].kind == Kind::Entry && NamesMatch(lines_[i].name, key))
            return GbkString(lines_[i].value);
    return std::nullopt;
}

GbkString IniFile::ReadString(const GbkString& section, const GbkString& key,
                              const GbkString& fallback) const {
    std::optional<GbkString> v = Find(section, key);
    // A key present with an empty value returns that empty value, not the fallback.
    return v ? *v : fallback;
}

int IniFile::ReadInt(const GbkString& section, const GbkString& key, int fallback) const {
    std::optional<GbkString> v = Find(section, key);
    return v ? ParseLeadingInt(v->bytes()) : fallback;
}

bool IniFile::WriteString(const GbkString& section, const GbkString& key, const GbkString& value) {
    std::string name(Trim(key.bytes()));
    std::string sect(Trim(section.bytes()));
    std::string val(Trim(value.bytes()));
    // Everything is checked before lines_ is touched, so a rejected call changes nothing. A key
    // starting with '[' or ';' would read back as a header or a comment. The emptiness test must
    // come first, as name[0] relies on it.
    if (name.empty() || name.find('=') != std::string::npos || name[0] == '[' || name[0] == ';' ||
        HasLineBreak(name) || HasLineBreak(val) || !IsValidSectionName(sect))
        return false;

    Line entry;
    entry.kind = Kind::Entry;
    entry.name = name;
    entry.value = val;
    entry.raw = name + "=" + val;

    std::size_t h = FindSection(GbkString(sect));
    if (h == std::string::npos) {
        Line header;
        header.kind = Kind::Section;
        header.name = sect;
        header.raw = "[" + sect + "]";
        lines_.push_back(std::move(header));
        lines_.push_back(std::move(entry));
        return true;
    }
    std::size_t end = SectionEnd(h);
    // Starting at the header makes a section without entries receive its first key directly below
    // it.
    std::size_t lastEntry = h;
    for (std::size_t i = h + 1; i < end; ++i) {
        if (lines_[i].kind != Kind::Entry) continue;
        if (NamesMatch(lines_[i].name, GbkString(name))) {
            // Keep the key as the file spells it.
            lines_[i].value = val;
            // Blanks around the '=' are not kept: "Key = 1" set to 2 becomes "Key=2".
            lines_[i].raw = lines_[i].name + "=" + val;
            return true;
        }
        lastEntry = i;
    }
    // Inserts after the last entry rather than at the section's end, so blank lines or comments
    // before the next header stay there. With the header at 0, entries at 1 and 2 and a blank at
    // 3, the new line goes to 3.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(lastEntry + 1), std::move(entry));
    return true;
}

bool IniFile::DeleteKey(const GbkString& section, const GbkString& key) {
    std::size_t h = FindSection(section);
    if (h == std::string::npos) return false;
    std::size_t end = SectionEnd(h);
    bool any = false;
    // Every copy of the key in the section, so the key really reads as missing.
    for (std::size_t i = end; i-- > h + 1;) {
        if (lines_[i].kind == Kind::Entry && NamesMatch(lines_[i].name, key)) {
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
            any = true;
        }
    }
    return any;
}

bool IniFile::DeleteSection(const GbkString& section) {
    bool any = false;
    // Searches afresh after each erasure, since positions have moved. Each pass removes at least
    // the header, so the loop ends.
    for (std::size_t h = FindSection(section); h != std::string::npos; h = FindSection(section)) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(h),
                     lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(h)));
        any = true;
    }
    return any;
}

bool IniFile::AddSection(const GbkString& section) {
    std::string sect(Trim(section.bytes()));
    if (!IsValidSectionName(sect)) return false;
    // An existing section also counts as success.
    if (FindSection(GbkString(sect)) != std::string::npos) return true;
    Line header;
    header.kind = Kind::Section;
    header.name = sect;
    header.raw = "[" + sect + "]";
    lines_.push_back(std::move(header));
    return true;
}

bool IniFile::HasSection(const GbkString& section) const {
    return FindSection(section) != std::string::npos;
}

std::vector<GbkString> IniFile::Sections() const {
    std::vector<GbkString> out;
    std::unordered_set<std::string> seen;
    // insert reports whether the folded name is new, which keeps the first spelling and drops
    // later ones that differ in ASCII case.
    for (const Line& l : lines_)
        if (l.kind == Kind::Section && seen.insert(Folded(l.name)).second) out.emplace_back(l.name);
    return out;
}

std::vector<GbkString> IniFile::Keys(const GbkString& section) const {
    std::vector<GbkString> out;
    // Uses the first section of that name, as Find does, so the keys listed are those that can be
    // read.
    std::size_t h = FindSection(section);
    if (h == std::string::npos) return out;
    std::size_t end = SectionEnd(h);
    std::unordered_set<std::string> seen;
    for (std::size_t i = h + 1; i < end; ++i)
        if (lines_[i].kind == Kind::Entry && seen.insert(Folded(lines_[i].name)).second)
            out.emplace_back(lines_[i].name);
    return out;
}

GbkString GetPrivateProfileString(const GbkString& section, const GbkString& key,
                                  const GbkString& fallback, const std::string& path) {
    IniFile ini;
    // The result can be ignored: after Missing or Refused the object is empty, and the lookup
    // gives the fallback.
    ini.Load(path);
    return ini.ReadString(section, key, fallback);
}

int GetPrivateProfileInt(const GbkString& section, const GbkString& key, int fallback,
                         const std::string& path) {
    IniFile ini;
    ini.Load(path);
    return ini.ReadInt(section, key, fallback);
}

Result<void> WritePrivateProfileString(const GbkString& section, const GbkString& key,
                                       const GbkString& value, const std::string& path) {
    IniFile ini;
    // Missing is accepted here, so writing to a file that does not exist creates it. The whole
    // file is read and rewritten for one entry; several changes are cheaper on one IniFile with a
    // single Save.
    if (ini.Load(path) == IniFile::LoadResult::Refused)
        return MakeError(ErrorCode::kFailed, path + " could not be read");
    if (!ini.WriteString(section, key, value))
        return MakeError(ErrorCode::kFailed, "an entry the INI form cannot hold");
    return ini.Save();
}

Result<void> DeletePrivateProfileKey(const GbkString& section, const GbkString& key,
                                     const std::string& path) {
    IniFile ini;
    // Unlike writing, deleting needs a file that was really loaded, so a missing one is an error
    // and is not created. If the key is absent, the file is not rewritten.
    if (ini.Load(path) != IniFile::LoadResult::Loaded)
        return MakeError(ErrorCode::kFailed, path + " could not be read");
    if (!ini.DeleteKey(section, key)) return MakeError(ErrorCode::kFailed, "no such key");
    return ini.Save();
}

}  // namespace corvane
