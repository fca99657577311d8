// The native archive: primitives and object framing against bytes built by
// hand from the format's tables, the container and object records with their
// schema branches, damaged input, passwords, files and the clipboard path.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "document/archive.h"
#include "document/attribute.h"
#include "document/document_dump.h"
#include "document/group_obj.h"
#include "document/native_file.h"
#include "document/object_serializer.h"
#include "document/tests/test_support.h"
#include "document/text_row.h"
#include "document/vorel_data.h"
#include "platform/app_profile.h"
#include "platform/scripted_dialog_host.h"
#include "platform/scripted_prompter.h"

namespace corvane {
namespace {

using Bytes = ByteBuffer;

// Little helpers to write the expected bytes by hand.
struct Hand {
    // Bytes collected so far. The writers append here and return the same Hand, so a record reads
    // as one chain that ends in ".b".
    Bytes b;
    // The cast keeps the low eight bits and drops the rest, so a larger value is cut without any
    // error.
    Hand& u8(unsigned v) {
        b.push_back(static_cast<unsigned char>(v));
        return *this;
    }
    // A WORD goes out low byte first: 0x8001 becomes 01 80.
    Hand& w(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    // Low WORD first, which together with w() gives little-endian order: 700 (0x2BC) becomes BC 02
    // 00 00.
    Hand& d(std::uint32_t v) { return w(v & 0xFFFF).w(v >> 16); }
    // The limit matters because a length byte of 0xFF announces a longer form, and u8() would cut
    // a still larger size to its low byte. Nothing here checks it, so the caller must keep the
    // text short.
    Hand& s(const std::string& t) {  // a short string (< 255 bytes)
        u8(static_cast<unsigned>(t.size()));
        b.insert(b.end(), t.begin(), t.end());
        return *this;
    }
    // The tag for a class met for the first time: 0xFFFF, its schema, then the length and
    // characters of its name with no terminator. For "CWorkForm" that is 2 + 2 + 2 + 9 = 15 bytes.
    // In the reading order a description takes one index and the object after it takes the next,
    // which is how tags such as 0x8003 in the tests are worked out.
    Hand& cls(int schema, const std::string& name) {
        w(0xFFFF).w(static_cast<unsigned>(schema)).w(static_cast<unsigned>(name.size()));
        b.insert(b.end(), name.begin(), name.end());
        return *this;
    }
    // Four DWORDs in the order left, top, right, bottom. The casts let a negative coordinate
    // through as its two's complement pattern.
    Hand& rect(int l, int t, int r, int bt) {
        return d(static_cast<std::uint32_t>(l))
            .d(static_cast<std::uint32_t>(t))
            .d(static_cast<std::uint32_t>(r))
            .d(static_cast<std::uint32_t>(bt));
    }
    // The record shared by the objects: the rectangle and two zero DWORDs, 24 bytes in all. The
    // layer of an object is not part of it, as the page test writes the same zeros for an object
    // below the text.
    Hand& base(int l, int t, int r, int bt) { return rect(l, t, r, bt).d(0).d(0); }
};

// Gives each test its own profile, prompter and dialog host, so queued answers and recorded calls
// do not carry over from one test to the next.
class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reading creates objects by the class name found in the bytes, so the classes have to be
        // registered before a test reads anything.
        test::RegisterTestClasses();
        // Saving copies this value into the document's LastModifier, which SaveAndOpen checks.
        profile.SetString("Settings", "Owner", Gbk("张三"));
        services.profile = &profile;
        services.prompter = &prompter;
        services.dialogs = &dialogs;
    }
    MemoryProfile profile;
    ScriptedPrompter prompter;
    ScriptedDialogHost dialogs;
    // Holds pointers to the three members above. It is declared after them and so destroyed before
    // them; a document built on it must not outlive the fixture.
    EngineServices services;
};

// --- primitives --------------------------------------------------------------

TEST_F(ArchiveTest, StringPrefixesAtTheBoundaries) {
    struct Case {
        std::size_t n;
        Bytes prefix;
    };
    // Each size sits on an edge between forms. Up to 254 the length is one byte; 255 to 65533 take
    // 0xFF and a WORD; from 65534 on the WORD is 0xFFFF and a DWORD follows. The WORD form stops
    // at 0xFFFD because 0xFFFE in that place marks a wide string.
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        GbkString text(std::string(c.n, 'x'));
        Archive out = Archive::ForWriting();
        out.WriteString(text);
        // The exact sum shows that neither a terminator nor padding is written. It is an ASSERT
        // because the slice below would run past the end of a shorter buffer.
        ASSERT_EQ(out.Bytes().size(), c.prefix.size() + c.n);
        EXPECT_EQ(
            Bytes(out.Bytes().begin(), out.Bytes().begin() + static_cast<long>(c.prefix.size())),
            c.prefix);
        Archive in = Archive::ForReading(out.Bytes());
        EXPECT_EQ(in.ReadString(), text);
        EXPECT_FALSE(in.Failed());
        // Nothing left over means that the reader used up the same prefix form that the writer
        // chose.
        EXPECT_EQ(in.Remaining(), 0u);
    }
}

// After the 0xFFFE marker comes a second length, and it counts 16-bit units, not bytes. The three
// units here become four GBK bytes: one for "A", two for U+4E2D (D6 D0), and "?" for the character
// that GBK lacks.
TEST_F(ArchiveTest, WideStringIsConvertedToGbk) {
    // 0xFF, WORD 0xFFFE, count 3, "A", U+4E2D, U+0E01 (not in GBK)
    Bytes wide = Hand().u8(0xFF).w(0xFFFE).u8(3).w('A').w(0x4E2D).w(0x0E01).b;
    Archive in = Archive::ForReading(wide);
    EXPECT_EQ(in.ReadString(), Gbk("A中?"));
    EXPECT_FALSE(in.Failed());
    // A count of units larger than the bytes left is refused.
    Bytes shortWide = Hand().u8(0xFF).w(0xFFFE).u8(3).w('A').b;
    // Three units need six bytes and two are there. The string returned is ignored; the failure is
    // kept in the archive and read from ErrorKind().
    Archive bad = Archive::ForReading(shortWide);
    bad.ReadString();
    EXPECT_EQ(bad.ErrorKind(), ArchiveError::EndOfFile);
}

TEST_F(ArchiveTest, CountForms) {
    // A count has no wide marker to avoid, so 0xFFFE still fits the plain WORD, unlike a string
    // length. Just 0xFFFF needs the escape, here followed by the DWORD 0x0000FFFF.
    Archive out = Archive::ForWriting();
    out.WriteCount(0xFFFE);
    out.WriteCount(0xFFFF);
    EXPECT_EQ(out.Bytes(), (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}));
    // A count needs the bytes its elements take: 0xFFFE elements of 2 bytes are not there.
    Archive in = Archive::ForReading(out.Bytes());
    // The argument is the least number of bytes one element takes. With 0 nothing is demanded of
    // the rest of the buffer, so the value comes back although six bytes are left.
    EXPECT_EQ(in.ReadCount(0), 0xFFFEu);
    // The second count is 0xFFFF, and at 2 bytes each its elements would need 131070 bytes where
    // none remain. The result is 0 with an error set, so a caller that loops over the count or
    // reserves room for it does nothing.
    EXPECT_EQ(in.ReadCount(2), 0u);
    EXPECT_EQ(in.ErrorKind(), ArchiveError::BadValue);
}

