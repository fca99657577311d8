// The component's character sizes at its boundary with the shell: the named
// sizes 0 .. -14 and the range SetTextFont accepts; and the font substitution
// that is set up once before the first font is used.
#pragma once

namespace corvane {

// Points of a component size: the named sizes 0, -1 .. -14 read as
// 42, 36, 26, 24, 22, 18, 16, 14, 12, 11, 9, 8, 7, 6, 5; other sizes are points.
int PointsFromComponentSize(int size);
// SetTextFont accepts 0, 5 .. 747 and -14 .. -1.
bool IsValidComponentFontSize(int size);

// Loads the font aliases (宋体 -> a Song face, 黑体 -> a Hei face, ...) once per
// process, so that drawing and measuring substitute the same faces every run.
void EnsureFontAliasesLoaded();

}  // namespace corvane
