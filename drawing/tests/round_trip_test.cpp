// The native format end to end: a document holding one object of every
// registered persistent class, each in a place where that class lives, with
// fields away from their defaults, written, read back and written again. The
// dumps must agree and the second file must equal the first byte for byte.
// The class registry is walked, so a class registered later without a place
// in this document fails the test until it is added here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "document/archive.h"
#include "document/attribute.h"
#include "document/doc_info.h"
#include "document/document_dump.h"
#include "document/group_obj.h"
#include "document/native_file.h"
#include "document/seal.h"
#include "document/table_page.h"
#include "document/text_row.h"
#include "document/vorel_data.h"
#include "document/work_form.h"
#include "drawing/draw_objects.h"
#include "drawing/drawing_classes.h"
#include "drawing/picture_objects.h"
#include "drawing/tests/every_class_document.h"
#include "fuzz/archive_fuzz_entry.h"
#include "platform/app_profile.h"
#include "platform/scripted_dialog_host.h"
#include "platform/scripted_prompter.h"
#include "table/cell_attrib.h"
#include "table/table_cell.h"
#include "table/table_chart.h"
#include "table/table_frame.h"
#include "text/rect_seal.h"
#include "text/text_classes.h"

namespace corvane {
namespace {

class RoundTripTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterDrawingClasses(); }
    void SetUp() override {
        services.prompter = &prompter;
        services.dialogs = &dialogs;
        services.profile = &profile;
    }
    ScriptedPrompter prompter;
    ScriptedDialogHost dialogs;
    MemoryProfile profile;
    EngineServices services;
};

// The class description of `name` as the archive writes it.
ByteBuffer ClassDescription(const std::string& name, int schema) {
    ByteBuffer b{0xFF,
                 0xFF,
                 static_cast<std::uint8_t>(schema & 0xFF),
                 static_cast<std::uint8_t>(schema >> 8),
                 static_cast<std::uint8_t>(name.size()),
                 0};
    b.insert(b.end(), name.begin(), name.end());
    return b;
}

// The first line where two dumps differ, with its number, for a short failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::size_t line = 1, start = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i]) {
            auto lineOf = [&](const std::string& s) {
                return s.substr(start, s.find('\n', start) - start);
            };
            return "line " + std::to_string(line) + ": " + lineOf(a) + "  vs  " + lineOf(b);
        }
        if (a[i] == '\n') {
            ++line;
            start = i + 1;
        }
    }
    return a.size() == b.size() ? std::string()
                                : "one dump is longer (line " + std::to_string(line) + ")";
}

