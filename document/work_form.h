// CWorkForm: one worksheet, an ordered list of pages sharing one page setup,
// background, watermark, header, footer and page-number setting. Field names
// are the keys of the XML document form; geometry in document units (0.1 mm).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/class_registry.h"
#include "document/table_page.h"
#include "platform/gbk_string.h"
#include "platform/geometry.h"

namespace corvane {

struct WatermarkSettings {
    GbkString String;              // empty: no watermark
    GbkString FontName;            // "宋体"
    std::int16_t FontSize = 5000;  // 0.01 mm; the dialog offers 6000, 5000, 4000
    Colour Color = 0xE1E1E1;
    int HorDraw = 0;  // 1 horizontal, 0 diagonal
};

class CWorkForm : public CPersistent {
public:
    static constexpr const char* kClassName = "CWorkForm";
    static constexpr int kSchema = 2005;

    // A worksheet named "sheet" holding one empty page (its body text frames
    // not laid out yet: see CreateNew).
    CWorkForm();
    ~CWorkForm() override;  // pages from the last down, then background, header, footer
    CWorkForm(const CWorkForm&) = delete;
    CWorkForm& operator=(const CWorkForm&) = delete;
    const char* ClassName() const override { return kClassName; }
    // The worksheet record (schemas 2000 to 2005 read, 2005 written). After
    // reading: page owners set, body text frames renumbered, unnamed objects
    // named when ObjNameCounter is 0.
    void Serialize(Archive& ar) override;

    // A worksheet made by a command: the given name and one empty page whose
    // body text frames are laid out at once.
    static std::unique_ptr<CWorkForm> CreateNew(const GbkString& name);

    // --- fields -----------------------------------------------------------
    std::vector<std::unique_ptr<CTablePage>> Pages;
    int SheetId = 0;
    GbkString WorkFormName;
    int ZoomMode = 1;
    int ZoomPercent = 100;
    int PageWidth = 2100;
    int PageHeight = 2970;
    int PageOrient = 1;  // 1 portrait, 2 landscape
    int PageLeftMargin = 200;
    int PageTopMargin = 200;
    int PageRightMargin = 200;
    int PageBottomMargin = 200;
    int PageHeadMargin = 150;
    int PageFootMargin = 170;
    int ShowPagerMargin = 1;
    WatermarkSettings Watermark;
    int PageColNum = 1;  // 1 .. 5
    int PageColInterval = 65;
    int PageColLineType = 0;
    int PageColLineWidth = 1;
    Colour PageColLineColor = 0xC0C0C0;
    int PageColOrient = 1;
    GbkString SheetPassword;
    std::unique_ptr<CBasicObj> BackImage;  // a CImage covering the page, or none
    Colour BackColor = 0xFFFFFF;
    std::unique_ptr<CBasicObj> PageHeader;  // page header object, or none
    std::unique_ptr<CBasicObj> PageFooter;  // page footer object, or none
    int PageNumFormat = 0;
    int PageNumPosition = 5;
    int PageNumStart = 1;
    int PageNumSkipFirst = 0;
    int PageNumShowTotal = 0;
    int PageNumExtra = 0;
    int ObjNameCounter = 0;
    std::vector<GbkString> FieldNames;  // not stored

    // --- operations ---------------------------------------------------------
    Size PageSize() const { return Size{PageWidth, PageHeight}; }
    // (left margin, top margin, PageWidth - right margin, PageHeight - bottom margin)
    Rect ContentRect() const;
    // Refused as a whole (false, nothing changes) when the margins leave less
    // than 10 units of width or height.
    bool SetMargins(int l, int t, int r, int b);
    // Replaces the background picture (nullptr removes it).
    void SetBackImage(std::unique_ptr<CBasicObj> picture);

    int PageCount() const { return static_cast<int>(Pages.size()); }
    CTablePage* AddPage(std::unique_ptr<CTablePage> page);
    // Inserts at index, clamped to 0 .. PageCount().
    CTablePage* InsertPage(std::unique_ptr<CTablePage> page, int index);
    // Takes the page out and hands it back (discard it to destroy); nullptr when absent.
    std::unique_ptr<CTablePage> RemovePage(CTablePage* page);
    int PageIndex(const CTablePage* page) const;
    CTablePage* GetPage(int index) const;
    // The page whose object list holds the object, after walking up to its
    // top-level owner; nullptr when none.
    CTablePage* PageOfObject(const CBasicObj* object) const;

    // Body text frames, numbered 0.. across pages and columns in reading order.
    CBasicObj* GetBodyText(int sequence) const;
    CBasicObj* PreviousBodyText(const CBasicObj* frame) const;
    int MaxBodyTextId() const;  // -1 when there is none
    int BodyTextCount() const;
    // Gives each frame its running number, page index and page; re-attaches
    // the pages to this worksheet.
    void RenumberBodyTexts();
    // The loading rule: when ObjNameCounter is 0 every object counts up the
    // counter and an unnamed object is named "Obj%d" with its new value.
    void NameUnnamedObjects();
    // Lays out the body text frames of one page as PageColNum columns; creates
    // missing frames (CTextObj, through the class registry). False when a frame
    // is needed and no CTextObj class is registered.
    // `firstNewId` numbers the frames it creates (MaxBodyTextId() + 1 when
    // negative), for a caller that already knows the worksheet's last one.
    bool LayoutColumns(CTablePage& page, int firstNewId = -1);

    // Re-pagination after a page setup change (redistribute frames when the
    // column count changed, lay out, renumber, drop trailing empty pages).
    // *currentPage, when given, is kept pointing at a page that still exists.
    void Repaginate(int* currentPage = nullptr);
    // Removes trailing empty pages (never the first); adjusts *currentPage.
    int RemoveTrailingBlankPages(int* currentPage = nullptr);

    // A deep copy (pages, background, header and footer cloned).
    std::unique_ptr<CWorkForm> Clone() const;
};

}  // namespace corvane
