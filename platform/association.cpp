// The file-type association in the registry store and on the freedesktop side.
#include "platform/association.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/shell_exec.h"

namespace corvane {
namespace {

constexpr const char* kMimePackage =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
    "  <mime-type type=\"application/x-corvane-vwd\">\n"
    "    <comment>Corvane document</comment>\n"
    "    <comment xml:lang=\"zh_CN\">Corvane 文档</comment>\n"
    "    <glob pattern=\"*.vwd\"/>\n"
    "    <glob pattern=\"*.vrl\"/>\n"
    "  </mime-type>\n"
    "</mime-info>\n";

// One argument of an Exec line: in double quotes with '"', '`', '$' and '\'
// escaped, '%' doubled, and then the backslashes doubled once more because
// the whole value is a desktop-entry string.
std::string ExecArgument(const std::string& arg) {
    std::string quoted = "\"";
    for (char c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    std::string out;
    for (char c : quoted) {
        if (c == '\\') out += '\\';
        out += c;
    }
    return out;
}

GbkString OpenCommandKey(const std::string& programName) {
    return GbkString::FromUtf8(programName + "\\shell\\open\\command");
}

}  // namespace

std::string DesktopEntryName(const std::string& programName) {
    std::string id;
    for (char c : programName) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_' || c == '.';
        id += ok ? c : '-';
    }
    if (id.empty()) id = "corvane";
    return id + ".desktop";
}

bool WriteFileAssociation(RegistryStore& store, const std::string& programName,
                          const std::string& fullPath, const std::string& xdgDataHome,
                          const std::string& xdgConfigHome) {
    GbkString program = GbkString::FromUtf8(programName);
    GbkString full = GbkString::FromUtf8(fullPath);
    bool ok = !programName.empty();
    ok = ok && store.SetValue(RegistryHive::ClassesRoot, Gbk(".vwd"), {}, program);
    ok = ok && store.SetValue(RegistryHive::ClassesRoot, program + Gbk("\\DefaultIcon"), {}, full);
    ok = ok && store.SetValue(RegistryHive::ClassesRoot, OpenCommandKey(programName), {},
                              Gbk("\"") + full + Gbk("\"  \"%1\""));
    if (!xdgDataHome.empty())
        WriteDesktopAssociation(programName, fullPath, xdgDataHome, xdgConfigHome);
    return ok;
}

bool WriteDesktopAssociation(const std::string& programName, const std::string& fullPath,
                             const std::string& xdgDataHome, const std::string& xdgConfigHome) {
    // A line break in the path would end the Exec line early.
    if (fullPath.find_first_of("\r\n") != std::string::npos || xdgDataHome.empty()) return false;
    std::string mimeDir = JoinPath(xdgDataHome, "mime");
    std::string packages = JoinPath(mimeDir, "packages");
    std::string applications = JoinPath(xdgDataHome, "applications");
    std::string desktopName = DesktopEntryName(programName);

    std::string packagePath = JoinPath(packages, "corvane-vwd.xml");
    // Rebuilding the MIME database takes a noticeable part of a second (it
    // syncs its files), so it runs only when the package changed or the cache
    // is missing.
    Result<std::string> package = ReadRegularFile(packagePath, 1 << 16);
    bool mimeChanged =
        !package || *package != kMimePackage || !FileExists(JoinPath(mimeDir, "mime.cache"));
    bool mimeOk = MakeDirectories(packages) && ReplaceFile(packagePath, kMimePackage);
    std::string entry =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Version=1.0\n"
        "Name=Corvane\n"
        "Comment=Page-layout word processor\n"
        "Comment[zh_CN]=排版文字处理\n"
        "Icon=x-office-document\n"
        "Exec=" +
        ExecArgument(fullPath) +
        " %f\n"
        "MimeType=" +
        std::string(kVwdMimeType) +
        ";\n"
        "Terminal=false\n"
        "Categories=Office;WordProcessor;\n";
    bool desktopOk =
        MakeDirectories(applications) && ReplaceFile(JoinPath(applications, desktopName), entry);

    RunOptions options;
    options.environment.emplace_back("XDG_DATA_HOME", xdgDataHome);
    if (!xdgConfigHome.empty()) options.environment.emplace_back("XDG_CONFIG_HOME", xdgConfigHome);
    options.timeoutMs = 20000;
    // Missing tools are no error: the files are in place for the next run of
    // the desktop's own update.
    if (mimeOk && mimeChanged) {
        std::string tool = FindProgram("update-mime-database");
        if (!tool.empty()) RunProgram(tool, {mimeDir}, options);
    }
    if (desktopOk) {
        std::string tool = FindProgram("update-desktop-database");
        if (!tool.empty()) RunProgram(tool, {applications}, options);
        tool = FindProgram("xdg-mime");
        if (!tool.empty()) RunProgram(tool, {"default", desktopName, kVwdMimeType}, options);
    }
    return mimeOk && desktopOk;
}

GbkString ReadBackOpenCommand(const RegistryStore& store, const std::string& programName) {
    return store.GetValue(RegistryHive::ClassesRoot, OpenCommandKey(programName), {})
        .value_or(GbkString());
}

}  // namespace corvane
