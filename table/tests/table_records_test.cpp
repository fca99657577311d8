// The stored records of the table and chart classes: the current record of
// each class against bytes built by hand from the format's tables, every older
// schema branch, a table with cells through the archive and back, damaged input.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>

#include "document/archive.h"
#include "document/group_obj.h"
#include "document/json_writer.h"
#include "document/table_page.h"
#include "document/text_row.h"
#include "document/vorel_data.h"
#include "document/work_form.h"
#include "table/cell_attrib.h"
#include "table/expression.h"
#include "table/table_cell.h"
#include "table/table_chart.h"
#include "table/table_classes.h"
#include "table/table_frame.h"

namespace corvane {
namespace {

using Bytes = ByteBuffer;

// The expected bytes, written by hand.
struct Hand {
    // Bytes gathered so far. The append methods return the Hand itself, so a chain of calls reads
    // in file order.
    Bytes b;
    // Keeps the low 8 bits of the value; anything above them is dropped by the cast.
    Hand& u8(unsigned v) {
        b.push_back(static_cast<unsigned char>(v));
        return *this;
    }
    // A WORD, low byte first: 0x8003 becomes 03 80.
    Hand& w(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    // A DWORD, low word first, so with w() the bytes are little-endian throughout: 0xFF8000
    // becomes 00 80 FF 00.
    Hand& d(std::uint32_t v) { return w(v & 0xFFFF).w(v >> 16); }
    // Signed values go out as their two's complement, so -1 becomes FF FF FF FF.
    Hand& i(int v) { return d(static_cast<std::uint32_t>(v)); }
    // The eight bytes of the IEEE double, low DWORD first: 12.5 has the bits 0x4029000000000000
    // and becomes 00 00 00 00 00 00 29 40. bit_cast keeps the exact bit pattern, where a numeric
    // cast would round the value.
    Hand& dbl(double v) {
        auto bits = std::bit_cast<std::uint64_t>(v);
        return d(static_cast<std::uint32_t>(bits)).d(static_cast<std::uint32_t>(bits >> 32));
    }
    Hand& raw(const std::string& t) {
        b.insert(b.end(), t.begin(), t.end());
        return *this;
    }
    // One length byte, then the text without a terminator; an empty string is a single zero byte.
    // The length must fit that byte, since u8 would wrap 256 to 0.
    Hand& s(const std::string& t) {
        return u8(static_cast<unsigned>(t.size())).raw(t);
    }                                                           // < 255 bytes
    // The length counts GBK bytes, not characters: "表1" has length 3, two bytes for the first
    // character and one for the digit.
    Hand& g(const char* utf8) { return s(Gbk(utf8).bytes()); }  // a GBK string
    // The tag in front of the first object of a class: 0xFFFF, schema, name length, name. Classes
    // and objects share one running number from 1, and a later object of the same class starts
    // with 0x8000 | the class's number instead. Adding or removing an object in expected bytes
    // therefore shifts the references after it.
    Hand& cls(int schema, const std::string& name) {
        return w(0xFFFF)
            .w(static_cast<unsigned>(schema))
            .w(static_cast<unsigned>(name.size()))
            .raw(name);
    }
    // Four signed DWORDs, 16 bytes, in the order left, top, right, bottom.
    Hand& rect(int l, int t, int r, int bt) { return i(l).i(t).i(r).i(bt); }
    // The object base record used in these tests: the rectangle and two zero DWORDs, 24 bytes.
    Hand& base(int l, int t, int r, int bt) { return rect(l, t, r, bt).d(0).d(0); }
    // A WORD and a rectangle, 18 bytes in all; the axis test counts on that size.
    Hand& wrap(int mode, int l, int t, int r, int bt) {
        return w(static_cast<unsigned>(mode)).rect(l, t, r, bt);
    }
    Hand& add(const Hand& o) {
        b.insert(b.end(), o.b.begin(), o.b.end());
        return *this;
    }
    // A cell with default fields and no text, as written: the CTextObj record
    // (base, NoFill 1, no rows, the margins 18, 17, 16 of 5 as CAttrib_Int,
    // whose class is described here when `describe`, else referred to by
    // `intClass`), no children, no cell attributes, no value attribute, then
    // `trailing` DWORDs of zero.
    Hand& plainCell(int l, int t, int r, int bt, unsigned intClass, bool describe,
                    int trailing = 3) {
        // The count of 3 covers the margins that follow. Pass `describe` only for the first
        // CAttrib_Int of an archive, because a class is described once and referred to afterwards.
        base(l, t, r, bt).d(1).w(0).w(3);
        if (describe)
            cls(2000, "CAttrib_Int");
        else
            w(0x8000 | intClass);
        // The second and third margin refer to `intClass` even when the first one described the
        // class, so the number must be right in both cases.
        w(18).d(5).w(0x8000 | intClass).w(17).d(5).w(0x8000 | intClass).w(16).d(5);
        // Three zero WORDs: the child count, the cell attribute count and the null tag of the
        // value attribute.
        w(0).w(0).w(0);
        // Schemas 2001, 2002 and 2003 each added one DWORD, so 3 fits the current schema and 0
        // fits schema 2000.
        for (int k = 0; k < trailing; ++k) d(0);
        return *this;
    }
    // The same for reading, with an empty text-object attribute list.
    Hand& bareCell(int l, int t, int r, int bt, int trailing = 3) {
        // With no attributes no CAttrib_Int enters the archive, so a bare cell uses up a single
        // number after its class tag. This keeps the references in hand-built tables easy to
        // count.
        base(l, t, r, bt).d(1).w(0).w(0);
        w(0).w(0).w(0);
        for (int k = 0; k < trailing; ++k) d(0);
        return *this;
    }
};

// A data point stands in for the drawing layer's CDataRectangle: its object
// base record is enough to carry a series through the archive.
class FakeDataPoint : public CBasicObj {
public:
    // Must be the name registered in Register() and expected in AxisBytes, not the C++ class name,
    // because the stored tag carries it.
    const char* ClassName() const override { return "CDataRectangle"; }
    // The class adds no fields of its own, so the base part is all there is to carry over.
    std::unique_ptr<CBasicObj> Clone() const override {
        auto c = std::make_unique<FakeDataPoint>();
        CloneBaseInto(*c);
        return c;
    }
};

// Reading creates objects by their stored class name, so this has to run before any test reads an
// archive. The data point is registered by hand with schema 2000, matching the tag in AxisBytes.
void Register() {
    RegisterTableClasses();
    ClassRegistry::Instance().Register(
        {"CDataRectangle", 2000,
         [] { return std::unique_ptr<CPersistent>(std::make_unique<FakeDataPoint>()); },
         CBasicObj::kClassName});
}

// Writes one object with its class tag, which is why expected bytes start with cls(). A failed
// write is recorded with EXPECT, since ASSERT cannot be used in a function that returns a value;
// the bytes written so far are still returned.
Bytes Write(const CPersistent& obj) {
    Archive ar = Archive::ForWriting();
    ar.WriteObject(&obj);
    EXPECT_FALSE(ar.Failed()) << ar.Error();
    return ar.TakeBytes();
}

// Reads one object as T and returns null when the archive failed. The leftover check catches a
// reader that stops short of the end of its record, which would otherwise go unnoticed because the
// object itself looks complete.
template <class T>
std::unique_ptr<T> Read(const Bytes& bytes, std::string* error = nullptr) {
    Archive ar = Archive::ForReading(bytes);
    auto obj = ar.ReadObjectAs<T>();
    // Copied before the failure check, so that tests of refused input get the message along with
    // the null result.
    if (error) *error = ar.Error();
    if (ar.Failed()) return nullptr;
    EXPECT_EQ(ar.Remaining(), 0u) << "bytes left after the record";
    return obj;
}

// The JSON dump serves as a field-by-field comparison of two objects; it covers just the fields
// the dump shows, so some tests also compare the bytes.
std::string Dump(const CPersistent* obj) {
    JsonWriter json;
    DumpObject(json, obj);
    return json.Take();
}

// Turns bytes into text so that a mismatch prints readably: 0xCE gives "ce ".
std::string Hex(const Bytes& b) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // The unsigned type matters: a negative char from a byte of 0x80 or more would index outside
    // the digits.
    for (unsigned char c : b) {
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

// A macro rather than a function, so that a failure is reported at the line of the test that uses
// it.
#define EXPECT_BYTES(actual, expected) EXPECT_EQ(Hex(actual), Hex(expected))

class TableRecords : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the tests share one filled registry.
    static void SetUpTestSuite() { Register(); }
};

// --- registration ------------------------------------------------------------------

TEST_F(TableRecords, EveryClassIsRegisteredWithItsFormatSchemaAndBase) {
    // An empty base means that the registry records no base name for the class.
    struct Case {
        const char* name;
        const char* base;
    };
    const Case cases[] = {
        {"CTableFrame", "CFilledObj"},
        {"CTableRC", "CBasicObj"},
        {"CTableCell", "CTextObj"},
        {"CExpression", ""},
        {"CCell_Attrib", ""},
        {"CAttrib_Amount", "CCell_Attrib"},
        {"CAttrib_Money", "CCell_Attrib"},
        {"CAttrib_Percent", "CCell_Attrib"},
        {"CAttrib_Accountant", "CCell_Attrib"},
        {"CAttrib_Special", "CCell_Attrib"},
        {"CAttrib_Text", "CCell_Attrib"},
        {"CTableChart", "CFilledObj"},
        {"CAxis", "CBasicObj"},
        {"CPieChart", "CBasicObj"},
        {"CPieCell", "CBasicObj"},
    };
    const ClassRegistry& r = ClassRegistry::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ClassRecord* rec = r.Find(c.name);
        ASSERT_NE(rec, nullptr);
        // Compares two sources for the schema, the registered record and the format's own table,
        // so a change to one of them alone fails here.
        EXPECT_EQ(rec->schema, FormatSchema(c.name));
        EXPECT_EQ(rec->baseName, c.base);
        // The second argument is the class the result must be or derive from; a class satisfies
        // this for itself.
        auto obj = r.Create(c.name, c.name);
        ASSERT_NE(obj, nullptr);
        EXPECT_STREQ(obj->ClassName(), c.name);
    }
    // The direct base of CTableCell is CTextObj, so a true answer needs the chain followed beyond
    // the first base. The next check is the opposite case: an unrelated required base yields null.
    EXPECT_TRUE(r.IsDerivedFrom("CTableCell", "CFilledObj"));
    EXPECT_EQ(r.Create("CTableCell", "CCell_Attrib"), nullptr);
}

// --- value attributes and expressions -----------------------------------------------

TEST_F(TableRecords, CellAttribWithoutValueIsSixBytes) {
    // Six bytes are the WORD kind 100 and the DWORD has-value 0. The tag before them takes 18:
    // three WORDs and the 12 letters of the name.
    CCell_Attrib a;
    Bytes bytes = Write(a);
    Hand header;
    header.cls(2000, "CCell_Attrib");
    ASSERT_EQ(bytes.size(), header.b.size() + 6);
    EXPECT_BYTES(bytes, Hand().cls(2000, "CCell_Attrib").w(100).d(0).b);
}

TEST_F(TableRecords, ValueAttributesWriteTheirCurrentRecords) {
    // Holds a factory instead of an object, because the objects are of different classes and a
    // unique_ptr could not be copied out of an initializer.
    struct Case {
        std::function<std::unique_ptr<CCell_Attrib>()> make;
        Hand expected;
    };
    std::vector<Case> cases;
    cases.push_back({[] {
                         auto a = std::make_unique<CCell_Attrib>();
                         // With has-value 1 the string follows the flag directly; with 0 there is
                         // no string at all, not an empty one.
                         a->HasValue = 1;
                         a->Value = GbkString("12.5");
                         return a;
                     },
                     Hand().cls(2000, "CCell_Attrib").w(100).d(1).s("12.5")});
    cases.push_back(
        {[] {
             // After the value come the thousands switch and the decimals as DWORDs, then the
             // negative style as a WORD.
             auto a = std::make_unique<CAttrib_Amount>();
             a->HasValue = 1;
             a->Value = GbkString("1234567.891");
             a->Thousands = 1;
             a->Decimals = 2;
             a->NegativeStyle = 3;
             return a;
         },
         Hand().cls(2000, "CAttrib_Amount").w(101).d(1).s("1234567.891").d(1).d(2).w(3)});
    cases.push_back({[] {
                         // No value is set, so the currency symbol follows the zero flag at once;
                         // unlike the amount, it is a WORD and there is no thousands switch.
                         auto a = std::make_unique<CAttrib_Money>();
                         a->CurrencySymbol = 5;
                         a->Decimals = 0;
                         a->NegativeStyle = 1;
                         return a;
                     },
                     Hand().cls(2000, "CAttrib_Money").w(102).d(0).w(5).d(0).w(1)});
    cases.push_back({[] {
                         // Decimals of -1 checks that the field is stored as a signed DWORD.
                         auto a = std::make_unique<CAttrib_Accountant>();
                         a->CurrencySymbol = 0;
                         a->Decimals = -1;
                         return a;
                     },
                     Hand().cls(2000, "CAttrib_Accountant").w(103).d(0).w(0).i(-1)});
    cases.push_back({[] {
                         // The decimals set here come back as -1 after reading, so the dump
                         // comparison below can hold only if the dump leaves them out.
                         auto a = std::make_unique<CAttrib_Percent>();
                         a->HasValue = 1;
                         a->Value = GbkString("0.1234");
                         a->Decimals = 1;  // not stored
                         return a;
                     },
                     Hand().cls(2000, "CAttrib_Percent").w(104).d(1).s("0.1234")});
    cases.push_back({[] {
                         auto a = std::make_unique<CAttrib_Special>();
                         a->SpecialKind = 2;
                         return a;
                     },
                     Hand().cls(2000, "CAttrib_Special").w(105).d(0).w(2)});
    cases.push_back({[] { return std::make_unique<CAttrib_Text>(); },
                     Hand().cls(2000, "CAttrib_Text").w(106).d(0)});
    for (const Case& c : cases) {
        auto a = c.make();
        SCOPED_TRACE(a->ClassName());
        EXPECT_BYTES(Write(*a), c.expected.b);
        // Reads the hand-written bytes, not the output of Write, so a matching mistake in writer
        // and reader cannot cancel out. Asking for the base class shows that the stored tag picks
        // the concrete class.
        auto back = Read<CCell_Attrib>(c.expected.b);
        ASSERT_NE(back, nullptr);
        EXPECT_STREQ(back->ClassName(), a->ClassName());
        EXPECT_EQ(Dump(back.get()), Dump(a.get()));
    }
}

TEST_F(TableRecords, PercentDecimalsAreAutomaticAfterLoading) {
    auto back = Read<CAttrib_Percent>(Hand().cls(2000, "CAttrib_Percent").w(104).d(0).b);
    ASSERT_NE(back, nullptr);
    // The record ends after the has-value flag, so the value comes from the class and not from the
    // file.
    EXPECT_EQ(back->Decimals, -1);
}

TEST_F(TableRecords, AValueWithHasValueZeroIsNeitherWrittenNorRead) {
    CAttrib_Amount a;
    a.HasValue = 0;
    a.Value = GbkString("99");  // stale text: not stored
    // The bytes after the flag are the default settings: thousands 0, decimals 2, negative style
    // 0.
    EXPECT_BYTES(Write(a), Hand().cls(2000, "CAttrib_Amount").w(101).d(0).d(0).d(2).w(0).b);
    // On reading, the DWORD after has value 0 is the thousands switch, not a string.
    auto back =
        Read<CAttrib_Amount>(Hand().cls(2000, "CAttrib_Amount").w(101).d(0).d(1).d(4).w(2).b);
    ASSERT_NE(back, nullptr);
    // A reader that took a string here would use the 01 of the thousands DWORD as a length and
    // shift each later field, so the settings below would come out wrong.
    EXPECT_TRUE(back->Value.empty());
    EXPECT_EQ(back->Thousands, 1);
    EXPECT_EQ(back->Decimals, 4);
    EXPECT_EQ(back->NegativeStyle, 2);
}

TEST_F(TableRecords, ExpressionStoresOnlyItsFormula) {
    // The error code and position are set to nonzero values to show that neither reaches the
    // record; the error code is 0 again after reading.
    CExpression e(GbkString("SUM(A1:C3)"));
    e.ErrorCode = 3;
    e.Position = 4;
    Hand expected = Hand().cls(2000, "CExpression").s("SUM(A1:C3)");
    EXPECT_BYTES(Write(e), expected.b);
    auto back = Read<CExpression>(expected.b);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Formula, GbkString("SUM(A1:C3)"));
    EXPECT_EQ(back->ErrorCode, 0);
}

// --- cells -----------------------------------------------------------------------------

TEST_F(TableRecords, CellWritesItsAttributesInReverseWalkingOrder) {
    // Most fields are moved off their defaults because an attribute is stored only for a field
    // that differs. The list comes out in the reverse of the order in which the fields are
    // visited, and class descriptions appear where a class first occurs in that reversed order.
    CTableCell cell(Rect{0, 0, 100, 50});
    cell.Formula = GbkString("A1+B1");  // 24
    // Zero is stored explicitly here, so zero is not the default of this field.
    cell.VerAlignment = 0;              // 6
    cell.RightLineStyle = 5;            // 20
    cell.BottomLineColor = 255;         // 23
    cell.Postil = Gbk("批注");          // 25
    cell.BottomLineWidth = 7;           // not stored
    cell.ValueAttrib = std::make_unique<CCell_Attrib>();
    cell.OptionWord = 1;
    cell.CellKind = 2;
    cell.HideZero = 1;
    // Indexes: CTableCell 1, the cell 2, CAttrib_Int 3 (the margins 4 to 6),
    // CAttrib_String 7.
    Hand expected;
    expected.cls(2003, "CTableCell")
        .base(0, 0, 100, 50)
        .d(1)
        .w(0)
        .w(3)  // CTextObj: NoFill 1, no rows, the margins
        .cls(2000, "CAttrib_Int")
        .w(18)
        .d(5)
        .w(0x8003)
        .w(17)
        .d(5)
        .w(0x8003)
        .w(16)
        .d(5)
        .w(0)  // children
        .w(5)  // walked 24, 6, 20, 23, 25: stored 25, 23, 20, 6, 24
        .cls(2000, "CAttrib_String")
        .w(25)
        .g("批注")
        .w(0x8003)
        .w(23)
        .d(255)
        .w(0x8003)
        .w(20)
        .d(5)
        .w(0x8003)
        .w(6)
        .d(0)
        .w(0x8007)
        .w(24)
        .s("A1+B1")
        .cls(2000, "CCell_Attrib")
        .w(100)
        .d(0)
        .d(1)
        .d(2)
        .d(1);
    EXPECT_BYTES(Write(cell), expected.b);

    auto back = Read<CTableCell>(expected.b);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Formula, GbkString("A1+B1"));
    EXPECT_EQ(back->VerAlignment, 0);
    EXPECT_EQ(back->RightLineStyle, 5);
    // No attribute was stored for this style, so it reads as its default; the colour and style of
    // the same line are independent.
    EXPECT_EQ(back->BottomLineStyle, 0);
    EXPECT_EQ(back->RightLineColor, 0u);
    EXPECT_EQ(back->BottomLineColor, 255u);
    // The 7 set above is lost on the way, and the cell reads back with the default width 2.
    EXPECT_EQ(back->BottomLineWidth, 2);
    EXPECT_EQ(back->Postil, Gbk("批注"));
    ASSERT_NE(back->ValueAttrib, nullptr);
    EXPECT_EQ(back->ValueAttrib->Kind, 100);
    EXPECT_EQ(back->OptionWord, 1);
    EXPECT_EQ(back->CellKind, 2);
    EXPECT_EQ(back->HideZero, 1);
}

