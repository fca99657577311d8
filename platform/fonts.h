// Deterministic substitution for the face names documents store ("宋体",
// "黑体", "楷体", "仿宋", "隶书" and their Latin names): the program's fontconfig
// alias file maps them to installed Chinese faces. Load it before any font is
// used (before the first QFont or fontconfig match).
#pragma once

#include <string>

namespace corvane {

// The alias file: <program directory>/fonts/corvane-fonts.conf, then the
// installed copy <program directory>/../share/corvane/fonts/, then the source
// tree's resources/fonts/ (for tests run from the build tree); "" when none
// exists.
std::string FontAliasFilePath();

// Loads the alias file into fontconfig's current configuration, once per
// process; later calls return the first result. False when the file is
// missing or fontconfig rejects it.
bool LoadFontAliases();
// Loads a given alias file into the current configuration (no once-guard).
bool LoadFontAliasFile(const std::string& path);

}  // namespace corvane