// Classes and objects share one index sequence. In a WORD tag, bit 0x8000 marks a class index and
// a tag without it names an object already read; 0x7FFF says that a DWORD follows, where bit
// 0x80000000 plays the same part.
TEST_F(ArchiveTest, ObjectReferenceFormsReadFromHandBuiltBytes) {
    // Indexes: class CAttrib_Int = 1, object = 2, object = 3, object (long form) = 4.
    Bytes data = Hand()
                     .cls(2000, "CAttrib_Int")
                     .w(2)
                     .d(12)  // new class, object 2
                     .w(0x8001)
                     .w(4)
                     .d(700)     // described class 1, object 3
                     .w(0x0002)  // back reference to object 2
                     .w(0x7FFF)
                     .d(0x80000001)
                     .w(5)
                     .d(1)  // long form of class 1, object 4
                     .w(0x7FFF)
                     .d(3)       // long back reference to object 3
                     .w(0x0000)  // no object
                     .b;
    Archive in = Archive::ForReading(data);
    std::vector<std::pair<int, int>> got;
    // Each pointer kept here owns its object, so the one returned for a back reference must be a
    // separate object with equal values. Were it the same object, the vector would delete it
    // twice.
    std::vector<std::unique_ptr<CAttrib_Int>> kept;  // what a back reference names stays alive
    for (int i = 0; i < 5; ++i) {
        auto a = in.ReadObjectAs<CAttrib_Int>(CAttribute::kClassName);
        ASSERT_TRUE(a) << i << " " << in.Error();
        got.emplace_back(a->Type, a->Value);
        kept.push_back(std::move(a));
    }
    // A zero tag gives nullptr without an error, and a failed read gives nullptr too. Failed() is
    // what tells the two apart.
    EXPECT_EQ(in.ReadObject(CAttribute::kClassName), nullptr);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(in.Remaining(), 0u);
    // The third pair repeats the first through the tag 0x0002, and the fifth repeats the second
    // through the long reference to 3.
    EXPECT_EQ(got,
              (std::vector<std::pair<int, int>>{{2, 12}, {4, 700}, {2, 12}, {5, 1}, {4, 700}}));

    // A reference to an object destroyed meanwhile is an error, not a dangling pointer.
    Bytes gone = Hand().cls(2000, "CAttrib_Int").w(2).d(12).w(0x0002).b;
    Archive in2 = Archive::ForReading(gone);
    // The returned pointer is a temporary and dies at the end of this statement. Index 2 stays
    // used in the archive, but the object behind it is gone when the next tag asks for it.
    in2.ReadObject(CAttribute::kClassName);  // discarded at once
    EXPECT_EQ(in2.ReadObject(CAttribute::kClassName), nullptr);
    EXPECT_EQ(in2.ErrorKind(), ArchiveError::BadIndex);

    // The writer produces the short forms of the same table.
    CAttrib_Int first(2, 12), second(4, 700);
    // The writer knows an object again by its address: the second write of `first` gives just the
    // WORD 0x0002, not a new record. The class is described once and named as 0x8001 after that.
    Archive out = Archive::ForWriting();
    out.WriteObject(&first);
    out.WriteObject(&second);
    out.WriteObject(&first);
    out.WriteObject(nullptr);
    EXPECT_EQ(out.Bytes(),
              Hand().cls(2000, "CAttrib_Int").w(2).d(12).w(0x8001).w(4).d(700).w(0x0002).w(0).b);
}

// Each case breaks a different rule of the tags. The kinds differ on purpose of the check: a tag
// naming something not yet met is BadIndex, a length that cannot fit the remaining bytes is
// BadValue, and a fixed field cut short is EndOfFile.
TEST_F(ArchiveTest, BadReferencesAreFormatErrors) {
    struct Case {
        const char* name;
        Bytes data;
        const char* expected;
        ArchiveError kind;
    };
    // The truncated record has 4 of the 24 bytes that a base record needs. The last case hides the
    // wrong class one level down, inside an attribute of an allowed class, so the error of a
    // nested read must reach the outer call and turn its result into nullptr.
    const Case cases[] = {
        {"wrong class", Hand().cls(2000, "CAttrib_Int").w(1).d(1).b, "CBasicObj",
         ArchiveError::WrongClass},
        {"unknown class", Hand().cls(2000, "CNoSuch").b, "CBasicObj", ArchiveError::UnknownClass},
        {"object not read", Hand().w(0x0005).b, "CBasicObj", ArchiveError::BadIndex},
        {"class not described", Hand().w(0x8003).b, "CBasicObj", ArchiveError::BadIndex},
        {"long class not described", Hand().w(0x7FFF).d(0x80000009).b, "CBasicObj",
         ArchiveError::BadIndex},
        {"class name past the end", Hand().w(0xFFFF).w(2000).w(40).b, "CBasicObj",
         ArchiveError::BadValue},
        {"truncated record", Hand().cls(2000, "CBasicObj").d(1).b, "CBasicObj",
         ArchiveError::EndOfFile},
        {"emend of another class",
         Hand().cls(2000, "CAttrib_Emend").w(36).cls(2000, "CBasicObj").base(0, 0, 0, 0).b,
         "CAttribute", ArchiveError::WrongClass},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Archive in = Archive::ForReading(c.data);
        // The expected name is a base class that the stored class must derive from. A class that
        // is known and intact is still refused when it does not, as with CAttrib_Int where
        // CBasicObj is wanted.
        EXPECT_EQ(in.ReadObject(c.expected), nullptr);
        EXPECT_EQ(in.ErrorKind(), c.kind) << in.Error();
        EXPECT_FALSE(in.Error().empty());
    }
}

// Compares the schema each class was registered with against the format's table. The writer puts
// this number in front of the first object of a class, and the reading code picks its branch by
// it.
TEST_F(ArchiveTest, RegisteredSchemasMatchTheFormatTable) {
    int checked = 0;
    for (const FormatClass& c : FormatClassTable()) {
        // The table also names classes that may not be registered in this test program; those are
        // passed over.
        if (const ClassRecord* r = ClassRegistry::Instance().Find(c.name)) {
            EXPECT_EQ(r->schema, c.schema) << c.name;
            ++checked;
        }
    }
    // Without a lower bound the loop would pass even if nothing had been registered.
    EXPECT_GE(checked, 18);  // the containers, objects, attributes and text records
    EXPECT_EQ(FormatSchema("CWorkForm"), 2005);
    EXPECT_EQ(FormatSchema("CEmend"), 1);
}

TEST_F(ArchiveTest, NestingDepthIsLimited) {
    Hand h;
    h.cls(2002, "CGroupObj").base(0, 0, 10, 10).w(1);
    // Each group claims one child, and 0x8001 names CGroupObj again, so the bytes hold kMaxDepth +
    // 5 groups inside one another. The innermost claims a child that is not there; the expected
    // Limit error therefore shows that the depth check stops the reader before it reaches the end
    // of the data.
    for (int i = 1; i < Archive::kMaxDepth + 5; ++i) h.w(0x8001).base(0, 0, 10, 10).w(1);
    Archive in = Archive::ForReading(h.b);
    EXPECT_EQ(in.ReadObject("CBasicObj"), nullptr);
    EXPECT_EQ(in.ErrorKind(), ArchiveError::Limit);
}

// --- passwords ---------------------------------------------------------------

TEST_F(ArchiveTest, PasswordScrambling) {
    // Scrambling keeps the length and changes each byte of these passwords, and unscrambling
    // brings back the typed text. The samples include a space, 0x7F and leading line breaks, where
    // a rule made for letters alone could fail.
    for (const char* typed : {"a", "secret pass", "\x7F~ ", "\r\nabc"}) {
        GbkString t = GbkString::FromBytes(typed);
        GbkString stored = ScramblePassword(t);
        ASSERT_EQ(stored.size(), t.size()) << typed;
        for (std::size_t i = 0; i < t.size(); ++i)
            EXPECT_NE(stored.bytes()[i], t.bytes()[i]) << typed;
        EXPECT_EQ(UnscramblePassword(stored), t);
    }
    // Empty has to stay empty, since an empty password means that none is set.
    EXPECT_TRUE(ScramblePassword(GbkString()).empty());
}

