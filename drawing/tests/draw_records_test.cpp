// The archive records of the drawing and picture classes, checked against
// bytes built by hand from the record layouts of the native format (not from
// our writer): the current form written and read back, every older schema
// read with the later fields at their defaults, blobs kept byte for byte, and
// damaged records failing cleanly.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "document/archive.h"
#include "document/json_writer.h"
#include "document/work_form.h"
#include "drawing/draw_objects.h"
#include "drawing/drawing_classes.h"
#include "drawing/picture_objects.h"

namespace corvane {
namespace {

// Little-endian byte builder for the expected archive bytes.
struct Bytes {
    // The bytes appended so far, in order. The appenders return the builder itself, so a record
    // reads as one chain in the order of its fields, and the tests take this buffer out when the
    // chain is finished.
    ByteBuffer b;

    Bytes& Byte(std::uint8_t v) {
        b.push_back(v);
        return *this;
    }
    // Low byte first: W(0xABCD) appends CD AB. D builds on this by appending its low word first,
    // so D(62) gives 3E 00 00 00.
    Bytes& W(std::uint16_t v) { return Byte(v & 0xFF).Byte(v >> 8); }
    Bytes& D(std::uint32_t v) { return W(v & 0xFFFF).W(v >> 16); }
    // The cast keeps the two's complement bit pattern, so a negative coordinate goes in unchanged:
    // I(-5) gives FB FF FF FF.
    Bytes& I(std::int32_t v) { return D(static_cast<std::uint32_t>(v)); }
    // Copies the bit pattern of the float rather than converting its value, so 15.5f becomes
    // 0x41780000 and is appended as 00 00 78 41. A cast to an integer would give 15 instead.
    Bytes& F(float v) {
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        return D(u);
    }
    // Same idea as F for eight bytes, low half first. 12.5 is 0x4029000000000000, so six zero
    // bytes come first, then 29 40.
    Bytes& Dbl(double v) {
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        return D(static_cast<std::uint32_t>(u)).D(static_cast<std::uint32_t>(u >> 32));
    }
    // Appends the bytes with no length in front. Where the format has a count, the caller writes
    // it first, as in D(62).Raw(TinyBitmap()).
    Bytes& Raw(const ByteBuffer& raw) {
        b.insert(b.end(), raw.begin(), raw.end());
        return *this;
    }
    // A short string: one length byte, then the GBK bytes.
    Bytes& Str(const GbkString& s) {
        // The length counts GBK bytes, not characters: "工作表1@1@A1" has nine characters but a
        // length byte of 12, as each of the three Chinese characters takes two bytes. One byte of
        // length is enough for the short names and sources used here.
        Byte(static_cast<std::uint8_t>(s.size()));
        for (char c : s.bytes()) Byte(static_cast<std::uint8_t>(c));
        return *this;
    }
    // A new class description: 0xFFFF, schema, name length, name.
    Bytes& Class(const std::string& name, int schema) {
        // Six bytes come before the name, a number TextObjRecord relies on. Class("CLine", 2001)
        // gives FF FF, D1 07, 05 00 and then the five letters, 11 bytes in all.
        W(0xFFFF).W(static_cast<std::uint16_t>(schema)).W(static_cast<std::uint16_t>(name.size()));
        for (char c : name) Byte(static_cast<std::uint8_t>(c));
        return *this;
    }
    Bytes& Rect4(int l, int t, int r, int bottom) { return I(l).I(t).I(r).I(bottom); }
    // The object base record.
    Bytes& Base(int l, int t, int r, int bottom, int lock = 0, int noPrint = 0) {
        // Six dwords, 24 bytes. The lock comes before the no-print flag, and the rectangle is
        // written as given, without sorting its sides.
        return Rect4(l, t, r, bottom).I(lock).I(noPrint);
    }
    Bytes& Line(int style, std::uint32_t colour, int width) { return I(style).D(colour).I(width); }
    // The mode is a 16-bit word while the four distances are dwords, so this part takes 18 bytes,
    // not 20.
    Bytes& Wrap(int mode, int l, int t, int r, int bottom) {
        return W(mode).Rect4(l, t, r, bottom);
    }
};

// A 2 x 1 pixel, 24-bit bitmap file: file header, 40-byte info header, one
// row of 6 pixel bytes padded to 8.
ByteBuffer TinyBitmap() {
    Bytes f;
    // The file size 62 is 14 bytes of file header, 40 of info header and 8 of pixels. The pixel
    // offset 54 is the two headers together. It sits at byte 10 and the info header size at byte
    // 14, the two places the damaged bitmap test overwrites, so the layout here must not shift.
    f.Byte('B').Byte('M').D(62).W(0).W(0).D(54);
    // Header size, width 2, height 1, one plane, 24 bits a pixel, no compression, 8 bytes of
    // pixels, then 2835 pixels a metre both ways (about 72 to the inch) and no palette counts.
    f.D(40).I(2).I(1).W(1).W(24).D(0).D(8).I(2835).I(2835).D(0).D(0);
    // Pixels are stored blue, green, red: the first is red, the second white. The last two bytes
    // pad the row of 6 to a multiple of 4, as the bitmap format requires.
    f.Byte(0x00).Byte(0x00).Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte(0).Byte(0);
    return f.b;
}

// The record of a text object with this rectangle and no text, as the text
// engine writes it: a drawing object with text begins with it. Written
// through the archive (its layout belongs to the text engine) without its
// class description, which has the same length as that of "CDrawObj".
ByteBuffer TextObjRecord(const Rect& r) {
    CTextObj text;
    text.SetRect(r);
    Archive ar = Archive::ForWriting();
    ar.WriteObject(&text);
    const ByteBuffer& all = ar.Bytes();
    // Three words (the 0xFFFF mark, schema and name length) and then the name. This holds because
    // the archive is new and the text object is the first thing written, so its class description
    // stands in full at the very start.
    const std::size_t header = 6 + std::strlen(CTextObj::kClassName);
    return ByteBuffer(all.begin() + static_cast<std::ptrdiff_t>(header), all.end());
}

// Neighbouring bytes differ by 7 modulo 256, and since 7 is odd no value comes back within 256
// bytes. A lost, doubled or shifted byte in a blob therefore shows up in the comparison.
// SomeBlob(40, 0x20) starts 20 27 2E and wraps round to end in 31.
ByteBuffer SomeBlob(std::size_t n, std::uint8_t seed) {
    ByteBuffer v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(seed + i * 7);
    return v;
}

// The tests compare objects by this JSON text. A field that DumpObject leaves out would not be
// compared by it; for the current records the byte comparison stands beside it.
std::string Dump(const CPersistent* obj) {
    JsonWriter json;
    DumpObject(json, obj);
    return json.Take();
}

// Writes one object into a new archive, so the class descriptions are written afresh for each call
// and the result can be compared with bytes built on their own. A write error is reported as a
// test failure but does not stop the test.
ByteBuffer Write(const CPersistent& obj) {
    Archive ar = Archive::ForWriting();
    ar.WriteObject(&obj);
    EXPECT_FALSE(ar.Failed()) << ar.Error();
    return ar.TakeBytes();
}

std::string Hex(const ByteBuffer& b) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < b.size(); ++i) {
        // The separator goes before each byte except the first, so there is none at the end. Bytes
        // 16, 32 and so on start a new line, which lets the test output show which row of 16
        // differs.
        if (i) s += (i % 16 == 0) ? '\n' : ' ';
        s += d[b[i] >> 4];
        s += d[b[i] & 0xF];
    }
    return s;
}

class DrawRecordsTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. Several tests create objects by class name
    // through the registry, and records name their classes too, so the classes must be known by
    // then.
    static void SetUpTestSuite() { RegisterDrawingClasses(); }
};

// Common test values.
constexpr int kWrapMode = 1;
// The object side of the wrap values; TestWrap is the byte side, and the two must be changed
// together. The four distances all differ, so two sides swapped by the reader or writer would be
// noticed.
void SetWrap(CBasicObj& o) {
    o.SetWrapMode(kWrapMode);
    o.SetWrapDistances(Rect{30, 5, 40, 6});
}
// Returns the builder it was given, by reference. The lambdas that end in "return TestWrap(b)"
// still hand back a copy, because their deduced return type drops the reference, so nothing refers
// to their local builder afterwards.
Bytes& TestWrap(Bytes& b) {
    return b.Wrap(kWrapMode, 30, 5, 40, 6);
}

// One class in two independent forms, an object and the bytes it must become. Both are functions,
// so each test builds its own fresh pair and none can change what another one sees.
struct GoldenCase {
    const char* name;
    std::function<std::unique_ptr<CBasicObj>()> make;
    std::function<Bytes()> bytes;
};

// The list feeds both the round trip test and the truncation test, so the bytes of each case must
// be one complete record, with nothing after it. Fields that a case does not set appear in its
// bytes at their defaults, which checks those defaults as well.
std::vector<GoldenCase> GoldenCases() {
    std::vector<GoldenCase> cases;

    cases.push_back({"CLine",
                     [] {
                         auto o = std::make_unique<CLine>();
                         o->SetRect(300, 200, 100, 50);  // end points, kept unnormalised
                         o->SetLock(1);
                         o->LineStyle = 1;
                         o->LineColor = 0x0000FF;
                         o->LineWidth = 3;
                         SetWrap(*o);
                         return o;
                     },
                     [] {
                         Bytes b;
                         // 11 bytes of class description, 24 of base, 12 of line and 18 of wrap:
                         // 65 in all. The base carries lock 1 and no-print 0, and the rectangle
                         // still runs from 300 down to 100.
                         b.Class("CLine", 2001).Base(300, 200, 100, 50, 1, 0).Line(1, 0x0000FF, 3);
                         return TestWrap(b);
                     }});

    cases.push_back(
        {"CArrowLine",
         [] {
             auto o = std::make_unique<CArrowLine>();
             o->SetRect(0, 0, 500, 10);
             o->SetNoPrint(1);
             o->ArrowStart = 1;
             o->ArrowEnd = 6;
             SetWrap(*o);
             return o;
         },
         [] {
             Bytes b;
             // The line fields were not set, so 0, 0, 2 are the defaults. Here the arrow ends come
             // before the wrap, unlike in CPolyLine, where they come last.
             b.Class("CArrowLine", 2001).Base(0, 0, 500, 10, 0, 1).Line(0, 0, 2).I(1).I(6);
             return TestWrap(b);
         }});

    cases.push_back({"CPolyLine",
                     [] {
                         auto o = std::make_unique<CPolyLine>();
                         o->SetRect(10, 20, 210, 70);
                         o->SetFillColor(0x00FF00);
                         o->SetHatchStyle(2);
                         o->SetHatchColor(0x123456);
                         // Filled objects start with NoFill at 1, and the fill values are written
                         // only when it is 0. Without this the record would hold a single dword 1
                         // in place of the fill part.
                         o->SetNoFill(0);
                         o->Points = {{0, 0}, {100, 50}, {200, -5}};
                         o->PolyKind = 2;
                         o->LineWidth = 4;
                         o->ArrowStart = 1;
                         o->ArrowEnd = 2;
                         SetWrap(*o);
                         return o;
                     },
                     [] {
                         Bytes b;
                         b.Class("CPolyLine", 2002).Base(10, 20, 210, 70);
                         // In order: NoFill 0, an empty object reference for the picture, fill
                         // colour, hatch style, hatch colour. With NoFill 1 the first dword stands
                         // alone, as in the CDrawRect case.
                         b.I(0).W(0).D(0x00FF00).I(2).D(0x123456);  // filled, no picture
                         // The first word is the number of points, the second the number of places
                         // kept for them; the writer makes them equal. PolyKind 2 follows, then an
                         // x and a y for each point.
                         b.W(3).W(3).I(2).I(0).I(0).I(100).I(50).I(200).I(-5);
                         b.Line(0, 0, 4);
                         TestWrap(b);
                         // The arrow ends follow the wrap because the schemas grow at the end:
                         // 2000 stops after the line, 2001 adds the wrap and 2002 these two.
                         return b.I(1).I(2);
                     }});

    cases.push_back({"CDrawRect",
                     [] {
                         auto o = std::make_unique<CDrawRect>();
                         o->SetRect(100, 100, 400, 300);
                         o->ShapeKind = 5;
                         o->CornerX = 60;
                         o->CornerY = 70;
                         o->LineStyle = 100;
                         o->LineColor = 0x808080;
                         o->LineWidth = 4;
                         o->SetName(Gbk("星形"));
                         SetWrap(*o);
                         return o;
                     },
                     [] {
                         Bytes b;
                         b.Class("CDrawRect", 2002).Base(100, 100, 400, 300).I(1);  // NoFill
                         // ShapeKind is a word, but the two corner sizes after it are dwords. The
                         // name comes after the wrap, as the last field, which the older schemas
                         // of this class do not have.
                         b.W(5).I(60).I(70).Line(100, 0x808080, 4);
                         TestWrap(b);
                         return b.Str(Gbk("星形"));
                     }});

    // The fill picture is a CImage reference inside the filled record.
    cases.push_back({"CRectangle with a fill picture",
                     [] {
                         auto o = std::make_unique<CRectangle>();
                         o->SetRect(10, 20, 110, 220);
                         o->SetFillColor(0x0000FF);
                         o->SetHatchStyle(3);
                         o->SetHatchColor(0xFFFFFF);
                         auto img = std::make_unique<CImage>();
                         img->ImageMode = 1;
                         // The move leaves img empty, so from here on the picture can be reached
                         // only through the rectangle, as the next line does. The expected bytes
                         // start with NoFill 0 although this case never calls SetNoFill, so it
                         // also checks that the fill setters clear it.
                         o->SetFillImage(std::move(img));
                         o->GetFillImage()->SetRect(0, 0, 100, 200);
                         o->SetName(Gbk("框1"));
                         SetWrap(*o);
                         return o;
                     },
                     [] {
                         Bytes b;
                         b.Class("CRectangle", 2002).Base(10, 20, 110, 220).I(0);
                         // The picture is a whole object record with its own class description,
                         // placed where an unfilled reference would be a zero word. D(0) is the
                         // length of its empty bitmap and I(1) its ImageMode; the fill colour of
                         // the outer rectangle comes straight after.
                         b.Class("CImage", 2000).Base(0, 0, 100, 200).D(0).I(1);
                         b.D(0x0000FF).I(3).D(0xFFFFFF);
                         b.Line(0, 0, 2);
                         TestWrap(b);
                         return b.Str(Gbk("框1"));
                     }});

    cases.push_back({"CDataRectangle kind 5 (with Marker)",
                     [] {
                         auto o = std::make_unique<CDataRectangle>();
                         o->SetRect(0, 10, 20, 100);
                         o->LineStyle = 1;
                         o->LineColor = 0xFF;
                         o->Value = 12.5;
                         o->Source = Gbk("工作表1@1@A1");
                         o->ValueKind = 5;
                         o->ShowLabel = 0;
                         o->Marker = 2;
                         return o;
                     },
                     [] {
                         Bytes b;
                         b.Class("CDataRectangle", 2000).Base(0, 10, 20, 100).I(1);
                         b.Line(1, 0xFF, 1).Dbl(12.5).Str(Gbk("工作表1@1@A1")).I(5).I(0);
                         // The Marker is present for kinds 5 and 6 only, so the length of this
                         // record depends on ValueKind, and the reader must have read the kind
                         // before it can tell whether four more bytes follow.
                         return b.I(2);
                     }});

    cases.push_back({"CDataRectangle kind 4 (no Marker)",
                     [] {
                         auto o = std::make_unique<CDataRectangle>();
                         o->Value = -3.25;
                         o->Source = Gbk("#");
                         o->ValueKind = 4;
                         return o;
                     },
                     [] {
                         Bytes b;
                         b.Class("CDataRectangle", 2000).Base(0, 0, 0, 0).I(1);
                         // The record ends with the kind 4 and ShowLabel at its default 1. A
                         // writer that added the Marker here would fail the byte comparison, and a
                         // reader that expected it would run past the end.
                         return b.Line(0, 0, 1).Dbl(-3.25).Str(Gbk("#")).I(4).I(1);
                     }});

    cases.push_back({"CCircle",
                     [] {
                         auto o = std::make_unique<CCircle>();
                         o->SetRect(400, 500, 600, 700);
                         o->CenterX = 500;
                         o->CenterY = 600;
                         o->Radius = 100;
                         o->StartAngle = 30;
                         o->EndAngle = 300;
                         o->ArcKind = 1;
                         o->LineColor = 0x00AA00;
                         o->SetName(Gbk("圆"));
                         SetWrap(*o);
                         return o;
                     },
                     [] {
                         Bytes b;
                         b.Class("CCircle", 2003).Base(400, 500, 600, 700).I(1);
                         b.I(500).I(600).I(100).Line(0, 0x00AA00, 2);
                         TestWrap(b);
                         // Three later additions in order of schema: the wrap came with 2001, the
                         // two angles and ArcKind as words with 2002, and the name with 2003.
                         return b.W(30).W(300).W(1).Str(Gbk("圆"));
                     }});

    cases.push_back({"COutCirPoly",
                     [] {
                         auto o = std::make_unique<COutCirPoly>();
                         o->SetRect(0, 0, 200, 200);
                         o->Sides = 6;
                         o->StartAngle = 15.5f;
                         o->CenterX = 100;
                         o->CenterY = 100;
                         o->Radius = 100;
                         o->SetName(Gbk("六边形"));
                         SetWrap(*o);
                         return o;
                     },
                     [] {
                         Bytes b;
                         b.Class("COutCirPoly", 2002).Base(0, 0, 200, 200).I(1);
                         // Sides is a word and the start angle a 32-bit float, where CCircle keeps
                         // its angles as whole numbers in words. Centre and radius are dwords in
                         // both.
                         b.W(6).F(15.5f).I(100).I(100).I(100).Line(0, 0, 2);
                         TestWrap(b);
                         return b.Str(Gbk("六边形"));
                     }});

    cases.push_back({"CDrawObj",
                     [] {
                         auto o = std::make_unique<CDrawObj>();
                         o->SetRect(5, 6, 305, 206);
                         o->LineStyle = 2;
                         o->LineColor = 0x0000FF;
                         o->LineWidth = 1;
                         o->ReservedWord = 7;
                         o->ReservedDword = 9;
                         o->Points = {{1, 2}, {300, 200}};
                         return o;
                     },
                     [] {
                         Bytes b;
                         b.Class("CDrawObj", 2001).Raw(TextObjRecord(Rect{5, 6, 305, 206}));
                         // These fields follow the text object's own record. The number of points
                         // is a dword here, with no second count for places, so this layout cannot
                         // share code with the point list of CPolyLine as it stands.
                         b.Line(2, 0x0000FF, 1).W(7).I(9).D(2).I(1).I(2).I(300).I(200);
                         return b;
                     }});

    cases.push_back({"CImage",
                     [] {
                         auto o = std::make_unique<CImage>();
                         o->SetRect(0, 0, 53, 26);
                         o->Dibmap.Bytes = TinyBitmap();
                         o->ImageMode = 0;
                         return o;
                     },
                     [] {
                         Bytes b;
                         b.Class("CImage", 2000).Base(0, 0, 53, 26);
                         return b.D(62).Raw(TinyBitmap()).I(0);
                     }});

    cases.push_back({"CFrameImage",
                     [] {
                         auto o = std::make_unique<CFrameImage>();
                         o->SetRect(100, 100, 153, 126);
                         o->Dibmap.Bytes = TinyBitmap();
                         o->LineStyle = 0;
                         o->LineColor = 0xFF;
                         o->LineWidth = 3;
                         o->FrameValue = 7;
                         o->SetName(Gbk("图1"));
                         o->ReservedDword = 8;
                         SetWrap(*o);
                         return o;
                     },
                     [] {
                         Bytes b;
                         b.Class("CFrameImage", 2004).Base(100, 100, 153, 126);
                         // ImageMode was not set, so I(2) is its default. The part up to there is
                         // that of a plain CImage; the border, FrameValue, wrap, name and last
                         // dword belong to the frame class.
                         b.D(62).Raw(TinyBitmap()).I(2).Line(0, 0xFF, 3).I(7);
                         TestWrap(b);
                         return b.Str(Gbk("图1")).I(8);
                     }});

    cases.push_back({"CWMFFrame",
                     [] {
                         auto o = std::make_unique<CWMFFrame>();
                         o->SetRect(0, 0, 1000, 800);
                         o->FrameValues = {1, 2, 3, 4};
                         o->MetaFile = std::make_unique<CMetaFile>();
                         o->MetaFile->FrameData = {0, 0, 1000, 800, -1, 9};
                         o->MetaFile->Bytes = SomeBlob(40, 0x20);
                         return o;
                     },
                     [] {
                         Bytes b;
                         b.Class("CWMFFrame", 2001).Base(0, 0, 1000, 800).I(1).I(2).I(3).I(4);
                         // The metafile is a nested object with its own class description. Its six
                         // frame values come first, including a negative one, then the length 40
                         // and the bytes themselves.
                         b.Class("CMetaFile", 2000).I(0).I(0).I(1000).I(800).I(-1).I(9);
                         return b.D(40).Raw(SomeBlob(40, 0x20));
                     }});

    cases.push_back({"COleObj",
                     [] {
                         auto o = std::make_unique<COleObj>();
                         o->SetRect(50, 60, 2050, 1560);
                         o->Extent = Size{2000, 1500};
                         o->Item = std::make_unique<COleItem>();
                         o->Item->Bytes = SomeBlob(33, 0x90);
                         SetWrap(*o);
                         return o;
                     },
                     [] {
                         Bytes b;
                         b.Class("COleObj", 2001).Base(50, 60, 2050, 1560).I(2000).I(1500);
                         // The embedded item is written in full between the extent and the wrap,
                         // so the wrap can be found only after the item's 33 bytes have been read
                         // to their exact end.
                         b.Class("COleItem", 2000).D(33).Raw(SomeBlob(33, 0x90));
                         return TestWrap(b);
                     }});

    cases.push_back(
        {"CWMFFrame without a metafile", [] { return std::make_unique<CWMFFrame>(); },
         [] {
             Bytes b;
             // The final zero word is the empty reference that stands for the missing metafile.
             // Reading it must give an object whose MetaFile is still null, not a failure.
             return b.Class("CWMFFrame", 2001).Base(0, 0, 0, 0).I(0).I(0).I(0).I(0).W(0);
         }});

    return cases;
}

