// The records of the text classes, checked against bytes written by hand from
// the format's tables (never from our own writer), the older schemas they
// read, the dump, and clean failure on truncated records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/archive.h"
#include "document/json_writer.h"
#include "document/seal.h"
#include "document/work_form.h"
#include "text/rect_seal.h"
#include "text/text_classes.h"

namespace corvane {
namespace {

using Bytes = ByteBuffer;

// Little-endian bytes of the native format, written by hand.
struct Hand {
    // Every method returns the same object, so a chain on a temporary Hand can end in .b. The
    // bytes are copied out before the temporary dies at the end of the full expression; a
    // reference bound to .b would dangle.
    Bytes b;
    // The cast keeps the low eight bits, so w masks its two halves only for clarity of order:
    // every wider number is built from calls to this one.
    Hand& u8(unsigned v) {
        b.push_back(static_cast<unsigned char>(v));
        return *this;
    }
    // Low byte first: 2001 is 0x07D1 and goes out as D1 07.
    Hand& w(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    // The 64-bit parameter takes both signed values and unsigned 32-bit colours without a
    // narrowing conversion. The cast then wraps negatives to two's complement: -450 becomes
    // 0xFFFFFE3E, written low word first as 3E FE FF FF.
    Hand& d(std::int64_t v) {
        auto u = static_cast<std::uint32_t>(v);
        return w(u & 0xFFFF).w(u >> 16);
    }
    // The bytes are copied as the host holds them, so they come out in file order on a
    // little-endian machine.
    Hand& f64(double v) {
        unsigned char raw[8];
        std::memcpy(raw, &v, 8);
        for (unsigned char c : raw) u8(c);
        return *this;
    }
    // The length prefix is one byte and counts bytes, not characters. An embedded zero byte is
    // kept, because the size comes from the std::string and not from a terminator; an empty string
    // is a single zero byte.
    Hand& s(const std::string& t) {  // a short string (< 255 bytes)
        u8(static_cast<unsigned>(t.size()));
        b.insert(b.end(), t.begin(), t.end());
        return *this;
    }
    // The conversion comes before the length is taken, so the prefix counts GBK bytes: two Chinese
    // characters give 4, where their UTF-8 source would give 6.
    Hand& g(const char* utf8) { return s(Gbk(utf8).bytes()); }
    // Introduces a class at its first use: the 0xFFFF tag, the schema, a two-byte name length
    // (unlike the one-byte length of s) and the name without a terminator. A later object of the
    // same class writes 0x8000 plus the class's number instead. Classes and objects share one
    // numbering that starts at 1, so the first class is 1, its object 2 and the next new class 3.
    Hand& cls(int schema, const std::string& name) {
        w(0xFFFF).w(static_cast<unsigned>(schema)).w(static_cast<unsigned>(name.size()));
        b.insert(b.end(), name.begin(), name.end());
        return *this;
    }
    Hand& rect(int l, int t, int r, int bt) { return d(l).d(t).d(r).d(bt); }
    // The part that begins each visual object's record here: the rectangle and two zero words. A
    // plain CBasicObj ends after it, while other classes go on with their own fields.
    Hand& base(int l, int t, int r, int bt) { return rect(l, t, r, bt).d(0).d(0); }
    // The mode takes two bytes but each distance four, so a wrap block is 18 bytes long.
    Hand& wrap(unsigned mode, int l, int t, int r, int bt) { return w(mode).rect(l, t, r, bt); }
    // The text object record of an object without rows whose fill is off,
    // written as the first object of an archive (so CAttrib_Int is class 3):
    // the margins, always written, in the reverse of their walking order.
    Hand& emptyText(int l, int t, int r, int bt, int left = 15, int top = 15, int right = 15) {
        // The 1 is the no-fill flag and the 16-bit 0 the number of rows. An object with its fill
        // on cannot use this helper, since more fields then stand between the two; the button test
        // spells them out.
        base(l, t, r, bt).d(1).w(0);
        // Three attributes follow. The first introduces CAttrib_Int, and the other two point back
        // to it with 0x8003. That number holds only if one class and one object came before, so
        // calling this for a second object in an archive would give wrong references.
        return w(3)
            .cls(2000, "CAttrib_Int")
            .w(18)
            .d(right)
            .w(0x8003)
            .w(17)
            .d(top)
            .w(0x8003)
            .w(16)
            .d(left);
    }
};

// Widens ASCII to the two-byte cells in which a run stores its text: "AB" becomes 41 00 42 00. The
// result contains zero bytes, so it must stay a std::string with its length and never pass through
// a char pointer.
std::string Cells(const char* ascii) {
    std::string out;
    for (const char* p = ascii; *p; ++p) {
        out += *p;
        out += '\0';
    }
    return out;
}

class TextRecords : public ::testing::Test {
protected:
    // This runs before each test of the fixture, so registration is repeated within one process
    // and has to tolerate that.
    void SetUp() override { RegisterTextClasses(); }

