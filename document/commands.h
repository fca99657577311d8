// The component's numbered commands and messages. One enum, so a number is
// written once; menus, toolbars and the component interface send these to the
// frame, whose routing hands them to the target that owns them.
#pragma once

namespace corvane {

enum Command : int {
    // File and framework commands
    kCmdFileNew = 57600,
    kCmdFilePrint = 57607,
    kCmdFilePrintPreview = 57609,
    kCmdEditClear = 57632,  // "删除"
    kCmdEditCopy = 57634,
    kCmdEditCut = 57635,
    kCmdEditFind = 57636,
    kCmdEditPaste = 57637,
    kCmdEditReplace = 57641,
    kCmdEditSelectAll = 57642,
    kCmdEditUndo = 57643,
    kCmdEditRedo = 57644,
    kCmdFormatFont = 57696,
    kCmdInsertOle = 57856,
    kMsgIdleUpdate = 0x0363,  // the framework's idle command-update message

    // Worksheets (frame)
    kCmdInsertSheetAtEnd = 33357,
    kCmdInsertSheetBefore = 33163,
    kCmdInsertSheetAfter = 33164,
    kCmdCopySheet = 33227,
    kCmdPasteSheetAtEnd = 33228,
    kCmdPasteSheetBefore = 33229,
    kCmdPasteSheetAfter = 33230,
    kCmdDeleteSheet = 2945,
    kCmdRenameSheet = 2946,
    kCmdDocumentInfo = 41714,
    kCmdSwitchSheetFirst = 33306,  // 33306 + index: "切换工作表" menu entries
    kMsgActivateSheetByName = 33352,
    kMsgCursorPosition = 33355,  // frame message with the cursor position (rulers)

    // Pages (view)
    kCmdInsertPageBefore = 2914,
    kCmdInsertPageAfter = 2915,
    kCmdCopyPage = 33053,
    kCmdPastePage = 33054,
    kCmdDeletePage = 33058,
    kCmdPageSetup = 2873,
    kCmdWatermark = 41704,
    kCmdPageHeader = 33122,
    kCmdPageFooter = 33123,
    kCmdPageNumber = 33124,

    // Rulers (frame)
    kCmdRulerScale = 33282,
    kCmdRulerMarks = 33283,
    kCmdRulerHeaders = 33284,

    // Protection and seals
    kCmdProtectDocument = 33078,
    kCmdSetFilePassword = 33186,
    kCmdSetSheetPassword = 33189,
    kCmdInsertRoundSeal = 33231,
    kCmdInsertSquareSeal = 33232,
    kCmdEditSeal = 33225,
    kCmdSetSealPassword = 33363,
    kCmdRotateChar = 33338,

    // Object arrangement (view)
    kCmdAlignLeft = 33025,
    kCmdCentreHorizontally = 33038,
    kCmdAlignRight = 33044,
    kCmdAlignTop = 33034,
    kCmdCentreVertically = 33037,
    kCmdAlignBottom = 33035,
    kCmdSameWidth = 33341,
    kCmdSameHeight = 33342,
    kCmdSameSize = 33343,
    kCmdSpaceHorizontally = 33339,
    kCmdSpaceVertically = 33340,
    kCmdBringToTop = 33045,
    kCmdSendToBottom = 33046,
    kCmdRaiseOne = 33047,
    kCmdLowerOne = 33048,
    kCmdAboveText = 41717,
    kCmdBelowText = 41718,
    kCmdLockSelected = 33060,
    kCmdLockAbsolutely = 33155,
    kCmdGroup = 33159,
    kCmdUngroup = 33160,
    kCmdObjectProperties = 33158,
    kCmdObjectFollowText = 33288,
    kCmdObjectUnfollowText = 33289,
    kCmdWrapNone = 33290,
    kCmdWrapBothSides = 33291,
    kCmdWrapTopBottom = 33292,
    kCmdWrapOneSide = 33293,
    kCmdWrapLeft = 33294,
    kCmdWrapRight = 33295,

    // Drawing tools and inserted objects (InsertObject kinds)
    kCmdToolButton = 33068,
    kCmdToolCircle = 33075,
    kCmdToolCone = 33185,
    kCmdToolCurve = 33161,
    kCmdToolPolyLine = 33134,
    kCmdToolCrossPolygon = 33176,
    kCmdToolCube = 33182,
    kCmdToolCylinder = 33181,
    kCmdToolEllipse = 2867,
    kCmdToolFourStar = 33180,
    kCmdInsertPicture = 2853,
    kCmdToolLine = 2863,
    kCmdToolFiveStar = 33178,
    kCmdToolPolygon = 33137,
    kCmdToolRegularPolygon = 33162,
    kCmdToolPyramid = 33183,
    kCmdToolRectangle = 2864,
    kCmdToolRoundRect = 2866,
    kCmdInsertTable = 33070,
    kCmdToolTextCircle = 33114,
    kCmdToolTextFrame = 2884,
    kCmdInsertChart = 2852,

    // Text
    kCmdInsertDateTime = 179,
    kCmdBold = 181,
    kCmdItalic = 207,
    kCmdUnderline = 208,
    kCmdTextColour = 205,
    kCmdParaLeft = 193,
    kCmdParaCentre = 194,
    kCmdParaRight = 195,
    kCmdParaJustify = 2951,
    kCmdParaFullJustify = 2952,
    kCmdParagraph = 2995,
    kCmdGrowFont = 41716,
    kCmdShrinkFont = 41715,
    kCmdSetAutoInstruction = 33059,
    kCmdEffectShadow = 33298,
    kCmdEffectRelief = 33299,
    kCmdEffectHollow = 33300,
    kCmdEffectEmboss1 = 33301,
    kCmdEffectEmboss2 = 33302,
    kCmdEffectEngrave1 = 33303,
    kCmdEffectEngrave2 = 33304,
    kCmdReviewRevisions = 33362,
    kCmdImportData = 33145,

    // Tables
    kCmdInsertRowBefore = 2918,
    kCmdInsertRowAfter = 2919,
    kCmdInsertColumnBefore = 2926,
    kCmdInsertColumnAfter = 2927,
    kCmdDeleteRow = 2928,
    kCmdDeleteColumn = 2929,
    kCmdDrawTable = 2897,
    kCmdEraseTableLines = 2898,
    kCmdSplitHorizontally = 2982,
    kCmdSplitVertically = 33118,
    kCmdMergeHorizontally = 2983,
    kCmdMergeVertically = 33119,
    kCmdMergeCells = 2930,
    kCmdSplitCells = 2931,
    kCmdEqualRowHeights = 2978,
    kCmdEqualColumnWidths = 2979,
    kCmdSort = 33009,
    kCmdTableLook = 33073,
    kCmdInsertCellComment = 33138,
    kCmdEnterFormula = 2981,
    kCmdFillAuto = 33165,
    kCmdFillRepeat = 33169,
    kCmdFillArithmetic = 33167,
    kCmdFillGeometric = 33168,
    kCmdViewFillSeries = 33171,

    // User menu items of the menu file: 33900, 33901, ...
    kCmdUserMenuFirst = 33900,
};

// The control identifier of the shown worksheet's view (the active pane).
inline constexpr int kActivePaneId = 0xE900;

}  // namespace corvane
