// Opening and saving native files on real files: what is refused before the
// file is read (not a regular file, past the size limit, not a document
// record), and saves through symbolic links.
#include "document/native_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "document/tests/test_support.h"
#include "document/vorel_data.h"
#include "platform/app_profile.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/scripted_dialog_host.h"
#include "platform/scripted_prompter.h"

namespace corvane {
namespace {

// Runs native open and save against real files in a temporary directory. The helpers build the
// start of a document record byte by byte, with words stored low byte first, so that headers can
// be made valid or wrong on purpose. The header check is tested on such bytes alone; the other
// tests go through OpenNative and WriteNative. After a refused open, the document handed in must
// still be what it was, which the fixture makes visible with a renamed worksheet.
std::string Le16(unsigned v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

// DocKind 1, a banner of `banner` bytes, the Version word.
std::string Head(std::size_t banner, unsigned version) {
    std::string h = Le16(1);
    // The length prefix is one byte below 255; from there on it is the byte FF followed by a
    // 16-bit length, so 300 is written as FF 2C 01.
    if (banner < 255)
        h += static_cast<char>(banner);
    else
        h += "\xFF" + Le16(static_cast<unsigned>(banner));
    return h + std::string(banner, 'b') + Le16(version);
}

// Linux reports ru_maxrss in KiB, hence the division. It is a high-water mark that does not fall
// when memory is released, so a difference of two readings shows growth of the peak, even from a
// buffer already freed.
long PeakMemoryMB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

class NativeFileTest : public ::testing::Test {
protected:
    // The classes are registered before the document is made, and the worksheet gets a name that
    // no test file contains, so a document replaced by a failed open would be noticed.
    void SetUp() override {
        test::RegisterTestClasses();
        services.profile = &profile;
        services.prompter = &prompter;
        services.dialogs = &dialogs;
        doc = std::make_unique<CVorelData>(services);
        doc->GetWorkForm(0)->WorkFormName = Gbk("打开前");
    }
    std::string Path(const char* name) const { return JoinPath(root.path(), name); }
    // The open left the document as it was.
    void ExpectUntouched() const {
        EXPECT_EQ(doc->GetWorkForm(0)->WorkFormName, Gbk("打开前"));
        EXPECT_EQ(doc->WorkFormCount(), 1);
    }

    ScopedTempDirectory root{"corvane-native"};
    MemoryProfile profile;
    ScriptedPrompter prompter;
    ScriptedDialogHost dialogs;
    EngineServices services;
    std::unique_ptr<CVorelData> doc;  // made in SetUp, after the classes
};

// Versions 2000 to 2005 are accepted. A newer one gets its own code and message, while everything
// else that does not fit counts as a bad format. The file size is passed separately, so a banner
// length of 0xFFF0 = 65520 can be judged against files of 1000 and 70000 bytes without creating
// them.
TEST_F(NativeFileTest, HeaderCheckTakesOnlyTheStartOfADocumentRecord) {
    const struct {
        const char* name;
        std::string head;
        std::uint64_t fileSize;  // 0: the head's size
        ErrorCode code;          // kFailed: accepted
        int messageId;
    } cases[] = {
        {"current", Head(6, 2005), 0, ErrorCode::kFailed, 0},
        {"oldest", Head(0, 2000), 0, ErrorCode::kFailed, 0},
        {"banner of 300 bytes", Head(300, 2005), 0, ErrorCode::kFailed, 0},
        {"too new", Head(6, 2006), 0, ErrorCode::kTooNew, 41654},
        {"before the first version", Head(6, 1999), 0, ErrorCode::kBadFormat, 61728},
        {"zeros", std::string(64, '\0'), 0, ErrorCode::kBadFormat, 61728},
        {"a zip file", "PK\x03\x04\x14\x00\x06\x00", 0, ErrorCode::kBadFormat, 61728},
        {"two bytes", "\x01\x00", 0, ErrorCode::kBadFormat, 61728},
        {"banner past the end", Le16(1) + "\xFF\xF0\xFF", 1000, ErrorCode::kBadFormat, 61728},
        // A version word beyond the head, and no file to read it from.
        {"banner past the head", Le16(1) + "\xFF\xF0\xFF", 70000, ErrorCode::kBadFormat, 61728},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Result<void> r = CheckNativeHeader(c.head, c.fileSize ? c.fileSize : c.head.size());
        EXPECT_EQ(r.ok(), c.code == ErrorCode::kFailed) << r.error().detail;
        // An accepted header carries no error to compare.
        if (r.ok()) continue;
        EXPECT_EQ(r.error().code, c.code);
        EXPECT_EQ(r.error().messageId, c.messageId);
    }
}

// Opening a FIFO for reading normally waits until a writer appears, so the file type has to be
// settled without such a wait.
TEST_F(NativeFileTest, AFifoIsRefusedAtOnceWithTheFileErrorMessage) {
    const std::string fifo = Path("pipe.vwd");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Run where a hang can be seen: before the fix the open never returned.
    auto opened = std::async(std::launch::async,
                             [&] { return OpenNative(*doc, fifo, GbkString(), false, services); });
    // Ten seconds separate a slow machine from a real hang. On a timeout the reader must be
    // released, because the future from std::async waits in its destructor for the task to end and
    // would hang the test too.
    if (opened.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Unblock the reader so the test can end.
        int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) close(fd);
        FAIL() << "opening a FIFO blocked";
    }
    Result<void> r = opened.get();
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, ErrorCode::kNotRegularFile);
    EXPECT_EQ(r.error().message, Gbk("打开文档失败。"));
    ExpectUntouched();
}

// Two separate checks are covered: the size against the limit, then the first bytes. The sparse
// file begins with a valid head, so only its size can refuse it; the junk file is under the raised
// limit of 4096 MB, so only its content can.
TEST_F(NativeFileTest, FilesPastTheSizeLimitOrNotDocumentsAreRefusedBeforeTheyAreRead) {
    // A sparse file: 3 GiB long, no room on disk, only zeros to read.
    const std::string sparse = Path("sparse.vwd");
    ASSERT_TRUE(ReplaceFile(sparse, Head(6, 2005)).ok());
    ASSERT_EQ(truncate(sparse.c_str(), 3ll << 30), 0);
    const std::string sparseJunk = Path("sparse-junk.vwd");
    ASSERT_TRUE(ReplaceFile(sparseJunk, "not a document").ok());
    ASSERT_EQ(truncate(sparseJunk.c_str(), 2ll << 30), 0);
    const std::string small = Path("small.vwd");
    // The head takes 2 + 1 + 6 + 2 = 11 bytes and the filling 1048567, which gives 1048578 in all,
    // just past 1 MiB.
    ASSERT_TRUE(ReplaceFile(small, Head(6, 2005) + std::string((1 << 20) - 9, 'x')).ok());

    const struct {
        const char* name;
        std::string path;
        std::optional<int> maxMB;  // nullopt: the setting is not there
        int messageId;
        ErrorCode code;
    } cases[] = {
        {"3 GiB, default limit", sparse, std::nullopt, 41724, ErrorCode::kTooLarge},
        {"1 MiB + 1, limit 1 MB", small, 1, 41724, ErrorCode::kTooLarge},
        {"a limit of 0 means the default", sparse, 0, 41724, ErrorCode::kTooLarge},
        // Within a raised limit: the first bytes alone refuse it.
        {"2 GiB that is no document", sparseJunk, 4096, 61728, ErrorCode::kBadFormat},
    };
    // Read before the first open, so that the later difference covers all the cases together.
    const long before = PeakMemoryMB();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A setting stays in the profile for the following cases, so the case that needs it absent
        // has to come first.
        if (c.maxMB) profile.SetInt("Settings", "MaxDocumentMB", *c.maxMB);
        Result<void> r = OpenNative(*doc, c.path, GbkString(), false, services);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, c.code) << r.error().detail;
        EXPECT_EQ(r.error().messageId, c.messageId);
        if (c.messageId == 41724) {
            EXPECT_EQ(r.error().message, Gbk("文件太大，超出了文档的容量限度，不能打开!"));
        }
        ExpectUntouched();
    }
    // Reading any of them whole would have taken gigabytes.
    EXPECT_LT(PeakMemoryMB() - before, 256);
    // Without a profile, or with a limit of 0, the default of 1024 MB applies.
    EXPECT_EQ(MaxDocumentBytes(nullptr), 1024ull << 20);
    profile.SetInt("Settings", "MaxDocumentMB", 0);
    EXPECT_EQ(MaxDocumentBytes(&profile), 1024ull << 20);
}