    // Taking a const reference lets callers pass a temporary such as CRotateRow(). A failed write
    // is reported here, but the bytes are still returned, so the caller's own comparison runs as
    // well.
    static Bytes Write(const CPersistent& obj) {
        Archive out = Archive::ForWriting();
        out.WriteObject(&obj);
        EXPECT_FALSE(out.Failed()) << out.Error();
        return out.Bytes();
    }
    // T is the type handed back, and expected is the class name the archive is asked for. They
    // differ when a test checks that a derived class is accepted in place of its base. On failure
    // the pointer may be null, so callers assert it before use.
    template <class T>
    static std::unique_ptr<T> Read(const Bytes& data, const char* expected = T::kClassName) {
        Archive in = Archive::ForReading(data);
        auto obj = in.ReadObjectAs<T>(expected);
        EXPECT_FALSE(in.Failed()) << in.Error();
        // Leftover bytes count as an error: a reader that skips a field at the end of a record
        // would otherwise pass unnoticed.
        EXPECT_EQ(in.Remaining(), 0u);
        return obj;
    }
    // The tests compare two dumps where they need field-by-field equality of objects. That cannot
    // reveal a difference in something the dump withholds, such as a password, so those fields are
    // checked directly.
    static std::string Dump(const CPersistent& obj) {
        JsonWriter json;
        DumpObject(json, &obj);
        return json.Take();
    }
};

// --- runs, rows and text objects -----------------------------------------------

TEST_F(TextRecords, AttributeOrderExample) {
    // Bold and red: the walk meets colour (3) before weight (4) and puts each
    // at the head of the list, so the file holds type 4 and then type 3.
    CSentence run;
    run.SetRectRaw(0, 0, 40, 10);
    run.Format.Edit().Weight = 700;
    // Colours keep red in the low byte, so this is red and its first byte in the file is FF.
    run.Format.Edit().FontColor = 0x0000FF;
    run.Text = GbkString::FromBytes(Cells("AB"));
    // The order within a run is rectangle, attribute count, attributes, text. Each attribute is an
    // object of its own: a class tag, a 16-bit type and a value whose form depends on the class.
    const Bytes golden = Hand()
                             .cls(2000, "CSentence")
                             .rect(0, 0, 40, 10)
                             .w(2)
                             .cls(2000, "CAttrib_Int")
                             .w(4)
                             .d(700)
                             .cls(2000, "CAttrib_Color")
                             .w(3)
                             .d(0x0000FF)
                             .s(Cells("AB"))
                             .b;
    EXPECT_EQ(Write(run), golden);

    // Every character attribute at once, in reverse walking order; the defaults
    // write an empty list.
    CSentence all;
    // Thirteen fields are set, each away from its default, because an attribute at its default is
    // left out and would lower the count of 13 below. A new character attribute belongs here and,
    // at its place in the reversed order, in the expected bytes.
    CharFormat& f = all.Format.Edit();
    f.FontName = Gbk("黑体");
    f.FontNum = 12;
    f.FontColor = 1;
    f.Weight = 700;
    f.Italic = 1;
    f.CharMargin = 3;
    f.UnderLine = 1;
    f.DeleteLine = 1;
    f.WidthScale = 75;
    f.SenType = 2;
    f.SenMacro = GbkString::FromBytes("Beep()");
    f.CharEffect = 4;
    f.SenGroundColor = 0x00FFFF;
    // The run takes numbers 1 and 2, so the colour class is 3, the integer class 5 and the string
    // class 7. From then on 0x8003, 0x8005 and 0x8007 name them. The later attribute objects also
    // use up numbers, but no further class is introduced, so nothing here depends on those.
    const Bytes allGolden = Hand()
                                .cls(2000, "CSentence")
                                .rect(0, 0, 0, 0)
                                .w(13)
                                .cls(2000, "CAttrib_Color")
                                .w(32)
                                .d(0x00FFFF)  // classes 3, 4
                                .cls(2000, "CAttrib_Int")
                                .w(31)
                                .d(4)  // 5, 6
                                .cls(2000, "CAttrib_String")
                                .w(19)
                                .s("Beep()")  // 7, 8
                                .w(0x8005)
                                .w(11)
                                .d(2)
                                .w(0x8005)
                                .w(10)
                                .d(75)
                                .w(0x8005)
                                .w(9)
                                .d(1)
                                .w(0x8005)
                                .w(8)
                                .d(1)
                                .w(0x8005)
                                .w(7)
                                .d(3)
                                .w(0x8005)
                                .w(5)
                                .d(1)
                                .w(0x8005)
                                .w(4)
                                .d(700)
                                .w(0x8003)
                                .w(3)
                                .d(1)
                                .w(0x8005)
                                .w(2)
                                .d(12)
                                .w(0x8007)
                                .w(1)
                                .g("黑体")
                                .s("")
                                .b;
    EXPECT_EQ(Write(all), allGolden);
    // Reading the handwritten bytes, not the writer's output, keeps this check independent of
    // Write: a mistake made alike in the writer and the reader cannot cancel out.
    auto back = Read<CSentence>(allGolden);
    ASSERT_TRUE(back);
    EXPECT_EQ(Dump(*back), Dump(all));

    CSentence plain;
    // With nothing set, the zero count and the empty text's length byte are still written, so the
    // reader can always expect both.
    EXPECT_EQ(Write(plain), Hand().cls(2000, "CSentence").rect(0, 0, 0, 0).w(0).s("").b);
}

TEST_F(TextRecords, RowAndTextObjectRecords) {
    CTextObj text(Rect{10, 20, 310, 120});
    text.Content.ObjFormat.InputList = GbkString::FromBytes("|A|B|");
    // Zero is not the default here: type 27 appears below with the value 0. What decides whether
    // an attribute is written is its difference from the default, not whether it is zero.
    text.Content.ObjFormat.InputMode = 0;
    // One call yields two attributes, type 33 for the switch and type 34 for the colour.
    text.SetRowLine(1, 0x00FF00);
    auto row = std::make_unique<CTextRow>();
    row->SetRectRaw(15, 15, 295, 52);
    row->Para.Alignment = 1;
    row->Para.LineSpace = 0;
    row->Runs.push_back(std::make_unique<CSentence>());
    // The length 2 is needed, because a constructor from the pointer alone would stop at the zero
    // byte and lose half of the break cell. With the GBK character the text is 4 bytes.
    row->Runs[0]->Text = GbkString::FromBytes(std::string("\r\0", 2) + Gbk("中").bytes());
    text.Content.Rows.push_back(std::move(row));
    // The rows come before the object's own attribute list, yet both share one numbering. Object
    // and row take 1 to 4, and CAttrib_Int becomes class 5 inside the row's list, so the outer
    // list can refer to it as 0x8005. Moving a record or adding a new class ahead of it would
    // shift these references.
    const Bytes golden = Hand()
                             .cls(2000, "CTextObj")
                             .base(10, 20, 310, 120)
                             .d(1)
                             .w(1)
                             .cls(2000, "CTextRow")
                             .rect(15, 15, 295, 52)  // classes 1..4
                             .w(2)
                             .cls(2000, "CAttrib_Int")
                             .w(14)
                             .d(1)
                             .w(0x8005)
                             .w(15)
                             .d(0)  // alignment, line space
                             .w(1)
                             .cls(2000, "CSentence")
                             .rect(0, 0, 0, 0)
                             .w(0)
                             .s(std::string("\r\0", 2) + Gbk("中").bytes())
                             // 37, 34, 33, 27 and the margins: head insertion reverses the walk.
                             .w(7)
                             .cls(2000, "CAttrib_String")
                             .w(37)
                             .s("|A|B|")
                             .cls(2000, "CAttrib_Color")
                             .w(34)
                             .d(0x00FF00)
                             .w(0x8005)
                             .w(33)
                             .d(1)
                             .w(0x8005)
                             .w(27)
                             .d(0)
                             .w(0x8005)
                             .w(18)
                             .d(15)
                             .w(0x8005)
                             .w(17)
                             .d(15)
                             .w(0x8005)
                             .w(16)
                             .d(15)
                             .b;
    EXPECT_EQ(Write(text), golden);

    auto back = Read<CTextObj>(golden);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->RowCount(), 1);
    CTextRow* r = back->Content.Rows[0].get();
    // Parent links have no place in the bytes; reading must set them again at each level, from
    // object to row and from row to run.
    EXPECT_EQ(r->GetParent(), back.get());
    EXPECT_EQ(r->FirstRun(), r->Runs[0].get());
    EXPECT_EQ(r->Runs[0]->GetParent(), r);
    // The file holds just the alignment and the line space. The 2 was never stored, so it shows
    // that a missing attribute leaves the default in place.
    EXPECT_EQ(r->Para, (ParaFormat{0, 1, 2, 0}));
    EXPECT_EQ(back->GetDrawRowLine(), 1);
    EXPECT_EQ(back->GetRowLineColor(), 0x00FF00u);
    EXPECT_EQ(back->Content.ObjFormat.InputMode, 0);
    EXPECT_EQ(Dump(*back), Dump(text));
}

TEST_F(TextRecords, ReaderTakesAnyOrderAndIgnoresUnknownTypes) {
    // Types in walking order, an unknown type 30 and a size from an older file
    // (370 was the height of 10 points): the fields are set, 30 is dropped.
    const Bytes data = Hand()
                           .cls(2000, "CSentence")
                           .rect(0, 0, 0, 0)
                           .w(4)
                           .cls(2000, "CAttrib_Int")
                           .w(2)
                           .d(370)
                           .cls(2000, "CAttrib_HyperLink")
                           .w(30)
                           .w(1)
                           .s("http://a")
                           .w(0x8003)
                           .w(4)
                           .d(700)
                           .w(0x8003)
                           .w(99)
                           .d(1)
                           .s("")
                           .b;
    // Read also demands that no bytes remain, so an attribute of unknown type must be consumed
    // whole before it is dropped; otherwise the entries after it would be misread.
    auto run = Read<CSentence>(data);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->Format->FontNum, 10);
    EXPECT_EQ(run->Format->Weight, 700);
    // Writing brings the run into the usual form: four attributes shrink to two, since type 99 is
    // dropped like type 30, the weight now precedes the size, and the size is stored as 10 instead
    // of 370.
    EXPECT_EQ(Write(*run), Hand()
                               .cls(2000, "CSentence")
                               .rect(0, 0, 0, 0)
                               .w(2)
                               .cls(2000, "CAttrib_Int")
                               .w(4)
                               .d(700)
                               .w(0x8003)
                               .w(2)
                               .d(10)
                               .s("")
                               .b);
    // Conversion goes by particular values, not by a range: 370 became 10 above while 371 stays,
    // and 185 becomes 5 while 184 stays. The first element spells out std::pair so that the type
    // of the braced list can be deduced.
    for (auto [stored, expected] :
         {std::pair{371, 371}, {185, 5}, {26400, 748}, {184, 184}, {-9, -9}})
        EXPECT_EQ(FontNumFromStored(stored), expected) << stored;
}

// --- text frames and their relatives ----------------------------------------------

TEST_F(TextRecords, TextFrameCurrentForm) {
    CTextFrame frame(Rect{0, 0, 300, 80});
    // Turning off one border out of four shows its place in the record: the second of the four
    // border words is 0.
    frame.TopLine = 0;
    frame.LineStyle = 104;
    frame.LineColor = 0x0000FF;
    frame.LineWidth = 3;
    frame.TextVerAlign = 1;
    frame.FrameShape = 1;
    frame.SetWrapMode(2);
    // Four different distances make any swap of two sides visible in the bytes.
    frame.SetWrapDistances(Rect{10, 11, 12, 13});
    const Bytes golden = Hand()
                             .cls(2001, "CTextFrame")
                             .emptyText(0, 0, 300, 80)
                             .d(1)
                             .d(0)
                             .d(1)
                             .d(1)
                             .d(104)
                             .d(0x0000FF)
                             .d(3)
                             .d(1)
                             .d(1)
                             .wrap(2, 10, 11, 12, 13)
                             .b;
    EXPECT_EQ(Write(frame), golden);
    // The dumps are compared after reading the handwritten record, so the wrap fields at its end
    // are covered in both directions.
    auto back = Read<CTextFrame>(golden);
    ASSERT_TRUE(back);
    EXPECT_EQ(Dump(*back), Dump(frame));
}

// The schema forms of CTextFrame and CSingleRowText: a text frame of schema
// 2000 has no wrap fields (they keep their defaults) and is written back with
// them; a single-row text is always the schema-2000 form.
TEST_F(TextRecords, TextFrameAndSingleRowTextSchemaForms) {
    const Bytes old = Hand()
                          .cls(2000, "CTextFrame")
                          .emptyText(0, 0, 300, 80)
                          .d(0)
                          .d(1)
                          .d(0)
                          .d(1)
                          .d(0)
                          .d(0)
                          .d(1)
                          .d(2)
                          .d(0)
                          .b;
    auto frame = Read<CTextFrame>(old);
    ASSERT_TRUE(frame);
    // These values cannot come from the record, which ends before any wrap field; they are the
    // defaults of a new frame.
    EXPECT_EQ(frame->GetWrapMode(), 0);
    EXPECT_EQ(frame->GetWrapDistances(), (Rect{25, 0, 25, 0}));
    // The eighth frame word is the vertical alignment. Here it differs from the ninth, whereas
    // both are 1 in the current-form test, so this is the case that tells the two apart.
    EXPECT_EQ(frame->TextVerAlign, 2);
    // The output carries schema 2001 even though the object was read from 2000: the writer uses
    // its current form and does not remember the source. The defaults for wrapping thus become
    // stored values.
    EXPECT_EQ(Write(*frame), Hand()
                                 .cls(2001, "CTextFrame")
                                 .emptyText(0, 0, 300, 80)
                                 .d(0)
                                 .d(1)
                                 .d(0)
                                 .d(1)
                                 .d(0)
                                 .d(0)
                                 .d(1)
                                 .d(2)
                                 .d(0)
                                 .wrap(0, 25, 0, 25, 0)
                                 .b);

    CSingleRowText single(Rect{5, 5, 105, 40});
    single.SetWrapMode(1);  // not stored by this class
    // The nine frame words are all at their defaults, and the record ends with them. The wrap mode
    // set above leaves no trace.
    const Bytes singleGolden = Hand()
                                   .cls(2000, "CSingleRowText")
                                   .emptyText(5, 5, 105, 40)
                                   .d(1)
                                   .d(1)
                                   .d(1)
                                   .d(1)
                                   .d(0)
                                   .d(0)
                                   .d(1)
                                   .d(0)
                                   .d(0)
                                   .b;
    EXPECT_EQ(Write(single), singleGolden);
    ASSERT_TRUE(Read<CSingleRowText>(singleGolden));
    // A class description naming another schema still holds the 2000 form.
    Bytes other = singleGolden;
    // Bytes 0 and 1 are the new-class tag, and byte 2 is the low byte of the schema, so D0 07
    // turns into D1 07. A reader that chose the layout by this number would look for 18 more bytes
    // of wrap fields and run off the end.
    other[2] = 0xD1;  // schema 2001
    auto back = Read<CSingleRowText>(other);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetWrapMode(), 0);
    // A single-row text stands where a text frame is expected.
    EXPECT_TRUE(Read<CBasicObj>(singleGolden, "CTextFrame"));
}