// A password that does not begin with printable ASCII is stored scrambled, not
// dropped: a Chinese first character survives the round trip.
TEST_F(ArchiveTest, PasswordWithANonAsciiFirstCharacterSurvives) {
    // The literal with \x1F is split in two because a hex escape takes as many hex digits as
    // follow it, and "abc" would be read as part of the number.
    for (GbkString t : {Gbk("中文密码"),
                        GbkString::FromBytes("\x1F"
                                             "abc"),
                        Gbk("\r\n中"), GbkString::FromBytes("\r")}) {
        GbkString stored = ScramblePassword(t);
        ASSERT_EQ(stored.size(), t.size());
        // Just the whole string must differ here; single bytes are not compared as they are in the
        // test above.
        EXPECT_NE(stored, t);
        EXPECT_EQ(UnscramblePassword(stored), t);
        EXPECT_FALSE(PasswordIsPlainAscii(t));
    }
    // Together with the loop this shows what decides: the first character after leading line
    // breaks. "\r\nabc" passes and "\r\n中" does not, a lone "\r" has no such character and fails,
    // and in "a中" the later character does not count.
    EXPECT_TRUE(PasswordIsPlainAscii(Gbk("\r\nabc")));
    EXPECT_TRUE(PasswordIsPlainAscii(Gbk("a中")));
}

// --- the document file ---------------------------------------------------------

TEST_F(ArchiveTest, NewDocumentRoundTripsWithTheSameDumpAndBytes) {
    CVorelData doc(services);
    // The bytes are read back below with an empty password and no asking, which works just when no
    // open password is stored.
    doc.OpenPassword.clear();
    Bytes first = WriteNativeBytes(doc);
    ASSERT_FALSE(first.empty());
    // The file starts with the document record: DocKind 1, the banner, 2005, 134, 1.
    Hand head;
    // The kind, a WORD, comes first and is followed by the banner as a short string.
    head.w(1);
    // After the version and 134 come the sheet counter (1), an empty string, ProtectType (0),
    // another empty string and the number of worksheets (1). The first worksheet then opens with
    // its class description.
    head.s(kNativeBannerText).w(2005).w(134).d(1).u8(0).d(0).u8(0).w(1).cls(2005, "CWorkForm");
    // Must hold before the slice below, whose end iterator would otherwise lie past the buffer.
    ASSERT_GE(first.size(), head.b.size());
    EXPECT_EQ(Bytes(first.begin(), first.begin() + static_cast<long>(head.b.size())), head.b);

    CVorelData back(services);
    Result<void> r = ReadNativeBytes(back, first, GbkString(), false, services);
    ASSERT_TRUE(r.ok()) << r.error().detail;
    EXPECT_EQ(DumpDocumentJson(back), DumpDocumentJson(doc));
    // Stronger than the equal dumps: a field that the dump leaves out would still show up as a
    // changed byte.
    EXPECT_EQ(WriteNativeBytes(back), first);
    ASSERT_EQ(back.WorkFormCount(), 1);
    EXPECT_EQ(back.GetWorkForm(0)->PageCount(), 1);
    EXPECT_EQ(back.GetWorkForm(0)->Pages[0]->BodyTexts.size(), 1u);
    ASSERT_NE(back.FindDocInfo(), nullptr);
    EXPECT_EQ(back.FindDocInfo()->DocVersion, 1.0f);
}

TEST_F(ArchiveTest, FieldsSurviveARoundTrip) {
    CVorelData doc(services);
    doc.ProtectType = 2;
    doc.ModifyPassword = Gbk("改");
    doc.OpenPassword = GbkString::FromBytes("open");
    doc.SheetCounter = 7;
    CWorkForm* form = doc.GetWorkForm(0);
    form->SheetPassword = Gbk("表sheet");  // a Chinese first character is kept too
    form->Watermark.String = Gbk("机密");
    // The column count alone is a setting. Repaginate() below must run after it so that the page
    // gets its three body text frames, which are counted again after loading.
    form->PageColNum = 3;
    form->PageNumShowTotal = 1;
    form->ObjNameCounter = 4;
    form->Repaginate();
    CDocInfo* info = doc.GetDocInfo();
    info->Title = Gbk("标题");
    info->EmendSettings = GbkString::FromBytes("<x/>");
    info->DocVersion = 2.5f;
    Bytes bytes = WriteNativeBytes(doc);

    CVorelData back(services);
    // The right password is handed in and asking is off, so no dialog answer has to be queued.
    ASSERT_TRUE(ReadNativeBytes(back, bytes, GbkString::FromBytes("open"), false, services).ok());
    EXPECT_EQ(DumpDocumentJson(back), DumpDocumentJson(doc));
    // The password is also kept in the loaded document. Without it the rewritten bytes at the end
    // could not match.
    EXPECT_EQ(back.OpenPassword, GbkString::FromBytes("open"));
    EXPECT_EQ(back.GetWorkForm(0)->SheetPassword, Gbk("表sheet"));
    EXPECT_EQ(back.GetWorkForm(0)->Pages[0]->BodyTexts.size(), 3u);
    EXPECT_EQ(back.FindDocInfo()->EmendSettings, GbkString::FromBytes("<x/>"));
    EXPECT_EQ(WriteNativeBytes(back), bytes);
}

// A document record of `version` with one worksheet record of `schema`.
Bytes OldDocument(int version, std::uint32_t protect, int schema, std::uint32_t pageColNum) {
    Hand h;
    // The version WORD lands at offset 2 + 1 + 6 = 9: the kind, the length byte and the six
    // characters of "banner". The test with the too new version patches the bytes there.
    h.w(1).s("banner").w(static_cast<unsigned>(version));
    // Fields are added by version, so a record of version 2000 has no sheet counter and the loader
    // must supply it. The 3 written here is the value expected for later versions.
    if (version > 2000) h.w(134).d(3);
    if (version > 2001) h.u8(0);
    h.d(protect).u8(0);
    // The worksheet's schema is independent of the document's version, which lets the cases below
    // put a worksheet of 2003 into a document of 2005.
    h.w(1).cls(schema, "CWorkForm");
    h.w(1).cls(2000, "CTablePage").base(0, 0, 0, 0).w(0);  // one page, schema 2000, no objects
    h.d(0xE905).s("old").w(0);                             // SheetId, name, no background
    h.d(1000).d(1500).d(1).d(100).d(110).d(120).d(130);    // size, orientation, margins
    h.d(0xFFFFFF).d(1).d(100).w(0).w(0);                   // colour, zoom, no header/footer
    h.d(0).d(5).d(1).d(0).d(150).d(170).d(1);              // page numbers, head/foot, margins
    // Each newer schema appends its fields after those of the older ones, so these lines must stay
    // in rising order. The first two values are the number of columns and the gap between them,
    // 40.
    if (schema >= 2001) h.d(pageColNum).d(40).d(0).d(1).d(0xC0C0C0).d(1);
    if (schema >= 2002) h.u8(0);
    if (schema >= 2003) h.s("").s("").w(5000).d(0xE1E1E1).d(0);
    if (schema >= 2004) h.d(0);
    if (schema >= 2005) h.d(0).d(0);
    // A zero tag stands for an object that is absent, here the information record at the end of
    // the document.
    h.w(0);  // no information record
    return h.b;
}

