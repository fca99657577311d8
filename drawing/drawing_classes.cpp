/*
 * Tells the class registry which drawing and picture classes exist and which base each one has.
 */
#include "drawing/drawing_classes.h"

#include "table/table_classes.h"

#include <memory>

#include "document/class_registry.h"
#include "drawing/draw_objects.h"
#include "drawing/picture_objects.h"
#include "text/text_obj.h"

namespace corvane {

void RegisterDrawingClasses() {
    // Has to come first: bases such as CBasicObj, CFilledObj and CTextObj are named below but not
    // registered here.
    RegisterTableClasses();
    ClassRegistry& r = ClassRegistry::Instance();
    // Bases go before the classes derived from them, as with CLine and CArrowLine or CRectangle
    // and CDataRectangle.
    r.Register<CLine, CBasicObj>();
    r.Register<CArrowLine, CLine>();
    r.Register<CPolyLine, CFilledObj>();
    r.Register<CDrawRect, CFilledObj>();
    r.Register<CRectangle, CFilledObj>();
    r.Register<CDataRectangle, CRectangle>();
    r.Register<CCircle, CFilledObj>();
    r.Register<COutCirPoly, CFilledObj>();
    r.Register<CDrawObj, CTextObj>();
    r.Register<CImage, CBasicObj>();
    r.Register<CFrameImage, CImage>();
    r.Register<CWMFFrame, CBasicObj>();
    r.Register<COleObj, CBasicObj>();
    // Not placed on pages: held by the classes above.
    r.Register<COleItem>();
    r.Register<CDibmap>();
    r.Register<CMetaFile>();
}

}  // namespace corvane