TEST_F(TextRecords, RotateRowRecord) {
    CRotateRow row(Rect{0, 0, 200, 40});
    // A negative angle checks that the sign survives the 32-bit field, which follows the nine
    // frame words directly with no wrap block between.
    row.SetRotation(-450);
    EXPECT_TRUE(row.CanRotate());
    const Bytes golden = Hand()
                             .cls(2000, "CRotateRow")
                             .emptyText(0, 0, 200, 40)
                             .d(1)
                             .d(1)
                             .d(1)
                             .d(1)
                             .d(0)
                             .d(0)
                             .d(1)
                             .d(0)
                             .d(0)
                             .d(-450)
                             .b;
    EXPECT_EQ(Write(row), golden);
    auto back = Read<CRotateRow>(golden);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetRotation(), -450);
}

TEST_F(TextRecords, PageHeadFootRecordAndDefaults) {
    CPageHeadFoot head;
    // A header's margins and borders start from values other than a text frame's 15 and four lines
    // on. They are checked on a fresh object, before anything is assigned.
    EXPECT_EQ(head.Content.ObjFormat.LeftMargin, 5);
    EXPECT_EQ(head.Content.ObjFormat.TopMargin, 0);
    EXPECT_EQ(head.Content.ObjFormat.RightMargin, 0);
    EXPECT_EQ((std::vector<int>{head.LeftLine, head.TopLine, head.RightLine, head.BottomLine}),
              (std::vector<int>{0, 1, 0, 0}));
    head.SetRectRaw(200, 140, 1900, 210);
    head.IsHeader = 1;
    head.AddChild(std::make_unique<CBasicObj>(Rect{1, 2, 3, 4}));
    // The margins are passed to the helper as left, top, right but come out as right 0, top 0,
    // left 5; even the zeros are written. After the frame words come the 16-bit child count and
    // the children, and IsHeader closes the record.
    const Bytes golden = Hand()
                             .cls(2000, "CPageHeadFoot")
                             .emptyText(200, 140, 1900, 210, 5, 0, 0)
                             .d(0)
                             .d(1)
                             .d(0)
                             .d(0)
                             .d(0)
                             .d(0)
                             .d(1)
                             .d(0)
                             .d(0)  // no wrap fields
                             .w(1)
                             .cls(2000, "CBasicObj")
                             .base(1, 2, 3, 4)
                             .d(1)
                             .b;
    EXPECT_EQ(Write(head), golden);
    auto back = Read<CPageHeadFoot>(golden);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->IsHeader, 1);
    // The test never sets this field by hand; it has to agree with the presence of a child.
    EXPECT_EQ(back->HasObjects, 1);
    ASSERT_EQ(back->ChildCount(), 1);
    EXPECT_EQ(back->GetChild(0)->GetParent(), back.get());
    EXPECT_EQ(back->GetChild(0)->GetRect(), (Rect{1, 2, 3, 4}));

    // The worksheet reads its header and footer as this class.
    auto form = CWorkForm::CreateNew(Gbk("工作表1"));
    form->PageHeader = std::make_unique<CPageHeadFoot>();
    // The form holds its header through a more general pointer type, so the cast is needed to
    // reach IsHeader. It is unchecked, which is why the class name is tested before the same cast
    // is used on the form read back.
    static_cast<CPageHeadFoot*>(form->PageHeader.get())->IsHeader = 1;
    form->PageFooter = std::make_unique<CPageHeadFoot>();
    auto formBack = Read<CWorkForm>(Write(*form));
    ASSERT_TRUE(formBack && formBack->PageHeader && formBack->PageFooter);
    EXPECT_STREQ(formBack->PageHeader->ClassName(), "CPageHeadFoot");
    EXPECT_EQ(static_cast<CPageHeadFoot*>(formBack->PageHeader.get())->IsHeader, 1);
    // The footer was left at its default, so the two objects differ in this flag and a swap of
    // header and footer would show.
    EXPECT_EQ(static_cast<CPageHeadFoot*>(formBack->PageFooter.get())->IsHeader, 0);
    // A plain text frame is no header.
    auto wrong = CWorkForm::CreateNew(Gbk("工作表1"));
    // The pointer accepts the frame and Write reports no error for it, so the restriction is
    // enforced on reading. The whole form is then refused, not just its header.
    wrong->PageHeader = std::make_unique<CTextFrame>();
    Archive in = Archive::ForReading(Write(*wrong));
    EXPECT_FALSE(in.ReadObjectAs<CWorkForm>());
    // The kind of error matters as well: a null result alone could also come from damaged or short
    // data.
    EXPECT_EQ(in.ErrorKind(), ArchiveError::WrongClass);
}

