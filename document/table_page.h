// CTablePage: one page of a worksheet. Holds the objects placed on it (in
// drawing order, first drawn first) and its body text frames, one per column,
// left to right. Its own rectangle stays all zero.
#pragma once

#include <memory>
#include <vector>

#include "document/object_base.h"

namespace corvane {

class CWorkForm;

class CTablePage : public CBasicObj {
public:
    static constexpr const char* kClassName = "CTablePage";
    static constexpr int kSchema = 2002;

    CTablePage() = default;
    ~CTablePage() override;  // body text frames, then objects, each from the last down
    const char* ClassName() const override { return kClassName; }

    // A deep copy: objects and body text frames cloned, Owner kept.
    std::unique_ptr<CBasicObj> Clone() const override;
    std::unique_ptr<CTablePage> ClonePage() const;
    // Base record, then (schema 2002) the body text frames and the above-text
    // and below-text object lists; 2000 and 2001 are read too.
    void Serialize(Archive& ar) override;

    // Objects on the page (owning), in drawing order.
    std::vector<std::unique_ptr<CBasicObj>> Objects;
    // Body text frames (owning; CTextObj of the text engine), left to right.
    std::vector<std::unique_ptr<CBasicObj>> BodyTexts;
    // The worksheet that holds the page (set on insertion and after loading).
    CWorkForm* Owner = nullptr;

    CBasicObj* AddObject(std::unique_ptr<CBasicObj> object);
    // Removes an object of the page's list and hands it back; nullptr when absent.
    std::unique_ptr<CBasicObj> RemoveObject(CBasicObj* object);
    int ObjectIndex(const CBasicObj* object) const;
    // Whether the page holds nothing: no object and no body text frame with a row.
    bool IsBlank() const;
    // The object under a point (page coordinates): objects above the text
    // from the top one down; objects below the text only when the profile
    // value "AltSel" (section "Settings", default 1) is 0 or Alt is held;
    // then the worksheet's page header and footer; else nullptr.
    CBasicObj* ObjectAt(CTableView* view, Point point) override;
};

}  // namespace corvane

namespace corvane {

// The name an object takes when its page is pasted at `pageIndex`: every
// "Page" followed by a number from 0 to 1000 is removed, and "Page<index>" is
// put in front.
GbkString PageObjectName(const GbkString& name, int pageIndex);
// Renames every object of the page by PageObjectName.
void RenamePageObjects(CTablePage& page, int pageIndex);

}  // namespace corvane
