// Drawing text runs on the recording canvas with the fixed-width measurer:
// advances that add up to the converted run width, background, revision
// colours and fonts, super- and subscript, width scale, the character
// effects, justified runs, row lines, inline objects and the text frames.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/doc_info.h"
#include "document/units.h"
#include "document/vorel_data.h"
#include "platform/recording_canvas.h"
#include "text/emend.h"
#include "text/fixed_width_measurer.h"
#include "text/line_layout.h"
#include "text/tests/layout_test_support.h"
#include "text/text_classes.h"
#include "text/text_draw.h"

namespace corvane {
namespace {

using testing_layout::Cell;
using testing_layout::SetPlainText;

// A view at a chosen zoom and resolution, optionally with a document.
struct DrawView : ObjectView {
    int zoom = 100;
    int dpi = 254;  // one pixel per document unit at 100 %
    CVorelData* document = nullptr;
    int Zoom() const override { return zoom; }
    int Dpi() const override { return dpi; }
    int ToDevice(int u) const override { return UnitsToPixels(u, zoom, dpi); }
    int ToUnits(int p) const override { return PixelsToUnits(p, zoom, dpi); }
    Point PageOrigin(int) const override { return {}; }
    int CurrentPageIndex() const override { return 0; }
    ViewHost* Host() const override { return nullptr; }
    CWorkForm* WorkForm() const override { return nullptr; }
    int ProtectType() const override { return 0; }
    AppProfile* Profile() const override { return nullptr; }
    bool IsAltDown() const override { return false; }
    bool IsSelected(const CBasicObj* o) const override { return o == selected; }
    void SetDocumentModified() override {}
    void ReflowBodyText(int) override {}
    CVorelData* Document() const override { return document; }
    const CBasicObj* selected = nullptr;
};

DrawView* g_view = nullptr;
CTableView* const kView = reinterpret_cast<CTableView*>(&g_view);

GbkString Cells(const std::string& utf8, bool mark = false) {
    GbkString out;
    if (mark) out += Cell(0x0D);
    const GbkString gbk = Gbk(utf8);
    for (std::size_t i = 0; i < gbk.size();) {
        const unsigned char b = static_cast<unsigned char>(gbk.data()[i]);
        if (b >= 0x80) {
            out += GbkString(gbk.bytes().substr(i, 2));
            i += 2;
        } else {
            out += Cell(b);
            i += 1;
        }
    }
    return out;
}

std::unique_ptr<CSentence> MakeRun(const std::string& utf8, bool mark = false) {
    auto run = std::make_unique<CSentence>();
    run->Text = Cells(utf8, mark);
    return run;
}

std::vector<std::string> Matching(const RecordingCanvas& c, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : c.lines())
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

// The advances of a "DrawTextAdvances x,y "text" a,b,c" line.
std::vector<int> Advances(const std::string& line) {
    std::vector<int> out;
    std::istringstream in(line.substr(line.rfind(' ') + 1));
    std::string part;
    while (std::getline(in, part, ',')) out.push_back(std::stoi(part));
    return out;
}

// "x,y" of a DrawTextAdvances line.
std::string Origin(const std::string& line) {
    std::istringstream in(line);
    std::string word, xy;
    in >> word >> xy;
    return xy;
}

class TextDraw : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTextClasses();
        SetFontMeasurer(&measurer_);
        g_view = &view_;
        SetObjectViewResolver([](CTableView* v) -> ObjectView* { return v ? g_view : nullptr; });
    }
    void TearDown() override {
        SetObjectViewResolver(nullptr);
        SetFontMeasurer(nullptr);
        g_view = nullptr;
    }
    // Draws a run at a rectangle in document units (page origin).
    void Draw(const CSentence& run, const Rect& units, bool justified = false) {
        RunPlacement place;
        place.device = Rect{view_.ToDevice(units.left), view_.ToDevice(units.top),
                            view_.ToDevice(units.right), view_.ToDevice(units.bottom)};
        place.justified = justified;
        DrawRun(kView, canvas_, run, place);
    }

    FixedWidthMeasurer measurer_;
    DrawView view_;
    RecordingCanvas canvas_;
};

