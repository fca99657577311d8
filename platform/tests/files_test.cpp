// The atomic file writer (links, modes, odd targets, temporaries a killed save
// left) and the non-blocking reader, on real files.
#include "platform/files.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/registry.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Names, not paths, of the writer's temporaries directly in dir. Subfolders are not searched, so a
// test that writes into two folders has to ask for both.
std::vector<std::string> Temporaries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (IsAtomicTemporaryName(e.path().filename().string()))
            names.push_back(e.path().filename().string());
    return names;
}

// Permission bits with setuid, setgid and sticky, taken from the file a link leads to. A failed
// stat gives 0, which matches none of the modes expected here.
unsigned ModeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Uses lstat, which looks at the link itself, so a dangling link counts as a link too.
bool IsLink(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Saving through a link must change the file at its end and leave the link in place. The cases
// share one folder and depend on their order: chain.vwd points to relative.vwd, which the case
// before it makes.
TEST(AtomicFileWriter, WritesThroughLinksAndKeepsTheTargetsMode) {
    ScopedTempDirectory root("corvane-files");
    const std::string dir = root.path();
    ASSERT_TRUE(MakeDirectories(dir + "/real"));
    const struct {
        const char* link;      // made in dir
        const char* pointsTo;  // as stored in the link
        const char* target;    // the file written, relative to dir
        bool targetExists;
    } cases[] = {
        {"relative.vwd", "real/a.vwd", "real/a.vwd", true},
        {"chain.vwd", "relative.vwd", "real/a.vwd", true},
        {"absolute.vwd", "", "real/b.vwd", true},  // the absolute path of the target
        {"dangling.vwd", "real/new.vwd", "real/new.vwd", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const std::string target = JoinPath(dir, c.target), link = JoinPath(dir, c.link);
        if (c.targetExists) {
            ASSERT_TRUE(ReplaceFile(target, "old").ok());
            // With the common umask 022 a newly created file would get 0644, so finding 0640 after
            // the save shows that the mode was carried over from the old file.
            ASSERT_EQ(chmod(target.c_str(), 0640), 0);
        }
        // The absolute target lies in the temporary folder, whose name is known only at run time,
        // so the table cannot hold it.
        const std::string stored = *c.pointsTo ? std::string(c.pointsTo) : target;
        if (!IsLink(link)) {
            ASSERT_EQ(symlink(stored.c_str(), link.c_str()), 0);
        }

        Result<void> r = ReplaceFile(link, "new content");
        ASSERT_TRUE(r.ok()) << r.error().detail;
        // A rename onto the link's own path would replace the link, not its target; the writer has
        // to follow the link first.
        EXPECT_TRUE(IsLink(link)) << "the link was replaced by a plain file";
        EXPECT_EQ(ReadWholeFile(target, 100), "new content");
        EXPECT_EQ(ReadWholeFile(link, 100), "new content");
        if (c.targetExists) {
            EXPECT_EQ(ModeOf(target), 0640u);
        }
        // A temporary could be left beside the link or beside the target, so both folders are
        // looked at.
        EXPECT_TRUE(Temporaries(dir).empty());
        EXPECT_TRUE(Temporaries(dir + "/real").empty());
    }
    // A plain file keeps unusual bits too; a new file gets 0666 less the umask.
    const std::string plain = dir + "/plain.ini", fresh = dir + "/fresh.ini";
    ASSERT_TRUE(ReplaceFile(plain, "a").ok());
    ASSERT_EQ(chmod(plain.c_str(), 0604), 0);
    ASSERT_TRUE(ReplaceFile(plain, "b").ok());
    EXPECT_EQ(ModeOf(plain), 0604u);
    // umask can only be read by setting it, so the second call puts the old value back. With 022
    // the new file is expected to have 0666 less 022, which is 0644.
    const mode_t mask = umask(022);
    umask(mask);
    ASSERT_TRUE(ReplaceFile(fresh, "c").ok());
    EXPECT_EQ(ModeOf(fresh), 0666u & ~static_cast<unsigned>(mask));
    // A loop of links is refused, and nothing is written.
    ASSERT_EQ(symlink("loop2", (dir + "/loop1").c_str()), 0);
    // symlink does not check its target, so loop1 could be made before loop2 existed; this line
    // closes the circle.
    ASSERT_EQ(symlink("loop1", (dir + "/loop2").c_str()), 0);
    Result<void> loop = ReplaceFile(dir + "/loop1", "x");
    ASSERT_FALSE(loop.ok());
    EXPECT_EQ(loop.error().sysError, ELOOP);
}

// Checks that the two settings writers, the INI file and the registry store, save through links as
// ReplaceFile does, keeping both the link and the target's mode.
TEST(AtomicFileWriter, SettingsFilesAreWrittenThroughTheirLinks) {
    ScopedTempDirectory root("corvane-files");
    const std::string dir = root.path();
    // The INI writer: a settings file kept in another folder behind a link.
    const std::string realIni = dir + "/dotfiles/配置项.ini", linkIni = dir + "/配置项.ini";
    ASSERT_TRUE(MakeDirectories(dir + "/dotfiles"));
    ASSERT_TRUE(ReplaceFile(realIni, "[Corvane]\r\nA=1\r\n").ok());
    ASSERT_EQ(chmod(realIni.c_str(), 0600), 0);
    ASSERT_EQ(symlink(realIni.c_str(), linkIni.c_str()), 0);
    IniFile ini;
    ASSERT_EQ(ini.Load(linkIni), IniFile::LoadResult::Loaded);
    ASSERT_TRUE(ini.WriteString(Gbk("Corvane"), Gbk("B"), Gbk("2")));
    // Save takes no path, so it writes to the one given to Load, which is the link.
    ASSERT_TRUE(ini.Save());
    EXPECT_TRUE(IsLink(linkIni));
    // The new key goes to the end of its section and takes the CRLF line ending of the lines
    // already there.
    EXPECT_EQ(ReadWholeFile(realIni, 100), "[Corvane]\r\nA=1\r\nB=2\r\n");
    EXPECT_EQ(ModeOf(realIni), 0600u);

    // The registry store: its user hive behind a link.
    ASSERT_TRUE(MakeDirectories(dir + "/user/registry"));
    const std::string realHive = dir + "/dotfiles/hkcu.ini";
    ASSERT_TRUE(ReplaceFile(realHive, "").ok());
    ASSERT_EQ(chmod(realHive.c_str(), 0640), 0);
    ASSERT_EQ(symlink(realHive.c_str(), (dir + "/user/registry/hkcu.ini").c_str()), 0);
    RegistryStore store(dir + "/user/registry", dir + "/machine");
    ASSERT_TRUE(store.SetValue(RegistryHive::CurrentUser, Gbk("Software\\Corvane\\Settings"),
                               Gbk("Owner"), Gbk("张三")));
    EXPECT_TRUE(IsLink(store.HivePath(RegistryHive::CurrentUser)));
    // value_or turns an unreadable hive into an empty text, so the search fails as a normal
    // expectation instead of reading an empty optional.
    EXPECT_NE(ReadWholeFile(realHive, 1000).value_or("").find("Owner"), std::string::npos);
    EXPECT_EQ(ModeOf(realHive), 0640u);
}

TEST(AtomicFileWriter, RefusesTargetsThatAreNotRegularFiles) {
    ScopedTempDirectory root("corvane-files");
    const std::string dir = root.path();
    ASSERT_TRUE(MakeDirectories(dir + "/folder.vwd"));
    // No process reads this FIFO, so an ordinary blocking open for writing would hang the test.
    // The refusal has to come without such an open.
    ASSERT_EQ(mkfifo((dir + "/fifo.vwd").c_str(), 0600), 0);
    // The link itself is harmless; what counts is the type of the file it leads to.
    ASSERT_EQ(symlink("fifo.vwd", (dir + "/to-fifo.vwd").c_str()), 0);
    for (const char* name : {"folder.vwd", "fifo.vwd", "to-fifo.vwd"}) {
        SCOPED_TRACE(name);
        Result<void> r = ReplaceFile(JoinPath(dir, name), "x");
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, ErrorCode::kNotRegularFile);
    }
    EXPECT_TRUE(IsDirectory(dir + "/folder.vwd"));
    EXPECT_TRUE(Temporaries(dir).empty());
    // A missing folder: the errno of the failed create.
    Result<void> missing = ReplaceFile(dir + "/no/such/x.vwd", "x");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, ErrorCode::kSystem);
    EXPECT_EQ(missing.error().sysError, ENOENT);
}