TEST_F(TableRecords, CellAtDefaultsWritesAnEmptyAttributeList) {
    CTableCell cell(Rect{5, 6, 7, 8});
    // The margin class is number 3: the cell class takes 1 and the cell itself 2.
    EXPECT_BYTES(Write(cell), Hand().cls(2003, "CTableCell").plainCell(5, 6, 7, 8, 3, true).b);
}

TEST_F(TableRecords, OlderCellSchemasLeaveLaterWordsAtTheirDefaults) {
    // Each schema adds one trailing DWORD, in the order option word, cell kind, hide zero. Schema
    // 2002, for example, carries 7 and 3 and leaves hide zero at 0.
    struct Case {
        int schema;
        int words;  // trailing DWORDs present
        int option, kind, hideZero;
    };
    const Case cases[] = {
        {2000, 0, 0, 0, 0}, {2001, 1, 7, 0, 0}, {2002, 2, 7, 3, 0}, {2003, 3, 7, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        Hand h;
        // Attributes in file order other than the writer's, with an unknown type
        // and a colour attribute for a line colour: all accepted.
        h.cls(c.schema, "CTableCell")
            .base(0, 0, 40, 30)
            .d(1)
            .w(0)
            .w(0)
            .w(0)
            .w(4)
            .cls(2000, "CAttrib_Int")
            .w(6)
            .d(2)
            .w(0x8003)
            .w(99)
            .d(1234)
            .cls(2000, "CAttrib_Color")
            .w(22)
            .d(0xFF00)
            .cls(2000, "CAttrib_String")
            .w(24)
            .s("SUM(A1:A3)")
            .cls(2000, "CAttrib_Money")
            .w(102)
            .d(1)
            .s("5")
            .w(1)
            .d(2)
            .w(0);
        const int trailing[] = {7, 3, 1};
        // The count must match the schema exactly: a reader that takes one DWORD too many runs out
        // of input, and one that takes too few trips the leftover check in Read.
        for (int k = 0; k < c.words; ++k) h.d(static_cast<std::uint32_t>(trailing[k]));
        auto cell = Read<CTableCell>(h.b);
        ASSERT_NE(cell, nullptr);
        // The unknown type 99 stands between this attribute and the later ones, so the values
        // below also show that it is consumed in full and then ignored.
        EXPECT_EQ(cell->VerAlignment, 2);
        EXPECT_EQ(cell->RightLineColor, 0xFF00u);
        EXPECT_EQ(cell->Formula, GbkString("SUM(A1:A3)"));
        EXPECT_TRUE(cell->Postil.empty());
        ASSERT_NE(cell->ValueAttrib, nullptr);
        EXPECT_STREQ(cell->ValueAttrib->ClassName(), "CAttrib_Money");
        EXPECT_EQ(cell->OptionWord, c.option);
        EXPECT_EQ(cell->CellKind, c.kind);
        EXPECT_EQ(cell->HideZero, c.hideZero);
    }
}

TEST_F(TableRecords, CellRefusesAValueAttributeOfAnotherClass) {
    Hand h;
    // CExpression is registered and its record is well formed, so the refusal has to come from the
    // check that a value attribute derives from CCell_Attrib.
    h.cls(2003, "CTableCell")
        .base(0, 0, 40, 30)
        .d(1)
        .w(0)
        .w(0)
        .w(0)
        .w(0)
        .cls(2000, "CExpression")
        .s("A1")
        .d(0)
        .d(0)
        .d(0);
    std::string error;
    EXPECT_EQ(Read<CTableCell>(h.b, &error), nullptr);
    // The message must name the offending class, which tells this refusal from an ordinary read
    // error.
    EXPECT_NE(error.find("CExpression"), std::string::npos) << error;
}

// --- tables ----------------------------------------------------------------------------

// A 1 x 2 table as written now, and the same table built in memory.
Hand TableBytes() {
    // Numbers in this archive: CTableFrame 1, the table 2, CTableRC 3, the row 4, CTableCell 5,
    // the first cell 6, CAttrib_Int 7. The second cell therefore starts with 0x8005. The row's tag
    // is followed directly by its cell count, as rows have no base record, and columns do not
    // appear.
    Hand h;
    h.cls(2003, "CTableFrame")
        .base(100, 200, 300, 250)
        .d(1)  // filled, NoFill 1
        .w(1)
        .cls(2000, "CTableRC")
        .w(2)
        .cls(2003, "CTableCell")
        .plainCell(0, 0, 100, 50, 7, true)  // CAttrib_Int is class 7
        .w(0x8005)
        .plainCell(100, 0, 200, 50, 7, false)
        .d(1)
        .d(0)
        .d(1)
        .d(1)  // outer border left, top, right, bottom
        .d(102)
        .d(0xFF)
        .d(3)  // style, colour, width
        .w(4)  // table number
        .i(7)  // table look
        .wrap(1, 10, 20, 30, 40)
        .g("表1");
    return h;
}

std::unique_ptr<CTableFrame> TableObject() {
    auto t = std::make_unique<CTableFrame>(Rect{100, 200, 300, 250});
    // Cell rectangles are relative to the table, so the first cell starts at 0, 0 although the
    // table lies at 100, 200.
    t->AddCell(std::make_unique<CTableCell>(Rect{0, 0, 100, 50}));
    t->AddCell(std::make_unique<CTableCell>(Rect{100, 0, 200, 50}));
    // Needed before writing: the record stores rows, and AddCell alone puts a cell in none. The
    // rebuild gives one row and two columns and sizes the table to 200 x 50, which matches the
    // rectangle it was made with.
    t->Rebuild();
    t->BorderTop = 0;
    t->BorderStyle = 102;
    t->BorderColor = 0xFF;
    t->BorderWidth = 3;
    t->TableNum = 4;
    t->TableLook = 7;
    t->SetWrapMode(1);
    t->SetWrapDistances(Rect{10, 20, 30, 40});
    t->SetName(Gbk("表1"));
    return t;
}

TEST_F(TableRecords, TableWritesItsCurrentRecordAndReadsItBack) {
    auto table = TableObject();
    EXPECT_BYTES(Write(*table), TableBytes().b);
    auto back = Read<CTableFrame>(TableBytes().b);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Dump(back.get()), Dump(table.get()));
    ASSERT_EQ(back->Rows.size(), 1u);
    // The record holds no columns, so these two were derived from the left edges 0 and 100 during
    // loading.
    ASSERT_EQ(back->Columns.size(), 2u);
    EXPECT_EQ(back->CellAt(0, 1)->GetRect(), (Rect{100, 0, 200, 50}));
    EXPECT_EQ(back->CellAt(0, 1)->GetParent(), back.get());
    EXPECT_EQ(back->GetName(), Gbk("表1"));
    EXPECT_EQ(back->GetRect(), (Rect{100, 200, 300, 250}));
}

