/*
 * Manages a worksheet's pages and the body text frames on them, through which the text flows from
 * column to column and page to page. LayoutColumns sizes the frames of one page and creates
 * missing ones; RenumberBodyTexts then restores the flow numbers, page indexes and back pointers
 * that lookups use. Inserting or removing a page leaves the numbering of the others alone, so a
 * caller that changes the page list renumbers afterwards. Repaginate runs the whole sequence after
 * a change of page setup.
 */
#include "document/work_form.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace corvane {

// A worksheet starts with one page, which CreateNew relies on when it takes Pages.front(). Clone
// has to clear it before adding its own.
CWorkForm::CWorkForm() : WorkFormName(GbkString::FromBytes("sheet")) {
    Watermark.FontName = Gbk("宋体");
    auto page = std::make_unique<CTablePage>();
    page->Owner = this;
    Pages.push_back(std::move(page));
}

CWorkForm::~CWorkForm() {
    while (!Pages.empty()) Pages.pop_back();
    BackImage.reset();
    PageHeader.reset();
    PageFooter.reset();
}

std::unique_ptr<CWorkForm> CWorkForm::CreateNew(const GbkString& name) {
    auto form = std::make_unique<CWorkForm>();
    form->WorkFormName = name;
    form->LayoutColumns(*form->Pages.front());
    form->RenumberBodyTexts();
    return form;
}

Rect CWorkForm::ContentRect() const {
    return Rect{PageLeftMargin, PageTopMargin,
                SaturatedCoord(std::int64_t{PageWidth} - PageRightMargin),
                SaturatedCoord(std::int64_t{PageHeight} - PageBottomMargin)};
}

// At least 10 units (1 mm) must remain between the margins, otherwise nothing is stored. With a
// width of 2100 and a left margin of 1000, a right margin of 1090 passes and 1091 fails. The
// frames are not laid out again here.
bool CWorkForm::SetMargins(int l, int t, int r, int b) {
    if (std::int64_t{PageWidth} - r - l < 10 || std::int64_t{PageHeight} - b - t < 10) return false;
    PageLeftMargin = l;
    PageTopMargin = t;
    PageRightMargin = r;
    PageBottomMargin = b;
    return true;
}

void CWorkForm::SetBackImage(std::unique_ptr<CBasicObj> picture) {
    BackImage = std::move(picture);
}

CTablePage* CWorkForm::AddPage(std::unique_ptr<CTablePage> page) {
    return InsertPage(std::move(page), PageCount());
}

CTablePage* CWorkForm::InsertPage(std::unique_ptr<CTablePage> page, int index) {
    if (!page) return nullptr;
    index = std::clamp(index, 0, PageCount());
    CTablePage* raw = page.get();
    raw->Owner = this;
    // Only the new page gets its index; the pages behind it keep their old ones until
    // RenumberBodyTexts runs.
    raw->SetPageIndex(index);
    Pages.insert(Pages.begin() + index, std::move(page));
    return raw;
}

// Ownership passes to the caller. The page's Owner still points at this worksheet, and the pages
// behind it keep their old indexes.
std::unique_ptr<CTablePage> CWorkForm::RemovePage(CTablePage* page) {
    int index = PageIndex(page);
    if (index < 0) return nullptr;
    std::unique_ptr<CTablePage> taken = std::move(Pages[static_cast<std::size_t>(index)]);
    Pages.erase(Pages.begin() + index);
    return taken;
}

int CWorkForm::PageIndex(const CTablePage* page) const {
    // The page's own index is a hint, right unless pages moved since.
    const int hint = page ? page->GetPageIndex() : -1;
    // The hint counts only if the page at that position is this very one; a stale index falls
    // through to the search.
    if (hint >= 0 && hint < PageCount() && Pages[static_cast<std::size_t>(hint)].get() == page)
        return hint;
    for (std::size_t i = 0; i < Pages.size(); ++i)
        if (Pages[i].get() == page) return static_cast<int>(i);
    return -1;
}

CTablePage* CWorkForm::GetPage(int index) const {
    if (index < 0 || index >= PageCount()) return nullptr;
    return Pages[static_cast<std::size_t>(index)].get();
}

CTablePage* CWorkForm::PageOfObject(const CBasicObj* object) const {
    if (!object) return nullptr;
    const CBasicObj* top = object;
    // Climbs to the outermost object, since pages are asked for that one and not for nested ones.
    // The depth limit ends the walk should the parent links form a loop.
    for (int depth = 0; top->GetParent() && depth < 10000; ++depth) top = top->GetParent();
    for (const auto& page : Pages)
        if (page->ObjectIndex(top) >= 0) return page.get();
    return nullptr;
}

CBasicObj* CWorkForm::GetBodyText(int sequence) const {
    // Frames are numbered page by page, PageColNum to a page: look there first.
    const int perPage = std::max(1, PageColNum);
    // With two columns, sequence 5 is sought on page index 2 first. The full search below still
    // finds it when pages hold uneven numbers of frames or the numbering is out of step.
    const int guess = sequence >= 0 ? sequence / perPage : -1;
    if (guess >= 0 && guess < PageCount())
        for (const auto& frame : Pages[static_cast<std::size_t>(guess)]->BodyTexts)
            if (frame->GetTextFlowIndex() == sequence) return frame.get();
    for (const auto& page : Pages)
        for (const auto& frame : page->BodyTexts)
            if (frame->GetTextFlowIndex() == sequence) return frame.get();
    return nullptr;
}