// Each class's current record: the writer produces the hand-built bytes, the
// reader takes them back to an equal object (same dump), which writes the
// same bytes again; a clone dumps the same too.
TEST_F(DrawRecordsTest, CurrentRecordsMatchTheFormat) {
    for (const GoldenCase& c : GoldenCases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CBasicObj> original = c.make();
        const ByteBuffer expected = c.bytes().b;
        const ByteBuffer written = Write(*original);
        EXPECT_EQ(Hex(written), Hex(expected));

        // Reads the hand-built bytes and not those just written. A mistake made the same way in
        // writer and reader would cancel out in a plain round trip, but not here.
        Archive in = Archive::ForReading(expected);
        std::unique_ptr<CBasicObj> read = in.ReadObjectAs<CBasicObj>();
        // The ASSERT lines end the whole test, not just this case, since the lines below use the
        // object that was read. The EXPECT lines let the remaining cases run.
        ASSERT_FALSE(in.Failed()) << in.Error();
        ASSERT_NE(read, nullptr);
        // Nothing may be left over. A reader that skipped the last field could still give an equal
        // object when that field has its default value, and this line would catch it.
        EXPECT_EQ(in.Remaining(), 0u);
        EXPECT_STREQ(read->ClassName(), original->ClassName());
        EXPECT_EQ(Dump(read.get()), Dump(original.get()));
        EXPECT_EQ(Hex(Write(*read)), Hex(expected));

        std::unique_ptr<CBasicObj> clone = original->Clone();
        EXPECT_EQ(Dump(clone.get()), Dump(original.get()));
    }
}