TEST_F(TextDraw, LatinAdvancesAddUpToTheConvertedRunWidthAndStandUpByTheLeading) {
    // Ten Latin characters of 2.55 units (185 + CharMargin 7 x 10 = 255 in
    // 0.01 mm) at 96 dpi: the run is 255 units = 96 px, while ten rounded
    // single advances would make 100.
    view_.dpi = 96;
    auto run = MakeRun("abcdefghij", true);
    run->Format.Edit().CharMargin = 7;
    Draw(*run, Rect{0, 0, 255, 37});
    const auto text = Matching(canvas_, "DrawTextAdvances");
    ASSERT_EQ(text.size(), 1u);
    const std::vector<int> adv = Advances(text[0]);
    ASSERT_EQ(adv.size(), 10u);
    int sum = 0;
    for (int a : adv) sum += a;
    EXPECT_EQ(sum, UnitsToPixels(255, 100, 96));
    EXPECT_EQ(sum, 96);
    // The paragraph mark is not drawn; the cells lose their zero bytes.
    EXPECT_NE(text[0].find("\"abcdefghij\""), std::string::npos) << text[0];
    // The font is 37 units = 14 px; the recording canvas's leading is h / 10.
    EXPECT_EQ(Matching(canvas_, "SetFont")[0], "SetFont \"宋体\" 14 cs=1");
    EXPECT_EQ(Origin(text[0]), "0,-1");
}

TEST_F(TextDraw, WideRunsStandAtTheTopInGb2312WithHalvesOfTheWideAdvance) {
    // 五号 is 370 in 0.01 mm: three characters of 37 units at 96 dpi.
    view_.dpi = 96;
    auto run = MakeRun("中文字");
    Draw(*run, Rect{0, 0, 111, 37});
    const auto text = Matching(canvas_, "DrawTextAdvances");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(Origin(text[0]), "0,0");
    // Running sums 37, 74, 111 units -> 14, 28, 42 px.
    EXPECT_EQ(Advances(text[0]), (std::vector<int>{14, 14, 14}));
    EXPECT_EQ(Matching(canvas_, "SetFont")[0], "SetFont \"宋体\" 14");
    // Clipped to the run rectangle, origin moved to its corner and back.
    EXPECT_EQ(Matching(canvas_, "SetClipRect")[0], "SetClipRect 0,0,42,14");
    EXPECT_EQ(canvas_.lines().back(), "Restore");
}

TEST_F(TextDraw, BackgroundOnlyWhenNotWhiteAndNotJustAParagraphMark) {
    struct Case {
        Colour ground;
        bool markOnly;
        bool filled;
    } cases[] = {
        {0xFFFFFF, false, false},
        {0x00FFFF, true, false},
        {0x00FFFF, false, true},
    };
    for (const Case& c : cases) {
        canvas_.Clear();
        auto run = c.markOnly ? MakeRun("", true) : MakeRun("ab", true);
        run->Format.Edit().SenGroundColor = c.ground;
        Draw(*run, Rect{10, 20, 47, 57});
        const auto fills = Matching(canvas_, "FillRect");
        if (c.filled) {
            ASSERT_EQ(fills.size(), 1u);
            EXPECT_EQ(fills[0], "FillRect 10,20,47,57 #FFFF00");
        } else {
            EXPECT_TRUE(fills.empty()) << c.ground << " " << c.markOnly;
        }
    }
}

TEST_F(TextDraw, RevisionsTakeTheAuthorsColourAlsoInMonochromePrint) {
    CVorelData doc;
    doc.GetDocInfo()->EmendSettings =
        Gbk("<EmendStyle Emender=\"AB\" InsertColor=\"65280\" DeleteColor=\"16711680\"/>");
    view_.document = &doc;
    struct Case {
        int kind;  // 0 none
        const char* author;
        bool printing;
        const char* colour;
        const char* font;
    } cases[] = {
        // A deletion: struck through (the run's own italic not applied), blue.
        {kEmendDeletion, "AB", false, "#0000FF", "SetFont \"宋体\" 37 strikeout cs=1"},
        {kEmendDeletion, "AB", true, "#0000FF", "SetFont \"宋体\" 37 strikeout cs=1"},
        // An insertion: bold, italic while printing, green.
        {kEmendInsertion, "AB", false, "#00FF00", "SetFont \"宋体\" 37 w=700 cs=1"},
        {kEmendInsertion, "AB", true, "#00FF00", "SetFont \"宋体\" 37 w=700 italic cs=1"},
        // An author without a style: red.
        {kEmendDeletion, "CD", true, "#FF0000", "SetFont \"宋体\" 37 strikeout cs=1"},
        // No history: the own colour and flags, black in monochrome print.
        {0, "", false, "#804020", "SetFont \"宋体\" 37 italic cs=1"},
        {0, "", true, "#000000", "SetFont \"宋体\" 37 italic cs=1"},
    };
    canvas_.SetMonochromePrint(true);
    for (const Case& c : cases) {
        canvas_.Clear();
        canvas_.SetPrinting(c.printing);
        auto run = MakeRun("text");
        run->Format.Edit().Italic = 1;
        run->Format.Edit().FontColor = Rgb(0x80, 0x40, 0x20);
        if (c.kind) {
            run->Format.Edit().Emend = std::make_unique<CEmendInfo>();
            AddRevision(*run->Format->Emend, Gbk(c.author), c.kind, 0.0);
        }
        Draw(*run, Rect{0, 0, 74, 37});
        EXPECT_EQ(Matching(canvas_, "SetFont")[0], c.font) << c.kind << c.printing;
        EXPECT_EQ(Matching(canvas_, "SetTextColour")[0], std::string("SetTextColour ") + c.colour)
            << c.kind << " " << c.author << " " << c.printing;
    }
    // Without a document the revision colour falls back to red.
    view_.document = nullptr;
    canvas_.Clear();
    auto run = MakeRun("x");
    run->Format.Edit().Emend = std::make_unique<CEmendInfo>();
    AddRevision(*run->Format->Emend, Gbk("AB"), kEmendInsertion, 0.0);
    Draw(*run, Rect{0, 0, 20, 37});
    EXPECT_EQ(Matching(canvas_, "SetTextColour")[0], "SetTextColour #FF0000");
}

