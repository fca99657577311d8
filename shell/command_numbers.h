// The component's numbered commands behind the shell's menu items and buttons.
// The shell sends none of them itself (it calls the component's operations);
// it only asks IsCommandEnabled whether the command an item stands for may
// run now, so the item is greyed exactly when the component would refuse it.
#pragma once

namespace corvane::shell_commands {

enum : int {
    kFilePrint = 57607,
    kFilePrintPreview = 57609,
    kEditClear = 57632,
    kEditCopy = 57634,
    kEditCut = 57635,
    kEditFind = 57636,
    kEditPaste = 57637,
    kEditReplace = 57641,
    kEditSelectAll = 57642,
    kEditUndo = 57643,
    kEditRedo = 57644,
    kFormatFont = 57696,

    kInsertSheetAtEnd = 33357,
    kInsertSheetBefore = 33163,
    kInsertSheetAfter = 33164,
    kCopySheet = 33227,
    kPasteSheetAtEnd = 33228,
    kPasteSheetBefore = 33229,
    kPasteSheetAfter = 33230,
    kDeleteSheet = 2945,
    kRenameSheet = 2946,

    kInsertPageAfter = 2915,
    kDeletePage = 33058,
    kPageSetup = 2873,
    kPageHeader = 33122,
    kPageFooter = 33123,
    kPageNumber = 33124,

    kProtectDocument = 33078,
    kSetFilePassword = 33186,

    kAlignLeft = 33025,
    kCentreHorizontally = 33038,
    kAlignRight = 33044,
    kAlignTop = 33034,
    kCentreVertically = 33037,
    kAlignBottom = 33035,
    kSameWidth = 33341,
    kSameHeight = 33342,
    kSameSize = 33343,
    kSpaceHorizontally = 33339,
    kSpaceVertically = 33340,
    kBringToTop = 33045,
    kSendToBottom = 33046,
    kRaiseOne = 33047,
    kLowerOne = 33048,
    kLockSelected = 33060,
    kLockAbsolutely = 33155,
    kGroup = 33159,
    kUngroup = 33160,
    kObjectProperties = 33158,

    kInsertDateTime = 179,
    kParagraph = 2995,
    kGrowFont = 41716,
    kShrinkFont = 41715,
    kReviewRevisions = 33362,
    kImportData = 33145,

    kInsertRowBefore = 2918,
    kInsertRowAfter = 2919,
    kInsertColumnBefore = 2926,
    kInsertColumnAfter = 2927,
    kDeleteRow = 2928,
    kDeleteColumn = 2929,
    kDrawTable = 2897,
    kEraseTableLines = 2898,
    kSplitHorizontally = 2982,
    kSplitVertically = 33118,
    kMergeHorizontally = 2983,
    kMergeVertically = 33119,
    kMergeCells = 2930,
    kSplitCells = 2931,
    kEqualRowHeights = 2978,
    kEqualColumnWidths = 2979,
    kSort = 33009,
    kTableLook = 33073,
    kInsertCellComment = 33138,
    kEnterFormula = 2981,
    kFillAuto = 33165,
    kFillRepeat = 33169,
    kFillArithmetic = 33167,
    kFillGeometric = 33168,
    kViewFillSeries = 33171,
};

// The command each kind of IObject::InsertObject sends (kinds 0 to 26).
inline constexpr int kInsertObjectCommands[27] = {
    33068, 33075, 33231, 33185, 33161, 33134, 33176, 33182, 33181, 2867, 33180, 2853, 2863,  33178,
    33137, 33162, 33183, 2864,  33232, 33338, 2866,  33070, 33114, 2884, 41704, 2852, 57856,
};

}  // namespace corvane::shell_commands
