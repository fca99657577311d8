// The dump of the object base, filled objects and groups: every stored field
// under its own name, children nested.
#include "document/filled_obj.h"
#include "document/group_obj.h"
#include "document/json_writer.h"
#include "document/object_base.h"

namespace corvane {

// Opens no JSON object of its own, so the caller must have begun one. The filled object and group
// versions call this first and add their keys to the same object.
void CBasicObj::DumpFields(JsonWriter& json) const {
    json.Key("Rect");
    json.RectArray(GetRect());
    json.Field("LockState", GetLock());
    json.Field("NoPrint", GetNoPrint());
    json.Field("AboveText", IsAboveText() ? 1 : 0);
    json.Field("WrapMode", GetWrapMode());
    const Rect wrap = GetWrapDistances();
    json.Field("WrapLeft", wrap.left);
    json.Field("WrapTop", wrap.top);
    json.Field("WrapRight", wrap.right);
    json.Field("WrapBottom", wrap.bottom);
    json.FieldText("Name", GetName());
    // An object without children gets no "Children" key at all rather than an empty array, so a
    // reader has to take the missing key as none.
    if (ChildCount() > 0) {
        json.Key("Children");
        json.BeginArray();
        for (int i = 0; i < ChildCount(); ++i) DumpObject(json, GetChild(i));
        json.EndArray();
    }
}

void CFilledObj::DumpFields(JsonWriter& json) const {
    CBasicObj::DumpFields(json);
    json.Field("NoFill", GetNoFill());
    json.Key("FillImage");
    DumpObject(json, GetFillImage());
    // The colours and hatch are dumped even when NoFill is set, unlike the archive record, which
    // ends at that flag.
    json.Field("FillColor", GetFillColor());
    json.Field("HatchStyle", GetHatchStyle());
    json.Field("HatchColor", GetHatchColor());
}

void CGroupObj::DumpFields(JsonWriter& json) const {
    CBasicObj::DumpFields(json);
    json.Key("Scale");
    json.Double(Scale);
}

}  // namespace corvane