TEST_F(TextDraw, FontHeightOfSuperscriptSubscriptAndTheThreePixelFloor) {
    struct Case {
        int senType, zoom, dpi, pixels;
    } cases[] = {
        {0, 100, 254, 37},  // 五号 (10.5 points): (370 + 5) / 10 = 37 units
        {1, 100, 254, 27},  // superscript: 37 x 75 / 100 = 27 units
        {2, 100, 254, 27},  // subscript likewise
        {1, 200, 254, 54},  // the reduced units converted at the zoom
        {0, 10, 96, 3},     // 37 units at 10 % and 96 dpi is 1 px: at least 3
    };
    for (const Case& c : cases) {
        view_.zoom = c.zoom;
        view_.dpi = c.dpi;
        auto run = MakeRun("中");
        run->Format.Edit().SenType = c.senType;
        EXPECT_EQ(RunFontSpec(view_, *run, false).height, c.pixels)
            << c.senType << " " << c.zoom << " " << c.dpi;
    }
}

TEST_F(TextDraw, WidthScaleRecreatesTheFontWithAScaledCharacterWidth) {
    // A wide run at 37 px and 133 %: 37 x 133 / 200 = 24 px wide characters.
    auto wide = MakeRun("中文");
    wide->Format.Edit().WidthScale = 133;
    Draw(*wide, Rect{0, 0, 98, 37});
    auto fonts = Matching(canvas_, "SetFont");
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[0], "SetFont \"宋体\" 37");
    EXPECT_EQ(fonts[1], "SetFont \"宋体\" 37 cw=24");
    // A Latin run: the average width (the recording canvas's 37 / 2 = 18)
    // times 133 / 100.
    canvas_.Clear();
    auto latin = MakeRun("ab");
    latin->Format.Edit().WidthScale = 133;
    Draw(*latin, Rect{0, 0, 50, 37});
    fonts = Matching(canvas_, "SetFont");
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[1], "SetFont \"宋体\" 37 cs=1 cw=23");
}

TEST_F(TextDraw, ShadowOffsetGrowsWithTheTextHeight) {
    for (auto [height, offset] : {std::pair{36, 2}, std::pair{90, 5}}) {
        canvas_.Clear();
        auto run = MakeRun("阴影");
        run->Format.Edit().CharEffect = 1;
        Draw(*run, Rect{0, 0, 200, height});
        const auto colours = Matching(canvas_, "SetTextColour");
        const auto text = Matching(canvas_, "DrawTextAdvances");
        ASSERT_EQ(text.size(), 2u);
        EXPECT_EQ(colours[0], "SetTextColour #C0C0C0");
        EXPECT_EQ(Origin(text[0]), std::to_string(offset) + "," + std::to_string(offset));
        EXPECT_EQ(colours[1], "SetTextColour #000000");
        EXPECT_EQ(Origin(text[1]), "0,0");
    }
}