TEST_F(TableRecords, OlderTableSchemasLeaveLaterFieldsAtTheirDefaults) {
    struct Case {
        int schema;
        int look;
        bool wrap;
        const char* name;
    };
    const Case cases[] = {
        {2000, -1, false, ""}, {2001, 7, false, ""}, {2002, 7, true, ""}, {2003, 7, true, "表1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        Hand h;
        h.cls(c.schema, "CTableFrame")
            .base(0, 0, 500, 500)
            .d(1)
            .w(1)
            .cls(2000, "CTableRC")
            .w(1)
            .cls(2003, "CTableCell")
            .bareCell(0, 0, 100, 50)
            .d(0)
            .d(0)
            .d(0)
            .d(0)
            .d(100)
            .d(0)
            .d(2)
            .w(9);
        // The later fields add up with the schema: 2002 has the look and the wrap but still no
        // name, and 2000 ends at the table number.
        if (c.schema >= 2001) h.i(7);
        if (c.schema >= 2002) h.wrap(2, 1, 2, 3, 4);
        if (c.schema >= 2003) h.g("表1");
        auto t = Read<CTableFrame>(h.b);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->TableNum, 9);
        // The record stores 0 where a new table has 1, so this shows the border switch was really
        // read.
        EXPECT_EQ(t->BorderLeft, 0);
        EXPECT_EQ(t->TableLook, c.look);
        EXPECT_EQ(t->GetWrapMode(), c.wrap ? 2 : 0);
        // Without a stored wrap the distances stay at the defaults 25, 0, 25, 0 and the mode at 0.
        EXPECT_EQ(t->GetWrapDistances(), c.wrap ? (Rect{1, 2, 3, 4}) : (Rect{25, 0, 25, 0}));
        EXPECT_EQ(t->TableName, Gbk(c.name));
        // The size follows the cells after the rebuild.
        EXPECT_EQ(t->GetRect(), (Rect{0, 0, 100, 50}));
    }
}

