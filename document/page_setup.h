// Page setup of a worksheet: the paper list of the dialog, the conversion of
// a worksheet to the dialog's millimetre values (always in portrait terms),
// and the OK steps that store them back and re-paginate.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "document/object_base.h"
#include "platform/dialog_host.h"

namespace corvane {

class CVorelData;
class CWorkForm;

struct PaperEntry {
    const char* textUtf8;  // the list text, e.g. "A4 210x297 毫米"
    int widthMm;           // 0 for "自定义"
    int heightMm;
};

inline constexpr int kPaperCount = 15;
inline constexpr int kPaperCustom = kPaperCount - 1;  // "自定义"
extern const std::array<PaperEntry, kPaperCount> kPaperSizes;

// Index of the first paper entry of exactly this size, else kPaperCustom.
int MatchPaper(int widthMm, int heightMm);

// The dialog's values for a worksheet: stored sizes / 10, landscape shown
// swapped, the matching paper entry, row lines from body text frame 0.
PageSetupData PageSetupFromWorkForm(const CWorkForm& form);

// Builds the background picture object of the page setup from a file; the
// picture subsystem supplies it. Returns nullptr when the file cannot be loaded.
using BackPictureLoader =
    std::function<std::unique_ptr<CBasicObj>(const std::string& path, int mode, const Rect& rect)>;

// The OK steps: orientation and size, margins (refused as a whole when too
// large), background, header/footer distances, columns with the gap rule, row
// lines into body text frame 0, re-pagination, modified flag. Without a loader
// a chosen picture leaves the background as it was. *currentPage follows the
// re-pagination.
void ApplyPageSetup(CVorelData& doc, CWorkForm& form, const PageSetupData& data,
                    const BackPictureLoader& loader = {}, int* currentPage = nullptr);

}  // namespace corvane