TEST_F(TextRecords, RotateCharRecordAndSizeRule) {
    // The character keeps its font as plain fields in its own record, not as an attribute list, so
    // untouched defaults such as the size 16 are written too.
    CRotateChar ch(Rect{0, 0, 56, 56});
    ch.Text = Gbk("印");
    ch.Rotation = 3300;
    ch.FontColor = 0x0000FF;
    ch.Weight = 700;
    ch.WidthScale = 80;
    ch.CharEffect = 1;
    EXPECT_EQ(ch.FontName, Gbk("宋体"));
    EXPECT_EQ(ch.FontNum, 16);
    // After the size come seven words: weight, width scale, colour, three zeros and the character
    // effect. The seventh is the one that schema 2000 lacks.
    const Bytes golden = Hand()
                             .cls(2001, "CRotateChar")
                             .base(0, 0, 56, 56)
                             .d(3300)
                             .g("宋体")
                             .g("印")
                             .d(16)
                             .d(700)
                             .d(80)
                             .d(0x0000FF)
                             .d(0)
                             .d(0)
                             .d(0)
                             .d(1)
                             .wrap(0, 25, 0, 25, 0)
                             .b;
    EXPECT_EQ(Write(ch), golden);
    auto back = Read<CRotateChar>(golden);
    ASSERT_TRUE(back);
    EXPECT_EQ(Dump(*back), Dump(ch));

    // Schema 2000: no seventh word, no wrap; a stored size of 0 reads as -9.
    auto old = Read<CRotateChar>(Hand()
                                     .cls(2000, "CRotateChar")
                                     .base(0, 0, 28, 56)
                                     .d(0)
                                     .g("宋体")
                                     .s(Cells("A"))
                                     .d(0)
                                     .d(400)
                                     .d(100)
                                     .d(0)
                                     .d(0)
                                     .d(0)
                                     .d(0)
                                     .b);
    ASSERT_TRUE(old);
    // The reader passes the stored size through FontNumFromRecord, so the 0 in the bytes does not
    // reach the object.
    EXPECT_EQ(old->FontNum, -9);
    EXPECT_EQ(old->CharEffect, 0);
    // The pairs sit on both sides of each limit: -14 is kept and -15 is not, 184 is replaced and
    // 185 is kept. Unlike FontNumFromStored, which turns 185 into 5, this rule either keeps a
    // value or replaces it with -9.
    for (auto [stored, expected] : {std::pair{16, 16},
                                    {15, -9},
                                    {5, 5},
                                    {-14, -14},
                                    {-15, -9},
                                    {0, -9},
                                    {184, -9},
                                    {185, 185},
                                    {400, 400}})
        EXPECT_EQ(CRotateChar::FontNumFromRecord(stored), expected) << stored;
}