TEST_F(TableRecords, LoadingRebuildsColumnsFromTheStoredRows) {
    // Row 0: two cells; row 1: one cell spanning both columns. Rows stored
    // with their cells out of x order.
    Hand h;
    // CTableRC is number 3 and CTableCell 5, hence the references 0x8003 for the second row and
    // 0x8005 for the later cells. The stored table rectangle is empty on purpose, so the size
    // checked below can come only from the cells.
    h.cls(2003, "CTableFrame")
        .base(0, 0, 0, 0)
        .d(1)
        .w(2)
        .cls(2000, "CTableRC")
        .w(2)
        .cls(2003, "CTableCell")
        .bareCell(50, 0, 100, 20)
        .w(0x8005)
        .bareCell(0, 0, 50, 20)
        .w(0x8003)
        .w(1)
        .w(0x8005)
        .bareCell(0, 20, 100, 45)
        .d(1)
        .d(1)
        .d(1)
        .d(1)
        .d(100)
        .d(0)
        .d(2)
        .w(1)
        .i(-1)
        .wrap(0, 25, 0, 25, 0)
        .s("");
    auto t = Read<CTableFrame>(h.b);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->Rows.size(), 2u);
    // The three cells have the left edges 50, 0 and 0, which gives two columns, at 0 and 50.
    ASSERT_EQ(t->Columns.size(), 2u);
    EXPECT_EQ(t->Columns[1]->Position, 50);
    EXPECT_EQ(t->Rows[0]->Cells[0]->GetRect().left, 0);  // ordered by x
    EXPECT_EQ(t->CellAt(1, 0)->GetRect(), (Rect{0, 20, 100, 45}));
    EXPECT_EQ(t->CellAt(1, 1), nullptr);  // inside the wide cell
    // The first column lists the upper left cell and the wide cell; the wide cell belongs only to
    // the column of its left edge.
    EXPECT_EQ(t->Columns[0]->Cells.size(), 2u);
    // The largest right edge is 100 and the largest bottom edge 45.
    EXPECT_EQ(t->GetRect(), (Rect{0, 0, 100, 45}));
}

