// The registry store over INI files and the profile on top of it.
#include "platform/registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/paths.h"

namespace corvane {
namespace {

// Exercises the registry through real files in a throwaway folder. The test framework builds a new
// fixture for each test, so no keys or values carry over from one test to the next. Tests write
// through store_ and read the result back through the same store, or through a profile layered on
// it, which shows that both see the same data. Assertions that stop a test guard the setup steps,
// while the others check the outcome.
class RegistryTest : public ::testing::Test {
protected:
    // Declared before store_ because members are built in declaration order and store_ takes its
    // paths from root_. Destruction runs the other way, so the folder outlives the store.
    ScopedTempDirectory root_{"corvane-reg"};
    RegistryStore store_{JoinPath(root_.path(), "user/registry"),
                         JoinPath(root_.path(), "machine")};
};

TEST_F(RegistryTest, ValuesRoundTripThroughTheHiveFiles) {
    const auto hkcu = RegistryHive::CurrentUser;
    const GbkString key = Gbk("Software\\Corvane\\Settings");
    // Each case is a name or text that a simple INI writer would damage. The empty name is the
    // key's default value and must stay apart from a value really named "@". "%41" would come back
    // as "A" if escapes were decoded on reading but not protected on writing. The explicit length
    // 6 keeps the NUL and the "c" after it.
    struct Case {
        GbkString name;
        GbkString data;
    } cases[] = {
        {Gbk(""), Gbk("default value")},
        {Gbk("Owner"), Gbk("张三")},
        {Gbk("Quoted"), Gbk("\"/opt/corvane/corvane\"  \"%1\"")},  // quotes at both ends
        {Gbk("Blanks"), Gbk("  padded  ")},
        {Gbk("Lines"), GbkString::FromBytes(std::string("a\r\nb\0c", 6))},
        {Gbk("a=b;[c]"), Gbk("name with INI syntax")},
        {Gbk("@"), Gbk("not the default value")},
        {Gbk("%41"), Gbk("percent")},
    };
    // All values are written before the first is read, so an entry that damages an earlier one
    // shows up in the loop below.
    for (const Case& c : cases)
        ASSERT_TRUE(store_.SetValue(hkcu, key, c.name, c.data)) << c.name.ToUtf8();
    EXPECT_EQ(store_.HivePath(hkcu), JoinPath(root_.path(), "user/registry/hkcu.ini"));
    for (const Case& c : cases) {
        // Key paths match ignoring ASCII case and stray separators.
        auto got = store_.GetValue(hkcu, Gbk("\\software\\CORVANE\\\\settings\\"), c.name);
        ASSERT_TRUE(got.has_value()) << c.name.ToUtf8();
        EXPECT_EQ(*got, c.data) << c.name.ToUtf8();
    }
    // Eight cases must give eight names; fewer would mean that two of them, such as "" and "@",
    // were merged.
    EXPECT_EQ(store_.ValueNames(hkcu, key).size(), std::size(cases));
    // Other hives are separate files.
    EXPECT_FALSE(store_.GetValue(RegistryHive::ClassesRoot, key, Gbk("Owner")).has_value());
    EXPECT_FALSE(store_.GetValue(hkcu, key, Gbk("Missing")).has_value());

    // Writing an existing name replaces its value, and the lookup with "owner" shows that value
    // names ignore case too.
    EXPECT_TRUE(store_.SetValue(hkcu, key, Gbk("Owner"), Gbk("李四")));
    EXPECT_EQ(store_.GetValue(hkcu, key, Gbk("owner")), Gbk("李四"));
    EXPECT_TRUE(store_.DeleteValue(hkcu, key, Gbk("Owner")));
    EXPECT_FALSE(store_.GetValue(hkcu, key, Gbk("Owner")).has_value());
    // Deleting a value that is already gone reports false.
    EXPECT_FALSE(store_.DeleteValue(hkcu, key, Gbk("Owner")));
}

TEST_F(RegistryTest, DeleteKeyRemovesSubkeysOnly) {
    const auto hkcr = RegistryHive::ClassesRoot;
    ASSERT_TRUE(store_.SetValue(hkcr, Gbk("corvane"), {}, Gbk("a")));
    ASSERT_TRUE(store_.SetValue(hkcr, Gbk("corvane\\shell\\open\\command"), {}, Gbk("b")));
    ASSERT_TRUE(store_.SetValue(hkcr, Gbk("corvane\\DefaultIcon"), {}, Gbk("c")));
    // Shares the leading text "corvane" but is a sibling, not a subkey, so a delete that compared
    // plain prefixes would wrongly take it too.
    ASSERT_TRUE(store_.SetValue(hkcr, Gbk("corvane2"), {}, Gbk("keep")));
    ASSERT_TRUE(store_.CreateKey(hkcr, Gbk("empty\\key")));

    EXPECT_TRUE(store_.KeyExists(hkcr, Gbk("CORVANE\\shell")));  // exists through its subkey
    EXPECT_TRUE(store_.KeyExists(hkcr, Gbk("empty")));
    // Only direct children are listed, so corvane\shell\open\command contributes just "shell". The
    // order is that of the writes; sorting by name would put DefaultIcon first.
    std::vector<GbkString> subkeys = store_.SubKeys(hkcr, Gbk("corvane"));
    ASSERT_EQ(subkeys.size(), 2u);
    EXPECT_EQ(subkeys[0], Gbk("shell"));
    EXPECT_EQ(subkeys[1], Gbk("DefaultIcon"));

    EXPECT_TRUE(store_.DeleteKey(hkcr, Gbk("Corvane")));
    EXPECT_FALSE(store_.KeyExists(hkcr, Gbk("corvane")));
    EXPECT_FALSE(store_.GetValue(hkcr, Gbk("corvane\\shell\\open\\command"), {}).has_value());
    EXPECT_EQ(store_.GetValue(hkcr, Gbk("corvane2"), {}), Gbk("keep"));
    EXPECT_FALSE(store_.DeleteKey(hkcr, Gbk("corvane")));
}

TEST_F(RegistryTest, UnwritableMachineHiveRefusesAndKeepsItsContent) {
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root: root may write every folder, so the refusal of an "
                        "unwritable HKEY_LOCAL_MACHINE cannot be shown";
    const auto hklm = RegistryHive::LocalMachine;
    ASSERT_TRUE(store_.SetValue(hklm, Gbk("Software\\Corvane"), Gbk("v"), Gbk("1")));
    std::string dir = JoinPath(root_.path(), "machine");
    // Mode 0555 takes write permission from the folder but keeps read and search, so the hive can
    // still be read while no file can be created, renamed or removed there.
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
    EXPECT_FALSE(store_.SetValue(hklm, Gbk("Software\\Corvane"), Gbk("v"), Gbk("2")));
    EXPECT_FALSE(store_.DeleteKey(hklm, Gbk("Software\\Corvane")));
    EXPECT_EQ(store_.GetValue(hklm, Gbk("Software\\Corvane"), Gbk("v")), Gbk("1"));
    // A system folder that does not exist and cannot be created is refused too.
    RegistryStore system(JoinPath(root_.path(), "user"), JoinPath(dir, "sub/registry"));
    EXPECT_FALSE(system.SetValue(hklm, Gbk("Software"), Gbk("v"), Gbk("1")));
    // Write permission is needed again before the files inside this folder can be removed.
    chmod(dir.c_str(), 0755);
}

TEST_F(RegistryTest, ProfileLivesUnderSoftwareCorvane) {
    RegistryProfile profile(store_);
    EXPECT_EQ(profile.GetInt("Settings", "MaxUndoTimes", 30), 30);
    profile.SetInt("Settings", "MaxUndoTimes", -12);
    profile.SetString("Settings", "Owner", Gbk("王五"));
    EXPECT_EQ(profile.GetInt("Settings", "MaxUndoTimes", 30), -12);
    EXPECT_EQ(profile.GetString("Settings", "Owner", {}), Gbk("王五"));
    // Reading through the store shows the mapping: the section becomes a key below
    // Software\Corvane, and the number is kept as decimal text.
    EXPECT_EQ(store_.GetValue(RegistryHive::CurrentUser, Gbk("Software\\Corvane\\Settings"),
                              Gbk("MaxUndoTimes")),
              Gbk("-12"));
    // Text that is not a whole number reads as the fallback.
    for (const char* bad : {"12abc", "", "99999999999", "1.5"}) {
        // Written through the store because SetInt cannot produce such text. 99999999999 is all
        // digits but exceeds the largest 32-bit int, 2147483647, so it must give the fallback 2
        // and not a wrapped number.
        ASSERT_TRUE(store_.SetValue(RegistryHive::CurrentUser, Gbk("Software\\Corvane\\Settings"),
                                    Gbk("MoveStep"), Gbk(bad)));
        EXPECT_EQ(profile.GetInt("Settings", "MoveStep", 2), 2) << bad;
    }
}

}  // namespace
}  // namespace corvane
