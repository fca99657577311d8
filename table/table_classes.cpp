#include "table/table_classes.h"

#include "document/native_file.h"

#include <algorithm>
#include <vector>

#include "document/attribute.h"
#include "document/table_page.h"
#include "document/text_row.h"
#include "document/vorel_data.h"
#include "document/work_form.h"
#include "table/cell_attrib.h"
#include "table/expression.h"
#include "table/table_cell.h"
#include "table/table_chart.h"
#include "table/table_frame.h"
#include "text/text_obj.h"

namespace corvane {

namespace {

struct PlacedTable {
    CTableFrame* table;
    CTablePage* page;
    int pageIndex;
};

// walkRuns: whether the runs of texts may carry follow objects (false after a
// load that read none, so that the texts' runs need no visit).
void CollectTables(CBasicObj* obj, CTablePage* page, int pageIndex, std::vector<PlacedTable>& out,
                   int depth, bool walkRuns) {
    // Objects nest only as deep as an archive may make them.
    if (!obj || depth > 64) return;
    if (auto* table = dynamic_cast<CTableFrame*>(obj)) {
        out.push_back({table, page, pageIndex});
        for (const auto& cell : table->Cells())
            CollectTables(cell.get(), page, pageIndex, out, depth + 1, walkRuns);
        return;
    }
    for (int i = 0; i < obj->ChildCount(); ++i)
        CollectTables(obj->GetChild(i), page, pageIndex, out, depth + 1, walkRuns);
    // Objects that flow with a text (a table inserted into body text).
    if (!walkRuns) return;
    if (auto* text = dynamic_cast<CTextObj*>(obj))
        for (const auto& row : text->Content.Rows)
            for (const auto& run : row->Runs)
                CollectTables(run->Format->FollowObj.get(), page, pageIndex, out, depth + 1,
                              walkRuns);
}

int Reattach(CVorelData& doc, bool walkRuns);

}  // namespace

void RegisterTableClasses() {
    ClassRegistry& r = ClassRegistry::Instance();
    RegisterTextClasses();
    r.Register<CTableFrame, CFilledObj>();
    r.Register<CTableRC, CBasicObj>();
    r.Register<CTableCell, CTextObj>();
    r.Register<CExpression>();
    r.Register<CCell_Attrib>();
    r.Register<CAttrib_Amount, CCell_Attrib>();
    r.Register<CAttrib_Money, CCell_Attrib>();
    r.Register<CAttrib_Percent, CCell_Attrib>();
    r.Register<CAttrib_Accountant, CCell_Attrib>();
    r.Register<CAttrib_Special, CCell_Attrib>();
    r.Register<CAttrib_Text, CCell_Attrib>();
    r.Register<CTableChart, CFilledObj>();
    r.Register<CAxis, CBasicObj>();
    r.Register<CPieChart, CBasicObj>();
    r.Register<CPieCell, CBasicObj>();
    // Loaded tables give their cell texts back to the document.
    static const bool stepAdded = [] {
        // After a load that read no follow object no run holds one: the runs
        // need no visit.
        AddAfterLoadStep([](CVorelData& doc) { Reattach(doc, FollowObjectScope::AnyRead()); });
        return true;
    }();
    (void)stepAdded;
}

namespace {

int Reattach(CWorkForm& form, bool walkRuns) {
    std::vector<PlacedTable> tables;
    for (std::size_t p = 0; p < form.Pages.size(); ++p) {
        CTablePage* page = form.Pages[p].get();
        for (const auto& obj : page->Objects)
            CollectTables(obj.get(), page, static_cast<int>(p), tables, 0, walkRuns);
        for (const auto& obj : page->BodyTexts)
            CollectTables(obj.get(), page, static_cast<int>(p), tables, 0, walkRuns);
    }
    // Table numbers from 1 up; a table never numbered (0) comes first rather
    // than being left out, and equal numbers keep the order of the pages.
    std::stable_sort(tables.begin(), tables.end(), [](const PlacedTable& a, const PlacedTable& b) {
        return a.table->TableNum < b.table->TableNum;
    });
    int count = 0;
    for (const PlacedTable& placed : tables) {
        for (const auto& cell : placed.table->Cells()) {
            cell->SetParent(placed.table);
            cell->SetPageRef(placed.page);
            cell->SetPageIndex(placed.pageIndex);
            cell->MarkForRelayout();
            ++count;
        }
    }
    return count;
}

int Reattach(CVorelData& doc, bool walkRuns) {
    int count = 0;
    for (const auto& form : doc.WorkFormArray)
        if (form) count += Reattach(*form, walkRuns);
    return count;
}

}  // namespace

int ReattachTableCellTexts(CWorkForm& form) {
    return Reattach(form, true);
}

int ReattachTableCellTexts(CVorelData& doc) {
    return Reattach(doc, true);
}

}  // namespace corvane