CBasicObj* CWorkForm::PreviousBodyText(const CBasicObj* frame) const {
    if (!frame) return nullptr;
    int seq = frame->GetTextFlowIndex();
    if (seq <= 0) return nullptr;
    return GetBodyText(seq - 1);
}

// Gives -1 when there are no frames, so that adding 1 numbers the first frame 0.
int CWorkForm::MaxBodyTextId() const {
    int best = -1;
    for (const auto& page : Pages)
        for (const auto& frame : page->BodyTexts) best = std::max(best, frame->GetTextFlowIndex());
    return best;
}

int CWorkForm::BodyTextCount() const {
    int n = 0;
    for (const auto& page : Pages) n += static_cast<int>(page->BodyTexts.size());
    return n;
}

// The flow order is the order of the pages and, within a page, of BodyTexts: with two frames on
// each page, those of page index 1 become 2 and 3. Needed after any change to either list.
void CWorkForm::RenumberBodyTexts() {
    int seq = 0;
    for (std::size_t p = 0; p < Pages.size(); ++p) {
        CTablePage* page = Pages[p].get();
        page->Owner = this;
        page->SetPageIndex(static_cast<int>(p));
        for (const auto& frame : page->BodyTexts) {
            frame->SetTextFlowIndex(seq++);
            frame->SetPageIndex(static_cast<int>(p));
            frame->SetPageRef(page);
        }
    }
}

void CWorkForm::NameUnnamedObjects() {
    // A counter other than 0 means that the objects have been counted already, so later calls
    // change nothing.
    if (ObjNameCounter != 0) return;
    for (const auto& page : Pages) {
        for (const auto& obj : page->Objects) {
            // Named objects count too, so a number is the object's position: an unnamed, a named
            // and another unnamed object give Obj1, the kept name and Obj3.
            ++ObjNameCounter;
            if (obj->GetName().empty()) {
                char name[32];
                std::snprintf(name, sizeof name, "Obj%d", ObjNameCounter);
                obj->SetName(GbkString::FromBytes(name));
            }
        }
    }
}

// Existing frames are reused and missing ones created; frames beyond PageColNum are neither moved
// nor removed. False means that a frame could not be created.
bool CWorkForm::LayoutColumns(CTablePage& page, int firstNewId) {
    // In 64 bits: a file may hold any page size, margin or gap; a frame that
    // ends up beyond the range of a coordinate is kept at its edge.
    const int n = std::max(1, PageColNum);
    const std::int64_t g = PageColInterval;
    // The width left after margins and gaps is shared equally. A page 2100 wide with margins of
    // 100 and two columns 100 apart gives (2100 - 100 - 200) / 2 = 900: frames from 100 to 1000
    // and from 1100 to 2000.
    const std::int64_t w =
        (std::int64_t{PageWidth} - (n - 1) * g - PageRightMargin - PageLeftMargin) / n;
    const std::int64_t y = std::max(PageTopMargin, PageHeadMargin);
    const std::int64_t h =
        std::int64_t{PageHeight} - std::max(PageBottomMargin, PageFootMargin) - PageTopMargin;
    const int pageIndex = PageIndex(&page);

    bool ok = true;
    for (int i = 0; i < n; ++i) {
        const std::int64_t x = PageLeftMargin + i * (w + g);
        const Rect place{SaturatedCoord(x), SaturatedCoord(y), SaturatedCoord(x + w),
                         SaturatedCoord(y + h)};
        if (i < static_cast<int>(page.BodyTexts.size())) {
            CBasicObj* frame = page.BodyTexts[static_cast<std::size_t>(i)].get();
            Size old = frame->GetSize();
            frame->SetRect(place);
            Size now = frame->GetSize();
            // Only a changed size affects how the rows break; a frame that merely moves keeps its
            // layout.
            if (old.cx != now.cx || old.cy != now.cy) frame->MarkForRelayout();
        } else {
            std::unique_ptr<CBasicObj> frame =
                ClassRegistry::Instance().CreateAs<CBasicObj>("CTextObj");
            if (!frame) {
                ok = false;
                break;
            }
            frame->SetRect(place);
            // MaxBodyTextId sees only pages already in the worksheet, where each frame added below
            // raises the next number. For a page outside it, firstNewId has to supply the numbers.
            frame->SetTextFlowIndex(firstNewId >= 0 ? firstNewId++ : MaxBodyTextId() + 1);
            frame->ClearRows();
            page.BodyTexts.push_back(std::move(frame));
        }
    }

    // Row-line settings come from body text frame 0 of the worksheet.
    const CBasicObj* first = nullptr;
    // Taking the settings from the first page keeps the row lines alike on all pages. The page's
    // own first frame serves only when the first page has none.
    if (!Pages.empty() && !Pages.front()->BodyTexts.empty())
        first = Pages.front()->BodyTexts.front().get();
    if (!first && !page.BodyTexts.empty()) first = page.BodyTexts.front().get();
    const int drawRowLine = first ? first->GetDrawRowLine() : 0;
    const Colour rowLineColor = first ? first->GetRowLineColor() : 0;
    for (const auto& frame : page.BodyTexts) {
        frame->SetActive(nullptr, true);
        frame->SetPageRef(&page);
        frame->SetPageIndex(pageIndex);
        frame->SetRowLine(drawRowLine, rowLineColor);
    }
    return ok;
}