TEST_F(TextRecords, ButtonRecordSchemas) {
    TButton button(Rect{0, 0, 200, 60});
    // A button starts out filled, unlike the text objects in the other tests, so its record has a
    // different shape from the start.
    EXPECT_EQ(button.GetNoFill(), 0);
    EXPECT_EQ(button.GetFillColor(), TButton::kButtonFace);
    EXPECT_EQ(button.DefaultPara.LineSpace, 10);
    button.Command = GbkString::FromBytes("PageDown()");
    button.Shape = 7;
    button.CornerWidth = 30;
    button.CornerHeight = 40;
    button.Pressed = 1;  // not stored
    // The no-fill flag is 0, so four more fields, the colour among them, stand before the row
    // count. The button's own part follows the margins: command, wrap block, shape and the two
    // corner sizes.
    const Bytes golden = Hand()
                             .cls(2002, "TButton")
                             .base(0, 0, 200, 60)
                             .d(0)
                             .w(0)
                             .d(TButton::kButtonFace)
                             .d(99)
                             .d(0)  // filled, no picture
                             .w(0)
                             .w(3)
                             .cls(2000, "CAttrib_Int")
                             .w(18)
                             .d(15)
                             .w(0x8003)
                             .w(17)
                             .d(15)
                             .w(0x8003)
                             .w(16)
                             .d(15)
                             .s("PageDown()")
                             .wrap(0, 25, 0, 25, 0)
                             .d(7)
                             .d(30)
                             .d(40)
                             .b;
    EXPECT_EQ(Write(button), golden);
    auto back = Read<TButton>(golden);
    ASSERT_TRUE(back);
    // The button written had this set to 1, so a 0 here proves that the state was not carried
    // over. The dumps below still agree, which means the dump leaves it out as well.
    EXPECT_EQ(back->Pressed, 0);
    EXPECT_EQ(Dump(*back), Dump(button));

    // Schema 2000: the command only, and the stored no-fill flag stays; 2001
    // adds the wrap fields and clears the flag; the shape keeps its default.
    Hand v2000 = Hand().cls(2000, "TButton").emptyText(0, 0, 200, 60).s("Beep()");
    auto b0 = Read<TButton>(v2000.b);
    ASSERT_TRUE(b0);
    // The helper writes the flag as 1 for both older schemas. Schema 2000 keeps it, while the same
    // bytes under 2001 give 0 below, so the outcome depends on the schema number and not on the
    // stored flag.
    EXPECT_EQ(b0->GetNoFill(), 1);
    EXPECT_EQ(b0->Command, GbkString::FromBytes("Beep()"));
    auto b1 = Read<TButton>(
        Hand().cls(2001, "TButton").emptyText(0, 0, 200, 60).s("Beep()").wrap(1, 5, 6, 7, 8).b);
    ASSERT_TRUE(b1);
    EXPECT_EQ(b1->GetNoFill(), 0);
    EXPECT_EQ(b1->GetWrapMode(), 1);
    EXPECT_EQ(b1->Shape, 0);
    // Neither older schema holds corner sizes, so 50 is the default that the current form would
    // write back.
    EXPECT_EQ(b1->CornerWidth, 50);
}

