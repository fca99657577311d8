// The Qt measurer with real fonts: "宋体" resolves through the program's
// font aliases; its Latin table is proportional, narrower than the shared
// double-byte advance, and grows with the size.
#include <gtest/gtest.h>

#include "component/qt_font_measurer.h"
#include "component/tests/test_app.h"
#include "text/measuring.h"

namespace corvane {
namespace {

int Width(const char* cell, int fontNum) {
    CSentence run;
    run.Format.Edit().FontName = Gbk("宋体");
    run.Format.Edit().FontNum = fontNum;
    run.Text = cell[0] & 0x80 ? Gbk(cell) : GbkString(std::string{cell[0], '\0'});
    return CellWidth(MeasureRun(run), run, 0);
}

TEST(QtFontMeasurerTest, SongChineseIsWiderThanLatinAndScalesWithSize) {
    test::App();
    QtFontMeasurer& measurer = InstallQtFontMeasurer();
    ClearFontCache();

    const int a = Width("a", -9), w = Width("W", -9), i = Width("i", -9);
    const int chinese = Width("中", -9);
    EXPECT_GT(a, 0);
    EXPECT_GT(chinese, a);
    EXPECT_GT(w, i);  // measured, not a constant table
    // At 3.7 mm a Latin letter is between a quarter and the whole height.
    EXPECT_GT(a, 370 / 4);
    EXPECT_LT(a, 370);
    const int bigA = Width("a", -2);  // 9.66 mm
    EXPECT_NEAR(static_cast<double>(bigA) / a, 966.0 / 370.0, 0.35);
    EXPECT_GT(Width("中", -2), chinese);
    // The 0.01 mm result barely depends on the resolution measured at.
    QtFontMeasurer printer(600);
    SetFontMeasurer(&printer);
    EXPECT_NEAR(Width("a", -9), a, a / 10 + 2);
    SetFontMeasurer(&measurer);
    SetFontMeasurer(nullptr);
}

}  // namespace
}  // namespace corvane
