// The file association: registry keys, MIME type, desktop entry, default.
#include "platform/association.h"

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "platform/shell_exec.h"

namespace corvane {
namespace {

// A full round on temporary folders: nothing is registered at first, a write fills the classes
// root, and reading back gives the stored command. The space in the path shows why the command
// quotes it: unquoted, it would split into "/opt/corvane" and "dir/bin/corvane".
TEST(FileAssociation, WritesTheThreeKeysAndReadsTheCommandBack) {
    ScopedTempDirectory root("corvane-assoc");
    RegistryStore store(JoinPath(root.path(), "config/corvane/registry"),
                        JoinPath(root.path(), "hklm"));
    const std::string full = "/opt/corvane dir/bin/corvane";
    EXPECT_EQ(ReadBackOpenCommand(store, "corvane"), GbkString());
    ASSERT_TRUE(WriteFileAssociation(store, "corvane", full, JoinPath(root.path(), "data"),
                                     JoinPath(root.path(), "config")));
    const auto hkcr = RegistryHive::ClassesRoot;
    EXPECT_EQ(store.GetValue(hkcr, Gbk(".vwd"), {}), Gbk("corvane"));
    EXPECT_EQ(store.GetValue(hkcr, Gbk("corvane\\DefaultIcon"), {}), Gbk(full));
    EXPECT_EQ(ReadBackOpenCommand(store, "corvane"),
              Gbk("\"/opt/corvane dir/bin/corvane\"  \"%1\""));
    // Written at every start: a second run leaves the same values.
    ASSERT_TRUE(WriteFileAssociation(store, "corvane", full, {}));
    // One value name under the command key shows that the second run replaced the value and did
    // not add another beside it.
    EXPECT_EQ(store.ValueNames(hkcr, Gbk("corvane\\shell\\open\\command")).size(), 1u);
}

TEST(FileAssociation, UnwritableClassesRootReadsBackEmpty) {
    ScopedTempDirectory root("corvane-assoc");
    // The hive's folder cannot be made: a file stands where it should be.
    std::string blocker = JoinPath(root.path(), "blocked");
    // Making a folder below a regular file fails whatever the user's rights, so this also works
    // for tests run as root, whom a read-only folder would not stop.
    ASSERT_TRUE(ReplaceFile(blocker, "x"));
    RegistryStore store(JoinPath(blocker, "registry"), JoinPath(root.path(), "hklm"));
    EXPECT_FALSE(WriteFileAssociation(store, "corvane", "/opt/corvane/corvane", {}));
    EXPECT_EQ(ReadBackOpenCommand(store, "corvane"), GbkString());
}

TEST(FileAssociation, DesktopOpensVwdFilesWithTheProgram) {
    ScopedTempDirectory root("corvane-assoc");
    std::string data = JoinPath(root.path(), "data");
    std::string config = JoinPath(root.path(), "config");
    RegistryStore store(JoinPath(config, "corvane/registry"), JoinPath(root.path(), "hklm"));
    // The file must hold two backslashes before each inner quote. Reading it undoes the string
    // rules first, leaving one backslash and the quote, and then the Exec rules, leaving the quote
    // alone.
    const std::string full = "/opt/my \"corvane\"/bin/corvane";
    ASSERT_TRUE(WriteFileAssociation(store, "corvane", full, data, config));

    std::optional<std::string> package =
        ReadWholeFile(JoinPath(data, "mime/packages/corvane-vwd.xml"), 1 << 16);
    ASSERT_TRUE(package.has_value());
    EXPECT_NE(package->find("type=\"application/x-corvane-vwd\""), std::string::npos);
    EXPECT_NE(package->find("<glob pattern=\"*.vwd\"/>"), std::string::npos);
    EXPECT_NE(package->find("<glob pattern=\"*.vrl\"/>"), std::string::npos);

    std::string desktopPath = JoinPath(data, "applications/corvane.desktop");
    std::optional<std::string> desktop = ReadWholeFile(desktopPath, 1 << 16);
    ASSERT_TRUE(desktop.has_value());
    // Quotes in the path are escaped for the Exec rules, then the backslash for the string rules.
    EXPECT_NE(desktop->find("Exec=\"/opt/my \\\\\"corvane\\\\\"/bin/corvane\" %f\n"),
              std::string::npos)
        << *desktop;
    EXPECT_NE(desktop->find("MimeType=application/x-corvane-vwd;\n"), std::string::npos);

    // Without the validator only this check is dropped; the test goes on.
    if (std::string validate = FindProgram("desktop-file-validate"); !validate.empty()) {
        EXPECT_EQ(RunProgram(validate, {desktopPath}), 0)
            << "desktop-file-validate rejects the entry";
    }

    // The skip ends the test here, but failures recorded above still count. What follows needs
    // files that these tools write.
    if (FindProgram("update-mime-database").empty() || FindProgram("xdg-mime").empty())
        GTEST_SKIP()
            << "shared-mime-info or xdg-utils is not installed: the desktop's view is not checked";
    // The query further down must look into the test's folders, not those of the user running it.
    RunOptions env;
    env.environment = {{"XDG_DATA_HOME", data}, {"XDG_CONFIG_HOME", config}};
    // The test does not run update-mime-database itself, so the cache can only come from the
    // WriteFileAssociation call above.
    EXPECT_TRUE(FileExists(JoinPath(data, "mime/mime.cache")));
    std::optional<std::string> mimeapps = ReadWholeFile(JoinPath(config, "mimeapps.list"), 1 << 16);
    ASSERT_TRUE(mimeapps.has_value()) << "xdg-mime default wrote no mimeapps.list";
    EXPECT_NE(mimeapps->find("application/x-corvane-vwd=corvane.desktop"), std::string::npos)
        << *mimeapps;
    // The desktop's own query gives the program as the default for the type.
    std::string queried = JoinPath(root.path(), "query");
    // RunProgram gives back only an exit status, so a shell redirects the answer into a file.
    EXPECT_EQ(
        RunProgram("/bin/sh",
                   {"-c", "xdg-mime query default application/x-corvane-vwd > '" + queried + "'"},
                   env),
        0);
    // An unreadable file gives an empty optional, which is not equal to the text.
    EXPECT_EQ(ReadWholeFile(queried, 1 << 10), "corvane.desktop\n");
}

}  // namespace
}  // namespace corvane