TEST_F(ArchiveTest, OlderWorksheetsAndDocumentsReadWithDefaults) {
    struct Case {
        int version;
        std::uint32_t stored;
        int schema;
        std::uint32_t cols;
        int protect;
        int wantCols;
        int wantGap;
    };
    // In version 2000 the stored protection is turned round: 0 gives 1 and 5 gives 0, while later
    // versions keep the value, as 2 stays 2. Schema 2000 has no column fields, so one column and a
    // gap of 65 are filled in. From 2001 on the stored gap of 40 is used and the count is held
    // between 1 and 5: 0 becomes 1 and 9 becomes 5.
    const Case cases[] = {
        {2000, 0, 2000, 0, 1, 1, 65},  // ProtectType inverted: 0 means protected
        {2000, 5, 2000, 0, 0, 1, 65}, {2001, 2, 2001, 0, 2, 1, 40},  // PageColNum 0 is read as 1
        {2005, 1, 2003, 2, 1, 2, 40}, {2005, 0, 2005, 9, 0, 5, 40},  // out of range: clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << "/" << c.schema << "/" << c.cols);
        CVorelData doc(services);
        Result<void> r = ReadNativeBytes(doc, OldDocument(c.version, c.stored, c.schema, c.cols),
                                         GbkString(), false, services);
        ASSERT_TRUE(r.ok()) << r.error().detail;
        EXPECT_EQ(doc.ProtectType, c.protect);
        CWorkForm* form = doc.GetWorkForm(0);
        ASSERT_NE(form, nullptr);
        // The bytes hold 0xE905, so the stored id is replaced on loading, not taken over.
        EXPECT_EQ(form->SheetId, 0xE900);  // renumbered from 0xE900
        EXPECT_EQ(form->WorkFormName, GbkString::FromBytes("old"));
        EXPECT_EQ(form->PageWidth, 1000);
        EXPECT_EQ(form->PageBottomMargin, 130);
        EXPECT_EQ(form->PageColNum, c.wantCols);
        EXPECT_EQ(form->PageColInterval, c.wantGap);
        // Watermark fields begin with schema 2003. Below that the font must come from the
        // defaults; from 2003 on the bytes carry an empty string in its place, so the default is
        // not expected.
        if (c.schema < 2003) {
            EXPECT_EQ(form->Watermark.FontName, Gbk("宋体"));
        }
        // The owner is a pointer that the bytes cannot hold; loading has to set it again.
        EXPECT_EQ(form->Pages[0]->Owner, form);
        EXPECT_EQ(doc.SheetCounter, c.version > 2000 ? 3 : 1);
    }
}

TEST_F(ArchiveTest, TooNewVersionIsRefusedWithItsMessage) {
    Bytes data = OldDocument(2005, 0, 2005, 1);
    // 2006 is 0x07D6, stored low byte first at offset 9. Its high byte is the same as that of 2005
    // (0x07D5), so the low byte alone makes the difference.
    data[2 + 1 + 6] = 0xD6;  // Version 2006
    data[2 + 1 + 6 + 1] = 0x07;
    CVorelData doc(services);
    doc.GetWorkForm(0)->WorkFormName = GbkString::FromBytes("changed");
    Result<void> r = ReadNativeBytes(doc, data, GbkString(), false, services);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error().messageId, 41654);
    EXPECT_EQ(r.error().icon, MsgIcon::Stop);
    // A refused file does not leave the former content in place: the document is reset, and the
    // renamed sheet has its default name again.
    EXPECT_EQ(doc.GetWorkForm(0)->WorkFormName, Gbk("工作表1"));
}

TEST_F(ArchiveTest, OpenPasswordIsAskedForAndChecked) {
    CVorelData doc(services);
    doc.OpenPassword = GbkString::FromBytes("pw");
    // The same bytes serve each case; the cases differ in the password handed in, whether asking
    // is allowed, and what is typed.
    Bytes data = WriteNativeBytes(doc);
    struct Case {
        const char* candidate;
        bool ask;
        std::vector<std::optional<std::string>> typed;
        bool ok;
        std::size_t prompts;
        std::size_t errors;
    };
    // Typed answers are used one per prompt. In the fifth case "PW" is wrong, so one error message
    // appears and the dialog comes back for "pw": two prompts, one error. With asking off neither
    // a dialog nor a message box appears, and the reason is found in the result alone.
    const Case cases[] = {
        {"pw", false, {}, true, 0, 0},
        {"", false, {}, false, 0, 0},
        {"wrong", false, {}, false, 0, 0},
        {"", true, {std::string("pw")}, true, 1, 0},
        {"", true, {std::string("PW"), std::string("pw")}, true, 2, 1},  // case matters
        {"", true, {std::nullopt}, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.candidate << " ask=" << c.ask << " n=" << c.typed.size());
        // The dialogs and the prompter belong to the fixture and are shared by the cases, so old
        // calls and answers must go before they are counted.
        dialogs.Clear();
        prompter.Clear();
        for (const auto& t : c.typed)
            dialogs.QueueAskPassword(t ? std::optional<GbkString>(GbkString::FromBytes(*t))
                                       : std::nullopt);
        CVorelData back(services);
        back.GetWorkForm(0)->WorkFormName = GbkString::FromBytes("before");
        Result<void> r =
            ReadNativeBytes(back, data, GbkString::FromBytes(c.candidate), c.ask, services);
        EXPECT_EQ(r.ok(), c.ok);
        // Without asking, the message says whether the password was missing
        // or wrong; a cancelled dialog needs none.
        const char* message = c.ok || c.ask  ? ""
                              : *c.candidate ? "密码错误!"
                                             : "该文档设有打开密码，请输入密码后再打开！";
        EXPECT_EQ(r.ok() ? GbkString() : r.error().message, Gbk(message));
        EXPECT_EQ(dialogs.CountOf("AskPassword"), c.prompts);
        EXPECT_EQ(prompter.count(), c.errors);
        if (c.prompts) {
            EXPECT_EQ(dialogs.LastCall("AskPassword")->as<PasswordPrompt>().caption,
                      Gbk("文件密码"));
        }
        // This check tells a loaded document from a reset one. The sheet name below cannot, since
        // the saved document used the default name as well.
        EXPECT_EQ(back.OpenPassword.empty(), !c.ok);
        EXPECT_EQ(back.GetWorkForm(0)->WorkFormName, Gbk("工作表1"));  // loaded or reset
    }
}