// A child process starts a large save and is killed in the middle of it; the
// next save into that folder removes what it left, and only that.
TEST(AtomicFileWriter, TheNextSaveRemovesWhatAKilledSaveLeft) {
    ScopedTempDirectory root("corvane-files");
    const std::string dir = root.path();
    const std::string doc = dir + "/report.vwd";
    ASSERT_TRUE(ReplaceFile(doc, "old content").ok());

    // The pipe tells the parent when the child has written its data, so the kill comes at a known
    // point and not after a guessed delay.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        Result<AtomicFileWriter> w = AtomicFileWriter::Begin(doc);
        const std::string block(1 << 20, 'x');
        // 64 blocks of 1 MiB. The exit codes tell the failures apart: 2 for a failed write, 3 for
        // a save that did not begin or a pipe that failed. _exit runs no destructors, so the child
        // does not remove the folder it shares with the parent.
        for (int i = 0; w && i < 64; ++i)
            if (!w->Write(block)) _exit(2);
        char one = 1;
        if (!w || write(ready[1], &one, 1) != 1) _exit(3);
        pause();  // killed here, 64 MiB into the save
        _exit(4);
    }
    // The parent must drop its own write end. Otherwise the read below would wait forever if the
    // child died without sending its byte; now it returns 0 and the assertion fails.
    close(ready[1]);
    char got = 0;
    ASSERT_EQ(read(ready[0], &got, 1), 1) << "the child's save did not start";
    close(ready[0]);
    // SIGKILL cannot be caught, so no code of the child runs to remove its temporary.
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    // Until it is collected, the dead child stays a zombie whose pid still exists. After this call
    // the pid no longer stands for a running writer.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::vector<std::string> left = Temporaries(dir);
    ASSERT_EQ(left.size(), 1u) << "the killed save left no temporary file to clean up";
    long pid = 0;
    ASSERT_TRUE(IsAtomicTemporaryName(left[0], &pid));
    EXPECT_EQ(pid, child);
    EXPECT_EQ(left[0].front(), '.') << "temporaries are hidden";
    // 64 MiB is 67108864 bytes: the data had reached the temporary, while the document below still
    // has its old content.
    EXPECT_EQ(fs::file_size(JoinPath(dir, left[0])), 64u << 20);
    EXPECT_EQ(ReadWholeFile(doc, 100), "old content");

    // What the cleaning must leave: a save in progress in this process, a
    // temporary whose writer still runs (this process), and other files.
    Result<AtomicFileWriter> inProgress = AtomicFileWriter::Begin(dir + "/other.vwd");
    ASSERT_TRUE(inProgress.ok());
    const std::string running = inProgress->temporaryPath();
    // The same pid and host as the save in progress, not locked by anyone.
    const std::string runningName = fs::path(running).filename().string();
    // The ending ".corvane~" has 9 characters, so a search back from size - 10 finds the dot
    // before it. From ".other.vwd.123-zz-1.corvane~" the tail is ".123-zz-1.corvane~"; cut at its
    // last dash and given a new number, it makes ".unlocked.vwd.123-zz-999.corvane~".
    const std::string tail = runningName.substr(runningName.rfind('.', runningName.size() - 10));
    const std::string liveName =
        ".unlocked.vwd" + tail.substr(0, tail.rfind('-')) + "-999.corvane~";
    ASSERT_TRUE(IsAtomicTemporaryName(liveName));
    const std::vector<std::string> others = {liveName, ".report.vwd.swp", "notes.corvane~",
                                             ".x.123-zz-1.corvane~"};
    // These are saves into the same folder too, so the killed child's file may already disappear
    // here. The checks below hold either way.
    for (const std::string& name : others) ASSERT_TRUE(ReplaceFile(JoinPath(dir, name), "k").ok());

    ASSERT_TRUE(ReplaceFile(doc, "saved again").ok());
    EXPECT_EQ(ReadWholeFile(doc, 100), "saved again");
    EXPECT_FALSE(FileExists(JoinPath(dir, left[0])));
    EXPECT_TRUE(FileExists(running));
    for (const std::string& name : others) EXPECT_TRUE(FileExists(JoinPath(dir, name))) << name;
    // The open save must still work after the cleaning, not merely keep its file: it takes data
    // and commits under its final name.
    ASSERT_TRUE(inProgress->Write("other").ok());
    ASSERT_TRUE(inProgress->Commit().ok());
    EXPECT_EQ(ReadWholeFile(dir + "/other.vwd", 100), "other");
}

