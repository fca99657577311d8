// Tables that flow with a run of body text give their cells back to their
// table and page after a load, like tables placed on the page.
#include <gtest/gtest.h>

#include "document/attribute.h"
#include "document/native_file.h"
#include "document/table_page.h"
#include "document/text_row.h"
#include "document/vorel_data.h"
#include "document/work_form.h"
#include "table/table_cell.h"
#include "table/table_classes.h"
#include "table/table_frame.h"
#include "text/text_obj.h"

namespace corvane {
namespace {

TEST(TableReattach, ATableInlineInBodyTextIsReattachedAfterLoading) {
    RegisterTableClasses();
    EngineServices services;
    CVorelData doc(services);
    doc.InitNew();
    CWorkForm* form = doc.GetWorkForm(0);
    form->RenumberBodyTexts();
    auto* body = dynamic_cast<CTextObj*>(form->Pages[0]->BodyTexts[0].get());
    ASSERT_NE(body, nullptr);
    auto row = std::make_unique<CTextRow>();
    auto run = std::make_unique<CSentence>();
    run->Text = Gbk("ab");
    run->Format.Edit().FollowObj = CTableFrame::Create(Rect{0, 0, 200, 100}, 2, 2);
    run->SetParent(row.get());
    row->Runs.push_back(std::move(run));
    row->SetParent(body);
    body->Content.Rows.push_back(std::move(row));
    const ByteBuffer bytes = WriteNativeBytes(doc);

    CVorelData loaded(services);
    Result<void> r = ReadNativeBytes(loaded, bytes, GbkString(), false, services);
    ASSERT_TRUE(r.ok()) << r.error().detail;
    CTablePage* page = loaded.GetWorkForm(0)->Pages[0].get();
    auto* loadedBody = dynamic_cast<CTextObj*>(page->BodyTexts[0].get());
    ASSERT_NE(loadedBody, nullptr);
    ASSERT_FALSE(loadedBody->Content.Rows.empty());
    CSentence* loadedRun = loadedBody->Content.Rows.back()->Runs.front().get();
    auto* table = dynamic_cast<CTableFrame*>(loadedRun->Format->FollowObj.get());
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->Cells().size(), 4u);
    for (const auto& cell : table->Cells()) {
        EXPECT_EQ(cell->GetParent(), table);
        EXPECT_EQ(cell->GetPageRef(), page);
    }
}

TEST(TableReattach, FollowObjectScopeKnowsWhetherALoadReadAny) {
    {
        FollowObjectScope scope;
        EXPECT_FALSE(FollowObjectScope::AnyRead());
    }
    // Outside a load nothing is known, so the answer is the safe one.
    EXPECT_TRUE(FollowObjectScope::AnyRead());
}

}  // namespace
}  // namespace corvane