TEST_F(ArchiveTest, DamagedBuffersFailCleanlyAndLeaveANewDocument) {
    CVorelData fresh(services);
    // The state expected after each failed load, whatever the damage was.
    const std::string freshDump = DumpDocumentJson(fresh);
    CVorelData source(services);
    source.GetWorkForm(0)->AddPage(std::make_unique<CTablePage>());
    source.GetWorkForm(0)->Repaginate();
    // The second page and the filled object widen the range of records that the cuts and flips
    // below can hit.
    source.GetWorkForm(0)->Pages[0]->AddObject(std::make_unique<CFilledObj>(Rect{1, 2, 3, 4}));
    const Bytes good = WriteNativeBytes(source);

    std::vector<std::pair<std::string, Bytes>> damaged;
    // Starts at 1 because an empty buffer is a case of its own: opening an empty file succeeds.
    // Each shorter beginning of the good bytes must fail, even when a single byte is missing.
    for (std::size_t n = 1; n < good.size(); ++n)
        damaged.emplace_back("truncated at " + std::to_string(n),
                             Bytes(good.begin(), good.begin() + static_cast<long>(n)));
    // A fixed seed with a generator whose sequence the standard defines gives the same data on
    // each run, so a failing case can be found again by its name.
    std::mt19937 rng(20240611);
    for (int i = 0; i < 200; ++i) {
        Bytes junk(1 + rng() % 300);
        for (auto& b : junk) b = static_cast<unsigned char>(rng());
        damaged.emplace_back("junk " + std::to_string(i), junk);
        Bytes flipped = good;
        // The mask lies between 1 and 255 and never is 0, so the chosen byte does change.
        flipped[rng() % flipped.size()] ^= static_cast<unsigned char>(1 + rng() % 255);
        damaged.emplace_back("flipped " + std::to_string(i), flipped);
    }
    damaged.emplace_back(
        "huge count",
        Hand().w(1).u8(0).w(2005).w(134).d(1).u8(0).d(0).u8(0).w(0xFFFF).d(0x7FFFFFFF).b);
    // Takes the longest length form and claims nearly 4 GB with nothing behind it; the load has to
    // fail through its size check and not by trying to read that much.
    damaged.emplace_back("huge string", Hand().w(1).u8(0xFF).w(0xFFFF).d(0xFFFFFFF0).b);
    // This record is well formed but has no worksheet. It counts as damaged because a document
    // needs at least one.
    damaged.emplace_back("no worksheets",
                         Hand().w(1).u8(0).w(2005).w(134).d(1).u8(0).d(0).u8(0).w(0).w(0).b);

    int failures = 0;
    for (const auto& [name, data] : damaged) {
        CVorelData doc(services);
        doc.GetWorkForm(0)->WorkFormName = GbkString::FromBytes("before");
        Result<void> r = ReadNativeBytes(doc, data, GbkString(), false, services);
        if (r.ok()) continue;  // a flipped byte may still leave a valid file
        ++failures;
        // The sheet was named "before" ahead of the load, so an equal dump shows that no old
        // content and no half-read content remains.
        EXPECT_EQ(DumpDocumentJson(doc), freshDump) << name;
        // A flip in the open password's length makes a password that was not
        // given: that failure has no message of its own.
        if (r.error().code == ErrorCode::kPasswordNeeded) continue;
        // A flip in the version field can make the file look too new, which has its own message.
        // Other failures share one general message.
        if (r.error().messageId != 41654) {
            EXPECT_EQ(r.error().messageId, 61728) << name;
            EXPECT_EQ(r.error().message, Gbk("非预期的文件格式。")) << name;
        }
    }
    // The cuts give good.size() - 1 certain failures and the junk buffers 200 more: 1199 for a
    // file of 1000 bytes. Flips are left out of the bound because some of them still load.
    EXPECT_GE(failures, static_cast<int>(good.size()) - 1 + 200);
}

// --- records -------------------------------------------------------------------

TEST_F(ArchiveTest, PageSplitsObjectsByLayerAndReadsOlderSchemas) {
    CTablePage page;
    for (int i = 0; i < 3; ++i) {
        auto obj = std::make_unique<CBasicObj>(Rect{i, 0, i + 10, 10});
        // Puts the middle object in the other layer, so that splitting by layer has to change the
        // order.
        if (i == 1) obj->SetBelowText();
        page.AddObject(std::move(obj));
    }
    Archive out = Archive::ForWriting();
    // Indexes run: CTablePage 1, the page 2, CBasicObj 3. The later objects therefore name their
    // class as 0x8003, and the description is not repeated for the second list.
    out.WriteObject(&page);
    Bytes expected = Hand()
                         .cls(2002, "CTablePage")
                         .base(0, 0, 0, 0)
                         .w(0)  // body text frames
                         .w(2)
                         .cls(2000, "CBasicObj")
                         .base(0, 0, 10, 10)  // above: 0 and 2
                         .w(0x8003)
                         .base(2, 0, 12, 10)
                         .w(1)
                         .w(0x8003)
                         .base(1, 0, 11, 10)  // below: 1
                         .b;
    EXPECT_EQ(out.Bytes(), expected);
    Archive in = Archive::ForReading(expected);
    auto back = in.ReadObjectAs<CTablePage>();
    ASSERT_TRUE(back) << in.Error();
    ASSERT_EQ(back->Objects.size(), 3u);
    // The lists are joined on reading, above the text first. The order 0, 1, 2 thus comes back as
    // 0, 2, 1: order is kept within a layer, but not between the layers.
    EXPECT_EQ(back->Objects[0]->GetLeft(), 0);
    EXPECT_EQ(back->Objects[1]->GetLeft(), 2);
    EXPECT_EQ(back->Objects[2]->GetLeft(), 1);
    EXPECT_TRUE(back->Objects[1]->IsAboveText());
    // The layer is set from the list an object was found in, as its own record says nothing about
    // it.
    EXPECT_FALSE(back->Objects[2]->IsAboveText());

    // Schema 2000: objects only; 2001: objects then body text frames.
    Bytes v2000 = Hand()
                      .cls(2000, "CTablePage")
                      .base(0, 0, 0, 0)
                      .w(1)
                      .cls(2000, "CBasicObj")
                      .base(5, 5, 6, 6)
                      .b;
    Bytes v2001 = Hand()
                      .cls(2001, "CTablePage")
                      .base(0, 0, 0, 0)
                      .w(0)
                      .w(1)
                      .cls(2000, "CTextObj")
                      .base(1, 2, 3, 4)
                      .d(1)
                      .w(0)
                      .w(0)
                      .b;
    Archive in0 = Archive::ForReading(v2000);
    // The same call reads all three layouts; the schema in the class description selects the
    // branch.
    auto p0 = in0.ReadObjectAs<CTablePage>();
    ASSERT_TRUE(p0) << in0.Error();
    EXPECT_EQ(p0->Objects.size(), 1u);
    Archive in1 = Archive::ForReading(v2001);
    auto p1 = in1.ReadObjectAs<CTablePage>();
    ASSERT_TRUE(p1) << in1.Error();
    EXPECT_EQ(p1->BodyTexts.size(), 1u);
    // In schema 2001 the frames follow the objects, while 2002 puts them first. Reading one layout
    // as the other would mix up the two counts.
    EXPECT_EQ(p1->BodyTexts[0]->GetRect(), (Rect{1, 2, 3, 4}));
}

TEST_F(ArchiveTest, FilledRecordStopsAtNoFill) {
    CFilledObj plain(Rect{0, 0, 5, 5});
    CFilledObj filled(Rect{0, 0, 5, 5});
    filled.SetNoFill(0);
    filled.SetFillColor(0x0000FF);
    filled.SetHatchStyle(2);
    Archive out = Archive::ForWriting();
    out.WriteObject(&plain);
    out.WriteObject(&filled);
    // The first object ends after the DWORD 1, and the next tag follows at once. The second stores
    // 0 there, so its remaining fill fields follow. Reader and writer must stop at the same place,
    // or the next object would begin in the wrong spot.
    EXPECT_EQ(out.Bytes(), Hand()
                               .cls(2000, "CFilledObj")
                               .base(0, 0, 5, 5)
                               .d(1)
                               .w(0x8001)
                               .base(0, 0, 5, 5)
                               .d(0)
                               .w(0)
                               .d(0x0000FF)
                               .d(2)
                               .d(0)
                               .b);
    Archive in = Archive::ForReading(out.Bytes());
    auto a = in.ReadObjectAs<CFilledObj>();
    auto b = in.ReadObjectAs<CFilledObj>();
    ASSERT_TRUE(a && b) << in.Error();
    // No colour was stored for the unfilled object, so this value is the default and not something
    // read.
    EXPECT_EQ(a->GetFillColor(), kAutoColour);
    EXPECT_EQ(b->GetFillColor(), 0x0000FFu);
    EXPECT_EQ(b->GetHatchStyle(), 2);
}

