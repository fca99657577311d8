// The home trash: the file moves into Trash/files with a matching
// .trashinfo, names stay unique, and failures leave everything in place.
#include "platform/trash.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/paths.h"

namespace corvane {
namespace {

// Moves small files into a trash below a temporary folder and checks both halves of the result:
// the file under Trash/files and its record under Trash/info. The data folder is passed to
// MoveToTrash explicitly, which keeps the tests out of the user's own trash. Reading a record that
// does not exist gives an empty string, and the tests use that to show that a failed or skipped
// name left no record behind.
std::string Info(const std::string& dataHome, const std::string& name) {
    return ReadWholeFile(dataHome + "/Trash/info/" + name + ".trashinfo", 1 << 16).value_or("");
}

TEST(Trash, MovesTheFileAndDescribesWhereItCameFrom) {
    ScopedTempDirectory root("trash-test");
    const std::string data = root.path() + "/data";
    // The space and the non-ASCII characters force percent-encoding in the record, one %XX per
    // UTF-8 byte: 数 becomes %E6%95%B0 and the space %20.
    const std::string folder = root.path() + "/数据 库";
    ASSERT_TRUE(MakeDirectories(folder));
    const std::string file = folder + "/旧.vdb";
    ASSERT_TRUE(ReplaceFile(file, "old records"));

    Result<std::string> result = MoveToTrash(file, data);
    ASSERT_TRUE(result.ok()) << result.error().detail;
    EXPECT_FALSE(FileExists(file));
    EXPECT_EQ(*result, data + "/Trash/files/旧.vdb");
    EXPECT_EQ(ReadWholeFile(*result, 100).value_or(""), "old records");

    const std::string info = Info(data, "旧.vdb");
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // record begins with these lines.
    ASSERT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u) << info;
    // The path is absolute and percent-encoded; '/' stays.
    EXPECT_NE(info.find("Path=" + root.path() + "/%E6%95%B0%E6%8D%AE%20%E5%BA%93/%E6%97%A7.vdb\n"),
              std::string::npos)
        << info;
    // DeletionDate=YYYY-MM-DDThh:mm:ss
    const std::size_t date = info.find("\nDeletionDate=");
    ASSERT_NE(date, std::string::npos);
    // 14 is the length of the search text, including its leading line break, and 19 that of the
    // timestamp. Positions 4, 10 and 16 then hold the first dash, the T and the second colon.
    const std::string stamp = info.substr(date + 14, 19);
    EXPECT_EQ(stamp.size(), 19u);
    EXPECT_EQ(stamp[4], '-');
    EXPECT_EQ(stamp[10], 'T');
    EXPECT_EQ(stamp[16], ':');

    struct stat st;
    ASSERT_EQ(stat((data + "/Trash/files").c_str(), &st), 0);
    // The mask drops the file type bits; what remains must give access to the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Trash, SecondFileOfTheSameNameGetsItsOwnNameAndStrayFilesAreKept) {
    ScopedTempDirectory root("trash-test");
    const std::string data = root.path() + "/data";
    const std::string file = root.path() + "/a.vdb";
    ASSERT_TRUE(ReplaceFile(file, "first"));
    ASSERT_TRUE(MoveToTrash(file, data).ok());
    // A file in Trash/files without its .trashinfo must not be overwritten.
    ASSERT_TRUE(ReplaceFile(data + "/Trash/files/a.2.vdb", "stray"));

    ASSERT_TRUE(ReplaceFile(file, "second"));
    Result<std::string> second = MoveToTrash(file, data);
    ASSERT_TRUE(second.ok()) << second.error().detail;
    // The number goes before the extension and starts at 2. a.vdb is taken by the first move and
    // a.2.vdb by the stray file, so 3 is the first free one.
    EXPECT_EQ(*second, data + "/Trash/files/a.3.vdb");
    EXPECT_EQ(ReadWholeFile(data + "/Trash/files/a.vdb", 100).value_or(""), "first");
    EXPECT_EQ(ReadWholeFile(data + "/Trash/files/a.2.vdb", 100).value_or(""), "stray");
    EXPECT_EQ(ReadWholeFile(*second, 100).value_or(""), "second");
    // The name a.2.vdb was passed over, so no record may remain for it; one would wrongly describe
    // the stray file.
    EXPECT_TRUE(Info(data, "a.2.vdb").empty());
    EXPECT_FALSE(Info(data, "a.3.vdb").empty());
}

TEST(Trash, FailuresLeaveTheFileAndNoInfo) {
    ScopedTempDirectory root("trash-test");
    const std::string data = root.path() + "/data";
    // Missing file, and a directory.
    EXPECT_FALSE(MoveToTrash(root.path() + "/missing.vdb", data).ok());
    EXPECT_FALSE(MoveToTrash(root.path(), data).ok());
    EXPECT_FALSE(MoveToTrash("", data).ok());

    // A trash that cannot be made (something else stands at its place).
    const std::string file = root.path() + "/b.vdb";
    ASSERT_TRUE(ReplaceFile(file, "kept"));
    const std::string blocked = root.path() + "/blocked";
    ASSERT_TRUE(MakeDirectories(blocked));
    // A plain file named Trash makes it impossible to create the folders below it.
    ASSERT_TRUE(ReplaceFile(blocked + "/Trash", "not a folder"));
    EXPECT_FALSE(MoveToTrash(file, blocked).ok());
    EXPECT_EQ(ReadWholeFile(file, 100).value_or(""), "kept");
}

TEST(Trash, FileThatCannotBeMovedStaysWithoutInfo) {
    ScopedTempDirectory root("trash-test");
    const std::string data = root.path() + "/data";
    if (geteuid() == 0) GTEST_SKIP() << "root may move files out of a read-only folder";
    const std::string locked = root.path() + "/locked";
    ASSERT_TRUE(MakeDirectories(locked));
    const std::string lockedFile = locked + "/b.vdb";
    ASSERT_TRUE(ReplaceFile(lockedFile, "kept"));
    // Moving a file out needs write permission on the folder that holds it. The file stays
    // readable and the trash can still be created, so only the move itself can fail.
    chmod(locked.c_str(), 0555);
    Result<std::string> result = MoveToTrash(lockedFile, data);
    // Restored before the checks, so the folder can be cleaned up whatever they find.
    chmod(locked.c_str(), 0755);
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.error().detail.empty());
    EXPECT_EQ(ReadWholeFile(lockedFile, 100).value_or(""), "kept");
    // A record without its file would list something in the trash that never got there.
    EXPECT_TRUE(Info(data, "b.vdb").empty());
}

}  // namespace
}  // namespace corvane