// Any cut through a record is the archive's own failure: nothing is returned,
// nothing crashes.
TEST_F(DrawRecordsTest, TruncatedRecordsFailCleanly) {
    for (const GoldenCase& c : GoldenCases()) {
        SCOPED_TRACE(c.name);
        const ByteBuffer full = c.bytes().b;
        // Starts at an empty input and stops one byte short of the full record, which is valid.
        // For the 65 bytes of CLine that gives 65 cuts, falling inside the class name, inside
        // single numbers and between fields.
        for (std::size_t len = 0; len < full.size(); ++len) {
            Archive in = Archive::ForReading(full.data(), len);
            std::unique_ptr<CPersistent> obj = in.ReadObject("CBasicObj");
            EXPECT_TRUE(in.Failed()) << "cut at " << len;
            // An object that was already created and partly filled when the data ran out must not
            // reach the caller either.
            EXPECT_EQ(obj, nullptr) << "cut at " << len;
        }
    }
}

// The class name and schema are kept apart from the record, because the test puts the class
// description in front itself. The object to compare with is built through the current class, so
// fields it leaves alone hold today's defaults.
struct OldSchemaCase {
    const char* name;
    const char* className;
    int schema;
    std::function<Bytes()> record;                         // the record after the description
    std::function<std::unique_ptr<CBasicObj>()> expected;  // later fields at their defaults
};

