// The size table, the lookup rule, the script toggles and the image strip:
// the pieces of the routing that need no window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>

#include "platform/gbk_string.h"
#include "shell/file_dialog.h"
#include "shell/image_strip.h"
#include "shell/lookup_index.h"
#include "shell/text_format_rules.h"

namespace corvane {
namespace {

// One application for every test of the executable.
class QtEnvironment : public ::testing::Environment {
public:
    // Runs once, before the first test of the executable.
    void SetUp() override {
        // QApplication keeps a reference to argc and uses argv for its whole life, so all three
        // are static rather than locals of SetUp.
        static int argc = 1;
        static char name[] = "shell_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override { delete app_; }

private:
    QApplication* app_ = nullptr;
};
// The call runs during static initialisation, ahead of RUN_ALL_TESTS; googletest then owns the
// environment and deletes it. The variable exists only to trigger the registration.
[[maybe_unused]] ::testing::Environment* const kQt =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

TEST(SizeTable, IsThe280ByteTextWith44Items) {
    // Size is counted in GBK bytes, not characters: 44 items need 43 two-byte separators, 86
    // bytes, leaving 194 for the items themselves.
    EXPECT_EQ(GbkString::FromUtf8(SizeTable().toStdString()).size(), 280u);
    EXPECT_EQ(SizeTable().split(QStringLiteral("；")).size(), 44);
}

TEST(LookupIndex, FindsTheFirstEntryAndReadsThreeCharacters) {
    // Order matters, because "12" is also a prefix of "128" and "7" of "72": the text holds "|129
    // " before "|12829 ", so the first match for "12" is followed by "9  ", giving 9.
    const QString sizes = IndexEntry("42", 0) + IndexEntry("12", 9) + IndexEntry("7", 13) +
                          IndexEntry("72", 27) + IndexEntry("128", 29);
    const QString faces =
        IndexEntry("宋体", 0) + IndexEntry("宋体-方正", 1) + IndexEntry("Arial", 112);
    const struct {
        const QString& text;
        const char* key;
        int index;
    } cases[] = {
        {sizes, "42", 0},      {sizes, "12", 9},    {sizes, "7", 13},   {sizes, "72", 27},
        {sizes, "128", 29},    {sizes, "5", -1},    {faces, "宋体", 0}, {faces, "宋体-方正", 1},
        {faces, "Arial", 112}, {faces, "黑体", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LookupIndex(c.text, QString::fromUtf8(c.key)), c.index) << c.key;
    // The index is padded with spaces to three characters, the width the lookup reads back.
    EXPECT_EQ(IndexEntry("75%", 4), QStringLiteral("|75%4  "));
}

TEST(ScriptToggles, SuperscriptAndSubscript) {
    const struct {
        int current, afterSuperscript, afterSubscript;
    } cases[] = {{0, 1, 2}, {1, 0, 2}, {2, 1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(SuperscriptToggle(c.current), c.afterSuperscript) << c.current;
        EXPECT_EQ(SubscriptToggle(c.current), c.afterSubscript) << c.current;
    }
    // Twice superscript is normal again; superscript on subscript text makes it superscript.
    EXPECT_EQ(SuperscriptToggle(SuperscriptToggle(0)), 0);
    EXPECT_EQ(SuperscriptToggle(2), 1);
}

TEST(ImageStrip, Has213ImagesOf16By15NoneBlank) {
    SharedImageStrip strip;
    ASSERT_EQ(strip.count(), 213);
    // A wrong size ends the test at once, while blank images are all reported by index.
    for (int i = 0; i < strip.count(); ++i) {
        const QImage image = strip.image(i).toImage();
        ASSERT_EQ(image.size(), QSize(16, 15)) << i;
        bool painted = false;
        // Both loops stop at the first pixel that isn't fully transparent.
        for (int y = 0; y < image.height() && !painted; ++y)
            for (int x = 0; x < image.width() && !painted; ++x)
                painted = qAlpha(image.pixel(x, y)) != 0;
        EXPECT_TRUE(painted) << i;
    }
    // Valid indexes run from 0 to 212, so 213 is the first one past the end.
    EXPECT_TRUE(strip.image(213).isNull());
    // The installed theme serves the common file and edit pictures.
    for (int i : {158, 159, 160, 112, 113, 114, 115, 116, 111, 110, 109, 177, 178, 179, 182})
        EXPECT_TRUE(strip.fromTheme(i)) << i;
}

TEST(FileDialog, FilterInQtForm) {
    // The description keeps its own full-width brackets; the patterns follow in ASCII ones,
    // separated by spaces instead of semicolons.
    EXPECT_EQ(FileDialog::QtFilter(FileDialog::DocumentFilter()),
              QStringLiteral("Corvane（*.vwd;*.rtf;*.txt） (*.vwd *.rtf *.txt)"));
}

}  // namespace
}  // namespace corvane