TEST_F(TableRecords, CreateDividesTheRectangleByIntegerSteps) {
    auto t = CTableFrame::Create(Rect{10, 10, 310, 210}, 3, 3);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->Rows.size(), 3u);
    ASSERT_EQ(t->Columns.size(), 3u);
    // The column width is 300 / 3 = 100 and the row height 200 / 3 = 66, so the last cell runs
    // from 200, 132 to 300, 198.
    EXPECT_EQ(t->CellAt(2, 2)->GetRect(), (Rect{200, 132, 300, 198}));
    // The remainder of the division is not handed out: the bottom becomes 10 + 198 = 208 instead
    // of 210.
    EXPECT_EQ(t->GetRect(), (Rect{10, 10, 310, 208}));
    EXPECT_EQ(CTableFrame::Create(Rect{0, 0, 100, 100}, 0, 3), nullptr);
}

// A table whose cells carry text, children, every cell attribute and value formats.
std::unique_ptr<CTableFrame> RichTable() {
    // Cells are made column by column, so with two rows cells[0] is row 0 and cells[1] is row 1,
    // both in column 0. The edits below depend on that order.
    auto t = CTableFrame::Create(Rect{0, 0, 300, 100}, 2, 3);
    t->TableNum = 2;
    t->SetName(Gbk("销售"));
    // Turns the fill on, so the record carries the fill fields that a table with NoFill 1 leaves
    // out.
    t->SetNoFill(0);
    t->SetFillColor(0xCCFFCC);
    const auto& cells = t->Cells();
    CTableCell* a = cells[0].get();
    a->Formula = GbkString("SUM(B1:C1)");
    a->VerAlignment = 2;
    a->RightLineStyle = 1;
    a->BottomLineStyle = 5;
    a->RightLineColor = 0x123456;
    a->BottomLineColor = 0x654321;
    a->Postil = Gbk("合计");
    a->HideZero = 1;
    auto amount = std::make_unique<CAttrib_Amount>();
    amount->HasValue = 1;
    amount->Value = GbkString("1234.5");
    amount->Thousands = 1;
    a->ValueAttrib = std::move(amount);
    CTableCell* b = cells[1].get();
    b->OptionWord = 1;
    b->CellKind = kCellRadio;
    b->ValueAttrib = std::make_unique<CAttrib_Special>();
    // Gives the cell real text, so that the nested row and run records go through the archive
    // inside a table cell.
    auto row = std::make_unique<CTextRow>();
    auto run = std::make_unique<CSentence>();
    run->Text = Gbk("甲乙");
    run->Format.Edit().Weight = 700;
    row->Runs.push_back(std::move(run));
    b->Content.Rows.push_back(std::move(row));
    b->AddChild(std::make_unique<CBasicObj>(Rect{1, 2, 3, 4}));
    return t;
}