// Stops at the first page from the end that is not blank, so blank pages in between stay, and one
// page always remains. currentPage may be null; otherwise it is brought back into range.
int CWorkForm::RemoveTrailingBlankPages(int* currentPage) {
    int removed = 0;
    while (PageCount() > 1) {
        CTablePage* last = Pages.back().get();
        if (!last->IsBlank()) break;
        Pages.pop_back();
        ++removed;
    }
    if (currentPage && *currentPage >= PageCount()) *currentPage = PageCount() - 1;
    return removed;
}

void CWorkForm::Repaginate(int* currentPage) {
    const int c = std::max(1, PageColNum);
    // Only the first page is compared: a different frame count there means that the number of
    // columns changed and the frames must be dealt out anew.
    if (!Pages.empty() && static_cast<int>(Pages.front()->BodyTexts.size()) != c) {
        std::vector<std::unique_ptr<CBasicObj>> frames;
        for (const auto& page : Pages) {
            for (auto& frame : page->BodyTexts) frames.push_back(std::move(frame));
            // The moved-from entries are null, so they have to go before anything walks the frames
            // again.
            page->BodyTexts.clear();
        }
        const int k = static_cast<int>(frames.size());
        // Pages needed, rounded up: 5 frames in 2 columns need 3. The loop below goes on until
        // there is one page more than that.
        const int q = (k + c - 1) / c;
        while (q >= PageCount()) {
            auto page = std::make_unique<CTablePage>();
            AddPage(std::move(page));
        }
        std::size_t next = 0;
        for (const auto& page : Pages) {
            for (int i = 0; i < c && next < frames.size(); ++i)
                page->BodyTexts.push_back(std::move(frames[next++]));
        }
    }
    // Layout comes first because it fills up pages short of frames and numbers the new ones after
    // the highest; renumbering then puts all in page order. Dropping pages at the end leaves no
    // gap in that order.
    for (const auto& page : Pages) LayoutColumns(*page);
    RenumberBodyTexts();
    RemoveTrailingBlankPages(currentPage);
}

// Fields are copied one by one, so a new field needs its line here or the copy keeps the default.
// Pages, pictures, header and footer are cloned, never shared. SheetId and name are those of the
// source.
std::unique_ptr<CWorkForm> CWorkForm::Clone() const {
    auto copy = std::make_unique<CWorkForm>();
    copy->Pages.clear();
    for (const auto& page : Pages) copy->AddPage(page->ClonePage());
    copy->SheetId = SheetId;
    copy->WorkFormName = WorkFormName;
    copy->ZoomMode = ZoomMode;
    copy->ZoomPercent = ZoomPercent;
    copy->PageWidth = PageWidth;
    copy->PageHeight = PageHeight;
    copy->PageOrient = PageOrient;
    copy->PageLeftMargin = PageLeftMargin;
    copy->PageTopMargin = PageTopMargin;
    copy->PageRightMargin = PageRightMargin;
    copy->PageBottomMargin = PageBottomMargin;
    copy->PageHeadMargin = PageHeadMargin;
    copy->PageFootMargin = PageFootMargin;
    copy->ShowPagerMargin = ShowPagerMargin;
    copy->Watermark = Watermark;
    copy->PageColNum = PageColNum;
    copy->PageColInterval = PageColInterval;
    copy->PageColLineType = PageColLineType;
    copy->PageColLineWidth = PageColLineWidth;
    copy->PageColLineColor = PageColLineColor;
    copy->PageColOrient = PageColOrient;
    copy->SheetPassword = SheetPassword;
    copy->BackImage = BackImage ? BackImage->Clone() : nullptr;
    copy->BackColor = BackColor;
    copy->PageHeader = PageHeader ? PageHeader->Clone() : nullptr;
    copy->PageFooter = PageFooter ? PageFooter->Clone() : nullptr;
    copy->PageNumFormat = PageNumFormat;
    copy->PageNumPosition = PageNumPosition;
    copy->PageNumStart = PageNumStart;
    copy->PageNumSkipFirst = PageNumSkipFirst;
    copy->PageNumShowTotal = PageNumShowTotal;
    copy->PageNumExtra = PageNumExtra;
    copy->ObjNameCounter = ObjNameCounter;
    copy->FieldNames = FieldNames;
    // Sets the frames' page references to the copied pages, so it has to follow the adding of all
    // pages.
    copy->RenumberBodyTexts();
    return copy;
}

}  // namespace corvane
