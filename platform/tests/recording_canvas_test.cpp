// The recording canvas: one readable line per call, deterministic measuring.
#include "platform/recording_canvas.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(RecordingCanvas, WritesOneLinePerCall) {
    RecordingCanvas canvas;
    // The calls go through the Canvas interface, as drawing code would make them, while the log is
    // read from the RecordingCanvas itself.
    Canvas& c = canvas;
    c.FillRect({0, 0, 10, 10}, Rgb(0xC0, 0xC0, 0xC0));
    c.SetPen({Rgb(255, 0, 0), 2, PenStyle::Dash});
    c.SetBrush({true});
    c.SetBrush({false, Rgb(0, 0, 255), 3});
    // The log names only part of the font: italic appears because it is set, but the two false
    // flags and the final 134 leave no text.
    c.SetFont({Gbk("宋体"), 12, 700, true, false, false, 900, 134});
    c.SetTextColour(kAutoColour);
    c.DrawText(5, 6, Gbk("工作表"));
    // Quotes and backslashes are escaped and the tab becomes \x09, so the drawn text cannot be
    // confused with the quotes that enclose it.
    c.DrawText(0, 0, Gbk("say \"hi\"\t\\"));
    c.DrawLine({1, 2}, {3, 4});
    c.DrawPolygon({{0, 0}, {5, 0}, {5, 5}});
    c.Save();
    c.Translate(-3, 4);
    c.SetRasterOp(RasterOp::XorPen);
    c.InvertRect({1, 1, 2, 2});
    c.Restore();
    EXPECT_EQ(canvas.Text(),
              "FillRect 0,0,10,10 #C0C0C0\n"
              "SetPen #FF0000 2 Dash\n"
              "SetBrush none\n"
              "SetBrush #0000FF hatch=3\n"
              "SetFont \"宋体\" 12 w=700 italic esc=900\n"
              "SetTextColour auto\n"
              "DrawText 5,6 \"工作表\"\n"
              "DrawText 0,0 \"say \\\"hi\\\"\\x09\\\\\"\n"
              "DrawLine 1,2 3,4\n"
              "DrawPolygon 0,0 5,0 5,5\n"
              "Save\n"
              "Translate -3,4\n"
              "SetRasterOp XorPen\n"
              "InvertRect 1,1,2,2\n"
              "Restore\n");
}

TEST(RecordingCanvas, MeasuresHalfTheHeightPerByte) {
    RecordingCanvas canvas;
    canvas.SetFont({Gbk("宋体"), 12});
    // Width is bytes times half the height: 6 bytes at 12 / 2 = 6 pixels give 36.
    EXPECT_EQ(canvas.TextExtent(Gbk("工作表")), (Size{36, 12}));  // three double-byte characters
    EXPECT_EQ(canvas.TextExtent(Gbk("ab")), (Size{12, 12}));
    canvas.Save();
    canvas.SetFont({Gbk("宋体"), 1});
    // Half of height 1 is 0 in whole numbers, so the width per byte is raised to 1.
    EXPECT_EQ(canvas.TextExtent(Gbk("ab")), (Size{2, 1}));  // at least one pixel per byte
    canvas.Restore();
    EXPECT_EQ(canvas.TextExtent(Gbk("a")), (Size{6, 12}));  // Restore brings the font back
    // The four lines are SetFont, Save, SetFont and Restore.
    EXPECT_EQ(canvas.lines().size(), 4u);                   // measuring is not logged
}

}  // namespace
}  // namespace corvane
