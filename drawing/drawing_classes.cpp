#include "drawing/drawing_classes.h"

#include "table/table_classes.h"

#include <memory>

#include "document/class_registry.h"
#include "drawing/draw_objects.h"
#include "drawing/picture_objects.h"
#include "text/text_obj.h"

namespace corvane {

namespace {

template <class T>
void Add(ClassRegistry& r, const char* baseName) {
    r.Register({T::kClassName, T::kSchema,
                [] { return std::unique_ptr<CPersistent>(std::make_unique<T>()); }, baseName});
}

}  // namespace

void RegisterDrawingClasses() {
    RegisterTableClasses();
    ClassRegistry& r = ClassRegistry::Instance();
    Add<CLine>(r, CBasicObj::kClassName);
    Add<CArrowLine>(r, CLine::kClassName);
    Add<CPolyLine>(r, CFilledObj::kClassName);
    Add<CDrawRect>(r, CFilledObj::kClassName);
    Add<CRectangle>(r, CFilledObj::kClassName);
    Add<CDataRectangle>(r, CRectangle::kClassName);
    Add<CCircle>(r, CFilledObj::kClassName);
    Add<COutCirPoly>(r, CFilledObj::kClassName);
    Add<CDrawObj>(r, CTextObj::kClassName);
    Add<CImage>(r, CBasicObj::kClassName);
    Add<CFrameImage>(r, CImage::kClassName);
    Add<CWMFFrame>(r, CBasicObj::kClassName);
    Add<COleObj>(r, CBasicObj::kClassName);
    // Not placed on pages: held by the classes above.
    Add<COleItem>(r, "");
    Add<CDibmap>(r, "");
    Add<CMetaFile>(r, "");
}

}  // namespace corvane