TEST_F(ArchiveTest, GroupRecordSchemas) {
    // 2001: wrap fields but no Scale; children in page coordinates.
    Bytes v2001 = Hand()
                      .cls(2001, "CGroupObj")
                      .base(100, 200, 300, 400)
                      .w(1)
                      .cls(2000, "CBasicObj")
                      .base(150, 250, 200, 300)
                      .w(3)
                      .d(1)
                      .d(2)
                      .d(3)
                      .d(4)
                      .b;
    Archive in = Archive::ForReading(v2001);
    // Children of this schema are stored in page coordinates and turned into group coordinates on
    // loading: (150, 250, 200, 300) less the corner (100, 200) gives (50, 50, 100, 100).
    auto g = in.ReadObjectAs<CGroupObj>();
    ASSERT_TRUE(g) << in.Error();
    EXPECT_EQ(in.Remaining(), 0u);
    ASSERT_EQ(g->ChildCount(), 1);
    EXPECT_EQ(g->GetChild(0)->GetRect(), (Rect{50, 50, 100, 100}));
    EXPECT_EQ(g->GetChild(0)->GetParent(), g.get());
    EXPECT_EQ(g->GetWrapMode(), 3);
    // Scale, a percentage, is not stored before schema 2002, so 100 must be filled in.
    EXPECT_EQ(g->Scale, 100.0f);

    // 2000: children only.
    Bytes v2000 = Hand()
                      .cls(2000, "CGroupObj")
                      .base(10, 10, 20, 20)
                      .w(1)
                      .cls(2000, "CBasicObj")
                      .base(10, 10, 20, 20)
                      .b;
    Archive in0 = Archive::ForReading(v2000);
    auto g0 = in0.ReadObjectAs<CGroupObj>();
    ASSERT_TRUE(g0) << in0.Error();
    // The same shift applies to schema 2000: a child that covers the whole group begins at (0, 0).
    EXPECT_EQ(g0->GetChild(0)->GetRect(), (Rect{0, 0, 10, 10}));

    // 2002 written with Scale and read back unchanged; no child offset.
    g->Scale = 150.0f;
    Archive out = Archive::ForWriting();
    out.WriteObject(g.get());
    Archive again = Archive::ForReading(out.Bytes());
    auto g2 = again.ReadObjectAs<CGroupObj>();
    ASSERT_TRUE(g2) << again.Error();
    EXPECT_EQ(g2->Scale, 150.0f);
    // Schema 2002 stores children relative to the group already. Shifting them once more would
    // give a left edge of 50 - 100 = -50.
    EXPECT_EQ(g2->GetChild(0)->GetRect(), (Rect{50, 50, 100, 100}));
    Archive out2 = Archive::ForWriting();
    out2.WriteObject(g2.get());
    // Equal bytes after a second round show that repeated saving does not move the children.
    EXPECT_EQ(out2.Bytes(), out.Bytes());
}

TEST_F(ArchiveTest, GroupAddChildAndScaledBound) {
    CGroupObj group;
    EXPECT_EQ(group.Scale, 100.0f);
    auto a = std::make_unique<CBasicObj>(Rect{100, 100, 200, 150});
    // Adding the object to a group clears its own lock, which is checked below.
    a->SetLock(kAbsolutelyLocked);
    CBasicObj* ra = group.AddChild(std::move(a));
    // The first child set the group's rectangle outright; joining it with the empty one at the
    // origin would have left a corner at (0, 0). This child moves the left edge from 100 to 50.
    group.AddChild(std::make_unique<CBasicObj>(Rect{50, 120, 120, 300}));
    EXPECT_EQ(group.GetRect(), (Rect{50, 100, 200, 300}));
    // When the group's corner moves, the children already inside are shifted to stay where they
    // are on the page. The first one sat at left 0 and now sits at 100 - 50 = 50.
    EXPECT_EQ(ra->GetRect(), (Rect{50, 0, 150, 50}));  // relative to the moved corner
    EXPECT_EQ(ra->GetLock(), kUnlocked);
    EXPECT_EQ(group.GetBoundRect(), (Rect{50, 100, 200, 300}));
    group.Scale = 50.0f;
    // Scaling works from the top left corner and leaves the stored rectangle alone: width 150
    // becomes 75 and height 200 becomes 100, so right is 50 + 75 = 125 and bottom 100 + 100 = 200.
    EXPECT_EQ(group.GetBoundRect(), (Rect{50, 100, 125, 200}));
}

// To follow the tags, count classes and objects together: CTextObj 1, frame 2, CTextRow 3, row 4,
// CAttrib_Int 5, attribute 6, CSentence 7. So 0x8005 opens another integer attribute and 0x8007
// the second run.
TEST_F(ArchiveTest, TextRecordsRoundTripByteForByte) {
    // CTextObj (filled, rows, attributes) with a row of two runs; one run has
    // red, bold, a following object and a revision, stored in the reverse of
    // the walking order (each written attribute goes to the head of the list).
    Bytes data = Hand()
                     .cls(2000, "CTextObj")
                     .base(0, 0, 100, 50)
                     .d(1)
                     .w(1)
                     .cls(2000, "CTextRow")
                     .rect(0, 0, 100, 10)
                     .w(1)
                     .cls(2000, "CAttrib_Int")
                     .w(14)
                     .d(1)  // alignment
                     .w(2)
                     .cls(2000, "CSentence")
                     .rect(0, 0, 40, 10)
                     .w(4)
                     .cls(2000, "CAttrib_Emend")
                     .w(36)
                     .cls(2, "CEmendInfo")
                     .w(1)
                     .cls(1, "CEmend")
                     .s("who")
                     .w(1)
                     .d(7)
                     .d(8)
                     .cls(2000, "CAttrib_FollowObj")
                     .w(29)
                     .cls(2000, "CBasicObj")
                     .base(1, 1, 2, 2)
                     .w(0x8005)
                     .w(4)
                     .d(700)  // weight 700
                     .cls(2000, "CAttrib_Color")
                     .w(3)
                     .d(0x0000FF)  // red
                     .s(std::string("a\0b\0", 4))
                     .w(0x8007)
                     .rect(40, 0, 100, 10)
                     .w(0)
                     .s("\xD6\xD0")
                     .w(4)
                     .cls(2000, "CAttrib_String")
                     .w(26)
                     .s("x")  // menu name
                     .w(0x8005)
                     .w(18)
                     .d(15)
                     .w(0x8005)
                     .w(17)
                     .d(15)
                     .w(0x8005)
                     .w(16)
                     .d(15)  // margins
                     .b;
    Archive in = Archive::ForReading(data);
    auto obj = in.ReadObjectAs<CBasicObj>("CTextObj");
    ASSERT_TRUE(obj) << in.Error();
    EXPECT_EQ(in.Remaining(), 0u);
    // The test registration supplies FakeBodyFrame under the name "CTextObj". The static_cast does
    // not verify this, so it depends on RegisterTestClasses() in the fixture.
    auto* frame = static_cast<test::FakeBodyFrame*>(obj.get());
    ASSERT_EQ(frame->content_.Rows.size(), 1u);
    CTextRow* row = frame->content_.Rows[0].get();
    // Parent links are not in the bytes. Reading sets them at each level: the frame for a row, the
    // row for a run, and the run for its following object.
    EXPECT_EQ(row->GetParent(), frame);
    ASSERT_EQ(row->Runs.size(), 2u);
    EXPECT_EQ(row->FirstRun(), row->Runs[0].get());
    EXPECT_EQ(row->Para.Alignment, 1);
    CSentence* run = row->Runs[0].get();
    EXPECT_EQ(run->GetParent(), row);
    // The explicit length of 4 is needed because the text holds zero bytes; built from a plain
    // literal it would stop after "a".
    EXPECT_EQ(run->Text, GbkString::FromBytes(std::string("a\0b\0", 4)));
    EXPECT_EQ(run->Format->Weight, 700);
    EXPECT_EQ(run->Format->FontColor, 0x0000FFu);
    ASSERT_TRUE(run->Format->FollowObj && run->Format->Emend);
    EXPECT_EQ(run->Format->FollowObj->GetParent(), run);
    EXPECT_EQ(row->Runs[1]->Text, Gbk("中"));
    EXPECT_EQ(frame->content_.ObjFormat.MenuName, GbkString::FromBytes("x"));

    Archive out = Archive::ForWriting();
    out.WriteObject(obj.get());
    // Fails also when the values are right but the attributes are written in another order.
    EXPECT_EQ(out.Bytes(), data);
    // A copy carries the same record.
    std::unique_ptr<CBasicObj> copy = obj->Clone();
    // Comparing bytes checks the clone at depth, including the nested revision and the following
    // object.
    Archive out2 = Archive::ForWriting();
    out2.WriteObject(copy.get());
    EXPECT_EQ(out2.Bytes(), data);
}