// Every older schema the records name: the fields it has are read, the later
// ones keep their defaults, and the record is consumed exactly.
TEST_F(DrawRecordsTest, OlderSchemasReadWithLaterFieldsAtDefaults) {
    const std::vector<OldSchemaCase> cases = {
        {"CLine without wrap", "CLine", 2000,
         [] {
             Bytes b;
             return b.Base(1, 2, 3, 4).Line(1, 0xFF, 5);
         },
         [] {
             auto o = std::make_unique<CLine>();
             o->SetRectRaw(1, 2, 3, 4);
             o->LineStyle = 1;
             o->LineColor = 0xFF;
             o->LineWidth = 5;
             return o;
         }},
        {"CArrowLine without wrap", "CArrowLine", 2000,
         [] {
             Bytes b;
             return b.Base(9, 9, 0, 0).Line(0, 0, 2).I(3).I(9);
         },
         [] {
             auto o = std::make_unique<CArrowLine>();
             o->SetRectRaw(9, 9, 0, 0);
             o->ArrowStart = 3;
             o->ArrowEnd = 9;
             return o;
         }},
        {"CPolyLine 2000: no wrap, no arrows", "CPolyLine", 2000,
         [] {
             Bytes b;
             // Two points but eight places: only the two points are stored, and the six spare
             // places take no bytes. A reader that used the second word as the number of points
             // would run off the end.
             b.Base(0, 0, 10, 10).I(1).W(2).W(8).I(1).I(0).I(0).I(10).I(10);
             return b.Line(3, 0x10, 1);
         },
         [] {
             auto o = std::make_unique<CPolyLine>();
             o->SetRect(0, 0, 10, 10);
             o->PolyKind = 1;
             o->Points = {{0, 0}, {10, 10}};
             o->LineStyle = 3;
             o->LineColor = 0x10;
             o->LineWidth = 1;
             return o;
         }},
        {"CPolyLine 2001: wrap, no arrows", "CPolyLine", 2001,
         [] {
             Bytes b;
             b.Base(0, 0, 10, 10).I(1).W(1).W(1).I(0).I(5).I(5).Line(0, 0, 2);
             return TestWrap(b);
         },
         [] {
             auto o = std::make_unique<CPolyLine>();
             o->SetRect(0, 0, 10, 10);
             o->Points = {{5, 5}};
             SetWrap(*o);
             return o;
         }},
        {"CDrawRect 2000", "CDrawRect", 2000,
         [] {
             Bytes b;
             return b.Base(0, 0, 50, 50).I(1).W(1).I(20).I(30).Line(0, 0, 2);
         },
         [] {
             auto o = std::make_unique<CDrawRect>();
             o->SetRect(0, 0, 50, 50);
             o->ShapeKind = 1;
             o->CornerX = 20;
             o->CornerY = 30;
             return o;
         }},
        {"CDrawRect 2001", "CDrawRect", 2001,
         [] {
             Bytes b;
             b.Base(0, 0, 50, 50).I(1).W(8).I(50).I(50).Line(0, 0, 2);
             return TestWrap(b);
         },
         [] {
             auto o = std::make_unique<CDrawRect>();
             o->SetRect(0, 0, 50, 50);
             // The corner sizes need no setting here, because the 50 and 50 in the record are also
             // the defaults of the class.
             o->ShapeKind = 8;
             SetWrap(*o);
             return o;
         }},
        {"CRectangle 2000", "CRectangle", 2000,
         [] {
             Bytes b;
             return b.Base(1, 1, 2, 2).I(1).Line(4, 0, 2);
         },
         [] {
             auto o = std::make_unique<CRectangle>();
             o->SetRect(1, 1, 2, 2);
             o->LineStyle = 4;
             return o;
         }},
        {"CRectangle 2001", "CRectangle", 2001,
         [] {
             Bytes b;
             b.Base(1, 1, 2, 2).I(1).Line(0, 0, 2);
             return TestWrap(b);
         },
         [] {
             auto o = std::make_unique<CRectangle>();
             o->SetRect(1, 1, 2, 2);
             SetWrap(*o);
             return o;
         }},
        {"CDataRectangle kind 6 carries Marker", "CDataRectangle", 2000,
         [] {
             Bytes b;
             // Kind 6 is followed by ShowLabel 1 and then Marker 0, which is four bytes more than
             // kind 4 has.
             return b.Base(0, 0, 0, 0).I(1).Line(0, 0, 1).Dbl(1.0).Str(Gbk("#")).I(6).I(1).I(0);
         },
         [] {
             auto o = std::make_unique<CDataRectangle>();
             o->Value = 1.0;
             o->Source = Gbk("#");
             o->ValueKind = 6;
             o->Marker = 0;
             return o;
         }},
        {"CCircle 2000: no wrap, no angles, no name", "CCircle", 2000,
         [] {
             Bytes b;
             return b.Base(0, 0, 20, 20).I(1).I(10).I(10).I(10).Line(0, 0, 2);
         },
         [] {
             auto o = std::make_unique<CCircle>();
             o->SetRect(0, 0, 20, 20);
             o->CenterX = 10;
             o->CenterY = 10;
             o->Radius = 10;
             return o;
         }},
        {"CCircle 2001: wrap only", "CCircle", 2001,
         [] {
             Bytes b;
             b.Base(0, 0, 20, 20).I(1).I(10).I(10).I(10).Line(0, 0, 2);
             return TestWrap(b);
         },
         [] {
             auto o = std::make_unique<CCircle>();
             o->SetRect(0, 0, 20, 20);
             o->CenterX = 10;
             o->CenterY = 10;
             o->Radius = 10;
             SetWrap(*o);
             return o;
         }},
        {"CCircle 2002: angles, no name", "CCircle", 2002,
         [] {
             Bytes b;
             b.Base(0, 0, 20, 20).I(1).I(10).I(10).I(10).Line(0, 0, 2);
             TestWrap(b);
             return b.W(90).W(180).W(2);
         },
         [] {
             auto o = std::make_unique<CCircle>();
             o->SetRect(0, 0, 20, 20);
             o->CenterX = 10;
             o->CenterY = 10;
             o->Radius = 10;
             o->StartAngle = 90;
             o->EndAngle = 180;
             o->ArcKind = 2;
             SetWrap(*o);
             return o;
         }},
        {"COutCirPoly 2000", "COutCirPoly", 2000,
         [] {
             Bytes b;
             return b.Base(0, 0, 8, 8).I(1).W(3).F(90.0f).I(4).I(4).I(4).Line(0, 0, 2);
         },
         [] {
             auto o = std::make_unique<COutCirPoly>();
             o->SetRect(0, 0, 8, 8);
             o->Sides = 3;
             o->StartAngle = 90.0f;
             o->CenterX = 4;
             o->CenterY = 4;
             o->Radius = 4;
             return o;
         }},
        {"COutCirPoly 2001", "COutCirPoly", 2001,
         [] {
             Bytes b;
             b.Base(0, 0, 8, 8).I(1).W(5).F(0.0f).I(4).I(4).I(4).Line(0, 0, 2);
             return TestWrap(b);
         },
         [] {
             auto o = std::make_unique<COutCirPoly>();
             o->SetRect(0, 0, 8, 8);
             o->Sides = 5;
             o->CenterX = 4;
             o->CenterY = 4;
             o->Radius = 4;
             SetWrap(*o);
             return o;
         }},
        {"CFrameImage 2000: border only", "CFrameImage", 2000,
         [] {
             Bytes b;
             // A bitmap length of zero is valid and means no picture, so the header checks on
             // bitmaps must not be applied to it.
             return b.Base(0, 0, 5, 5).D(0).I(2).Line(1, 0xFF, 2);
         },
         [] {
             auto o = std::make_unique<CFrameImage>();
             o->SetRect(0, 0, 5, 5);
             o->LineStyle = 1;
             o->LineColor = 0xFF;
             o->LineWidth = 2;
             return o;
         }},
        {"CFrameImage 2001: + value", "CFrameImage", 2001,
         [] {
             Bytes b;
             // Style 5, colour 0 and width 1 are the defaults of this class, which is why the
             // expected object sets only FrameValue.
             return b.Base(0, 0, 5, 5).D(0).I(2).Line(5, 0, 1).I(11);
         },
         [] {
             auto o = std::make_unique<CFrameImage>();
             o->SetRect(0, 0, 5, 5);
             o->FrameValue = 11;
             return o;
         }},
        {"CFrameImage 2002: + wrap", "CFrameImage", 2002,
         [] {
             Bytes b;
             b.Base(0, 0, 5, 5).D(0).I(2).Line(5, 0, 1).I(11);
             return TestWrap(b);
         },
         [] {
             auto o = std::make_unique<CFrameImage>();
             o->SetRect(0, 0, 5, 5);
             o->FrameValue = 11;
             SetWrap(*o);
             return o;
         }},
        {"CFrameImage 2003: + name", "CFrameImage", 2003,
         [] {
             Bytes b;
             b.Base(0, 0, 5, 5).D(0).I(1).Line(5, 0, 1).I(11);
             TestWrap(b);
             return b.Str(Gbk("照片"));
         },
         [] {
             auto o = std::make_unique<CFrameImage>();
             o->SetRect(0, 0, 5, 5);
             o->ImageMode = 1;
             o->FrameValue = 11;
             o->SetName(Gbk("照片"));
             SetWrap(*o);
             return o;
         }},
        {"COleObj 2000: no wrap", "COleObj", 2000,
         [] {
             Bytes b;
             return b.Base(0, 0, 100, 100).I(100).I(100).Class("COleItem", 2000).D(2).W(0xABCD);
         },
         [] {
             auto o = std::make_unique<COleObj>();
             o->SetRect(0, 0, 100, 100);
             o->Extent = Size{100, 100};
             o->Item = std::make_unique<COleItem>();
             // The word 0xABCD is stored low byte first, so the two blob bytes are CD and then AB.
             o->Item->Bytes = {0xCD, 0xAB};
             return o;
         }},
        // Only schema 2001 of this class is read: an older record is left as it is.
        {"CDrawObj 2000 is not read", "CDrawObj", 2000, [] { return Bytes{}; },
         [] { return std::make_unique<CDrawObj>(); }},
    };
    for (const OldSchemaCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes all;
        // The schema number written here is what tells the reader which fields to expect; the
        // record itself holds no sign of its age.
        all.Class(c.className, c.schema).Raw(c.record().b);
        Archive in = Archive::ForReading(all.b);
        std::unique_ptr<CBasicObj> read = in.ReadObjectAs<CBasicObj>();
        ASSERT_FALSE(in.Failed()) << in.Error();
        ASSERT_NE(read, nullptr);
        // Catches a reader that stops too early. One that reads on into fields the old schema
        // lacks fails above instead, as there are no bytes left for them: CPolyLine 2001, for
        // example, ends right after its wrap.
        EXPECT_EQ(in.Remaining(), 0u);
        std::unique_ptr<CBasicObj> expected = c.expected();
        EXPECT_EQ(Dump(read.get()), Dump(expected.get()));
    }
}