TEST_F(TableRecords, TableWithCellsRoundTripsFieldForField) {
    auto table = RichTable();
    const Bytes first = Write(*table);
    auto back = Read<CTableFrame>(first);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Dump(back.get()), Dump(table.get()));
    // The text and everything else not in the dump: the record written again is the same.
    EXPECT_BYTES(Write(*back), first);
    // Row 1, column 0 is cells[1] of RichTable, the cell with the text and the child.
    CTableCell* b = back->CellAt(1, 0);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->Content.Rows.size(), 1u);
    EXPECT_EQ(b->Content.Rows[0]->Runs[0]->Text, Gbk("甲乙"));
    // Parent links are not compared by the byte check, so they are checked one by one here.
    EXPECT_EQ(b->Content.Rows[0]->GetParent(), b);
    ASSERT_EQ(b->ChildCount(), 1);
    EXPECT_EQ(b->GetChild(0)->GetParent(), b);
    // A clone is the same table.
    auto copy = back->Clone();
    EXPECT_EQ(Dump(copy.get()), Dump(back.get()));
    EXPECT_BYTES(Write(*copy), first);
}

// --- charts ----------------------------------------------------------------------------

TEST_F(TableRecords, ChartWithPieWritesItsCurrentRecords) {
    CTableChart chart(Rect{0, 0, 850, 550});
    chart.SetName(GbkString("Obj1"));
    auto pie = std::make_unique<CPieChart>();
    pie->SetRect(150, 200, 420, 470);
    // One field, but the current record holds it twice, as the two 900s in the expected bytes
    // show; the reader keeps the second.
    pie->StartAngle = 900;
    const double values[] = {12.5, -3.25};
    for (double v : values) {
        auto slice = std::make_unique<CPieCell>();
        slice->SliceColor = 0xFF8000;
        slice->Source = Gbk("工作表1@表1@A1");
        slice->Value = v;
        // Goes straight into the vector, which sets no parent; the check further down shows that
        // loading does set it.
        pie->Slices.push_back(std::move(slice));
    }
    chart.AddChild(std::move(pie));
    // Indexes: CTableChart 1, chart 2, CPieChart 3, pie 4, CPieCell 5.
    Hand expected;
    expected.cls(2002, "CTableChart")
        .base(0, 0, 850, 550)
        .d(0)
        .w(0)
        .d(0xFFFFFF)
        .d(99)
        .d(0)  // filled: NoFill 0, no picture, white, no hatch
        .d(0)  // Reserved
        .w(1)
        .cls(2001, "CPieChart")
        .base(150, 200, 420, 470)
        .d(900)
        .d(900)
        .d(3)
        .w(2)
        .cls(2000, "CPieCell")
        .base(0, 0, 0, 0)
        .d(0xFF8000)
        .d(0)
        .g("工作表1@表1@A1")
        .dbl(12.5)
        .w(0x8005)
        .base(0, 0, 0, 0)
        .d(0xFF8000)
        .d(0)
        .g("工作表1@表1@A1")
        .dbl(-3.25)
        .wrap(0, 25, 0, 25, 0)  // the pie's wrap
        .d(0)
        .d(0)
        .d(1)  // line style, colour, width
        .wrap(0, 25, 0, 25, 0)
        .s("Obj1");
    EXPECT_BYTES(Write(chart), expected.b);
    auto back = Read<CTableChart>(expected.b);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Dump(back.get()), Dump(&chart));
    ASSERT_EQ(back->ChildCount(), 1);
    auto* readPie = dynamic_cast<CPieChart*>(back->GetChild(0));
    ASSERT_NE(readPie, nullptr);
    EXPECT_EQ(readPie->GetParent(), back.get());
    ASSERT_EQ(readPie->Slices.size(), 2u);
    EXPECT_EQ(readPie->Slices[1]->GetParent(), readPie);
    // -3.25 is exact in binary, so comparing for equality is sound.
    EXPECT_EQ(readPie->Slices[1]->Value, -3.25);
}