TEST_F(ArchiveTest, RevisionInfoOfSchemaOneHoldsOneEntry) {
    // Schema 1 has no count and no nested CEmend records. The author and the other fields stand
    // directly in the record, and the reader must build a single entry from them.
    Bytes data = Hand().cls(1, "CEmendInfo").s("who").w(2).d(3).d(4).b;
    Archive in = Archive::ForReading(data);
    auto info = in.ReadObjectAs<CEmendInfo>();
    ASSERT_TRUE(info) << in.Error();
    ASSERT_EQ(info->Entries.size(), 1u);
    EXPECT_EQ(info->Entries[0]->Author, GbkString::FromBytes("who"));
    std::uint64_t bits = 0;
    // Copies the eight raw bytes of the time, so the comparison is exact and does not depend on
    // what number they form. The low DWORD (3) is stored first and the high one (4) second.
    std::memcpy(&bits, &info->Entries[0]->Time, sizeof bits);
    EXPECT_EQ(bits, 0x0000000400000003ull);
}

// --- files and clipboard -------------------------------------------------------------

class ArchiveFileTest : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        // The process id and the test name in the path keep tests that run at the same time out of
        // each other's files.
        dir = std::filesystem::temp_directory_path() /
              ("corvane-archive-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was broken off may have left a directory of the same name, and SaveAndOpen
        // counts the files in it.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(ArchiveFileTest, SaveAndOpen) {
    CVorelData doc(services);
    doc.SetModified(true);
    doc.SetImported(true);
    // A value other than the profile's Owner, so the check after saving shows that it was
    // replaced.
    doc.GetDocInfo()->LastModifier = Gbk("别人");
    std::string path = (dir / "a.vwd").string();
    dialogs.QueueChooseFile(path);  // imported: a name is asked for
    // Both flags must be cleared by a successful save. If the imported flag stayed set, the next
    // save would ask for a name again.
    Result<void> saved = SaveDocument(doc, doc.Path(), services);
    ASSERT_TRUE(saved.ok()) << saved.error().detail;
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.IsImported());
    EXPECT_EQ(doc.Path(), path);
    EXPECT_EQ(doc.GetDocInfo()->LastModifier, Gbk("张三"));
    EXPECT_EQ(dialogs.LastCall("ChooseFile")->as<FileDialogRequest>().filter,
              Gbk("Vorel文件(*.vrl)|*.vrl||"));

    // Unsaved changes are offered for saving first: Cancel opens nothing,
    // No goes on without saving.
    CVorelData back(services);
    back.GetWorkForm(0)->WorkFormName = Gbk("未保存");
    back.SetModified(true);
    prompter.Clear();
    // The answers are used in order: Cancel for the first OpenNative call, No for the second.
    prompter.Script({MsgAnswer::Cancel, MsgAnswer::No});
    EXPECT_FALSE(OpenNative(back, path, GbkString(), false, services).ok());
    EXPECT_EQ(back.GetWorkForm(0)->WorkFormName, Gbk("未保存"));
    EXPECT_TRUE(back.IsModified());
    Result<void> opened = OpenNative(back, path, GbkString(), false, services);
    ASSERT_TRUE(opened.ok()) << opened.error().detail;
    ASSERT_EQ(prompter.count(), 2u);
    EXPECT_EQ(prompter.last().text, Gbk("文档已修改，是否保存？"));
    EXPECT_EQ(prompter.last().buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(back.Path(), path);
    EXPECT_FALSE(back.IsModified());
    // The dumps are compared after saving, so both sides contain the new LastModifier.
    EXPECT_EQ(DumpDocumentJson(back), DumpDocumentJson(doc));
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST_F(ArchiveFileTest, FileErrorsAndEmptyFiles) {
    CVorelData doc(services);
    Result<void> missing =
        OpenNative(doc, (dir / "none.vwd").string(), GbkString(), false, services);
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().messageId, 61729);
    EXPECT_TRUE(doc.Path().empty());

    std::string empty = (dir / "empty.vwd").string();
    std::ofstream(empty).close();
    Result<void> r = OpenNative(doc, empty, GbkString(), false, services);
    // A file of zero bytes opens as a new document and takes over the path; it is not a format
    // error.
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(doc.WorkFormCount(), 1);
    EXPECT_EQ(doc.Path(), empty);

    std::string junk = (dir / "junk.vwd").string();
    std::ofstream(junk, std::ios::binary) << "not a document";
    // Refused by its first bytes, before anything is read: the open document stays.
    Result<void> bad = OpenNative(doc, junk, GbkString(), false, services);
    EXPECT_EQ(bad.error().messageId, 61728);
    // Still the path of the last successful open, so a refused file must not replace it.
    EXPECT_EQ(doc.Path(), empty);

    // A save that cannot complete leaves the old file as it was.
    std::string target = (dir / "keep.vwd").string();
    std::ofstream(target, std::ios::binary) << "old";
    Result<void> folder = WriteNative(doc, (dir / "no" / "x.vwd").string());
    // A folder that does not exist gives the same message number as the missing file above,
    // whereas a path that is itself a directory gives 61698.
    EXPECT_EQ(folder.error().messageId, 61729);
    std::filesystem::create_directory(dir / "sub.vwd");
    Result<void> onDir = WriteNative(doc, (dir / "sub.vwd").string());
    EXPECT_FALSE(onDir.ok());
    EXPECT_EQ(onDir.error().messageId, 61698);
    std::ifstream kept(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old");

    doc.SetModified(true);
    // No path is known, so saving asks for one, and the empty answer stands for a cancelled
    // dialog. The save then fails and the document must stay marked as modified.
    dialogs.QueueChooseFile(std::nullopt);
    EXPECT_FALSE(SaveDocument(doc, "", services).ok());
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ArchiveTest, ClipboardSerializerCarriesAWorksheetWithThreePages) {
    auto form = CWorkForm::CreateNew(Gbk("表"));
    for (int i = 0; i < 2; ++i) {
        CTablePage* page = form->AddPage(std::make_unique<CTablePage>());
        page->AddObject(std::make_unique<CBasicObj>(Rect{1, 1, 9, 9}));
        // A page added directly has no body text frames yet. This call supplies them, and the
        // numbering after the loop needs the frames of all the pages to be in place.
        form->LayoutColumns(*page);
    }
    form->RenumberBodyTexts();
    ASSERT_EQ(form->PageCount(), 3);
    ObjectSerializer& s = ArchiveSerializer();
    std::optional<ByteBuffer> bytes = s.WriteObject(*form);
    ASSERT_TRUE(bytes);
    // The clipboard bytes begin with the worksheet's class description (6 + 9 = 15 bytes) and have
    // no document record in front.
    EXPECT_EQ(Bytes(bytes->begin(), bytes->begin() + 15), Hand().cls(2005, "CWorkForm").b);
    std::unique_ptr<CWorkForm> back = s.ReadWorkForm(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->PageCount(), 3);
    EXPECT_EQ(back->BodyTextCount(), 3);
    // The link from a frame to its page must lead to the newly read page, which is why the
    // addresses are compared.
    EXPECT_EQ(back->GetBodyText(2)->GetPageRef(), back->Pages[2].get());
    EXPECT_EQ(back->Pages[2]->Objects.size(), 1u);
    EXPECT_EQ(back->Pages[0]->Objects.size(), 0u);
    // ObjNameCounter 0 on reading: each object counts it up (the naming rule).
    EXPECT_EQ(back->ObjNameCounter, 2);
    // The two objects raised the counter while being read. It has to be put back before writing,
    // or the bytes would differ from the first set.
    back->ObjNameCounter = 0;
    EXPECT_EQ(s.WriteObject(*back), bytes);
    // A page from a worksheet's bytes, or a worksheet from a page's, is refused.
    EXPECT_EQ(s.ReadTablePage(*bytes), nullptr);
    std::optional<ByteBuffer> page = s.WriteObject(*form->Pages[0]);
    ASSERT_TRUE(page);
    EXPECT_NE(s.ReadTablePage(*page), nullptr);
    EXPECT_EQ(s.ReadWorkForm(*page), nullptr);
    // Bytes cut short give nullptr and not a worksheet with some parts absent.
    EXPECT_EQ(s.ReadWorkForm(ByteBuffer(bytes->begin(), bytes->end() - 3)), nullptr);
}

// Writes the seed files of the fuzzing corpus (run by hand with
// --gtest_also_run_disabled_tests --gtest_filter=*WriteCorpus). Files named
// "ok-" must load; the others are damaged on purpose or found by the fuzzer.
TEST_F(ArchiveTest, DISABLED_WriteCorpus) {
    // The path leads into the source tree, so running this test replaces the seeds of the same
    // names there.
    std::filesystem::path corpus =
        std::filesystem::path(CORVANE_SOURCE_DIR) / "fuzz/corpus/archive";
    std::filesystem::create_directories(corpus);
    auto put = [&](const std::string& name, const Bytes& b) {
        std::ofstream(corpus / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    };
    CVorelData fresh(services);
    const Bytes newDoc = WriteNativeBytes(fresh);
    put("ok-new-document.vwd", newDoc);

    CVorelData rich(services);
    CWorkForm* form = rich.GetWorkForm(0);
    // Must come before Repaginate(), which lays out the frames for two columns.
    form->PageColNum = 2;
    form->Watermark.String = Gbk("样本");
    form->Repaginate();
    auto group = std::make_unique<CGroupObj>();
    group->AddChild(std::make_unique<CBasicObj>(Rect{10, 10, 50, 50}));
    auto filled = std::make_unique<CFilledObj>(Rect{60, 60, 90, 90});
    // With a fill the record goes on past its first field, so the seed also covers the fill
    // fields.
    filled->SetNoFill(0);
    group->AddChild(std::move(filled));
    form->Pages[0]->AddObject(std::move(group));
    auto below = std::make_unique<CBasicObj>(Rect{5, 5, 6, 6});
    below->SetBelowText();
    form->Pages[0]->AddObject(std::move(below));
    auto text = std::make_unique<test::FakeBodyFrame>();
    auto row = std::make_unique<CTextRow>();
    auto run = std::make_unique<CSentence>();
    run->Text = Gbk("正文");
    run->Format.Edit().Weight = 700;
    run->Format.Edit().FontName = Gbk("黑体");
    row->Runs.push_back(std::move(run));
    row->Para.Alignment = 1;
    text->content_.Rows.push_back(std::move(row));
    form->Pages[0]->AddObject(std::move(text));
    rich.InsertWorkForm(CWorkForm::CreateNew(Gbk("工作表2")), 1);
    // CorpusReplay gives no password and does not ask. With a password stored, this "ok-" file
    // would not load there.
    rich.OpenPassword.clear();
    rich.GetDocInfo()->Title = Gbk("标题");
    const Bytes richDoc = WriteNativeBytes(rich);
    put("ok-rich-document.vwd", richDoc);
    put("ok-version-2000.vwd", OldDocument(2000, 0, 2000, 0));
    put("ok-version-2001.vwd", OldDocument(2001, 1, 2001, 0));

    put("bad-truncated.vwd",
        Bytes(richDoc.begin(), richDoc.begin() + static_cast<long>(richDoc.size() / 2)));
    Bytes tooNew = newDoc;
    // The version's low byte follows the kind (2 bytes), the length byte and the banner. Changing
    // it from 0xD5 to 0xD6 turns 2005 into 2006; the high byte is the same for both.
    tooNew[2 + 1 + NativeBannerText().size()] = 0xD6;
    put("bad-version-2006.vwd", tooNew);
    Bytes wrongClass = OldDocument(2005, 0, 2005, 1);
    std::string needle = "CWorkForm";
    auto at = std::search(wrongClass.begin(), wrongClass.end(), needle.begin(), needle.end());
    *(at + 1) = 'X';  // "CXorkForm": an unknown class
    // The altered name keeps its length, so the bytes after it still line up and the failure comes
    // from looking up the name.
    put("bad-unknown-class.vwd", wrongClass);
    put("bad-junk.vwd", Bytes{0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
}

// Every file of the fuzzing corpus reads without harm; the intact ones load.
TEST_F(ArchiveTest, CorpusReplay) {
    std::filesystem::path corpus =
        std::filesystem::path(CORVANE_SOURCE_DIR) / "fuzz/corpus/archive";
    // Stops the test here if the directory is absent, since the iterator below would throw.
    ASSERT_TRUE(std::filesystem::is_directory(corpus));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        Bytes data{std::istreambuf_iterator<char>(in), {}};
        CVorelData doc(services);
        // Asking is off, so a seed with an open password fails at once and does not wait for a
        // dialog answer.
        Result<void> r = ReadNativeBytes(doc, data, GbkString(), false, services);
        // This layer knows only the document classes; drawing_tests replays
        // the corpus with every class (a seed may hold any of them).
        if (entry.path().filename().string().rfind("ok-", 0) == 0 &&
            (r.ok() || r.error().detail.find("an unknown class") == std::string::npos)) {
            // An "ok-" file may fail here for one reason alone, a class that this program does not
            // register; its detail text is what the condition looks for.
            EXPECT_TRUE(r.ok()) << entry.path() << ": " << r.error().detail;
        }
        if (r.ok()) {
            // A file that was accepted must also be writable in a form that loads again. The
            // password now held by the document is passed along in case the new bytes carry one.
            Bytes again = WriteNativeBytes(doc);
            CVorelData twice(services);
            EXPECT_TRUE(ReadNativeBytes(twice, again, doc.OpenPassword, false, services).ok())
                << entry.path();
        } else {
            // After a failure the document must still be usable, with the single worksheet of a
            // new one.
            EXPECT_EQ(doc.WorkFormCount(), 1) << entry.path();
        }
        ++files;
    }
    // Keeps an empty or nearly empty corpus from passing unnoticed.
    EXPECT_GE(files, 3);
}

}  // namespace
}  // namespace corvane
