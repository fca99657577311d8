// The document, its worksheets and pages: a new document's shape, naming,
// lookup, margins, column layout, re-pagination, the object base rules and
// the JSON dump.
#include <gtest/gtest.h>

#include "document/class_registry.h"
#include "document/commands.h"
#include "document/document_dump.h"
#include "document/tests/test_support.h"
#include "document/vorel_data.h"
#include "document/work_form.h"
#include "platform/app_profile.h"
#include "platform/scripted_prompter.h"

namespace corvane {
namespace {

// Exercises the document model from the top down: a document with its worksheets and naming, then
// margins, column frames and re-pagination on single worksheets, then the object base class, the
// class registry and the JSON dump. The fixture registers the test classes and fills a profile
// with an owner and company before each test, because new documents read both and create their
// frames from the registered classes. Tests that need no document build a CWorkForm directly,
// which starts with one page. Lengths are tenths of a millimetre, so A4 is 2100 by 2970.
class DocumentTest : public ::testing::Test {
protected:
    // Class registration comes first, since the test bodies build documents and worksheets as soon
    // as this returns. The services hold the addresses of the fixture's own profile and prompter,
    // so a script set later in a test body is the one the document meets.
    void SetUp() override {
        test::RegisterTestClasses();
        profile.SetString("Settings", "Owner", Gbk("张三"));
        profile.SetString("Settings", "CompanyName", Gbk("澄言公司"));
        services.profile = &profile;
        services.prompter = &prompter;
    }
    MemoryProfile profile;
    ScriptedPrompter prompter;
    EngineServices services;
};

// Checks the defaults the other tests build on. With margins of 200 on every side, the content
// rectangle runs from 200 to 2100 - 200 = 1900 across and to 2970 - 200 = 2770 down, and the
// single frame fills it. Building the document must not leave it marked as modified.
TEST_F(DocumentTest, NewDocumentHasOneA4WorksheetWithOneFrame) {
    CVorelData doc(services);
    ASSERT_EQ(doc.WorkFormCount(), 1);
    CWorkForm* form = doc.GetWorkForm(0);
    EXPECT_EQ(form->WorkFormName, Gbk("工作表1"));
    EXPECT_EQ(form->SheetId, kActivePaneId);
    EXPECT_EQ(doc.SheetCounter, 1);
    EXPECT_EQ(form->PageSize(), (Size{2100, 2970}));
    EXPECT_EQ(form->ContentRect(), (Rect{200, 200, 1900, 2770}));
    ASSERT_EQ(form->PageCount(), 1);
    ASSERT_EQ(form->GetPage(0)->BodyTexts.size(), 1u);
    CBasicObj* frame = form->GetBodyText(0);
    ASSERT_NE(frame, nullptr);
    EXPECT_STREQ(frame->ClassName(), "CTextObj");
    EXPECT_EQ(frame->GetRect(), (Rect{200, 200, 1900, 2770}));
    EXPECT_EQ(frame->GetPageRef(), form->GetPage(0));
    EXPECT_EQ(form->GetPage(0)->Owner, form);
    EXPECT_FALSE(doc.IsModified());

    const CDocInfo* info = doc.FindDocInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Author, Gbk("张三"));
    EXPECT_EQ(info->LastModifier, Gbk("张三"));
    EXPECT_EQ(info->Company, Gbk("澄言公司"));

