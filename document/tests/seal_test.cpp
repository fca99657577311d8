// The circular seal's record: the current form against bytes written by hand,
// every older schema with the later fields at their defaults, truncation, and
// the password handling of the dump. (Its parts belong to the drawing and
// text layers; the text tests store a seal with parts.)
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "document/archive.h"
#include "document/json_writer.h"
#include "document/seal.h"

namespace corvane {
namespace {

struct Hand {
    ByteBuffer b;
    Hand& u8(unsigned v) {
        b.push_back(static_cast<unsigned char>(v));
        return *this;
    }
    Hand& w(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    Hand& d(std::int64_t v) {
        auto u = static_cast<std::uint32_t>(v);
        return w(u & 0xFFFF).w(u >> 16);
    }
    Hand& s(const std::string& t) {
        u8(static_cast<unsigned>(t.size()));
        b.insert(b.end(), t.begin(), t.end());
        return *this;
    }
    Hand& cls(int schema, const std::string& name) {
        w(0xFFFF).w(static_cast<unsigned>(schema)).w(static_cast<unsigned>(name.size()));
        b.insert(b.end(), name.begin(), name.end());
        return *this;
    }
};

// The seal record of `schema` without parts: the base, two empty arrays, no
// ring, no star, the radii and steps, no bottom text, EditPassword, MarkNumber
// and the fields of the later schemas.
ByteBuffer SealBytes(int schema) {
    Hand h;
    h.cls(schema, "CSeal").d(10).d(20).d(400).d(410).d(1).d(0);
    h.w(0).w(0).w(0).w(0).d(160).d(210).d(140).d(190).w(0).s("edit").d(4321);
    if (schema >= 2001) h.w(1).d(5).d(6).d(7).d(8);
    if (schema >= 2002) h.w(0);
    if (schema >= 2003) h.s("spare");
    if (schema >= 2004) h.s("use");
    return h.b;
}

class SealRecord : public ::testing::Test {
protected:
    void SetUp() override { RegisterDocumentClasses(); }
};

TEST_F(SealRecord, CurrentFormAndDefaults) {
    CSeal fresh;
    EXPECT_EQ(fresh.UpperRadius, 150);
    EXPECT_EQ(fresh.UpperStep, 200);
    EXPECT_EQ(fresh.LowerRadius, 150);
    EXPECT_EQ(fresh.LowerStep, 200);
    EXPECT_EQ(fresh.MarkNumber, 0);

    CSeal seal(Rect{10, 20, 400, 410});
    seal.SetLock(kLocked);
    seal.UpperRadius = 160;
    seal.UpperStep = 210;
    seal.LowerRadius = 140;
    seal.LowerStep = 190;
    seal.EditPassword = GbkString::FromBytes("edit");
    seal.MarkNumber = 4321;
    seal.SetWrapMode(1);
    seal.SetWrapDistances(Rect{5, 6, 7, 8});
    seal.SpareText = GbkString::FromBytes("spare");
    seal.SetPassword(GbkString::FromBytes("use"));
    EXPECT_EQ(seal.UsePassword, GbkString::FromBytes("use"));
    Archive out = Archive::ForWriting();
    out.WriteObject(&seal);
    EXPECT_EQ(out.Bytes(), SealBytes(2004));

    JsonWriter json;
    DumpObject(json, &seal);
    const std::string dump = json.Take();
    EXPECT_EQ(dump.find("\"edit\""), std::string::npos);
    EXPECT_EQ(dump.find("\"use\""), std::string::npos);
    EXPECT_NE(dump.find("\"HasUsePassword\": true"), std::string::npos);
    EXPECT_NE(dump.find("\"HasEditPassword\": true"), std::string::npos);
}

TEST_F(SealRecord, EverySchemaReads) {
    for (int schema = 2000; schema <= 2004; ++schema) {
        const ByteBuffer data = SealBytes(schema);
        Archive in = Archive::ForReading(data);
        auto seal = in.ReadObjectAs<CSeal>();
        ASSERT_TRUE(seal) << schema << ": " << in.Error();
        EXPECT_EQ(in.Remaining(), 0u) << schema;
        EXPECT_EQ(seal->GetRect(), (Rect{10, 20, 400, 410}));
        EXPECT_EQ(seal->GetLock(), kLocked);
        EXPECT_EQ(seal->UpperStep, 210);
        EXPECT_EQ(seal->LowerRadius, 140);
        EXPECT_EQ(seal->EditPassword, GbkString::FromBytes("edit"));
        EXPECT_EQ(seal->MarkNumber, 4321);
        EXPECT_EQ(seal->GetWrapMode(), schema >= 2001 ? 1 : 0) << schema;
        EXPECT_EQ(seal->GetWrapDistances(),
                  schema >= 2001 ? (Rect{5, 6, 7, 8}) : (Rect{25, 0, 25, 0}));
        EXPECT_EQ(seal->SpareText.empty(), schema < 2003) << schema;
        EXPECT_EQ(seal->GetPassword(), schema >= 2004 ? GbkString::FromBytes("use") : GbkString())
            << schema;
        // Written back in the current form.
        Archive out = Archive::ForWriting();
        out.WriteObject(seal.get());
        if (schema == 2004)
            EXPECT_EQ(out.Bytes(), data);
        else
            EXPECT_EQ(out.Bytes().size() > data.size(), true);
    }
}

TEST_F(SealRecord, TruncatedAndForeignPartsFail) {
    const ByteBuffer data = SealBytes(2004);
    for (std::size_t n = 0; n < data.size(); ++n) {
        Archive in = Archive::ForReading(data.data(), n);
        EXPECT_EQ(in.ReadObject("CBasicObj"), nullptr) << n;
        EXPECT_TRUE(in.Failed()) << n;
    }
    // A plain object where the ring (a drawing rectangle) belongs.
    Hand h;
    h.cls(2004, "CSeal")
        .d(0)
        .d(0)
        .d(1)
        .d(1)
        .d(0)
        .d(0)
        .w(0)
        .w(0)
        .cls(2000, "CBasicObj")
        .d(0)
        .d(0)
        .d(0)
        .d(0)
        .d(0)
        .d(0);
    Archive in = Archive::ForReading(h.b);
    EXPECT_EQ(in.ReadObject("CSeal"), nullptr);
    EXPECT_EQ(in.ErrorKind(), ArchiveError::WrongClass);
}

}  // namespace
}  // namespace corvane