bool Contains(const ByteBuffer& hay, const ByteBuffer& needle) {
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

TEST_F(RoundTripTest, EveryRegisteredClassSurvivesSavingAndLoading) {
    CVorelData doc(services);
    test::BuildEveryClassDocument(doc);
    const ByteBuffer first = WriteNativeBytes(doc);
    const std::string dump = DumpDocumentJson(doc);

    // Every registered class is in the file with its class description and in
    // the dump under its name.
    const ClassRegistry& registry = ClassRegistry::Instance();
    for (const std::string& name : registry.Names()) {
        SCOPED_TRACE(name);
        const ClassRecord* record = registry.Find(name);
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(Contains(first, ClassDescription(name, record->schema)))
            << "no object of class " << name << " in the round-trip document";
        // The worksheet, page and information records have keys of their own.
        if (name != CWorkForm::kClassName && name != CTablePage::kClassName &&
            name != CDocInfo::kClassName) {
            EXPECT_NE(dump.find("\"Class\": \"" + name + "\""), std::string::npos)
                << "class " << name << " is not in the dump";
        }
    }

    CVorelData back(services);
    Result<void> r = ReadNativeBytes(back, first, doc.OpenPassword, false, services);
    ASSERT_TRUE(r.ok()) << r.error().detail;
    EXPECT_EQ(FirstDifference(dump, DumpDocumentJson(back)), "");
    const ByteBuffer second = WriteNativeBytes(back);
    EXPECT_EQ(second.size(), first.size());
    EXPECT_TRUE(second == first)
        << "the rewritten file differs at byte "
        << (std::mismatch(first.begin(), first.end(), second.begin(), second.end()).first -
            first.begin());

    // A file on disk carries the same bytes.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "corvane-round-trip-test.vwd";
    ASSERT_TRUE(WriteNative(back, path.string()).ok());
    std::ifstream in(path, std::ios::binary);
    ByteBuffer onDisk{std::istreambuf_iterator<char>(in), {}};
    EXPECT_TRUE(onDisk == first);
    std::filesystem::remove(path);
}

// The links the reader re-makes: parents of runs, rows, children and parts,
// and the owner of every page, so that editing after a load finds its way up.
TEST_F(RoundTripTest, ReadObjectsAreLinkedToTheirOwners) {
    CVorelData doc(services);
    test::BuildEveryClassDocument(doc);
    CVorelData back(services);
    ASSERT_TRUE(
        ReadNativeBytes(back, WriteNativeBytes(doc), doc.OpenPassword, false, services).ok());
    CWorkForm* form = back.GetWorkForm(0);
    ASSERT_NE(form, nullptr);
    for (const auto& page : form->Pages) EXPECT_EQ(page->Owner, form);
    int checked = 0;
    for (const auto& obj : form->Pages[0]->Objects) {
        for (int i = 0; i < obj->ChildCount(); ++i) {
            EXPECT_EQ(obj->GetChild(i)->GetParent(), obj.get()) << obj->ClassName();
            ++checked;
        }
        if (auto* text = dynamic_cast<CTextObj*>(obj.get())) {
            for (const auto& row : text->Content.Rows) {
                EXPECT_EQ(row->GetParent(), text) << obj->ClassName();
                for (const auto& run : row->Runs) {
                    EXPECT_EQ(run->GetParent(), row.get());
                    if (run->Format->FollowObj) {
                        EXPECT_EQ(run->Format->FollowObj->GetParent(), run.get());
                    }
                }
                ++checked;
            }
        }
        if (auto* seal = dynamic_cast<CSeal*>(obj.get())) {
            for (const auto& c : seal->UpperChars) EXPECT_EQ(c->GetParent(), seal);
            EXPECT_EQ(seal->BottomText2->GetParent(), seal);
            ++checked;
        }
        if (auto* table = dynamic_cast<CTableFrame*>(obj.get())) {
            for (const auto& cell : table->Cells()) EXPECT_EQ(cell->GetParent(), table);
            EXPECT_NE(table->CellAt(1, 3), nullptr);
            ++checked;
        }
    }
    EXPECT_GT(checked, 10);
}

// The same picture written twice goes in once; the second time is a back
// reference (a WORD index). Read back in an owning place, that reference
// becomes a copy of the picture, not a second owner of it.
TEST_F(RoundTripTest, APictureReferencedTwiceIsWrittenOnce) {
    auto picture = test::EveryClassImage();
    Archive out = Archive::ForWriting();
    out.WriteObject(picture.get());
    const std::size_t once = out.Bytes().size();
    out.WriteObject(picture.get());
    // Indexes: 1 the class CImage, 2 the picture.
    ASSERT_EQ(out.Bytes().size(), once + 2);
    EXPECT_EQ(out.Bytes()[once], 0x02);
    EXPECT_EQ(out.Bytes()[once + 1], 0x00);
    const ByteBuffer bitmap = test::EveryClassBitmap();
    auto at = std::search(out.Bytes().begin(), out.Bytes().end(), bitmap.begin(), bitmap.end());
    ASSERT_NE(at, out.Bytes().end());
    EXPECT_EQ(std::search(at + 1, out.Bytes().end(), bitmap.begin(), bitmap.end()),
              out.Bytes().end())
        << "the bitmap is written once";

    Archive in = Archive::ForReading(out.Bytes());
    auto first = in.ReadObjectAs<CImage>();
    auto second = in.ReadObjectAs<CImage>();
    ASSERT_TRUE(first && second) << in.Error();
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(second->Dibmap.Bytes, bitmap);
    EXPECT_EQ(second->ImageMode, 3);
    EXPECT_EQ(second->GetRect(), first->GetRect());

    // A back reference to a picture where another class is expected is refused.
    Archive wrong = Archive::ForReading(out.Bytes());
    auto image = wrong.ReadObjectAs<CImage>();
    ASSERT_TRUE(image);
    EXPECT_EQ(wrong.ReadObject(CTextObj::kClassName), nullptr);
    EXPECT_TRUE(wrong.Failed());
}

// Every file of the archive fuzzing corpus goes through the fuzz entry point
// with all classes registered; the files named "ok-" must load.
TEST_F(RoundTripTest, FuzzCorpusKeepsItsInvariants) {
    const std::filesystem::path corpus =
        std::filesystem::path(CORVANE_SOURCE_DIR) / "fuzz/corpus/archive";
    ASSERT_TRUE(std::filesystem::is_directory(corpus));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const ByteBuffer data{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(FuzzArchiveInput(data.data(), data.size()), "");
        if (entry.path().filename().string().rfind("ok-", 0) == 0) {
            CVorelData doc(services);
            Result<void> r = ReadNativeBytes(doc, data, GbkString(), false, services);
            EXPECT_TRUE(r.ok()) << r.error().detail;
        }
        ++files;
    }
    EXPECT_GE(files, 10);
}

// Writes fuzz/corpus/archive/ok-every-class.vwd (run by hand with
// --gtest_also_run_disabled_tests --gtest_filter=*WriteEveryClassSeed).
TEST_F(RoundTripTest, DISABLED_WriteEveryClassSeed) {
    CVorelData doc(services);
    test::BuildEveryClassDocument(doc);
    doc.OpenPassword.clear();  // the fuzzer reads without a password
    const ByteBuffer bytes = WriteNativeBytes(doc);
    const std::filesystem::path path =
        std::filesystem::path(CORVANE_SOURCE_DIR) / "fuzz/corpus/archive/ok-every-class.vwd";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

}  // namespace
}  // namespace corvane