// The defaults of each class as the line operations of the object base answer them.
TEST_F(DrawRecordsTest, LineOperationsAnswerEachClassDefaults) {
    // The style and width a newly created object must report. Colour is not listed because it is 0
    // for all of these classes.
    struct Case {
        const char* className;
        int style, width;
    } cases[] = {
        {"CLine", 0, 2},      {"CArrowLine", 0, 2},     {"CPolyLine", 0, 2}, {"CDrawRect", 0, 2},
        {"CRectangle", 0, 2}, {"CDataRectangle", 0, 1}, {"CCircle", 0, 2},   {"COutCirPoly", 0, 2},
        {"CDrawObj", 0, 2},   {"CFrameImage", 5, 1},    {"CImage", 5, 1},    {"CWMFFrame", 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        auto obj = ClassRegistry::Instance().CreateAs<CBasicObj>(c.className);
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(obj->GetLineStyle(), c.style);
        EXPECT_EQ(obj->GetLineColor(), 0u);
        EXPECT_EQ(obj->GetLineWidth(), c.width);
        obj->SetLineStyle(nullptr, 101, true);
        obj->SetLineColor(nullptr, 0x00FF00, true);
        obj->SetLineWidth(nullptr, 8, true);
        // CImage and CWMFFrame have no line of their own: they accept the calls but go on
        // answering 5 and 1. CFrameImage starts with the same answers, yet it has a real border
        // and keeps the new values.
        const bool keeps =
            std::string(c.className) != "CImage" && std::string(c.className) != "CWMFFrame";
        EXPECT_EQ(obj->GetLineStyle(), keeps ? 101 : c.style);
        EXPECT_EQ(obj->GetLineWidth(), keeps ? 8 : c.width);
    }
    // The registry knows each class under its place in the class tree.
    const ClassRegistry& r = ClassRegistry::Instance();
    EXPECT_TRUE(r.IsDerivedFrom("CArrowLine", "CLine"));
    EXPECT_TRUE(r.IsDerivedFrom("CDataRectangle", "CRectangle"));
    // Not a direct parent: CDataRectangle derives from CRectangle, which is itself a filled
    // object, so this checks that the registry follows more than one step.
    EXPECT_TRUE(r.IsDerivedFrom("CDataRectangle", "CFilledObj"));
    EXPECT_TRUE(r.IsDerivedFrom("CDrawObj", "CTextObj"));
    EXPECT_TRUE(r.IsDerivedFrom("CFrameImage", "CImage"));
    EXPECT_FALSE(r.IsDerivedFrom("CWMFFrame", "CImage"));
    EXPECT_FALSE(r.IsDerivedFrom("CDibmap", "CBasicObj"));
}

// The lower layers ask a page object what they need to know rather than
// test its class name: only a table cell is laid out as cell text, and only
// lines keep full-size handles inside a group.
TEST_F(DrawRecordsTest, CapabilitiesAnswerForTheirClassesOnly) {
    const ClassRegistry& r = ClassRegistry::Instance();
    int asked = 0;
    for (const std::string& name : r.Names()) {
        // The registry also holds classes that are not page objects, such as CMetaFile and
        // COleItem. They cannot be created as a CBasicObj, so they are passed over.
        if (!r.IsDerivedFrom(name, CBasicObj::kClassName)) continue;
        SCOPED_TRACE(name);
        auto obj = r.CreateAs<CBasicObj>(name);
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(obj->IsCellText(), name == "CTableCell");
        // The expected answer comes from the class tree, so CArrowLine is covered along with
        // CLine, and a line class registered later is held to the same rule without a change here.
        EXPECT_EQ(obj->HasFullSizeInnerHandles(), r.IsDerivedFrom(name, "CLine"));
        ++asked;
    }
    // Without this count the test would pass if the registry were empty or the filter above
    // dropped everything. At least 21 classes must have been checked.
    EXPECT_GT(asked, 20);
}

// A bitmap is checked only as far as finding its pixels needs; a bitmap or
// blob longer than the data fails before anything is allocated.
TEST_F(DrawRecordsTest, DamagedPicturesFailWithTheFormatError) {
    // Overwrites four bytes at an offset in a fresh copy of the good bitmap, low byte first, so
    // each case has exactly one thing wrong with it. Offset 10 holds the start of the pixels and
    // offset 14 the info header size.
    auto patched = [](std::size_t at, std::uint32_t v) {
        ByteBuffer b = TinyBitmap();
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        return b;
    };
    ByteBuffer notBm = TinyBitmap();
    notBm[0] = 'X';
    ByteBuffer shortBm = TinyBitmap();
    // The two headers need 54 bytes. At 17 the data even ends inside the info header's size field,
    // so that field must not be read before the length is checked.
    shortBm.resize(17);
    struct Case {
        const char* name;
        ByteBuffer bitmap;
    } bad[] = {
        {"not a bitmap file", notBm},
        {"shorter than its headers", shortBm},
        {"pixel offset beyond the bytes", patched(10, 63)},
        {"pixel offset inside the info header", patched(10, 20)},
        {"info header beyond the bytes", patched(14, 60)},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.name);
        Bytes b;
        // The length given is the true one and the field after the bitmap is present, so the
        // archive itself has all its data. What fails is the bitmap check: a pixel offset of 63 in
        // 62 bytes, one of 20 where the headers reach to 54, or an info header of 60 that would
        // end at 74.
        b.Class("CImage", 2000).Base(0, 0, 1, 1).D(static_cast<std::uint32_t>(c.bitmap.size()));
        b.Raw(c.bitmap).I(2);
        Archive in = Archive::ForReading(b.b);
        EXPECT_EQ(in.ReadObject("CImage"), nullptr);
        EXPECT_EQ(in.ErrorKind(), ArchiveError::BadValue);
    }
    const char* blobs[] = {"CImage", "CMetaFile", "COleItem"};
    for (const char* cls : blobs) {
        SCOPED_TRACE(cls);
        Bytes b;
        b.Class(cls, 2000);
        if (std::string(cls) == "CImage") b.Base(0, 0, 1, 1);
        if (std::string(cls) == "CMetaFile") b.I(0).I(0).I(0).I(0).I(0).I(0);
        // The length claims almost 4 GB while 62 bytes follow. The fields before it differ by
        // class and are written above, so that the reader really takes this dword as the length.
        // The error kind is end of data here, not a bad value.
        b.D(0xFFFFFFF0u).Raw(TinyBitmap());
        Archive in = Archive::ForReading(b.b);
        EXPECT_EQ(in.ReadObject(""), nullptr);
        EXPECT_EQ(in.ErrorKind(), ArchiveError::EndOfFile);
    }
    // A polyline must have places for at least its points.
    Bytes poly;
    // Two points but only one place. Both points and all later fields are present, so nothing but
    // the comparison of the two counts can make this record fail.
    poly.Class("CPolyLine", 2002).Base(0, 0, 1, 1).I(1).W(2).W(1).I(0).I(0).I(0).I(1).I(1);
    poly.Line(0, 0, 2).Wrap(0, 25, 0, 25, 0).I(0).I(0);
    Archive in = Archive::ForReading(poly.b);
    EXPECT_EQ(in.ReadObject("CPolyLine"), nullptr);
    EXPECT_EQ(in.ErrorKind(), ArchiveError::BadValue);
}