    // Each call uses up a number even when no worksheet is inserted. The first worksheet took 1,
    // so two calls in a row give 2 and 3.
    EXPECT_EQ(doc.NextWorkFormName(), Gbk("工作表2"));
    EXPECT_EQ(doc.NextWorkFormName(), Gbk("工作表3"));
}

// The second worksheet, the path and the modified flag are all things a reset would wipe, so each
// one shows whether FileNew discarded the document. The save itself is a callback that receives
// the path and returns success; an empty callback counts as a failed save.
TEST_F(DocumentTest, FileNewAsksWhenModifiedAndKeepsDocumentWhenSaveFails) {
    CVorelData doc(services);
    doc.InsertWorkForm(CWorkForm::CreateNew(doc.NextWorkFormName()), 1);
    doc.SetPath("/tmp/x/report.vwd");
    doc.SetModified(true);

    // Yes with no archive writer: the save fails and nothing is discarded.
    prompter.Script({MsgAnswer::Yes});
    EXPECT_FALSE(doc.FileNew({}));
    ASSERT_EQ(prompter.count(), 1u);
    EXPECT_EQ(prompter.last().text, Gbk("文档已修改，是否保存？"));
    EXPECT_EQ(prompter.last().buttons, MsgButtons::YesNo);
    EXPECT_EQ(doc.WorkFormCount(), 2);
    EXPECT_TRUE(doc.IsModified());

    // Yes with a writer that succeeds: saved to the current path, then reset.
    std::string savedTo;
    prompter.Script({MsgAnswer::Yes});
    EXPECT_TRUE(doc.FileNew([&](const std::string& p) {
        savedTo = p;
        return true;
    }));
    // After a successful save the reset goes all the way: one worksheet, the counter back at 1 so
    // naming starts again, no path and no modified flag.
    EXPECT_EQ(savedTo, "/tmp/x/report.vwd");
    EXPECT_EQ(doc.WorkFormCount(), 1);
    EXPECT_EQ(doc.SheetCounter, 1);
    EXPECT_EQ(doc.GetWorkForm(0)->WorkFormName, Gbk("工作表1"));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.Path().empty());

    // Unmodified: no question.
    EXPECT_TRUE(doc.FileNew({}));
    // The count covers the whole test. It stays at the two questions already asked, which proves
    // that the last call put none.
    EXPECT_EQ(prompter.count(), 2u);
}

// GBK trail bytes can fall in the ASCII letter range, so a comparison that folds case byte by byte
// would treat two different characters as equal. Folding may touch single-byte letters only.
TEST_F(DocumentTest, FindWorkFormIgnoresLatinCaseOnly) {
    CVorelData doc(services);
    doc.GetWorkForm(0)->WorkFormName = GbkString::FromBytes("Sheet");
    auto second = CWorkForm::CreateNew(GbkString::FromBytes("\x81\x41"));  // trail byte 'A'
    doc.InsertWorkForm(std::move(second), 1);
    // The result is the worksheet's index, with -1 for no match, so 0 is a hit here.
    EXPECT_EQ(doc.FindWorkForm(GbkString::FromBytes("sHEET")), 0);
    EXPECT_EQ(doc.FindWorkForm(GbkString::FromBytes("\x81\x41")), 1);
    // A different double-byte character whose trail byte is the lower-case letter.
    EXPECT_EQ(doc.FindWorkForm(GbkString::FromBytes("\x81\x61")), -1);
    EXPECT_EQ(doc.FindWorkForm(Gbk("工作表1")), -1);
    // An index outside the list, on either side, gives null.
    EXPECT_EQ(doc.GetWorkForm(2), nullptr);
    EXPECT_EQ(doc.GetWorkForm(-1), nullptr);
}

TEST_F(DocumentTest, MaxSheetIdTitleAndEmender) {
    CVorelData doc(services);
    doc.GetWorkForm(0)->SheetId = 5;
    // The result has a floor of 0xE900: an id of 5 lies below it and does not count, while 0xE905
    // lies above it and is returned.
    EXPECT_EQ(doc.MaxSheetId(), 0xE900);
    doc.GetWorkForm(0)->SheetId = 0xE905;
    EXPECT_EQ(doc.MaxSheetId(), 0xE905);

    // The title is the file name without its last extension, and it needs both a directory part
    // and an extension. "/home/u/a.b.vwd" loses only ".vwd" and gives "a.b"; "report.vwd" has no
    // directory and "/home/u/report" no extension, so both give an empty title.
    struct Case {
        const char* path;
        const char* title;
    };
    for (const Case& c : {Case{"/home/u/报告.vwd", "报告"}, Case{"/home/u/a.b.vwd", "a.b"},
                          Case{"report.vwd", ""}, Case{"/home/u/report", ""}, Case{"", ""}}) {
        doc.SetPath(c.path);
        EXPECT_EQ(doc.DocumentTitle(), c.title) << c.path;
    }

    EXPECT_EQ(doc.GetEmender(), Gbk("张三"));
    // With no owner in the profile, the name falls back to a fixed text.
    MemoryProfile empty;
    CVorelData anonymous(EngineServices{nullptr, nullptr, nullptr, &empty});
    EXPECT_EQ(anonymous.GetEmender(), Gbk("管理员"));
}

