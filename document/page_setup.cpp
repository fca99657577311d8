/*
 * Converts between a worksheet's stored page settings and the millimetre values of the setup
 * dialog. Reading divides the stored sizes by 10 and turns landscape sheets to portrait. Applying
 * clamps the input, turns it back, multiplies by 10 and lets the worksheet paginate again. Row
 * lines live in body text frame 0 rather than in the worksheet, so both directions go through that
 * frame when it exists.
 */
#include "document/page_setup.h"

#include <algorithm>

#include "document/vorel_data.h"
#include "document/work_form.h"

namespace corvane {

// Order matters because MatchPaper returns the first hit: 176x110 occurs at index 8 and again at
// 11, and a sheet of that size is reported as 8. The entry without a size must stay last, where
// kPaperCustom points.
const std::array<PaperEntry, kPaperCount> kPaperSizes = {{
    {"A3 297x420 毫米", 297, 420},
    {"A4 210x297 毫米", 210, 297},
    {"A5 148x210 毫米", 148, 210},
    {"B5 182x257 毫米", 182, 257},
    {"8开 26x36.8 厘米", 260, 368},
    {"16开 18.4x26 厘米", 184, 260},
    {"32开 13x18.4 厘米", 130, 184},
    {"大32开 14x20.3 厘米", 140, 203},
    {"普通信封(小)176x110 毫米", 176, 110},
    {"普通信封(中)220x110 毫米", 220, 110},
    {"普通信封(大)324x229 毫米", 324, 229},
    {"大信封 176x110 毫米", 176, 110},
    {"名片(水平) 90x55 毫米", 90, 55},
    {"名片(垂直) 55x90 毫米", 55, 90},
    {"自定义", 0, 0},
}};

int MatchPaper(int widthMm, int heightMm) {
    for (int i = 0; i < kPaperCustom; ++i)
        if (kPaperSizes[static_cast<std::size_t>(i)].widthMm == widthMm &&
            kPaperSizes[static_cast<std::size_t>(i)].heightMm == heightMm)
            return i;
    return kPaperCustom;
}

PageSetupData PageSetupFromWorkForm(const CWorkForm& form) {
    PageSetupData d;
    d.landscape = form.PageOrient == 2;
    // Integer division drops fractions, so 2105 is shown as 210. A landscape A4 sheet stored as
    // 2970 by 2100 gives 297 and 210, is swapped to 210 and 297, and then matches index 1.
    int w = form.PageWidth / 10, h = form.PageHeight / 10;
    if (d.landscape) std::swap(w, h);  // always shown in portrait terms
    d.widthMm = w;
    d.heightMm = h;
    d.paperIndex = MatchPaper(w, h);
    d.topMm = form.PageTopMargin / 10;
    d.bottomMm = form.PageBottomMargin / 10;
    d.leftMm = form.PageLeftMargin / 10;
    d.rightMm = form.PageRightMargin / 10;
    d.headerMm = form.PageHeadMargin / 10;
    d.footerMm = form.PageFootMargin / 10;
    d.columns = form.PageColNum;
    d.columnGapMm = form.PageColInterval / 10;
    d.backColor = form.BackColor;
    d.backPictureMode = 0;
    // Without a body text frame the row line values keep the defaults of PageSetupData.
    if (const CBasicObj* frame0 = form.GetBodyText(0)) {
        d.drawRowLine = frame0->GetDrawRowLine() != 0;
        d.rowLineColor = frame0->GetRowLineColor();
    }
    return d;
}

void ApplyPageSetup(CVorelData& doc, CWorkForm& form, const PageSetupData& in,
                    const BackPictureLoader& loader, int* currentPage) {
    // The dialog keeps its values in range; values from elsewhere are held to the same.
    const int width = std::clamp(in.widthMm, 10, 9999);
    const int height = std::clamp(in.heightMm, 10, 9999);
    const int columns = std::clamp(in.columns, 1, 5);
    const int gap = std::clamp(in.columnGapMm, 0, 50);

    form.PageOrient = in.landscape ? 2 : 1;
    if (in.landscape) {
        // The input is in portrait terms, so landscape stores the height as the width: 210x297
        // becomes 2970 wide and 2100 high.
        form.PageWidth = height * 10;
        form.PageHeight = width * 10;
    } else {
        form.PageWidth = width * 10;
        form.PageHeight = height * 10;
    }
    form.SetMargins(std::clamp(in.leftMm, 0, 50) * 10, std::clamp(in.topMm, 0, 50) * 10,
                    std::clamp(in.rightMm, 0, 50) * 10, std::clamp(in.bottomMm, 0, 50) * 10);

    // An empty path means a plain colour and also drops an existing picture. With a path,
    // BackColor stays as it was, and a loader that returns null leaves the old picture in place.
    if (in.backPicturePath.empty()) {
        form.BackColor = in.backColor == kAutoColour ? 0xFFFFFF : in.backColor;
        form.SetBackImage(nullptr);
    } else if (loader) {
        if (std::unique_ptr<CBasicObj> picture =
                loader(in.backPicturePath, in.backPictureMode,
                       Rect{0, 0, form.PageWidth, form.PageHeight}))
            form.SetBackImage(std::move(picture));
    }

    form.PageHeadMargin = std::clamp(in.headerMm, 0, 100) * 10;
    form.PageFootMargin = std::clamp(in.footerMm, 0, 100) * 10;
    form.PageColNum = columns;
    form.PageColInterval = gap * 10;
    // Uses the margins held by the form, since SetMargins may have refused the requested ones.
    // With a width of 1000, five columns and a 50 mm gap, the gaps alone take 2000, so the
    // interval falls back to 1.
    if (form.PageWidth - (columns - 1) * gap * 10 - form.PageLeftMargin - form.PageRightMargin < 1)
        form.PageColInterval = 1;

    if (CBasicObj* frame0 = form.GetBodyText(0))
        frame0->SetRowLine(in.drawRowLine ? 1 : 0, in.rowLineColor);

    // Comes after size, margins and columns are stored, so that the new pages are laid out with
    // the new values.
    form.Repaginate(currentPage);
    doc.SetModified(true);
}

}  // namespace corvane