TEST_F(TextRecords, RectSealRecordSchemas) {
    CRectSeal seal(Rect{0, 0, 200, 230});
    seal.SetPassword(Gbk("印章"));
    seal.MarkNumber = 1234;
    seal.SpareText = GbkString::FromBytes("spare");
    EXPECT_EQ(seal.Password, Gbk("印章"));
    // The record is that of a current text frame with its wrap block, followed by the password,
    // the number and the spare text. The older schemas below drop parts of this: 2001 has no spare
    // text, and 2000 has neither that nor the wrap block.
    const Bytes golden = Hand()
                             .cls(2002, "CRectSeal")
                             .emptyText(0, 0, 200, 230)
                             .d(1)
                             .d(1)
                             .d(1)
                             .d(1)
                             .d(0)
                             .d(0)
                             .d(1)
                             .d(0)
                             .d(0)
                             .wrap(0, 25, 0, 25, 0)
                             .g("印章")
                             .d(1234)
                             .s("spare")
                             .b;
    EXPECT_EQ(Write(seal), golden);
    auto back = Read<CRectSeal>(golden);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetPassword(), Gbk("印章"));
    const std::string dump = Dump(*back);
    // The dump must not contain the password; it reports only that one is set. The value itself is
    // therefore checked through GetPassword.
    EXPECT_EQ(dump.find("印章"), std::string::npos);
    EXPECT_NE(dump.find("\"HasPassword\": true"), std::string::npos);

    auto s0 = Read<CRectSeal>(Hand()
                                  .cls(2000, "CRectSeal")
                                  .emptyText(0, 0, 200, 230)
                                  .d(1)
                                  .d(1)
                                  .d(1)
                                  .d(1)
                                  .d(0)
                                  .d(0)
                                  .d(1)
                                  .d(0)
                                  .d(0)
                                  .s("pw")
                                  .d(7)
                                  .b);
    ASSERT_TRUE(s0);
    EXPECT_EQ(s0->Password, GbkString::FromBytes("pw"));
    // The record ends after the number, so the spare text stays empty and Read sees no bytes left.
    EXPECT_TRUE(s0->SpareText.empty());
    auto s1 = Read<CRectSeal>(Hand()
                                  .cls(2001, "CRectSeal")
                                  .emptyText(0, 0, 200, 230)
                                  .d(1)
                                  .d(1)
                                  .d(1)
                                  .d(1)
                                  .d(0)
                                  .d(0)
                                  .d(1)
                                  .d(0)
                                  .d(0)
                                  .wrap(3, 1, 1, 1, 1)
                                  .s("pw")
                                  .d(7)
                                  .b);
    ASSERT_TRUE(s1);
    // In schema 2001 the wrap block stands before the password, not at the end. If it were not
    // read there, its first bytes would be taken for the password's length and text.
    EXPECT_EQ(s1->GetWrapMode(), 3);
    EXPECT_EQ(s1->MarkNumber, 7);
}

// --- revisions ------------------------------------------------------------------------