TEST_F(TextDraw, RaisedSunkenReliefAndHollowCopies) {
    // Text 100 px high: raised and sunken draw 100 / 50 = 2 shade copies.
    struct Case {
        int effect;
        const char* shade;
        std::vector<std::string> origins;
    } cases[] = {
        {4, "#AAAAAA", {"2,2", "1,1", "0,0"}},
        {5, "#000000", {"2,2", "1,1", "0,0"}},
        {6, "#AAAAAA", {"-2,-2", "-1,-1", "0,0"}},
        {7, "#000000", {"-2,-2", "-1,-1", "0,0"}},
    };
    for (const Case& c : cases) {
        canvas_.Clear();
        auto run = MakeRun("字");
        run->Format.Edit().CharEffect = c.effect;
        run->Format.Edit().FontColor = 0x0000FF;
        Draw(*run, Rect{0, 0, 100, 100});
        const auto text = Matching(canvas_, "DrawTextAdvances");
        ASSERT_EQ(text.size(), c.origins.size()) << c.effect;
        for (std::size_t i = 0; i < text.size(); ++i)
            EXPECT_EQ(Origin(text[i]), c.origins[i]) << c.effect << " " << i;
        EXPECT_EQ(Matching(canvas_, "SetTextColour")[0], std::string("SetTextColour ") + c.shade);
        EXPECT_EQ(Matching(canvas_, "SetTextColour").back(), "SetTextColour #FF0000");
    }
    // Relief at 100 px: 3 x (100 / 20) = 15 copies per character, fitted to
    // its cell (its advance of 37 px by the text's 100 px), from 14 px right
    // and down to its place; only the last filled white.
    canvas_.Clear();
    auto relief = MakeRun("立体");
    relief->Format.Edit().CharEffect = 2;
    Draw(*relief, Rect{0, 0, 200, 100});
    const auto outlines = Matching(canvas_, "DrawTextOutline");
    ASSERT_EQ(outlines.size(), 30u);
    EXPECT_EQ(outlines[0], "DrawTextOutline 14,14,51,114 \"立\" fit");
    EXPECT_EQ(outlines[14], "DrawTextOutline 0,0,37,100 \"立\" fit");
    EXPECT_EQ(outlines[15], "DrawTextOutline 51,14,88,114 \"体\" fit");
    const auto brushes = Matching(canvas_, "SetBrush");
    EXPECT_EQ(brushes[13], "SetBrush #000000");
    EXPECT_EQ(brushes[14], "SetBrush #FFFFFF");
    // Hollow: each character's outline once, one-pixel pen, hollow brush.
    canvas_.Clear();
    auto hollow = MakeRun("空心");
    hollow->Format.Edit().CharEffect = 3;
    Draw(*hollow, Rect{0, 0, 200, 100});
    EXPECT_EQ(Matching(canvas_, "DrawTextOutline"),
              (std::vector<std::string>{"DrawTextOutline 0,0,37,100 \"空\"",
                                        "DrawTextOutline 37,0,74,100 \"心\""}));
    EXPECT_EQ(Matching(canvas_, "SetPen")[0], "SetPen #000000 1 Solid");
    EXPECT_EQ(Matching(canvas_, "SetBrush")[0], "SetBrush none");
}

TEST_F(TextDraw, NothingForAnEmptyRunOrAFontThatCannotBeMade) {
    CSentence empty;
    Draw(empty, Rect{0, 0, 10, 10});
    EXPECT_TRUE(canvas_.lines().empty());
    canvas_.SetMissingFace(Gbk("NoSuchFace"));
    auto run = MakeRun("abc");
    run->Format.Edit().FontName = Gbk("NoSuchFace");
    run->Format.Edit().SenGroundColor = 0x00FF00;
    Draw(*run, Rect{0, 0, 60, 37});
    EXPECT_EQ(Matching(canvas_, "FillRect").size(), 1u);  // the background still shows
    EXPECT_TRUE(Matching(canvas_, "DrawTextAdvances").empty());
    EXPECT_EQ(canvas_.lines().back(), "Restore");
}

// An inline object that notes where it was drawn.
class Marker : public CBasicObj {
public:
    using CBasicObj::CBasicObj;
    void Draw(CTableView*, Canvas& canvas) override { canvas.DrawText(0, 0, Gbk("marker")); }
};

TEST_F(TextDraw, AnInlineObjectDrawsItselfAtTheRunsCorner) {
    auto run = std::make_unique<CSentence>();
    run->Text = Cell(0x16);
    run->Format.Edit().FollowObj = std::make_unique<Marker>(Rect{5, 7, 45, 47});
    run->Format.Edit().SenGroundColor = 0x0000FF;
    Draw(*run, Rect{100, 200, 140, 240});
    EXPECT_EQ(canvas_.Text(),
              "FillRect 100,200,140,240 #FF0000\n"
              "Save\n"
              "Translate 95,193\n"
              "DrawText 0,0 \"marker\"\n"
              "Restore\n");
}