// The version word follows the banner, so a banner of this length pushes it more than
// kNativeHeaderBytes into the file. The open must still find it there and not refuse the document.
TEST_F(NativeFileTest, ALongBannerStillOpens) {
    CVorelData source(services);
    source.BannerText = GbkString::FromBytes(std::string(kNativeHeaderBytes + 100, 'c'));
    source.GetWorkForm(0)->WorkFormName = Gbk("长横幅");
    const std::string path = Path("banner.vwd");
    ASSERT_TRUE(WriteNative(source, path).ok());
    Result<void> r = OpenNative(*doc, path, GbkString(), false, services);
    ASSERT_TRUE(r.ok()) << r.error().detail;
    EXPECT_EQ(doc->GetWorkForm(0)->WorkFormName, Gbk("长横幅"));
}

// A save that replaced the path it was given would turn the link into a plain file and leave the
// real one with its old content. The mode of the target has to survive the save as well.
TEST_F(NativeFileTest, SavingThroughALinkWritesTheFileItNames) {
    ASSERT_TRUE(MakeDirectories(Path("store")));
    const std::string real = Path("store/report.vwd"), link = Path("report.vwd");
    ASSERT_TRUE(ReplaceFile(real, "old").ok());
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    // The target is relative, so it is resolved from the directory of the link and not from the
    // working directory.
    ASSERT_EQ(symlink("store/report.vwd", link.c_str()), 0);
    CVorelData source(services);
    source.GetWorkForm(0)->WorkFormName = Gbk("链接");
    ASSERT_TRUE(WriteNative(source, link).ok());
    struct stat st {};
    // lstat describes the link itself, while the stat further down follows it to the file.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link became a plain file";
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    // The mask removes the file type bits and leaves only the permissions to compare.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Opening the real path, not the link, proves that the new content arrived in the target.
    ASSERT_TRUE(OpenNative(*doc, real, GbkString(), false, services).ok());
    EXPECT_EQ(doc->GetWorkForm(0)->WorkFormName, Gbk("链接"));
}

}  // namespace
}  // namespace corvane