// The same axis in either schema: only the number in the tag and the closing wrap differ. Each
// series is a count followed by its points, and the point class is described once, at the first
// point, then referred to as 0x8003 across both series.
Hand AxisBytes(int schema) {
    Hand h;
    // Indexes: CAxis 1, axis 2, CDataRectangle 3.
    h.cls(schema, "CAxis")
        .base(50, 150, 750, 500)
        .w(0)  // children
        .w(2)  // two series
        .w(2)
        .cls(2000, "CDataRectangle")
        .base(1, 2, 3, 4)
        .w(0x8003)
        .base(5, 6, 7, 8)
        .w(1)
        .w(0x8003)
        .base(9, 10, 11, 12)
        .d(5)  // ChartType
        .g("一月|二月|")
        .s("0|20|40|")
        .dbl(40)
        .dbl(0)
        .dbl(20)
        .i(-200)
        .d(0)  // angles
        .d(0xC0C0C0)
        .d(0x808080)
        .d(0x808080)  // plot, floor, frame colours
        .d(120)
        .d(300)  // PlotLeft, PlotBottom
        .d(3)
        .d(370)
        .d(380)
        .d(390)  // grid, font sizes
        .g("宋体")
        .g("黑体")
        .g("楷体")
        .d(0)
        .d(0)
        .d(0);
    if (schema >= 2001) h.wrap(0, 25, 0, 25, 0);
    return h;
}

TEST_F(TableRecords, AxisWritesItsCurrentRecordAndReadsSchema2000) {
    CAxis axis;
    axis.SetRect(50, 150, 750, 500);
    const Rect points[] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    axis.Series.resize(2);
    for (int k = 0; k < 3; ++k) {
        auto p = std::make_unique<FakeDataPoint>();
        p->SetRect(points[k]);
        // The first two points go to series 0 and the third to series 1, giving the counts 2 and 1
        // in AxisBytes.
        axis.Series[k < 2 ? 0 : 1].push_back(std::move(p));
    }
    axis.ChartType = 5;
    axis.CategoryLabels = Gbk("一月|二月|");
    axis.ValueLabels = GbkString("0|20|40|");
    axis.MaxValue = 40;
    axis.MinValue = 0;
    axis.Step = 20;
    axis.CategoryAngle = -200;
    axis.PlotLeft = 120;
    axis.PlotBottom = 300;
    axis.GridMode = 3;
    axis.ValueFontSize = 380;
    axis.LabelFontSize = 390;
    axis.ValueFontName = Gbk("黑体");
    axis.LabelFontName = Gbk("楷体");
    // Fields not set above, such as the plot colours and the first font, appear in the expected
    // bytes with the values a new axis has, so a changed default fails here too.
    EXPECT_BYTES(Write(axis), AxisBytes(2001).b);

    for (int schema : {2000, 2001}) {
        SCOPED_TRACE(schema);
        Hand h = AxisBytes(schema);
        auto back = Read<CAxis>(h.b);
        ASSERT_NE(back, nullptr);
        // Both schemas give the same dump because the wrap stored by 2001 equals the default that
        // 2000 leaves in place.
        EXPECT_EQ(Dump(back.get()), Dump(&axis));
        ASSERT_EQ(back->Series.size(), 2u);
        EXPECT_EQ(back->Series[1][0]->GetParent(), back.get());
        EXPECT_EQ(back->Series[0][1]->GetRect(), (Rect{5, 6, 7, 8}));
    }
    // A schema-2000 record with wrap bytes after it leaves them unread.
    Hand extra = AxisBytes(2000);
    extra.wrap(1, 2, 3, 4, 5);
    // Uses the archive directly, since Read reports leftover bytes as a failure and here they are
    // expected.
    Archive ar = Archive::ForReading(extra.b);
    auto back = ar.ReadObjectAs<CAxis>();
    ASSERT_NE(back, nullptr);
    // A WORD and four DWORDs, 2 + 16 bytes: the whole appended wrap.
    EXPECT_EQ(ar.Remaining(), 18u);
    EXPECT_EQ(back->GetWrapMode(), 0);
}