// FindDocInfo only looks and gives null when the record is absent, whereas GetDocInfo adds one
// filled from the profile. Clearing the array first separates the two, and the size of 1 shows
// that a single record was added.
TEST_F(DocumentTest, GetDocInfoCreatesMissingRecordAndStampTakesOwner) {
    CVorelData doc(services);
    doc.DocInfoArray.clear();
    EXPECT_EQ(doc.FindDocInfo(), nullptr);
    CDocInfo* info = doc.GetDocInfo();
    EXPECT_EQ(info->Author, Gbk("张三"));
    EXPECT_EQ(info->LastModifier, Gbk("张三"));
    EXPECT_EQ(doc.DocInfoArray.size(), 1u);

    // A name that differs from the profile's owner makes it visible whether StampModifier wrote
    // the field.
    info->LastModifier = Gbk("李四");
    doc.StampModifier();  // not modified: untouched
    EXPECT_EQ(info->LastModifier, Gbk("李四"));
    doc.SetModified(true);
    doc.StampModifier();
    EXPECT_EQ(info->LastModifier, Gbk("张三"));
}

// The margins are accepted or refused as a set. In the second row 2100 - 1000 - 1091 leaves 9, so
// nothing is stored, not even the valid top and bottom values, and the content rectangle stays at
// the default margins.
TEST_F(DocumentTest, MarginsLeavingLessThanTenUnitsAreRefusedAsAWhole) {
    struct Case {
        int l, t, r, b;
        bool accepted;
    };
    const Case cases[] = {
        {1000, 300, 1090, 300, true},   // width left exactly 10
        {1000, 300, 1091, 300, false},  // width left 9
        {100, 1500, 100, 1460, true},   // height left 10
        {100, 1500, 100, 1461, false}, {0, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        // A fresh worksheet for each row keeps an accepted set of margins from becoming the
        // starting state of the next row.
        CWorkForm form;
        bool ok = form.SetMargins(c.l, c.t, c.r, c.b);
        EXPECT_EQ(ok, c.accepted) << c.l << "," << c.t << "," << c.r << "," << c.b;
        Rect expected =
            c.accepted ? Rect{c.l, c.t, 2100 - c.r, 2970 - c.b} : Rect{200, 200, 1900, 2770};
        EXPECT_EQ(form.ContentRect(), expected);
    }
}

// The frame width is the content width less the gaps, divided by the columns and rounded down: for
// three columns, (1700 - 2 * 65) / 3 = 523. Each left edge is the previous one plus width and gap,
// so 200, 788, 1376, and the remainder of the division stays unused at the right.
TEST_F(DocumentTest, LayoutColumnsArithmetic) {
    // The last three fields are the expected frame values: y is the larger of top and head margin,
    // while height is 2970 less the top margin and the larger of bottom and foot margin. In the
    // last row that is 2970 - 200 - 300 = 2470.
    struct Case {
        int columns, gap, top, head, bottom, foot;
        std::vector<int> lefts;
        int width, y, height;
    };
    const Case cases[] = {
        {1, 65, 200, 150, 200, 170, {200}, 1700, 200, 2570},
        {3, 65, 200, 150, 200, 170, {200, 788, 1376}, 523, 200, 2570},
        // Header further down than the top margin moves the frames, not their height.
        {1, 65, 200, 250, 200, 170, {200}, 1700, 250, 2570},
        // Footer further up than the bottom margin shortens them.
        {2, 100, 200, 150, 200, 300, {200, 1100}, 800, 200, 2470},
    };
    for (const Case& c : cases) {
        CWorkForm form;
        form.PageColNum = c.columns;
        form.PageColInterval = c.gap;
        form.PageTopMargin = c.top;
        form.PageHeadMargin = c.head;
        form.PageBottomMargin = c.bottom;
        form.PageFootMargin = c.foot;
        CTablePage& page = *form.GetPage(0);
        ASSERT_TRUE(form.LayoutColumns(page));
        ASSERT_EQ(page.BodyTexts.size(), c.lefts.size());
        for (std::size_t i = 0; i < c.lefts.size(); ++i) {
            EXPECT_EQ(page.BodyTexts[i]->GetRect(),
                      (Rect{c.lefts[i], c.y, c.lefts[i] + c.width, c.y + c.height}))
                << c.columns << " columns, frame " << i;
            // The flow index gives the order in which text runs through the frames; on a single
            // page it equals the position in BodyTexts.
            EXPECT_EQ(page.BodyTexts[i]->GetTextFlowIndex(), static_cast<int>(i));
            EXPECT_TRUE(page.BodyTexts[i]->IsActive());
        }
    }
}

// A repeated layout must keep the frame objects, since they hold the content, and only adjust
// their rectangles. A text relayout is needed only when the size changes, not when the frame just
// moves.
TEST_F(DocumentTest, LayoutColumnsMovesExistingFramesAndMarksResizedOnes) {
    CWorkForm form;
    CTablePage& page = *form.GetPage(0);
    form.LayoutColumns(page);
    // The cast relies on the body frames being the test class, which exposes the relayout_ flag.
    // The pointer is also kept to check that later layouts reuse this same object.
    auto* frame = static_cast<test::FakeBodyFrame*>(page.BodyTexts[0].get());
    frame->SetRowLine(1, 0x0000FF);

    form.PageTopMargin = 300;  // moves the frame and shortens it
    form.LayoutColumns(page);
    ASSERT_EQ(page.BodyTexts.size(), 1u);
    EXPECT_EQ(page.BodyTexts[0].get(), frame);
    EXPECT_EQ(frame->GetRect(), (Rect{200, 300, 1900, 2770}));
    EXPECT_TRUE(frame->relayout_);

    // The flag is cleared by hand so that the next layout alone decides it. Shifting 100 from the
    // right margin to the left leaves the width at 2100 - 300 - 100 = 1700.
    frame->relayout_ = false;
    form.PageLeftMargin = 300;
    form.PageRightMargin = 100;  // moves it, same size
    form.LayoutColumns(page);
    EXPECT_EQ(frame->GetRect(), (Rect{300, 300, 2000, 2770}));
    EXPECT_FALSE(frame->relayout_);

    // A new page's frames take the row-line settings of frame 0.
    CTablePage* second = form.AddPage(std::make_unique<CTablePage>());
    form.LayoutColumns(*second);
    EXPECT_EQ(second->BodyTexts[0]->GetDrawRowLine(), 1);
    EXPECT_EQ(second->BodyTexts[0]->GetRowLineColor(), 0x0000FFu);
    // The flow index continues across pages: page 0 has the one frame with index 0, so the first
    // frame here gets 1.
    EXPECT_EQ(second->BodyTexts[0]->GetTextFlowIndex(), 1);
    EXPECT_EQ(second->BodyTexts[0]->GetPageIndex(), 1);
}

// Re-pagination fills pages in flow order by moving existing frames forward, then adds frames to
// complete a page that has to stay. Trailing pages go only if they hold neither objects nor rows,
// as the three worksheets here show in turn.
TEST_F(DocumentTest, RepaginationRedistributesFramesAndDropsTrailingBlankPages) {
    // Two one-column pages, an object on the second: two columns per page.
    auto form = CWorkForm::CreateNew(Gbk("工作表1"));
    CTablePage* p1 = form->AddPage(std::make_unique<CTablePage>());
    form->LayoutColumns(*p1);
    p1->AddObject(std::make_unique<CBasicObj>(Rect{10, 10, 20, 20}));
    // Gives the frames their sequence numbers, which GetBodyText uses for lookup; the two pointers
    // taken next later show that the frames were moved and not recreated.
    form->RenumberBodyTexts();
    CBasicObj* f0 = form->GetBodyText(0);
    CBasicObj* f1 = form->GetBodyText(1);

    form->PageColNum = 2;
    // Repaginate takes the current page index by pointer so that it can correct it when pages
    // disappear. Here page 1 survives because of its object, and the index stays at 1.
    int current = 1;
    form->Repaginate(&current);
    ASSERT_EQ(form->PageCount(), 2);
    ASSERT_EQ(form->GetPage(0)->BodyTexts.size(), 2u);
    EXPECT_EQ(form->GetPage(0)->BodyTexts[0].get(), f0);
    EXPECT_EQ(form->GetPage(0)->BodyTexts[1].get(), f1);  // moved from page 1
    EXPECT_EQ(f1->GetPageRef(), form->GetPage(0));
    EXPECT_EQ(f1->GetPageIndex(), 0);
    ASSERT_EQ(form->GetPage(1)->BodyTexts.size(), 2u);
    // Two frames per page put sequence 0 and 1 on page 0 and 2 and 3 on page 1, hence seq / 2.
    for (int seq = 0; seq < 4; ++seq) {
        ASSERT_NE(form->GetBodyText(seq), nullptr) << seq;
        EXPECT_EQ(form->GetBodyText(seq)->GetPageIndex(), seq / 2);
    }
    EXPECT_EQ(form->MaxBodyTextId(), 3);
    // The step back from frame 2 crosses the page boundary to the last frame of page 0.
    EXPECT_EQ(form->PreviousBodyText(form->GetBodyText(2)), f1);
    EXPECT_EQ(current, 1);

    // Three blank one-column pages become one page of three columns.
    auto blank = CWorkForm::CreateNew(Gbk("工作表2"));
    for (int i = 0; i < 2; ++i)
        blank->LayoutColumns(*blank->AddPage(std::make_unique<CTablePage>()));
    blank->RenumberBodyTexts();
    blank->PageColNum = 3;
    // Points at the third page, which is about to vanish; the index must come back as 0, the one
    // page left.
    current = 2;
    blank->Repaginate(&current);
    ASSERT_EQ(blank->PageCount(), 1);
    EXPECT_EQ(current, 0);
    ASSERT_EQ(blank->GetPage(0)->BodyTexts.size(), 3u);
    // The third column starts at 200 + 2 * (523 + 65) = 1376.
    EXPECT_EQ(blank->GetBodyText(2)->GetLeft(), 1376);

    // A frame holding rows keeps its page.
    auto text = CWorkForm::CreateNew(Gbk("工作表3"));
    text->LayoutColumns(*text->AddPage(std::make_unique<CTablePage>()));
    text->RenumberBodyTexts();
    // Three rows in the second frame are enough to make its page count as used, although it holds
    // no objects.
    static_cast<test::FakeBodyFrame*>(text->GetBodyText(1))->rows_ = 3;
    text->Repaginate();
    EXPECT_EQ(text->PageCount(), 2);
}

TEST_F(DocumentTest, PageListOperations) {
    CWorkForm form;
    CTablePage* first = form.GetPage(0);
    // An index past the end appends and a negative one inserts at the front, so the order becomes
    // front, first, inserted. Inserting also sets the page's owner.
    CTablePage* inserted = form.InsertPage(std::make_unique<CTablePage>(), 99);  // clamped
    EXPECT_EQ(form.PageIndex(inserted), 1);
    EXPECT_EQ(inserted->Owner, &form);
    CTablePage* front = form.InsertPage(std::make_unique<CTablePage>(), -5);
    EXPECT_EQ(form.PageIndex(front), 0);

    // The search has to find objects nested in a group as well as those placed directly on the
    // page, and gives null for an object that is on no page.
    auto* group = first->AddObject(std::make_unique<CBasicObj>(Rect{0, 0, 500, 500}));
    CBasicObj* child = group->AddChild(std::make_unique<CBasicObj>(Rect{10, 10, 20, 20}));
    EXPECT_EQ(form.PageOfObject(child), first);
    EXPECT_EQ(form.PageOfObject(group), first);
    CBasicObj stray;
    EXPECT_EQ(form.PageOfObject(&stray), nullptr);

    // Removal hands ownership to the caller. Keeping the result alive is what lets the following
    // calls still use the front pointer; a second removal finds nothing and returns null.
    std::unique_ptr<CTablePage> removed = form.RemovePage(front);
    EXPECT_EQ(removed.get(), front);
    EXPECT_EQ(form.PageIndex(front), -1);
    EXPECT_EQ(form.RemovePage(front), nullptr);
    EXPECT_EQ(form.PageCount(), 2);
}

// A counter that is not zero makes the pass do nothing. Without that rule the second call would
// count the same two objects again and reach 4.
TEST_F(DocumentTest, UnnamedObjectsAreCountedOnlyWhenTheCounterIsZero) {
    // The base class keeps no name, so only the counting shows here.
    CWorkForm form;
    form.GetPage(0)->AddObject(std::make_unique<CBasicObj>());
    form.AddPage(std::make_unique<CTablePage>())->AddObject(std::make_unique<CBasicObj>());
    form.NameUnnamedObjects();
    EXPECT_EQ(form.ObjNameCounter, 2);
    form.NameUnnamedObjects();
    EXPECT_EQ(form.ObjNameCounter, 2);
}

// An existing "Page" prefix with a number is replaced, otherwise a new one is put in front. The
// number counts as a page only up to 1000, so "Page1001Obj" is kept whole behind the new prefix,
// as is a bare "Page" without digits.
TEST_F(DocumentTest, PastedPageObjectNamesCarryTheNewPage) {
    struct Case {
        const char* in;
        int page;
        const char* out;
    };
    const Case cases[] = {
        {"Obj3", 2, "Page2Obj3"},       {"Page1Obj3", 4, "Page4Obj3"},
        {"Page1000Obj", 0, "Page0Obj"}, {"Page1001Obj", 1, "Page1Page1001Obj"},
        {"Page", 5, "Page5Page"},       {"", 3, "Page3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageObjectName(GbkString::FromBytes(c.in), c.page).bytes(), c.out) << c.in;
}

// Besides equal values, the back pointers matter: the copy's pages and frames must refer to the
// copy's own worksheet and pages, or they would dangle once the source is destroyed.
TEST_F(DocumentTest, CloneIsDeep) {
    auto form = CWorkForm::CreateNew(Gbk("工作表1"));
    form->GetPage(0)->AddObject(std::make_unique<CBasicObj>(Rect{1, 2, 3, 4}));
    form->PageColNum = 2;
    form->Repaginate();
    std::unique_ptr<CWorkForm> copy = form->Clone();
    EXPECT_EQ(copy->WorkFormName, form->WorkFormName);
    EXPECT_EQ(copy->PageColNum, 2);
    ASSERT_EQ(copy->PageCount(), 1);
    EXPECT_NE(copy->GetPage(0), form->GetPage(0));
    EXPECT_EQ(copy->GetPage(0)->Owner, copy.get());
    ASSERT_EQ(copy->GetPage(0)->BodyTexts.size(), 2u);
    EXPECT_EQ(copy->GetBodyText(1)->GetPageRef(), copy->GetPage(0));
    EXPECT_EQ(copy->GetPage(0)->Objects[0]->GetRect(), (Rect{1, 2, 3, 4}));
}

// Lock 1 can be set and cleared freely. Lock 2 is sticky: 0 and 1 leave it in place, and only -2
// brings it back to 0.
TEST(ObjectBase, LockRule) {
    struct Case {
        int start, value, result;
    };
    const Case cases[] = {
        {0, 1, 1}, {1, 0, 0}, {0, 2, 2}, {2, 0, 2}, {2, 1, 2}, {2, -2, 0}, {1, -2, 0},
    };
    for (const Case& c : cases) {
        CBasicObj obj;
        obj.SetLock(kForceUnlock);
        obj.SetLock(c.start);
        obj.SetLock(c.value);
        EXPECT_EQ(obj.GetLock(), c.result) << c.start << " then " << c.value;
    }
}

TEST(ObjectBase, GeometryAndDefaults) {
    CBasicObj obj;
    EXPECT_TRUE(obj.IsAboveText());
    EXPECT_EQ(obj.GetWrapDistances(), (Rect{25, 0, 25, 0}));
    EXPECT_EQ(obj.GetName(), GbkString());
    obj.SetName(Gbk("名"));
    EXPECT_EQ(obj.GetName(), GbkString());  // the base keeps no name

    // SetRect orders the edges, so swapped corners come out as left, top, right, bottom.
    // SetRectRaw stores them as given until Normalize is called.
    obj.SetRect(300, 400, 100, 200);
    EXPECT_EQ(obj.GetRect(), (Rect{100, 200, 300, 400}));
    obj.SetRectRaw(300, 400, 100, 200);
    EXPECT_EQ(obj.GetRect(), (Rect{300, 400, 100, 200}));
    obj.Normalize();
    EXPECT_EQ(obj.GetSize(), (Size{200, 200}));
    // The offset applies to both edges of an axis: 100 and 300 less 100 give 0 and 200, and 200
    // and 400 plus 10 give 210 and 410.
    obj.OffsetRect(-100, 10);
    EXPECT_EQ(obj.GetRect(), (Rect{0, 210, 200, 410}));
    obj.SetBelowText();
    obj.SetLock(1);
    obj.SetNoPrint(1);

    std::unique_ptr<CBasicObj> copy = obj.Clone();
    EXPECT_EQ(copy->GetRect(), obj.GetRect());
    EXPECT_FALSE(copy->IsAboveText());
    EXPECT_EQ(copy->GetLock(), 1);
    EXPECT_EQ(copy->GetNoPrint(), 1);
}

// A child lying outside the parent is moved to 0 on the axis where it misses and keeps its size
// and its other axis. The first child's 150 to 170 becomes 0 to 20 while its top stays at 20.
TEST(ObjectBase, ChildrenArePulledInsideAndRemovedByIndex) {
    CBasicObj parent(Rect{0, 0, 100, 100});
    CBasicObj* a = parent.AddChild(std::make_unique<CBasicObj>(Rect{150, 20, 170, 40}));
    CBasicObj* b = parent.AddChild(std::make_unique<CBasicObj>(Rect{10, 300, 20, 320}));
    EXPECT_EQ(a->GetRect(), (Rect{0, 20, 20, 40}));
    EXPECT_EQ(b->GetRect(), (Rect{10, 0, 20, 20}));
    EXPECT_EQ(a->GetParent(), &parent);
    EXPECT_EQ(parent.GetChild(1), b);
    EXPECT_EQ(parent.GetChild(2), nullptr);
    EXPECT_EQ(parent.GetChild(-1), nullptr);

    // Starts at a value that is no valid answer, so the 0 afterwards must have been written by
    // RemoveChild. A child that is not found sets it to -1.
    int index = 7;
    std::unique_ptr<CBasicObj> taken = parent.RemoveChild(nullptr, a, &index);
    EXPECT_EQ(taken.get(), a);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(parent.RemoveChild(nullptr, a, &index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(parent.RemoveAllChildren().size(), 1u);
    EXPECT_EQ(parent.ChildCount(), 0);
}

// The second argument names the ancestor that the created class must have. An unknown name and a
// known class from another branch both give null, so a caller never receives an object of the
// wrong tree.
TEST(ClassRegistryTest, CreationIsLimitedToTheExpectedClassTree) {
    test::RegisterTestClasses();
    ClassRegistry& r = ClassRegistry::Instance();
    EXPECT_NE(r.Create("CTablePage", "CBasicObj"), nullptr);
    EXPECT_NE(r.Create("CTextObj", "CFilledObj"), nullptr);
    EXPECT_EQ(r.Create("CTablePage", "CFilledObj"), nullptr);
    EXPECT_EQ(r.Create("CWorkForm", "CBasicObj"), nullptr);
    EXPECT_EQ(r.Create("NoSuchClass", "CBasicObj"), nullptr);
    EXPECT_NE(r.CreateAs<CWorkForm>("CWorkForm"), nullptr);
    // A name that is already taken is refused, which leaves the first registration in force.
    EXPECT_FALSE(r.Register({"CTablePage", 1, nullptr, ""}));
    EXPECT_EQ(r.Find("CWorkForm")->schema, 2005);
    CTablePage page;
    EXPECT_TRUE(page.IsKindOf("CBasicObj"));
    EXPECT_FALSE(page.IsKindOf("CFilledObj"));
}

// The dump tells only whether a password is set, never its text. Names are compared as plain
// source text and not through Gbk, so the dump has to convert them from the document's encoding.
TEST_F(DocumentTest, DumpOfNewDocument) {
    CVorelData doc(services);
    doc.OpenPassword = GbkString::FromBytes("secret");
    std::string json = DumpDocumentJson(doc);
    for (const char* line :
         {"\"DocKind\": 1,", "\"Version\": 2005,", "\"Charset\": 134,", "\"SheetCounter\": 1,",
          "\"HasOpenPassword\": true,", "\"HasModifyPassword\": false,",
          "\"WorkFormName\": \"工作表1\",", "\"SheetId\": 59648,", "\"PageWidth\": 2100,",
          "\"FontName\": \"宋体\",", "\"Rect\": [200, 200, 1900, 2770],", "\"FlowIndex\": 0,",
          "\"Author\": \"张三\","}) {
        EXPECT_NE(json.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(json.find("secret"), std::string::npos);
    // Searching backwards from position 0 can match only at the start, so this tests the opening
    // of the text.
    EXPECT_EQ(json.rfind("{\n  \"document\": {\n    \"DocKind\": 1,", 0), 0u);
    // Brackets balance and the text ends with the closing brace.
    int depth = 0;
    // Brackets inside string values must not count, so the scan tracks whether it is within
    // quotes. After a backslash it skips a character, or an escaped quote would seem to end the
    // string.
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        char c = json[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
            ++depth;
        else if (c == '}' || c == ']')
            --depth;
        // Checked after every character, since a closing bracket ahead of its opening one could
        // still leave a total of zero at the end.
        ASSERT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(json.substr(json.size() - 2), "}\n");
    EXPECT_EQ(DumpDocumentJson(doc), json);  // stable
}

}  // namespace
}  // namespace corvane
