/*
 * Keeps the objects and body text frames of one page, finds what lies under a point, and builds
 * object names that carry the page number. The page owns both lists, and callers work with raw
 * pointers into them that stay valid until the object is removed or the page is destroyed. The
 * worksheet in Owner is not owned, and may be null; it supplies the header and footer for hit
 * testing.
 */
#include "document/table_page.h"

#include <algorithm>

#include "document/object_view.h"
#include "document/work_form.h"

namespace corvane {

CTablePage::~CTablePage() {
    while (!BodyTexts.empty()) BodyTexts.pop_back();
    while (!Objects.empty()) Objects.pop_back();
}

std::unique_ptr<CTablePage> CTablePage::ClonePage() const {
    auto copy = std::make_unique<CTablePage>();
    CloneBaseInto(*copy);
    // The copy points to the same worksheet but is not added to its pages; that is left to the
    // caller.
    copy->Owner = Owner;
    for (const auto& obj : Objects) copy->Objects.push_back(obj->Clone());
    for (const auto& frame : BodyTexts) {
        std::unique_ptr<CBasicObj> f = frame->Clone();
        // A body text frame refers to its page, so each cloned frame is directed to the copy
        // instead of the source page.
        f->SetPageRef(copy.get());
        copy->BodyTexts.push_back(std::move(f));
    }
    return copy;
}

std::unique_ptr<CBasicObj> CTablePage::Clone() const {
    return ClonePage();
}

CBasicObj* CTablePage::AddObject(std::unique_ptr<CBasicObj> object) {
    if (!object) return nullptr;
    CBasicObj* raw = object.get();
    Objects.push_back(std::move(object));
    return raw;
}

// Ownership passes to the caller, so ignoring the result destroys the object. An object that is
// not on this page gives null and changes nothing.
std::unique_ptr<CBasicObj> CTablePage::RemoveObject(CBasicObj* object) {
    auto it = std::find_if(Objects.begin(), Objects.end(),
                           [object](const auto& p) { return p.get() == object; });
    if (it == Objects.end()) return nullptr;
    std::unique_ptr<CBasicObj> taken = std::move(*it);
    Objects.erase(it);
    return taken;
}

int CTablePage::ObjectIndex(const CBasicObj* object) const {
    for (std::size_t i = 0; i < Objects.size(); ++i)
        if (Objects[i].get() == object) return static_cast<int>(i);
    return -1;
}

CBasicObj* CTablePage::ObjectAt(CTableView* view, Point point) {
    // The point becomes a rectangle one unit wide and high, because objects are tested by
    // intersection.
    const Rect spot{point.x, point.y, point.x + 1, point.y + 1};
    // Searches backwards, so where objects overlap the one added last wins.
    for (auto it = Objects.rbegin(); it != Objects.rend(); ++it)
        if ((*it)->IsAboveText() && (*it)->Intersects(view, spot)) return it->get();
    ObjectView* v = ObjectViewOf(view);
    AppProfile* profile = v ? v->Profile() : nullptr;
    // Without a view or profile the setting counts as 1. Objects below the text are then found
    // only while Alt is down, and a setting of 0 makes them reachable without it.
    const int altSel = profile ? profile->GetInt("Settings", "AltSel", 1) : 1;
    if (altSel == 0 || (v && v->IsAltDown())) {
        for (auto it = Objects.rbegin(); it != Objects.rend(); ++it)
            if (!(*it)->IsAboveText() && (*it)->Intersects(view, spot)) return it->get();
    }
    // The header and footer belong to the worksheet and come last, so an object of the page that
    // covers them is hit first.
    if (Owner) {
        if (Owner->PageHeader && Owner->PageHeader->Intersects(view, spot))
            return Owner->PageHeader.get();
        if (Owner->PageFooter && Owner->PageFooter->Intersects(view, spot))
            return Owner->PageFooter.get();
    }
    return nullptr;
}

bool CTablePage::IsBlank() const {
    if (!Objects.empty()) return false;
    // A frame may exist on a blank page as long as it has no rows; a single row makes the page
    // count as used.
    for (const auto& frame : BodyTexts)
        if (frame->RowCount() > 0) return false;
    return true;
}

}  // namespace corvane

namespace corvane {

// Removes every "Page" followed by a number up to 1000, then puts the new prefix in front. With
// index 5, "Page3Text" becomes "Page5Text" and an empty name becomes "Page5". "PageTitle" has no
// digits and becomes "Page5PageTitle".
GbkString PageObjectName(const GbkString& name, int pageIndex) {
    const std::string& in = name.bytes();
    std::string out;
    std::size_t i = 0;
    while (i < in.size()) {
        if (in.compare(i, 4, "Page") == 0) {
            std::size_t j = i + 4;
            long value = 0;
            // Reading at most five digits keeps the value small enough for a long. A sixth digit
            // sets moreDigits, and the text is kept. "Page1001A" is also kept, since 1001 is over
            // the limit, and with index 2 gives "Page2Page1001A".
            while (j < in.size() && j - (i + 4) < 5 && in[j] >= '0' && in[j] <= '9') {
                value = value * 10 + (in[j] - '0');
                ++j;
            }
            bool hasDigits = j > i + 4;
            bool moreDigits = j < in.size() && in[j] >= '0' && in[j] <= '9';
            if (hasDigits && !moreDigits && value <= 1000) {
                i = j;
                continue;
            }
        }
        // Keep a double-byte character whole so that its trail byte is never
        // taken for the start of "Page".
        if (IsGbkLeadByte(static_cast<unsigned char>(in[i])) && i + 1 < in.size()) {
            out += in[i];
            out += in[i + 1];
            i += 2;
        } else {
            out += in[i++];
        }
    }
    return GbkString("Page" + std::to_string(pageIndex) + out);
}

// Can be repeated when pages move: the old prefix is replaced rather than stacked, as long as its
// number was from 0 to 1000.
void RenamePageObjects(CTablePage& page, int pageIndex) {
    for (const auto& obj : page.Objects) obj->SetName(PageObjectName(obj->GetName(), pageIndex));
}

}  // namespace corvane
