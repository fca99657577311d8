// A document with one object of every persistent class of the engine, each in
// a place where it lives (pages, groups, children, fill and background
// pictures, header and footer, table cells, runs, seal parts), with stored
// fields away from their defaults. Classes that no owner stores by type (the
// plain attribute, the hyperlink and next-row attributes, the formula, a
// bitmap on its own) sit in the document information's kept objects, which
// take any class. Used by the round-trip test and for the fuzzing seed.
#pragma once

#include <memory>

#include "document/attribute.h"
#include "document/doc_info.h"
#include "document/group_obj.h"
#include "document/seal.h"
#include "document/table_page.h"
#include "document/text_row.h"
#include "document/vorel_data.h"
#include "document/work_form.h"
#include "drawing/draw_objects.h"
#include "drawing/picture_objects.h"
#include "table/cell_attrib.h"
#include "table/expression.h"
#include "table/table_cell.h"
#include "table/table_chart.h"
#include "table/table_frame.h"
#include "text/rect_seal.h"
#include "text/text_classes.h"
#include "text/text_obj.h"

namespace corvane::test {

// A 2 x 1 pixel, 24-bit bitmap file with a 40-byte info header.
inline ByteBuffer EveryClassBitmap() {
    ByteBuffer b;
    // Appends a 32-bit value with its low byte first, as the bitmap format needs: 62 becomes 62,
    // 0, 0, 0.
    auto d = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto w = [&](std::uint16_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    b.push_back('B');
    b.push_back('M');
    // The file header after the two letters: total size, two reserved words and the offset of the
    // pixels. The offset is 14 + 40 = 54 bytes of headers, and 8 bytes of pixels make the total
    // 62. A change to the picture has to change these numbers too.
    d(62), w(0), w(0), d(54);
    // The info header: its own size, width 2, height 1, one plane, 24 bits per pixel, no
    // compression, 8 bytes of pixels, the resolution both ways and no palette.
    d(40), d(2), d(1), w(1), w(24), d(0), d(8), d(2835), d(2835), d(0), d(0);
    // One row of two pixels in blue, green, red order: a red one, then a white one. Two pixels
    // take 6 bytes, and the last two zeros pad the row to a multiple of four.
    for (std::uint8_t v : {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}) b.push_back(v);
    return b;
}

// Works for any class with these three setters. The edges go in the order left, top, right,
// bottom, and a line may have equal edges and so no height.
template <class T>
void SetBase(T& o, int l, int t, int r, int b) {
    o.SetRectRaw(l, t, r, b);
    o.SetLock(kLocked);
    o.SetNoPrint(1);
}

// The four distances all differ, so two sides swapped on writing or reading would show up in a
// comparison.
template <class T>
void SetWrapOf(T& o) {
    o.SetWrapMode(2);
    o.SetWrapDistances(Rect{11, 12, 13, 14});
}

// Switches the fill on and gives the fill and the hatch different colours, so that neither can
// pass for the other.
template <class T>
void SetFill(T& o) {
    o.SetNoFill(0);
    o.SetFillColor(0x102030);
    o.SetHatchStyle(3);
    o.SetHatchColor(0x405060);
}

// For classes that have their own line fields. The framed text classes get theirs from SetFrame
// instead.
template <class T>
void SetLines(T& o) {
    o.LineStyle = 2;
    o.LineColor = 0x0000FF;
    o.LineWidth = 7;
}

inline std::unique_ptr<CImage> EveryClassImage() {
    auto img = std::make_unique<CImage>();
    SetBase(*img, 1, 2, 300, 400);
    // The picture holds the bytes of a complete bitmap file, headers included, not just the
    // pixels.
    img->Dibmap.Bytes = EveryClassBitmap();
    img->ImageMode = 3;
    return img;
}

// One run with every character attribute away from its default.
inline std::unique_ptr<CSentence> EveryAttributeRun(bool withObjects) {
    auto run = std::make_unique<CSentence>();
    run->SetRectRaw(1, 2, 3, 4);
    run->Text = Gbk("中文Latin混排");
    CharFormat& f = run->Format.Edit();
    f.FontName = Gbk("黑体");
    f.FontNum = 12;
    f.FontColor = 0x0000FF;
    f.Weight = 700;
    f.Italic = 1;
    f.CharMargin = 3;
    f.UnderLine = 1;
    f.DeleteLine = 1;
    f.WidthScale = 80;
    f.SenType = 2;
    f.SenMacro = Gbk("宏");
    f.CharEffect = 4;
    f.SenGroundColor = 0x00FF00;
    // Adds the two objects a character format can own: an arrow line that follows the text and a
    // list of emendations. Without the flag both stay unset, so the document holds runs of both
    // sorts.
    if (withObjects) {
        auto follow = std::make_unique<CArrowLine>();
        SetBase(*follow, 5, 5, 50, 50);
        SetLines(*follow);
        follow->ArrowStart = 1;
        follow->ArrowEnd = 2;
        SetWrapOf(*follow);
        f.FollowObj = std::move(follow);
        auto emend = std::make_unique<CEmendInfo>();
        auto entry = std::make_unique<CEmend>();
        entry->Author = Gbk("李四");
        entry->Kind = 2;
        // The quarter has an exact binary form, so the value can be compared for equality after a
        // round trip.
        entry->Time = 45123.25;
        emend->Entries.push_back(std::move(entry));
        f.Emend = std::move(emend);
    }
    return run;
}

// Appends one row to whatever rows the text already has. The row holds a fully formatted run and
// then a plain one, so changed and default character formats stand side by side. Calling it twice
// on the same object would give two such rows.
inline void FillText(CTextObj& t, bool withObjects) {
    auto row = std::make_unique<CTextRow>();
    row->SetRectRaw(10, 20, 30, 40);
    row->Para.LineSpace = 30;
    row->Para.Alignment = 1;
    row->Para.VerAlignment = 0;
    row->Para.FirstLineIndent = 200;
    row->Runs.push_back(EveryAttributeRun(withObjects));
    auto plain = std::make_unique<CSentence>();
    plain->Text = Gbk("第二段");
    row->Runs.push_back(std::move(plain));
    // Set while the row pointer is still held, since moving the row into the text leaves it null.
    // The row itself does not move in memory, so the parent pointers stay valid.
    for (auto& run : row->Runs) run->SetParent(row.get());
    row->SetParent(&t);
    t.Content.Rows.push_back(std::move(row));
    TextObjFormat& o = t.Content.ObjFormat;
    o.LeftMargin = 21;
    o.TopMargin = 22;
    o.RightMargin = 23;
    o.MenuName = Gbk("菜单");
    o.InputMode = 3;
    o.ObjName = Gbk("名称");
    o.DrawRowLine = 1;
    o.RowLineColor = 0x808000;
    // Each entry is followed by a bar, the last one included.
    o.InputList = Gbk("甲|乙|");
}

// Gives each side of the frame a different value, so an exchange of sides is noticed. It also
// writes the line style, colour and width, so classes filled by it need no SetLines.
template <class T>
void SetFrame(T& f) {
    f.LeftLine = 0;
    f.TopLine = 2;
    f.RightLine = 3;
    f.BottomLine = 4;
    f.LineStyle = 1;
    f.LineColor = 0x00FFFF;
    f.LineWidth = 5;
    f.TextVerAlign = 1;
    f.FrameShape = 2;
}

// Called once for the page, with the objects in its run, and twice for the seal's bottom texts,
// without them. Each call builds a separate frame, because each owner takes its own.
inline std::unique_ptr<CTextFrame> EveryClassTextFrame(bool withObjects) {
    auto frame = std::make_unique<CTextFrame>();
    SetBase(*frame, 100, 100, 900, 400);
    SetFill(*frame);
    FillText(*frame, withObjects);
    SetFrame(*frame);
    SetWrapOf(*frame);
    return frame;
}

// The text is the only thing that varies: one character stands on the page by itself, and two
// others become the upper and lower characters of the seal.
inline std::unique_ptr<CRotateChar> EveryClassRotateChar(const char* text) {
    auto c = std::make_unique<CRotateChar>();
    SetBase(*c, 10, 10, 60, 60);
    c->Rotation = 450;
    c->FontName = Gbk("隶书");
    c->Text = Gbk(text);
    c->FontNum = 24;
    c->Weight = 700;
    c->WidthScale = 90;
    c->FontColor = 0x0000FF;
    c->Italic = 1;
    c->UnderLine = 1;
    c->DeleteLine = 1;
    c->CharEffect = 2;
    SetWrapOf(*c);
    return c;
}

inline std::unique_ptr<CDrawRect> EveryClassDrawRect() {
    auto r = std::make_unique<CDrawRect>();
    SetBase(*r, 0, 0, 400, 400);
    SetFill(*r);
    r->ShapeKind = 2;
    // The two corner values differ by one, so that a swap of the pair can be seen.
    r->CornerX = 31;
    r->CornerY = 32;
    SetLines(*r);
    SetWrapOf(*r);
    r->Name = Gbk("框");
    return r;
}

inline std::unique_ptr<CDataRectangle> EveryClassDataPoint(int kind) {
    auto p = std::make_unique<CDataRectangle>();
    SetBase(*p, 10, 10, 20, 90);
    SetFill(*p);
    SetLines(*p);
    p->Value = 12.5;
    p->Source = Gbk("工作表1@1@A1");
    p->ValueKind = kind;
    p->ShowLabel = 0;
    // A value that is not stored cannot come back from a round trip, so only kinds with a marker
    // get the changed one. In the chart below, kind 4 gets 1 and kind 5 gets 2.
    p->Marker = CDataRectangle::HasMarker(kind) ? 2 : 1;  // stored only for kinds 5 and 6
    return p;
}

// Fills the given document from the outside in: document fields, first sheet, background, header
// and footer, first page, second page, document information. The document must already have a
// sheet, and that sheet must have a page after Repaginate, since both are used without a check.
// Objects are completed first and then moved into their owner, after which the local pointer is
// null and must not be used.
inline void BuildEveryClassDocument(CVorelData& doc) {
    doc.DocKind = 1;
    doc.Charset = 1;
    doc.SheetCounter = 4;
    // Every password field in the document gets a text of its own, so a password read into the
    // wrong field would not match.
    doc.OpenPassword = GbkString::FromBytes("open1");
    doc.ProtectType = 2;
    doc.ModifyPassword = GbkString::FromBytes("mod2");

    CWorkForm* form = doc.GetWorkForm(0);
    form->WorkFormName = Gbk("全部类");
    form->PageWidth = 2000;
    form->PageHeight = 2800;
    form->PageOrient = 2;
    // Four different margins, so that each can be told from the others.
    form->PageLeftMargin = 210;
    form->PageTopMargin = 220;
    form->PageRightMargin = 230;
    form->PageBottomMargin = 240;
    form->BackColor = 0xF0F0F0;
    form->ZoomMode = 2;
    form->ZoomPercent = 150;
    form->PageNumFormat = 1;
    form->PageNumPosition = 3;
    form->PageNumStart = 7;
    form->PageNumSkipFirst = 1;
    form->PageHeadMargin = 120;
    form->PageFootMargin = 130;
    form->ShowPagerMargin = 0;
    form->PageColNum = 2;
    form->PageColInterval = 50;
    form->PageColLineType = 1;
    form->PageColLineWidth = 3;
    form->PageColLineColor = 0x123456;
    form->PageColOrient = 2;
    form->SheetPassword = GbkString::FromBytes("sheet3");
    form->Watermark.String = Gbk("机密");
    form->Watermark.FontName = Gbk("楷体");
    form->Watermark.FontSize = 4000;
    form->Watermark.Color = 0xAAAAAA;
    form->Watermark.HorDraw = 1;
    form->ObjNameCounter = 40;
    form->PageNumShowTotal = 1;
    form->PageNumExtra = 2;
    // Runs after page size, margins and columns are set and before the first page is fetched, so
    // that the page used below belongs to the new layout.
    form->Repaginate();

    // Background picture: a framed picture (a class derived from CImage).
    auto back = std::make_unique<CFrameImage>();
    // Covers the whole page, whose size was set to 2000 by 2800 above.
    SetBase(*back, 0, 0, 2000, 2800);
    back->Dibmap.Bytes = EveryClassBitmap();
    back->ImageMode = 1;
    SetLines(*back);
    back->FrameValue = 4;
    SetWrapOf(*back);
    back->Name = Gbk("背景");
    back->ReservedDword = 9;
    form->SetBackImage(std::move(back));

    // Header with a child object, footer with text.
    auto header = std::make_unique<CPageHeadFoot>();
    SetBase(*header, 200, 50, 1800, 150);
    FillText(*header, false);
    SetFrame(*header);
    // Header and footer are the same class, so this flag is what tells them apart: 1 here and 0
    // for the footer.
    header->IsHeader = 1;
    auto headerLine = std::make_unique<CLine>();
    SetBase(*headerLine, 0, 90, 1600, 90);
    SetLines(*headerLine);
    SetWrapOf(*headerLine);
    header->AddChild(std::move(headerLine));
    // Set by hand next to adding the child, so that flag and content agree. The footer has no
    // child and leaves the flag alone.
    header->HasObjects = 1;
    form->PageHeader = std::move(header);
    auto footer = std::make_unique<CPageHeadFoot>();
    SetBase(*footer, 200, 2650, 1800, 2750);
    FillText(*footer, false);
    footer->IsHeader = 0;
    form->PageFooter = std::move(footer);

    // A plain pointer; the sheet keeps the page. All objects up to the second page go into this
    // one.
    CTablePage* page = form->Pages[0].get();
    SetBase(*page, 0, 0, 2000, 2800);
    // Body text: rows in the first body text frame.
    if (!page->BodyTexts.empty()) {
        // A first body text of another class is skipped. This text and the text frame further down
        // are the two that carry the following line and the emendations.
        if (auto* body = dynamic_cast<CTextObj*>(page->BodyTexts[0].get())) FillText(*body, true);
    }

    // The base class itself, with nothing beyond the common fields, so reading it does not depend
    // on any derived class.
    auto basic = std::make_unique<CBasicObj>();
    SetBase(*basic, 1, 1, 2, 2);
    page->AddObject(std::move(basic));

    auto filled = std::make_unique<CFilledObj>();
    SetBase(*filled, 3, 3, 40, 40);
    SetFill(*filled);
    // Puts the picture class in a place other than the page: here it is owned by an object's fill.
    filled->SetFillImage(EveryClassImage());
    // Below the text, so last: a read page holds the above-text objects first.
    filled->SetBelowText();

    // A group of a rectangle, a circle and a nested group with a polygon.
    auto group = std::make_unique<CGroupObj>();
    // The group is 500 by 500, and its children's rectangles count from its corner: the nested
    // group at 300 to 500 ends exactly on the far edge.
    SetBase(*group, 100, 1000, 600, 1500);
    SetWrapOf(*group);
    group->Scale = 125.0f;
    auto rect = std::make_unique<CRectangle>();
    SetBase(*rect, 0, 0, 100, 100);
    SetFill(*rect);
    SetLines(*rect);
    SetWrapOf(*rect);
    rect->Name = Gbk("矩形");
    group->AppendChildRaw(std::move(rect));
    auto circle = std::make_unique<CCircle>();
    // Agrees with the centre and radius below: 200 minus 100 and 200 plus 100 give the edges 100
    // and 300.
    SetBase(*circle, 100, 100, 300, 300);
    SetFill(*circle);
    circle->CenterX = 200;
    circle->CenterY = 200;
    circle->Radius = 100;
    SetLines(*circle);
    SetWrapOf(*circle);
    circle->StartAngle = 30;
    circle->EndAngle = 300;
    circle->ArcKind = 1;
    circle->Name = Gbk("圆");
    group->AppendChildRaw(std::move(circle));
    auto inner = std::make_unique<CGroupObj>();
    SetBase(*inner, 300, 300, 500, 500);
    auto poly = std::make_unique<COutCirPoly>();
    SetBase(*poly, 0, 0, 200, 200);
    SetFill(*poly);
    poly->Sides = 6;
    // Exact in binary, like the other fractions used here, so no rounding can disturb a
    // comparison.
    poly->StartAngle = 22.5f;
    poly->CenterX = 100;
    poly->CenterY = 100;
    // With the centre at 100 the polygon reaches from 10 to 190 and stays inside its 200 by 200
    // rectangle.
    poly->Radius = 90;
    SetLines(*poly);
    SetWrapOf(*poly);
    poly->Name = Gbk("六边形");
    // Built from the inside out: the polygon goes into the nested group before that group is moved
    // into the outer one, because afterwards inner is null.
    inner->AppendChildRaw(std::move(poly));
    group->AppendChildRaw(std::move(inner));
    page->AddObject(std::move(group));

    auto polyline = std::make_unique<CPolyLine>();
    SetBase(*polyline, 700, 1000, 900, 1200);
    SetFill(*polyline);
    // The points count from the object's corner. The last one, 200 and 200, lies on the far corner
    // of the rectangle from 700, 1000 to 900, 1200.
    polyline->Points = {{0, 0}, {100, 50}, {200, 200}};
    polyline->PolyKind = 1;
    SetLines(*polyline);
    SetWrapOf(*polyline);
    polyline->ArrowStart = 1;
    polyline->ArrowEnd = 3;
    page->AddObject(std::move(polyline));

    page->AddObject(EveryClassTextFrame(true));

    auto single = std::make_unique<CSingleRowText>();
    SetBase(*single, 100, 450, 900, 500);
    SetFill(*single);
    FillText(*single, false);
    SetFrame(*single);
    page->AddObject(std::move(single));

    auto rotateRow = std::make_unique<CRotateRow>();
    SetBase(*rotateRow, 100, 520, 900, 600);
    FillText(*rotateRow, false);
    SetFrame(*rotateRow);
    rotateRow->Rotation = 900;
    page->AddObject(std::move(rotateRow));

    page->AddObject(EveryClassRotateChar("永"));

    auto button = std::make_unique<TButton>();
    SetBase(*button, 1000, 100, 1200, 160);
    SetFill(*button);
    FillText(*button, false);
    button->Command = Gbk("打印");
    SetWrapOf(*button);
    button->Shape = 1;
    // Width and height of the corner differ, so the two cannot be mistaken for each other.
    button->CornerWidth = 20;
    button->CornerHeight = 30;
    page->AddObject(std::move(button));

    auto rectSeal = std::make_unique<CRectSeal>();
    SetBase(*rectSeal, 1000, 200, 1300, 500);
    FillText(*rectSeal, false);
    SetFrame(*rectSeal);
    SetWrapOf(*rectSeal);
    rectSeal->Password = GbkString::FromBytes("seal4");
    rectSeal->MarkNumber = 17;
    rectSeal->SpareText = Gbk("备用");
    page->AddObject(std::move(rectSeal));

    auto seal = std::make_unique<CSeal>();
    SetBase(*seal, 1300, 600, 1700, 1000);
    seal->UpperChars.push_back(EveryClassRotateChar("合"));
    seal->LowerChars.push_back(EveryClassRotateChar("同"));
    seal->OuterFrame = EveryClassDrawRect();
    seal->Star = EveryClassDrawRect();
    // Radius and step of the upper and lower characters are four different numbers, so no two of
    // them can change places unnoticed.
    seal->UpperRadius = 160;
    seal->UpperStep = 210;
    seal->LowerRadius = 170;
    seal->LowerStep = 220;
    seal->BottomText1 = EveryClassTextFrame(false);
    seal->EditPassword = GbkString::FromBytes("edit5");
    seal->MarkNumber = 23;
    SetWrapOf(*seal);
    seal->BottomText2 = EveryClassTextFrame(false);
    seal->SpareText = Gbk("专用章");
    seal->UsePassword = GbkString::FromBytes("use6");
    // Parents are set once all the parts are in place and before the seal is moved to the page.
    // The seal stays at the same address, so the pointers remain right.
    for (auto& c : seal->UpperChars) c->SetParent(seal.get());
    for (auto& c : seal->LowerChars) c->SetParent(seal.get());
    // The list holds the addresses of the four owning pointers, which works only because all four
    // members have the same declared type. Each was filled above, so none is null here.
    for (auto* p : {&seal->OuterFrame, &seal->Star, &seal->BottomText1, &seal->BottomText2})
        (*p)->SetParent(seal.get());
    page->AddObject(std::move(seal));

    // A table of 2 x 4 cells: every value attribute class, a child in a cell.
    auto table = CTableFrame::Create(Rect{100, 1600, 900, 1800}, 2, 4);
    // The rectangle is the one already given to Create; the call is needed for the lock and
    // no-print fields.
    SetBase(*table, 100, 1600, 900, 1800);
    SetFill(*table);
    table->BorderLeft = 0;
    table->BorderTop = 2;
    table->BorderRight = 3;
    table->BorderBottom = 4;
    table->BorderStyle = 103;
    table->BorderColor = 0x00FF00;
    table->BorderWidth = 4;
    table->TableNum = 1;
    table->TableLook = 3;
    SetWrapOf(*table);
    table->TableName = Gbk("报表");
    {
        auto amount = std::make_unique<CAttrib_Amount>();
        amount->HasValue = 1;
        amount->Value = GbkString::FromBytes("1234.5");
        amount->Thousands = 1;
        amount->Decimals = 3;
        amount->NegativeStyle = 2;
        auto money = std::make_unique<CAttrib_Money>();
        money->CurrencySymbol = 2;
        money->Decimals = 1;
        money->NegativeStyle = 3;
        auto accountant = std::make_unique<CAttrib_Accountant>();
        accountant->CurrencySymbol = 3;
        accountant->Decimals = 0;
        auto special = std::make_unique<CAttrib_Special>();
        special->SpecialKind = 2;
        // One entry for each of the 2 x 4 = 8 cells, in the order Cells() gives them. The last is
        // null, so one cell has no value attribute. The loop does not check the index, so a larger
        // table needs more entries.
        std::unique_ptr<CCell_Attrib> attribs[] = {std::move(amount),
                                                   std::move(money),
                                                   std::move(accountant),
                                                   std::make_unique<CAttrib_Percent>(),
                                                   std::move(special),
                                                   std::make_unique<CAttrib_Text>(),
                                                   std::make_unique<CCell_Attrib>(),
                                                   nullptr};
        int i = 0;
        for (const auto& cell : table->Cells()) {
            cell->ValueAttrib = std::move(attribs[i]);
            // Only the first cell, the one with the amount attribute, gets text, a formula, its
            // own lines, a note and a child. The others keep their defaults apart from the value
            // attribute.
            if (i == 0) {
                FillText(*cell, false);
                cell->Formula = GbkString::FromBytes("A2+B2");
                cell->VerAlignment = 2;
                cell->RightLineStyle = 1;
                cell->BottomLineStyle = 2;
                cell->RightLineColor = 0x0000FF;
                cell->BottomLineColor = 0x00FF00;
                cell->Postil = Gbk("批注");
                cell->OptionWord = 1;
                cell->CellKind = kCellCheckBox;
                cell->HideZero = 1;
                auto inCell = std::make_unique<CLine>();
                SetBase(*inCell, 1, 1, 20, 20);
                cell->AddChild(std::move(inCell));
            }
            ++i;
        }
    }
    page->AddObject(std::move(table));

    // A chart: axis with two series of data points, a pie with a slice.
    auto chart = std::make_unique<CTableChart>();
    SetBase(*chart, 1000, 1600, 1800, 2200);
    SetFill(*chart);
    chart->Reserved = 5;
    chart->LineStyle = 1;
    chart->LineColor = 0x0000FF;
    chart->LineWidth = 3;
    SetWrapOf(*chart);
    chart->Name = Gbk("图表");
    auto axis = std::make_unique<CAxis>();
    SetBase(*axis, 10, 10, 700, 500);
    // Makes two empty series, so the indexes below are valid. One point is of a kind without a
    // marker and the other of a kind with one.
    axis->Series.resize(2);
    axis->Series[0].push_back(EveryClassDataPoint(4));
    axis->Series[1].push_back(EveryClassDataPoint(5));
    axis->ChartType = 3;
    // Each label ends with a bar, so two labels need two bars.
    axis->CategoryLabels = Gbk("一月|二月|");
    axis->ValueLabels = Gbk("收入|");
    axis->MaxValue = 100.0;
    // Below zero, so the sign has to survive as well. The data points' 12.5 lies between the two
    // limits.
    axis->MinValue = -10.0;
    axis->Step = 5.0;
    axis->CategoryAngle = 450;
    axis->ValueAngle = 900;
    axis->PlotColor = 0x111111;
    axis->FloorColor = 0x222222;
    axis->FrameColor = 0x333333;
    axis->PlotLeft = 40;
    axis->PlotBottom = 50;
    axis->GridMode = 3;
    axis->CategoryFontSize = 300;
    axis->ValueFontSize = 310;
    axis->LabelFontSize = 320;
    axis->CategoryFontName = Gbk("黑体");
    axis->ValueFontName = Gbk("楷体");
    axis->LabelFontName = Gbk("仿宋");
    // Three different numbers, so the reserved fields are seen to keep both their values and their
    // order.
    axis->Reserved1 = 1;
    axis->Reserved2 = 2;
    axis->Reserved3 = 3;
    SetWrapOf(*axis);
    chart->AddChild(std::move(axis));
    // A second child of the same chart, so one object holds both sorts of chart.
    auto pie = std::make_unique<CPieChart>();
    SetBase(*pie, 10, 10, 300, 300);
    pie->StartAngle = 900;
    pie->LabelMode = 1;
    auto slice = std::make_unique<CPieCell>();
    SetBase(*slice, 1, 1, 5, 5);
    slice->SliceColor = 0x0000FF;
    slice->TextColor = 0x00FF00;
    slice->Source = Gbk("工作表1@1@B2");
    slice->Value = 42.0;
    // The slice goes into a plain list, so its parent is set by hand, while pie still holds the
    // object. Moving pie into the chart later does not change that address.
    slice->SetParent(pie.get());
    pie->Slices.push_back(std::move(slice));
    SetWrapOf(*pie);
    chart->AddChild(std::move(pie));
    page->AddObject(std::move(chart));

    auto drawObj = std::make_unique<CDrawObj>();
    SetBase(*drawObj, 1200, 2300, 1500, 2500);
    SetFill(*drawObj);
    // This class takes fill, text, line and point data all at once, so its record mixes the parts
    // that other objects have singly.
    FillText(*drawObj, false);
    SetLines(*drawObj);
    drawObj->ReservedWord = 7;
    drawObj->ReservedDword = 8;
    drawObj->Points = {{0, 0}, {30, 40}, {60, 10}};
    page->AddObject(std::move(drawObj));

    auto wmf = std::make_unique<CWMFFrame>();
    SetBase(*wmf, 100, 2300, 400, 2500);
    wmf->FrameValues = {1, 2, 3, 4};
    wmf->MetaFile = std::make_unique<CMetaFile>();
    // Counts on from the frame values above, so the numbers 1 to 10 each occur once across the two
    // lists and a shift between them would show.
    wmf->MetaFile->FrameData = {5, 6, 7, 8, 9, 10};
    wmf->MetaFile->Bytes = {0x01, 0x00, 0x00, 0x00, 0x6C, 0x00, 0x00, 0x00};
    page->AddObject(std::move(wmf));

    auto ole = std::make_unique<COleObj>();
    SetBase(*ole, 500, 2300, 800, 2500);
    // Matches the rectangle: 800 - 500 = 300 wide and 2500 - 2300 = 200 high.
    ole->Extent = Size{300, 200};
    ole->Item = std::make_unique<COleItem>();
    ole->Item->Bytes = {0xD0, 0xCF, 0x11, 0xE0, 0x01, 0x02};
    SetWrapOf(*ole);
    page->AddObject(std::move(ole));

    auto plainImage = EveryClassImage();
    page->AddObject(std::move(plainImage));
    // Added after the page's other objects, although it was built near the start, to keep the
    // order a reader will produce.
    page->AddObject(std::move(filled));

    // A second page with an object of its own.
    form->InsertPage(std::make_unique<CTablePage>(), 1);
    form->Repaginate();
    // Repagination has just run again, so the count is checked before the second page is indexed.
    if (form->PageCount() > 1) {
        auto line = std::make_unique<CLine>();
        // Top and bottom are equal: a level line with a rectangle of no height.
        SetBase(*line, 0, 0, 500, 0);
        SetLines(*line);
        form->Pages[1]->AddObject(std::move(line));
    }

    // Document information, with the classes no owner stores by type kept.
    CDocInfo* info = doc.GetDocInfo();
    info->Title = Gbk("标题");
    info->ReservedText = Gbk("保留");
    info->Author = Gbk("作者");
    info->Company = Gbk("公司");
    info->LastModifier = Gbk("修改者");
    info->Category = Gbk("类别");
    info->Keywords = Gbk("关键词");
    info->Remarks = Gbk("备注");
    info->DocVersion = 2.5f;
    info->ExtraValue = 11;
    info->EmendSettings = GbkString::FromBytes("<emend show=\"1\"/>");
    auto plainAttr = std::make_unique<CAttribute>();
    // The three attributes kept here get different type numbers, so each can be recognised after
    // reading.
    plainAttr->Type = 99;
    info->ExtraObjects.push_back(std::move(plainAttr));
    auto link = std::make_unique<CAttrib_HyperLink>();
    link->Type = 12;
    link->Kind = 1;
    link->Target = GbkString::FromBytes("http://example.com/");
    info->ExtraObjects.push_back(std::move(link));
    auto next = std::make_unique<CAttrib_ToNxtRow>();
    next->Type = 13;
    next->Value = 2;
    info->ExtraObjects.push_back(std::move(next));
    // The formula text goes in through the constructor, so there is no field left to set.
    info->ExtraObjects.push_back(std::make_unique<CExpression>(GbkString::FromBytes("SUM(A1:B2)")));
    // The same bytes as inside the pictures above, but here the bitmap is an object in its own
    // right and not a part of an image.
    auto dib = std::make_unique<CDibmap>();
    dib->Bytes = EveryClassBitmap();
    info->ExtraObjects.push_back(std::move(dib));
}

}  // namespace corvane::test
