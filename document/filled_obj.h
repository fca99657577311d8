// CFilledObj: an object with a fill (solid colour, hatch or picture).
#pragma once

#include <memory>

#include "document/object_base.h"

namespace corvane {

class CFilledObj : public CBasicObj {
public:
    static constexpr const char* kClassName = "CFilledObj";
    static constexpr int kSchema = 2000;

    CFilledObj() = default;
    explicit CFilledObj(const Rect& rect) : CBasicObj(rect) {}
    const char* ClassName() const override { return kClassName; }

    std::unique_ptr<CBasicObj> Clone() const override;
    // Base record; DWORD NoFill; when NoFill is 0 the fill picture reference,
    // FillColor, HatchStyle and HatchColor.
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;

    bool IsFillable() const override { return true; }
    // Setting a fill colour removes the fill picture.
    void SetFillColor(Colour c) override;
    Colour GetFillColor() const override { return fillColor_; }
    void SetHatchStyle(int style) override { hatchStyle_ = style; }
    int GetHatchStyle() const override { return hatchStyle_; }
    void SetHatchColor(Colour c) override { hatchColor_ = c; }
    Colour GetHatchColor() const override { return hatchColor_; }
    void SetNoFill(int v) override { noFill_ = v; }
    int GetNoFill() const override { return noFill_; }
    // Setting a fill picture clears NoFill and stretches the picture over
    // (0, 0, width, height) of the object. nullptr removes it.
    void SetFillImage(std::unique_ptr<CBasicObj> image) override;
    CBasicObj* GetFillImage() const override { return fillImage_.get(); }

protected:
    // Copies the fill fields (the picture cloned) and the base into `to`.
    void CloneFilledInto(CFilledObj& to) const;

    int noFill_ = 1;
    std::unique_ptr<CBasicObj> fillImage_;
    Colour fillColor_ = kAutoColour;
    int hatchStyle_ = 99;
    Colour hatchColor_ = 0;
};

}  // namespace corvane
