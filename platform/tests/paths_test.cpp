// Files kept beside the program and their redirection to the user's folders.
#include "platform/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(Paths, ProgramDirectoryIsTheExecutablesFolder) {
    std::string dir = ProgramDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_EQ(ProgramFileName(), "platform_tests");
    EXPECT_TRUE(FileExists(dir + ProgramFileName()));
}

// Sets an environment variable for the life of the object.
class EnvGuard {
public:
    EnvGuard(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvGuard() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Paths, XdgHomesFallBackToHomeWhenUnsetOrRelative) {
    EnvGuard home("HOME", "/home/someone");
    {
        EnvGuard config("XDG_CONFIG_HOME", nullptr);
        EnvGuard data("XDG_DATA_HOME", "relative/dir");  // relative values are ignored
        EXPECT_EQ(XdgConfigHome(), "/home/someone/.config");
        EXPECT_EQ(XdgDataHome(), "/home/someone/.local/share");
    }
    EnvGuard config("XDG_CONFIG_HOME", "/x/conf/");
    EXPECT_EQ(XdgConfigHome(), "/x/conf");
}

TEST(Paths, FilesBesideAWritableProgramStayThere) {
    ScopedTempDirectory root("corvane-paths");
    std::string program = JoinPath(root.path(), "bin");
    ASSERT_TRUE(MakeDirectories(program));
    ProgramFiles files(program, JoinPath(root.path(), "config"), JoinPath(root.path(), "data"));
    ResolvedFile settings = files.Settings("配置项.ini");
    EXPECT_EQ(settings.readPath, program + "/配置项.ini");
    EXPECT_EQ(settings.writePath, program + "/配置项.ini");
    EXPECT_EQ(files.Data("模板").writePath, program + "/模板");
}

TEST(Paths, FilesBesideAnUnwritableProgramRedirectToTheUserFolders) {
    ScopedTempDirectory root("corvane-paths");
    // A program folder the process cannot write into (one that does not exist
    // serves even for root, who may write every existing folder).
    std::string program = JoinPath(root.path(), "opt/corvane");
    ProgramFiles files(program, JoinPath(root.path(), "config"), JoinPath(root.path(), "data"));
    std::string userSettings = JoinPath(root.path(), "config/corvane/配置项.ini");

    // No user copy yet: read the program's, write the user's.
    ResolvedFile before = files.Settings("配置项.ini");
    EXPECT_EQ(before.readPath, program + "/配置项.ini");
    EXPECT_EQ(before.writePath, userSettings);
    // Once the user copy exists, reads look there first.
    ASSERT_TRUE(MakeDirectories(ParentDirectory(userSettings)));
    ASSERT_TRUE(ReplaceFile(userSettings, "[Corvane]\r\n"));
    EXPECT_EQ(files.Settings("配置项.ini").readPath, userSettings);
    EXPECT_EQ(files.Data("MenuData.ini").writePath,
              JoinPath(root.path(), "data/corvane/MenuData.ini"));
}

TEST(Paths, AtomicWriteKeepsModeAndFollowsLinks) {
    ScopedTempDirectory root("corvane-paths");
    std::string target = JoinPath(root.path(), "target.ini");
    std::string link = JoinPath(root.path(), "link.ini");
    ASSERT_TRUE(ReplaceFile(target, "old"));
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    ASSERT_TRUE(ReplaceFile(link, "new"));
    EXPECT_EQ(ReadWholeFile(target, 100), "new");
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_FALSE(ReadWholeFile(target, 2).has_value());  // over the limit
    EXPECT_FALSE(ReplaceFile(JoinPath(root.path(), "no/such/dir/x"), "x"));
}

}  // namespace
}  // namespace corvane
