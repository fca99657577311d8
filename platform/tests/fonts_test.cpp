// The alias file maps the stored Chinese face names to installed CJK faces.
#include "platform/fonts.h"

#include <fontconfig/fontconfig.h>

#include <set>

#include <gtest/gtest.h>

#include "platform/paths.h"

// fontconfig 2.14 loses a few bytes while it parses the system configuration
// (inside FcInitLoadConfigAndFonts); the sanitizer build must not fail on it.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this function by its C name, hence the extern "C", and drops leaks with
    // a stack frame in a module matching the pattern. In a build without the sanitizer nothing
    // calls it.
    return "leak:libfontconfig.so\n";
}

namespace corvane {
namespace {

// Asks fontconfig for the family names of the installed fonts. A font can carry several, often in
// different languages, so the inner loop goes on until an index has no name; the set removes
// repeats.
std::set<std::string> InstalledFamilies() {
    std::set<std::string> out;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, os);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &family) == FcResultMatch;
             ++n)
            out.insert(reinterpret_cast<const char*>(family));
    }
    // The strings belong to the font set, so they had to be copied into the result before it is
    // destroyed.
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(os);
    FcPatternDestroy(pattern);
    return out;
}

// Resolves a face name as a fontconfig program does: build a pattern, apply the configuration's
// rules, fill in defaults, then match. The order matters, since the alias file takes effect in the
// substitution step.
std::string MatchedFamily(const std::string& face) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(""));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    // The match gives the nearest font even when the face is not installed, so callers must
    // compare the returned name and cannot take a result as proof.
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string family;
    FcChar8* value = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch)
        family = reinterpret_cast<const char*>(value);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return family;
}

TEST(FontAliases, ChineseFaceNamesResolveToTheFirstInstalledSubstitute) {
    std::string path = FontAliasFilePath();
    ASSERT_FALSE(path.empty())
        << "corvane-fonts.conf not found beside the program or in the sources";
    ASSERT_TRUE(LoadFontAliases());
    EXPECT_TRUE(LoadFontAliases());  // once per process, same answer

    const std::set<std::string> installed = InstalledFamilies();
    struct Case {
        const char* face;
        std::vector<std::string> substitutes;  // in order of preference
    } cases[] = {
        {"宋体", {"Noto Serif CJK SC", "AR PL UMing CN"}},
        {"SimSun", {"Noto Serif CJK SC", "AR PL UMing CN"}},
        {"新宋体", {"Noto Serif CJK SC", "AR PL UMing CN"}},
        {"黑体", {"Noto Sans CJK SC", "WenQuanYi Zen Hei"}},
        {"SimHei", {"Noto Sans CJK SC", "WenQuanYi Zen Hei"}},
        {"楷体", {"AR PL UKai CN", "AR PL UMing CN", "Noto Serif CJK SC"}},
        {"楷体_GB2312", {"AR PL UKai CN", "AR PL UMing CN", "Noto Serif CJK SC"}},
        {"仿宋", {"Noto Serif CJK SC", "AR PL UMing CN"}},
        {"FangSong", {"Noto Serif CJK SC", "AR PL UMing CN"}},
        {"隶书", {"Noto Serif CJK SC", "WenQuanYi Zen Hei"}},
        {"LiSu", {"Noto Serif CJK SC", "WenQuanYi Zen Hei"}},
    };
    for (const Case& c : cases) {
        std::string expected;
        // Takes the first installed name in order of preference. If AR PL UKai CN is missing but
        // the other two are there, 楷体 is expected to become AR PL UMing CN.
        for (const std::string& s : c.substitutes)
            if (expected.empty() && installed.count(s)) expected = s;
        if (expected.empty()) {
            ADD_FAILURE() << "none of the substitutes for " << c.face
                          << " is installed (fonts-noto-cjk, fonts-arphic-uming, fonts-wqy-zenhei)";
            // A machine without a suitable font fails this case, and the remaining faces are still
            // checked.
            continue;
        }
        EXPECT_EQ(MatchedFamily(c.face), expected) << c.face;
    }
}

}  // namespace
}  // namespace corvane