TEST_F(TextRecords, RevisionHistorySchemas) {
    CEmendInfo info;
    // Two entries are needed to reach the back reference: CEmendInfo and its object are 1 and 2,
    // so CEmend is class 3 and the second entry starts with 0x8003.
    for (auto [kind, time] : {std::pair{2, 38051.3799}, {1, 38052.5}}) {
        auto e = std::make_unique<CEmend>();
        e->Author = Gbk("张三");
        e->Kind = static_cast<std::uint16_t>(kind);
        // The times can be compared exactly, because the bits are copied and never computed with;
        // the same literal gives the same eight bytes on both sides.
        e->Time = time;
        info.Entries.push_back(std::move(e));
    }
    const Bytes golden = Hand()
                             .cls(2, "CEmendInfo")
                             .w(2)
                             .cls(1, "CEmend")
                             .g("张三")
                             .w(2)
                             .f64(38051.3799)
                             .w(0x8003)
                             .g("张三")
                             .w(1)
                             .f64(38052.5)
                             .b;
    EXPECT_EQ(Write(info), golden);
    auto back = Read<CEmendInfo>(golden);
    ASSERT_TRUE(back);
    EXPECT_EQ(Dump(*back), Dump(info));

    // Schema 1 held one record inline; it is read as a history of one, and
    // written back as the array.
    auto one = Read<CEmendInfo>(Hand().cls(1, "CEmendInfo").s("AB").w(2).f64(38051.25).b);
    // In the inline form the author follows the class description directly, with neither a count
    // nor an entry class. A reader that expected the array would take the length byte and the
    // first letter for a count.
    ASSERT_TRUE(one);
    ASSERT_EQ(one->Entries.size(), 1u);
    EXPECT_EQ(one->Entries[0]->Author, GbkString::FromBytes("AB"));
    EXPECT_EQ(one->Entries[0]->Kind, 2);
    EXPECT_EQ(one->Entries[0]->Time, 38051.25);
    EXPECT_EQ(Write(*one),
              Hand().cls(2, "CEmendInfo").w(1).cls(1, "CEmend").s("AB").w(2).f64(38051.25).b);
}

// A text frame with two rows of formatted runs, one of them carrying an
// inline object and a revision history: read back field for field (the dumps
// agree) and written again byte for byte; a copy writes the same bytes.
TEST_F(TextRecords, FormattedTextFrameRoundTrip) {
    CTextFrame frame(Rect{100, 100, 700, 300});
    frame.Content.ObjFormat.LeftMargin = 5;
    frame.Content.ObjFormat.MenuName = Gbk("部门");
    frame.SetName(Gbk("备注"));
    frame.SetNoFill(0);
    frame.SetFillColor(0xEEEEEE);
    for (int r = 0; r < 2; ++r) {
        auto row = std::make_unique<CTextRow>();
        // The second row lies 40 below the first: tops at 15 and 55, bottoms at 50 and 90. Indent,
        // alignment and underline also depend on the row, so rows that changed places would not
        // compare equal.
        row->SetRectRaw(5, 15 + 40 * r, 595, 50 + 40 * r);
        row->Para.FirstLineIndent = 2 * r;
        row->Para.VerAlignment = r;
        for (int k = 0; k < 2; ++k) {
            auto run = std::make_unique<CSentence>();
            run->SetRectRaw(100 * k, 0, 100 * k + 90, 35);
            // Just the first run of the first row starts with a break cell; the second row begins
            // with plain text, so both kinds of row are covered.
            run->Text =
                k == 0 ? GbkString::FromBytes((r == 0 ? std::string("\r\0", 2) : "") + Cells("Ab"))
                       : Gbk("正文");
            run->Format.Edit().FontName = Gbk(k ? "楷体" : "Arial");
            // Sizes of either sign are used, since a negative one is an ordinary value here and
            // must come back unchanged.
            run->Format.Edit().FontNum = k ? -4 : 12;
            run->Format.Edit().UnderLine = r;
            run->Format.Edit().SenGroundColor = 0xFFFF00 + static_cast<Colour>(k);
            row->Runs.push_back(std::move(run));
        }
        frame.Content.Rows.push_back(std::move(row));
    }
    // The pointer stays valid because rows and runs live on the heap behind unique_ptr: moving the
    // owner does not move the object. It would dangle if the row or the run were removed.
    CSentence* marked = frame.Content.Rows[1]->Runs[1].get();
    marked->Format.Edit().Emend = std::make_unique<CEmendInfo>();
    auto e = std::make_unique<CEmend>();
    e->Author = Gbk("李四");
    e->Kind = 2;
    e->Time = 45000.75;
    // Changing the format itself goes through Edit, but this adds to the history object it points
    // to, so plain access is enough. The history must be in place first, as Emend is dereferenced.
    marked->Format->Emend->Entries.push_back(std::move(e));
    auto inline_ = std::make_unique<CRotateChar>(Rect{0, 0, 30, 30});
    inline_->Text = Gbk("★");
    marked->Format.Edit().FollowObj = std::move(inline_);

    const Bytes first = Write(frame);
    auto back = Read<CTextFrame>(first);
    ASSERT_TRUE(back);
    EXPECT_EQ(Dump(*back), Dump(frame));
    // Equal dumps show that the fields agree; equal bytes also cover what a dump may not show,
    // such as attribute order and class numbering.
    EXPECT_EQ(Write(*back), first);
    CSentence* backMarked = back->Content.Rows[1]->Runs[1].get();
    ASSERT_TRUE(backMarked->Format->FollowObj);
    // An inline object belongs to the run that carries it, not to the row or the frame.
    EXPECT_EQ(backMarked->Format->FollowObj->GetParent(), backMarked);
    EXPECT_EQ(back->GetName(), Gbk("备注"));
    // The copy is made from the frame that was read, and its bytes include the inline object and
    // the history, so Clone has to reproduce owned objects at every depth.
    auto copy = back->Clone();
    EXPECT_EQ(Write(*copy), first);

    // The dump shows the text as characters and the attributes by type.
    const std::string dump = Dump(frame);
    // The break cell and each letter lose their zero byte and become single characters; the
    // carriage return then appears as the JSON escape, hence the doubled backslash.
    EXPECT_NE(dump.find("\"Text\": \"\\rAb\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"Text\": \"正文\""), std::string::npos);
    EXPECT_NE(dump.find("\"Author\": \"李四\""), std::string::npos);
}