TEST_F(TextDraw, JustifiedRunsSpreadOverTheirWidenedRectangles) {
    // Fully justified: the row's runs widen to the text width of 270, and
    // each drawn run's advances fill its rectangle exactly (254 dpi).
    CTextObj obj(Rect{0, 0, 300, 500});
    ParaFormat para;
    para.Alignment = 4;
    SetPlainText(obj, "ab cd中文", {}, para);
    obj.Reflow(nullptr, 0);
    ASSERT_EQ(obj.RowCount(), 1);
    obj.Draw(kView, canvas_);
    const auto text = Matching(canvas_, "DrawTextAdvances");
    const CTextRow& row = *obj.GetRow(0);
    ASSERT_EQ(text.size(), static_cast<std::size_t>(row.RunCount()));
    int total = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int sum = 0;
        for (int a : Advances(text[i])) sum += a;
        EXPECT_EQ(sum, row.Runs[i]->GetRect().Width()) << text[i];
        total += sum;
    }
    EXPECT_EQ(total, 270);
    // The spread goes to the space in the Latin run and between the wide cells.
    const std::vector<int> latin = Advances(text[0]);
    EXPECT_GT(latin[2], latin[0]);
}

TEST_F(TextDraw, RowLinesUnderEveryRowAndOnDownTheObject) {
    CTextObj obj(Rect{0, 100, 200, 400});
    obj.SetRowLine(1, 0x0000FF);
    SetPlainText(obj, "一\n二");
    obj.Reflow(nullptr, 0);
    ASSERT_EQ(obj.RowCount(), 2);
    obj.Draw(kView, canvas_);
    std::vector<std::string> expected;
    for (int i = 0; i < 2; ++i) {
        const int y = 100 + obj.GetRow(i)->GetBottom() + 1;
        expected.push_back("DrawLine 0," + std::to_string(y) + " 200," + std::to_string(y));
    }
    // Pitch of an empty row: (370 + 5) / 10 + line space 20 = 57 units.
    for (int b = obj.GetRow(1)->GetBottom() + 57; b <= 300; b += 57)
        expected.push_back("DrawLine 0," + std::to_string(100 + b + 1) + " 200," +
                           std::to_string(100 + b + 1));
    EXPECT_EQ(Matching(canvas_, "DrawLine"), expected);
    EXPECT_EQ(Matching(canvas_, "SetPen")[0], "SetPen #FF0000 1 Solid");
    // Each row's line follows that row's text.
    const auto& lines = canvas_.lines();
    const auto firstLine = std::find(lines.begin(), lines.end(), expected[0]);
    const auto secondText = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("\"二\"") != std::string::npos;
    });
    EXPECT_LT(firstLine, secondText);
}

TEST_F(TextDraw, TextFramesDrawFillTextFrameAndHandles) {
    CTextFrame frame(Rect{10, 10, 110, 60});
    frame.SetNoFill(0);
    frame.SetFillColor(0x00FFFF);
    frame.TopLine = 0;
    SetPlainText(frame, "框");
    frame.Reflow(nullptr, 0);
    view_.selected = &frame;
    frame.Draw(kView, canvas_);
    const std::string log = canvas_.Text();
    const auto fill = log.find("DrawRect 10,10,110,60");
    const auto text = log.find("DrawTextAdvances");
    const auto left = log.find("DrawLine 10,10 10,59");
    const auto handles = log.find("InvertRect");
    ASSERT_NE(fill, std::string::npos) << log;
    ASSERT_NE(text, std::string::npos);
    ASSERT_NE(left, std::string::npos) << log;
    ASSERT_NE(handles, std::string::npos);
    EXPECT_LT(fill, text);
    EXPECT_LT(text, left);
    EXPECT_LT(left, handles);
    EXPECT_EQ(log.find("DrawLine 10,10 109,10"), std::string::npos);  // top line switched off
    // Printing skips an object marked not to print.
    canvas_.Clear();
    canvas_.SetPrinting(true);
    frame.SetNoPrint(1);
    frame.Draw(kView, canvas_);
    EXPECT_TRUE(canvas_.lines().empty());
}

TEST_F(TextDraw, RotatedRowsTurnAboutTheObjectsCentre) {
    CRotateRow rotated(Rect{0, 0, 200, 60});
    rotated.Rotation = 450;
    SetPlainText(rotated, "转");
    rotated.Reflow(nullptr, 0);
    rotated.Draw(kView, canvas_);
    const auto& lines = canvas_.lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1], "Translate 100,30");
    EXPECT_EQ(lines[2], "Rotate 450");
    EXPECT_EQ(lines[3], "Translate -100,-30");
    EXPECT_EQ(Matching(canvas_, "DrawTextAdvances").size(), 1u);
}

}  // namespace
}  // namespace corvane