// A blocking open of a FIFO without a writer would hang, and /dev/zero would never reach an end,
// so both must be refused by type. Only the missing file carries an errno.
TEST(ReadOnlyFile, RefusesWhatIsNotARegularFileWithoutBlocking) {
    ScopedTempDirectory root("corvane-files");
    const std::string dir = root.path();
    ASSERT_EQ(mkfifo((dir + "/fifo.vwd").c_str(), 0600), 0);
    ASSERT_TRUE(MakeDirectories(dir + "/folder.vwd"));
    const struct {
        std::string path;
        ErrorCode code;
        int sysError;
    } cases[] = {
        {dir + "/fifo.vwd", ErrorCode::kNotRegularFile, 0},
        {dir + "/folder.vwd", ErrorCode::kNotRegularFile, 0},
        {"/dev/zero", ErrorCode::kNotRegularFile, 0},
        {dir + "/missing.vwd", ErrorCode::kSystem, ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Result<ReadOnlyFile> f = ReadOnlyFile::Open(c.path);
        ASSERT_FALSE(f.ok());
        EXPECT_EQ(f.error().code, c.code);
        EXPECT_EQ(f.error().sysError, c.sysError);
        EXPECT_FALSE(ReadWholeFile(c.path, 100).has_value());
    }
}

TEST(ReadOnlyFile, KnowsTheSizeBeforeReadingAndStopsAtTheLimit) {
    ScopedTempDirectory root("corvane-files");
    const std::string path = root.path() + "/big.vwd";
    ASSERT_TRUE(ReplaceFile(path, "header").ok());
    // 3 GiB that take no room: only the size is looked at.
    ASSERT_EQ(truncate(path.c_str(), 3ll << 30), 0);
    Result<ReadOnlyFile> f = ReadOnlyFile::Open(path);
    ASSERT_TRUE(f.ok());
    // 3 GiB is 3221225472, more than a signed 32-bit number holds, so a size or offset cut to int
    // would show here.
    EXPECT_EQ(f->size(), 3ull << 30);
    EXPECT_EQ(f->ReadAt(0, 6).value(), "header");
    // Starts 2 bytes before the end and asks for 100: a read that meets the end returns what is
    // there and is no error. The bytes are zero because truncate extended the file.
    EXPECT_EQ(f->ReadAt((3ull << 30) - 2, 100).value(), std::string(2, '\0'));
    // The limit is 1 MiB against a size of 3 GiB, and going over it is an error, not a shortened
    // result.
    Result<std::string> all = f->ReadAll(1 << 20);
    ASSERT_FALSE(all.ok());
    EXPECT_EQ(all.error().code, ErrorCode::kTooLarge);
    EXPECT_EQ(ReadRegularFile(path, 1 << 20).error().code, ErrorCode::kTooLarge);
}

}  // namespace
}  // namespace corvane