// Every truncation of every record above fails cleanly: no object, a kept
// error, nothing left behind.
TEST_F(TextRecords, TruncatedRecordsFailCleanly) {
    std::vector<std::pair<const char*, Bytes>> records;
    // This frame is nested on purpose: row, run, attribute, history and entry lie inside each
    // other, so some cuts fall while several objects are half read.
    CTextFrame frame(Rect{0, 0, 300, 80});
    auto row = std::make_unique<CTextRow>();
    row->Runs.push_back(std::make_unique<CSentence>());
    row->Runs[0]->Format.Edit().Weight = 700;
    row->Runs[0]->Format.Edit().Emend = std::make_unique<CEmendInfo>();
    row->Runs[0]->Format->Emend->Entries.push_back(std::make_unique<CEmend>());
    row->Runs[0]->Text = GbkString::FromBytes(Cells("x"));
    frame.Content.Rows.push_back(std::move(row));
    records.emplace_back("CTextFrame", Write(frame));
    CPageHeadFoot head;
    head.AddChild(std::make_unique<CBasicObj>(Rect{1, 1, 2, 2}));
    records.emplace_back("CPageHeadFoot", Write(head));
    records.emplace_back("CRotateRow", Write(CRotateRow()));
    records.emplace_back("CRotateChar", Write(CRotateChar()));
    records.emplace_back("TButton", Write(TButton()));
    records.emplace_back("CRectSeal", Write(CRectSeal()));
    records.emplace_back("CSingleRowText", Write(CSingleRowText()));
    for (const auto& [name, data] : records) {
        // Lengths run from 0, an empty input, to one byte short of the whole; the complete record
        // is left out because it must succeed. A cut exactly between two fields has to fail as
        // well, since the fields after it are still due.
        for (std::size_t n = 0; n < data.size(); ++n) {
            Archive in = Archive::ForReading(data.data(), n);
            // All seven classes are requested as CBasicObj, so one loop serves them and a null
            // result cannot be blamed on a wrong class name. The message gives the record and the
            // cut, which is enough to repeat a single failure.
            EXPECT_EQ(in.ReadObject("CBasicObj"), nullptr) << name << " cut at " << n;
            EXPECT_TRUE(in.Failed()) << name << " cut at " << n;
        }
    }
}

// A circular seal with its parts: characters, a bottom text; the parts come
// back with the seal as parent; passwords are stored as typed and the dump
// shows only whether they are set.
TEST_F(TextRecords, SealWithPartsRoundTrip) {
    CSeal seal(Rect{0, 0, 390, 390});
    // Two characters are added so that their order and the parent of a later element can be
    // checked, not just those of the first.
    for (const char* c : {"你", "的"}) {
        auto ch = std::make_unique<CRotateChar>(Rect{0, 0, 56, 56});
        ch->Text = Gbk(c);
        seal.UpperChars.push_back(std::move(ch));
    }
    seal.LowerChars.push_back(std::make_unique<CRotateChar>());
    seal.BottomText1 = std::make_unique<CTextFrame>(Rect{0, 260, 390, 390});
    // The editing password is a field of its own, separate from the one set through SetPassword;
    // the checks below look at both, so neither can overwrite the other unnoticed.
    seal.EditPassword = Gbk("编辑");
    seal.SetPassword(GbkString::FromBytes("use"));
    seal.MarkNumber = 321;
    const Bytes first = Write(seal);
    auto back = Read<CSeal>(first);
    ASSERT_TRUE(back);
    EXPECT_EQ(Write(*back), first);
    EXPECT_EQ(Dump(*back), Dump(seal));
    ASSERT_EQ(back->UpperChars.size(), 2u);
    EXPECT_EQ(back->UpperChars[1]->GetParent(), back.get());
    ASSERT_TRUE(back->BottomText1);
    EXPECT_EQ(back->BottomText1->GetParent(), back.get());
    // The dumps compared above hide both passwords and would agree even if one were lost, so the
    // values are compared here.
    EXPECT_EQ(back->GetPassword(), GbkString::FromBytes("use"));
    EXPECT_EQ(back->EditPassword, Gbk("编辑"));
    const std::string dump = Dump(*back);
    // The quotes are part of the search, because the bare three letters could occur inside a
    // longer word of the dump.
    EXPECT_EQ(dump.find("\"use\""), std::string::npos);
    EXPECT_EQ(dump.find("编辑"), std::string::npos);
    // A text frame is no rotated character.
    CSeal wrong;
    // The list accepts a text frame and the writer stores it without complaint; the class of each
    // part is checked on reading, and one wrong part makes the whole seal fail.
    wrong.UpperChars.push_back(std::make_unique<CTextFrame>());
    Archive in = Archive::ForReading(Write(wrong));
    EXPECT_FALSE(in.ReadObject("CSeal"));
    EXPECT_EQ(in.ErrorKind(), ArchiveError::WrongClass);
}

}  // namespace
}  // namespace corvane
