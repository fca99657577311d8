// The wrap fields as the records of wrapping classes store them: WORD
// WrapMode, then WrapLeft, WrapTop, WrapRight, WrapBottom as four DWORDs.
#pragma once

#include <cstdint>

#include "document/archive.h"
#include "document/object_base.h"

namespace corvane {

inline void SerializeWrapFields(Archive& ar, CBasicObj& obj) {
    if (ar.IsStoring()) {
        const Rect d = obj.GetWrapDistances();
        ar.WriteWord(static_cast<std::uint16_t>(obj.GetWrapMode()));
        ar.WriteInt(d.left);
        ar.WriteInt(d.top);
        ar.WriteInt(d.right);
        ar.WriteInt(d.bottom);
        return;
    }
    const auto mode = static_cast<std::int16_t>(ar.ReadWord());
    Rect d;
    d.left = ar.ReadInt();
    d.top = ar.ReadInt();
    d.right = ar.ReadInt();
    d.bottom = ar.ReadInt();
    if (ar.Failed()) return;
    obj.SetWrapMode(mode);
    obj.SetWrapDistances(d);
}

}  // namespace corvane
