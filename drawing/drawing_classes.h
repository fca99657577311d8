// Registration of the drawing and picture classes with the class registry.
#pragma once

namespace corvane {

// Registers CLine, CArrowLine, CPolyLine, CDrawRect, CRectangle,
// CDataRectangle, CCircle, COutCirPoly, CDrawObj, CImage, CFrameImage,
// CWMFFrame, COleObj, COleItem, CDibmap and CMetaFile, after the document,
// text and table classes (it registers those first): the one call that makes
// every persistent class of the engine known. Safe to call twice.
void RegisterDrawingClasses();

}  // namespace corvane