TEST_F(TableRecords, OlderChartAndPieSchemas) {
    // CPieChart 2000: no wrap; the second start angle is kept.
    auto pie =
        Read<CPieChart>(Hand().cls(2000, "CPieChart").base(0, 0, 10, 10).d(100).d(200).d(1).w(0).b);
    ASSERT_NE(pie, nullptr);
    // The record holds the angles 100 and 200 in that order.
    EXPECT_EQ(pie->StartAngle, 200);
    EXPECT_EQ(pie->LabelMode, 1);
    EXPECT_EQ(pie->GetWrapDistances(), (Rect{25, 0, 25, 0}));

    struct Case {
        int schema;
        bool wrap;
        const char* name;
    };
    const Case cases[] = {{2000, false, ""}, {2001, true, ""}, {2002, true, "图表"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        Hand h;
        // NoFill 1 means that no fill fields follow, so the reserved DWORD 6 comes directly after
        // it.
        h.cls(c.schema, "CTableChart")
            .base(0, 0, 1000, 550)
            .d(1)  // NoFill 1
            .d(6)
            .w(0)
            .d(5)
            .d(0xFF)
            .d(3);
        // The wrap exists from schema 2001 and the name from 2002, so the name is present only
        // together with a wrap.
        if (c.wrap) h.wrap(3, 4, 5, 6, 7);
        if (c.schema >= 2002) h.g("图表");
        auto chart = Read<CTableChart>(h.b);
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->Reserved, 6);
        EXPECT_EQ(chart->GetNoFill(), 1);
        EXPECT_EQ(chart->GetFillColor(), 0xFFFFFFu);  // the constructor's fill kept
        EXPECT_EQ(chart->GetLineStyle(), 5);
        EXPECT_EQ(chart->GetLineColor(), 0xFFu);
        EXPECT_EQ(chart->GetLineWidth(), 3);
        EXPECT_EQ(chart->GetWrapMode(), c.wrap ? 3 : 0);
        EXPECT_EQ(chart->GetName(), Gbk(c.name));
    }
}

TEST_F(TableRecords, AxisWithoutTheDataPointClassFails) {
    // A series element of another class is refused, not adopted.
    Hand h;
    // CPieCell is a registered class with a complete record, so reading the element itself
    // succeeds or fails on its class alone, not on missing data.
    h.cls(2001, "CAxis")
        .base(0, 0, 1, 1)
        .w(0)
        .w(1)
        .w(1)
        .cls(2000, "CPieCell")
        .base(0, 0, 0, 0)
        .d(0)
        .d(0)
        .s("")
        .dbl(0);
    std::string error;
    EXPECT_EQ(Read<CAxis>(h.b, &error), nullptr);
    EXPECT_NE(error.find("CPieCell"), std::string::npos) << error;
}

// --- damaged input -------------------------------------------------------------------

TEST_F(TableRecords, TruncatedRecordsFailCleanly) {
    auto table = RichTable();
    CTableChart chart(Rect{0, 0, 100, 100});
    // One data point and one slice are enough to put cuts inside nested records, class tags and
    // counts as well as in plain fields.
    auto axis = std::make_unique<CAxis>();
    axis->Series.resize(1);
    axis->Series[0].push_back(std::make_unique<FakeDataPoint>());
    chart.AddChild(std::move(axis));
    auto pie = std::make_unique<CPieChart>();
    pie->Slices.push_back(std::make_unique<CPieCell>());
    chart.AddChild(std::move(pie));
    for (const Bytes& full : {Write(*table), Write(chart), AxisBytes(2001).b}) {
        // Tries every proper prefix of the record; the full length is left out because it would
        // read successfully.
        for (std::size_t n = 0; n < full.size(); ++n) {
            Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
            Archive ar = Archive::ForReading(cut);
            auto obj = ar.ReadObject("");
            // With no input at all the test asks only for a null object; from one byte on the
            // archive must also report the failure.
            ASSERT_TRUE(n == 0 ? !obj : ar.Failed()) << "cut at " << n;
            // A half-read object must not reach the caller, even when the cut lies in its last
            // field.
            EXPECT_EQ(obj, nullptr);
        }
    }
}

// --- after loading ------------------------------------------------------------------------

TEST_F(TableRecords, ReattachGivesEveryCellTextItsTableAndPage) {
    CVorelData doc;
    doc.InitNew();
    CWorkForm* form = doc.GetWorkForm(0);
    ASSERT_NE(form, nullptr);
    CTablePage* page = form->Pages[0].get();
    auto first = CTableFrame::Create(Rect{0, 0, 200, 100}, 2, 2);
    first->TableNum = 2;
    auto second = CTableFrame::Create(Rect{0, 0, 100, 100}, 1, 1);
    second->TableNum = 1;
    // The raw pointers are taken before the tables move into the group and the page, since the
    // unique_ptrs are empty afterwards.
    CTableFrame* inGroup = second.get();
    auto group = std::make_unique<CGroupObj>();
    // Puts one table a level below the page, so a pass over the page's direct objects alone would
    // miss it.
    group->AddChild(std::move(second));
    CTableFrame* onPage = first.get();
    // A cell's text that lost its links, as after reading.
    onPage->Cells()[0]->SetParent(nullptr);
    page->Objects.push_back(std::move(first));
    page->Objects.push_back(std::move(group));

    // Four cells of the 2 x 2 table and one of the grouped table. Cells whose parent link was
    // intact count as well, not just the one cleared above.
    EXPECT_EQ(ReattachTableCellTexts(doc), 5);
    for (CTableFrame* t : {onPage, inGroup})
        for (const auto& cell : t->Cells()) {
            EXPECT_EQ(cell->GetParent(), t);
            // The grouped table's cell refers to the page too, not to the group around its table.
            EXPECT_EQ(cell->GetPageRef(), page);
            EXPECT_EQ(cell->GetPageIndex(), 0);
            // Reattaching also marks the text for a new layout.
            EXPECT_TRUE(cell->NeedsRelayout());
        }
}

}  // namespace
}  // namespace corvane