// The fill picture of a filled object and the background of a worksheet take
// a CImage or a class derived from it, and nothing else.
TEST_F(DrawRecordsTest, FillAndBackgroundPicturesTakeImageClasses) {
    // Builds a filled rectangle whose picture part is supplied by the caller; the fields before
    // and after it are the same each time. Any difference in the result therefore comes from the
    // class of the picture.
    auto filledWith = [](const std::function<void(Bytes&)>& picture) {
        Bytes b;
        b.Class("CRectangle", 2002).Base(0, 0, 10, 10).I(0);
        picture(b);
        b.D(0).I(99).D(0).Line(0, 0, 2).Wrap(0, 25, 0, 25, 0).Str(GbkString());
        return b.b;
    };
    {
        ByteBuffer bytes = filledWith([](Bytes& b) {
            b.Class("CFrameImage", 2004).Base(0, 0, 10, 10).D(0).I(2).Line(5, 0, 1).I(0);
            b.Wrap(0, 25, 0, 25, 0).Str(GbkString()).I(0);
        });
        Archive in = Archive::ForReading(bytes);
        auto rect = in.ReadObjectAs<CRectangle>();
        ASSERT_FALSE(in.Failed()) << in.Error();
        ASSERT_NE(rect->GetFillImage(), nullptr);
        // The object must keep its own class. Taking it in as a plain CImage would lose the border
        // and the name, and would leave their bytes to be misread as fill values.
        EXPECT_STREQ(rect->GetFillImage()->ClassName(), "CFrameImage");
    }
    {
        ByteBuffer bytes = filledWith([](Bytes& b) {
            // The line record is complete and correct in itself, so the failure can only come from
            // its class. It must be reported as a wrong class and not as damaged data.
            b.Class("CLine", 2001).Base(0, 0, 1, 1).Line(0, 0, 2).Wrap(0, 25, 0, 25, 0);
        });
        Archive in = Archive::ForReading(bytes);
        EXPECT_EQ(in.ReadObject("CRectangle"), nullptr);
        EXPECT_EQ(in.ErrorKind(), ArchiveError::WrongClass);
    }
    for (bool framed : {false, true}) {
        SCOPED_TRACE(framed ? "CFrameImage" : "CImage");
        std::unique_ptr<CWorkForm> form = CWorkForm::CreateNew(Gbk("工作表1"));
        std::unique_ptr<CImage> img;
        if (framed)
            img = std::make_unique<CFrameImage>();
        else
            img = std::make_unique<CImage>();
        img->Dibmap.Bytes = TinyBitmap();
        form->SetBackImage(std::move(img));
        // This goes through our own writer, so it shows that writer and reader agree on the
        // background picture, not that the bytes match the native format.
        Archive in = Archive::ForReading(Write(*form));
        auto back = in.ReadObjectAs<CWorkForm>();
        ASSERT_FALSE(in.Failed()) << in.Error();
        ASSERT_NE(back->BackImage, nullptr);
        EXPECT_STREQ(back->BackImage->ClassName(), framed ? "CFrameImage" : "CImage");
        // Both classes this loop stores are CImage or derived from it, which is what makes the
        // cast valid; the class name is compared just before. The bitmap must come back byte for
        // byte.
        EXPECT_EQ(static_cast<CImage*>(back->BackImage.get())->Dibmap.Bytes, TinyBitmap());
    }
}

}  // namespace
}  // namespace corvane
