// The registry store over INI files.
//
// File form: a key is a section named by its normalised path; a value is an
// entry whose name is the value name ("@" for the default value) and whose
// text is the data in double quotes, or "hex:" and the bytes in hex when the
// data holds a line break or a NUL. Characters the INI form cannot carry in a
// name ('%', '=', ']', line breaks, blanks at either end, a leading '[', ';' or
// '@') are written as %XX.
#include "platform/registry.h"

#include <cstdint>
#include <string>
#include <unordered_set>

#include "platform/paths.h"
#include "platform/profile.h"

namespace corvane {
namespace {

// Stores registry keys and values in one INI file per hive and puts the program's profile on top
// of them. Keys, names and data pass through an encoder on the way into the file and its
// counterpart on the way out. A change loads the hive, edits it in memory and saves it only if the
// edit succeeded; a read loads it anew and reports no load error. The store holds just two folder
// paths, so nothing is cached between calls. Searches across sections compare decoded, case-folded
// paths, while direct lookups leave the matching to IniFile.
constexpr char kHex[] = "0123456789ABCDEF";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    // Callers test for this negative result to recognise a character that is not a hex digit.
    return -1;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Escapes the characters for which special(c, index, isCharStart) holds.
template <typename Special>
std::string PercentEncode(const std::string& s, Special special) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // A GBK pair is copied whole, because its second byte may equal '[' or ']' and escaping it
        // would split the character. A lead byte at the very end has no partner and is treated as
        // a single byte.
        if (IsGbkLeadByte(c) && i + 1 < s.size()) {
            out += s[i];
            out += s[++i];
            continue;
        }
        // Blanks are escaped only at the ends: " a b" becomes "%20a b".
        bool edge = i == 0 || i + 1 == s.size();
        // '%' is escaped wherever it stands, so decoding is unambiguous: "50%" is stored as
        // "50%25".
        if (c == '%' || c == '\r' || c == '\n' || c == '\0' || (edge && IsBlank(s[i])) ||
            special(c, i)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string PercentDecode(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A '%' without two hex digits after it stays as it is, so a name such as "100%" typed
        // into the file still reads. No GBK check is needed, since '%' is below the range of
        // second bytes. "%5D" gives 5 * 16 + 13 = 93, which is ']'.
        if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// "\Software\\Corvane\" -> "Software\Corvane". A trail byte may be 0x5C,
// so the parts are split GBK-aware.
std::string NormalizeKey(const std::string& key) {
    std::string out, part;
    auto flush = [&] {
        // Skipping empty parts is what removes leading, doubled and trailing backslashes.
        if (part.empty()) return;
        if (!out.empty()) out += '\\';
        out += part;
        part.clear();
    };
    for (std::size_t i = 0; i < key.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(key[i]);
        if (IsGbkLeadByte(c) && i + 1 < key.size()) {
            part += key[i];
            part += key[++i];
        } else if (c == '\\') {
            flush();
        } else {
            part += key[i];
        }
    }
    // The last part has no backslash after it to trigger the flush.
    flush();
    return out;
}

// Lowers ASCII letters only and steps over GBK pairs, whose second byte may lie between 'A' and
// 'Z'; changing it would turn one character into another. The length never changes, and SubKeys
// relies on that when it cuts the unfolded path by the length of the folded prefix.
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

GbkString SectionFor(const GbkString& key) {
    // Normalised first, so different spellings of a path reach the same section and the end rules
    // apply to the whole path: "\Software\a]" becomes "Software\a%5D".
    return GbkString(PercentEncode(NormalizeKey(key.bytes()), [](unsigned char c, std::size_t i) {
        return c == ']' || (i == 0 && c == '[');
    }));
}

std::string KeyOfSection(const GbkString& section) {
    return PercentDecode(section.bytes());
}

GbkString EntryFor(const GbkString& name) {
    // The default value takes the bare "@"; a value really named "@" is stored as "%40", so the
    // two cannot collide.
    if (name.empty()) return GbkString("@");
    return GbkString(PercentEncode(name.bytes(), [](unsigned char c, std::size_t i) {
        return c == '=' || (i == 0 && (c == '[' || c == ';' || c == '@'));
    }));
}

GbkString NameOfEntry(const GbkString& entry) {
    // Compared before decoding, because "%40" also decodes to "@" but is an ordinary name.
    if (entry.bytes() == "@") return {};
    return GbkString(PercentDecode(entry.bytes()));
}

GbkString EncodeData(const GbkString& data) {
    const std::string& d = data.bytes();
    // The explicit length 3 keeps the NUL in the search set. Quotes inside the data need no
    // escape, as DecodeData strips only the outer pair, and data that itself starts with "hex:" is
    // quoted and so not mistaken for the hex form.
    if (d.find_first_of(std::string("\r\n\0", 3)) == std::string::npos)
        return GbkString("\"" + d + "\"");
    std::string out = "hex:";
    for (unsigned char c : d) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return GbkString(out);
}

GbkString DecodeData(const GbkString& stored) {
    const std::string& s = stored.bytes();
    // The prefix has four characters, so an even length means whole pairs of digits: "hex:0D0A"
    // decodes to CR LF, and "hex:" alone to empty data.
    if (s.rfind("hex:", 0) == 0 && s.size() % 2 == 0) {
        std::string out;
        bool ok = true;
        for (std::size_t i = 4; ok && i + 1 < s.size(); i += 2) {
            int hi = HexValue(s[i]), lo = HexValue(s[i + 1]);
            // A bad digit ends the loop; the partial result is dropped and the text is treated as
            // quoted or plain instead.
            ok = hi >= 0 && lo >= 0;
            out += static_cast<char>(hi * 16 + lo);
        }
        if (ok) return GbkString(out);
    }
    // The size test keeps a lone quote mark from counting as both the opening and the closing one.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"')
        return GbkString(s.substr(1, s.size() - 2));
    return stored;  // written by hand
}

const char* HiveFile(RegistryHive hive) {
    switch (hive) {
        case RegistryHive::CurrentUser:
            return "hkcu.ini";
        case RegistryHive::ClassesRoot:
            return "hkcr.ini";
        case RegistryHive::LocalMachine:
            return "hklm.ini";
    }
    return "hkcu.ini";
}

}  // namespace

RegistryStore::RegistryStore(std::string userDirectory, std::string machineDirectory)
    : userDirectory_(std::move(userDirectory)), machineDirectory_(std::move(machineDirectory)) {}

RegistryStore RegistryStore::ForCurrentUser() {
    return RegistryStore(DefaultUserDirectory(), DefaultMachineDirectory());
}

std::string RegistryStore::DefaultUserDirectory() {
    return XdgConfigHome() + "/corvane/registry";
}
std::string RegistryStore::DefaultMachineDirectory() {
    return "/var/lib/corvane/registry";
}

std::string RegistryStore::HivePath(RegistryHive hive) const {
    // The two user hives share a folder and are told apart by file name alone.
    return JoinPath(hive == RegistryHive::LocalMachine ? machineDirectory_ : userDirectory_,
                    HiveFile(hive));
}

namespace {

// Loads a hive for a change; fails when it exists but cannot be read (a
// hive that cannot be read must not be replaced by a near-empty one).
Result<void> LoadForChange(IniFile& ini, const std::string& path, bool create, unsigned dirMode) {
    if (ini.Load(path) == IniFile::LoadResult::Refused)
        return MakeError(ErrorCode::kFailed, path + " could not be read");
    // Deletions pass create as false, so they make no folder and their mode of 0 is not used.
    if (create && !MakeDirectories(ParentDirectory(path), dirMode))
        return MakeError(ErrorCode::kFailed, "the folder of " + path + " could not be made");
    return {};
}

Error NothingToChange(const char* what) {
    return MakeError(ErrorCode::kFailed, what);
}

}  // namespace

Result<void> RegistryStore::SetValue(RegistryHive hive, const GbkString& key, const GbkString& name,
                                     const GbkString& data) {
    std::string path = HivePath(hive);
    IniFile ini;
    // The machine folder may be listed and entered by everyone but written only by its owner; the
    // user folder is closed to others.
    unsigned mode = hive == RegistryHive::LocalMachine ? 0755 : 0700;
    if (Result<void> loaded = LoadForChange(ini, path, true, mode); !loaded) return loaded;
    // Returning before Save leaves the hive file unwritten when the edit is refused.
    if (!ini.WriteString(SectionFor(key), EntryFor(name), EncodeData(data)))
        return NothingToChange("a key or name the hive cannot hold");
    return ini.Save();
}

std::optional<GbkString> RegistryStore::GetValue(RegistryHive hive, const GbkString& key,
                                                 const GbkString& name) const {
    IniFile ini;
    // The load result is not examined: a read can answer only with a value or nullopt.
    ini.Load(HivePath(hive));
    std::optional<GbkString> v = ini.Find(SectionFor(key), EntryFor(name));
    if (!v) return std::nullopt;
    return DecodeData(*v);
}

Result<void> RegistryStore::DeleteValue(RegistryHive hive, const GbkString& key,
                                        const GbkString& name) {
    IniFile ini;
    if (Result<void> loaded = LoadForChange(ini, HivePath(hive), false, 0); !loaded) return loaded;
    if (!ini.DeleteKey(SectionFor(key), EntryFor(name))) return NothingToChange("no such value");
    return ini.Save();
}

Result<void> RegistryStore::DeleteKey(RegistryHive hive, const GbkString& key) {
    IniFile ini;
    if (Result<void> loaded = LoadForChange(ini, HivePath(hive), false, 0); !loaded) return loaded;
    std::string target = Folded(NormalizeKey(key.bytes()));
    // "" and paths made only of backslashes normalise to nothing and end here.
    if (target.empty()) return NothingToChange("the whole hive");  // never deleted
    bool any = false;
    // INI sections do not nest, so each subkey is a section of its own and must be found by its
    // path.
    for (const GbkString& section : ini.Sections()) {
        std::string k = Folded(KeyOfSection(section));
        // The added backslash makes "software\a" match "software\a\b" but not "software\ab".
        // DeleteSection stands before the ||, or the first success would stop later sections from
        // being deleted.
        if (k == target || k.rfind(target + "\\", 0) == 0) any = ini.DeleteSection(section) || any;
    }
    if (!any) return NothingToChange("no such key");
    return ini.Save();
}

Result<void> RegistryStore::CreateKey(RegistryHive hive, const GbkString& key) {
    std::string path = HivePath(hive);
    IniFile ini;
    unsigned mode = hive == RegistryHive::LocalMachine ? 0755 : 0700;
    if (Result<void> loaded = LoadForChange(ini, path, true, mode); !loaded) return loaded;
    // An existing key counts as success without a write. Only the key's own section is tested, so
    // a key known so far just through a subkey still gets one.
    if (ini.HasSection(SectionFor(key))) return {};
    if (!ini.AddSection(SectionFor(key))) return NothingToChange("a key the hive cannot hold");
    return ini.Save();
}

bool RegistryStore::KeyExists(RegistryHive hive, const GbkString& key) const {
    IniFile ini;
    ini.Load(HivePath(hive));
    std::string target = Folded(NormalizeKey(key.bytes()));
    for (const GbkString& section : ini.Sections()) {
        std::string k = Folded(KeyOfSection(section));
        // The second test finds a key that has no section itself but has a subkey.
        if (k == target || k.rfind(target + "\\", 0) == 0) return true;
    }
    return false;
}

std::vector<GbkString> RegistryStore::ValueNames(RegistryHive hive, const GbkString& key) const {
    IniFile ini;
    ini.Load(HivePath(hive));
    std::vector<GbkString> out;
    for (const GbkString& entry : ini.Keys(SectionFor(key))) out.push_back(NameOfEntry(entry));
    return out;
}

// With sections "Software\A\B" and "software\a", the subkeys of "Software" are just "A": the first
// leaves "A\B", cut to "A", and the second folds to the same name.
std::vector<GbkString> RegistryStore::SubKeys(RegistryHive hive, const GbkString& key) const {
    IniFile ini;
    ini.Load(HivePath(hive));
    std::string parent = NormalizeKey(key.bytes());
    // An empty parent gives an empty prefix, which every section matches, so the top-level keys
    // are listed.
    std::string prefix = parent.empty() ? std::string() : Folded(parent) + "\\";
    std::vector<GbkString> out;
    std::unordered_set<std::string> seen;
    for (const GbkString& section : ini.Sections()) {
        std::string k = KeyOfSection(section);
        // The size test skips a section with nothing after the prefix, which would yield an empty
        // name.
        if (Folded(k).rfind(prefix, 0) != 0 || k.size() == prefix.size()) continue;
        std::string rest = k.substr(prefix.size());
        std::string child = NormalizeKey(rest);
        std::size_t cut = std::string::npos;
        // Searched pair by pair, since a plain search for the backslash could cut a GBK character
        // in half.
        for (std::size_t i = 0; i < child.size(); ++i) {
            if (IsGbkLeadByte(static_cast<unsigned char>(child[i])) && i + 1 < child.size())
                ++i;
            else if (child[i] == '\\') {
                cut = i;
                break;
            }
        }
        // With no backslash found, cut is still npos and the whole text is kept.
        child = child.substr(0, cut);
        // Duplicates are recognised by the folded name, while the spelling met first is returned.
        if (seen.insert(Folded(child)).second) out.emplace_back(child);
    }
    return out;
}

GbkString RegistryProfile::KeyFor(const std::string& section) {
    // Section names arrive in UTF-8 and the store works in GBK; "Settings" gives
    // "Software\Corvane\Settings".
    return Gbk("Software\\Corvane\\") + GbkString::FromUtf8(section);
}

GbkString RegistryProfile::GetString(const std::string& section, const std::string& key,
                                     const GbkString& fallback) const {
    std::optional<GbkString> v =
        store_.GetValue(RegistryHive::CurrentUser, KeyFor(section), GbkString::FromUtf8(key));
    // A stored empty text is returned as such; only a missing value gives the fallback.
    return v ? *v : fallback;
}

int RegistryProfile::GetInt(const std::string& section, const std::string& key,
                            int fallback) const {
    std::optional<GbkString> v =
        store_.GetValue(RegistryHive::CurrentUser, KeyFor(section), GbkString::FromUtf8(key));
    if (!v) return fallback;
    const std::string& s = v->bytes();
    std::size_t i = s.size() > 0 && (s[0] == '-' || s[0] == '+') ? 1 : 0;
    // Rejects an empty text, a lone sign and more than ten digits. Ten are enough for any 32-bit
    // number and always fit a long long, so std::stoll below cannot throw. "-2147483648" has i = 1
    // and size 11, and passes.
    if (i == s.size() || i + 10 < s.size()) return fallback;
    // Without this check std::stoll would stop at the first other character and read "12px" as 12.
    for (std::size_t j = i; j < s.size(); ++j)
        if (s[j] < '0' || s[j] > '9') return fallback;
    long long n = std::stoll(s);
    // Catches ten-digit numbers beyond 32 bits, such as 2147483648.
    if (n < INT32_MIN || n > INT32_MAX) return fallback;
    return static_cast<int>(n);
}

// A profile value that cannot be stored keeps its old one: the settings of
// AppProfile are best effort.
void RegistryProfile::SetString(const std::string& section, const std::string& key,
                                const GbkString& value) {
    static_cast<void>(store_.SetValue(RegistryHive::CurrentUser, KeyFor(section),
                                      GbkString::FromUtf8(key), value));
}

// The decimal text has at most ten digits and a sign, so GetInt accepts every value written here.
void RegistryProfile::SetInt(const std::string& section, const std::string& key, int value) {
    static_cast<void>(store_.SetValue(RegistryHive::CurrentUser, KeyFor(section),
                                      GbkString::FromUtf8(key), GbkString(std::to_string(value))));
}

}  // namespace corvane
