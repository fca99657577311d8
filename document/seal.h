// CSeal: the circular seal, a composite of an outer ring and a star (drawing
// rectangles), characters on an upper and a lower arc (rotated characters)
// and two horizontal texts (text frames). The parts are owned by the seal,
// have it as parent and lie relative to its top-left corner. Their classes
// live in the drawing and text layers; here they are held as objects of the
// base class and read only as their expected class (or one derived from it).
#pragma once

#include <memory>
#include <vector>

#include "document/object_base.h"

namespace corvane {

class CSeal : public CBasicObj {
public:
    static constexpr const char* kClassName = "CSeal";
    static constexpr int kSchema = 2004;

    CSeal() = default;
    explicit CSeal(const Rect& rect) : CBasicObj(rect) {}
    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CBasicObj> Clone() const override;
    // Base; UpperChars and LowerChars as arrays; OuterFrame, Star; the radii
    // and steps; BottomText1; EditPassword; MarkNumber; [>=2001] wrap;
    // [>=2002] BottomText2; [>=2003] SpareText; [>=2004] UsePassword.
    void Serialize(Archive& ar) override;
    // The stored fields; of the passwords only whether each is set.
    void DumpFields(JsonWriter& json) const override;

    // The use password, asked before the seal is copied, cut, deleted,
    // grouped or duplicated.
    void SetPassword(const GbkString& text) override { UsePassword = text; }
    GbkString GetPassword() const override { return UsePassword; }

    std::vector<std::unique_ptr<CBasicObj>> UpperChars;  // CRotateChar
    std::vector<std::unique_ptr<CBasicObj>> LowerChars;  // CRotateChar
    std::unique_ptr<CBasicObj> OuterFrame;               // CDrawRect or none
    std::unique_ptr<CBasicObj> Star;                     // CDrawRect or none
    int UpperRadius = 150;                               // document units
    int UpperStep = 200;                                 // tenths of a degree
    int LowerRadius = 150;
    int LowerStep = 200;
    std::unique_ptr<CBasicObj> BottomText1;  // CTextFrame or none
    GbkString EditPassword;                  // as typed
    int MarkNumber = 0;
    std::unique_ptr<CBasicObj> BottomText2;  // CTextFrame or none
    GbkString SpareText;
    GbkString UsePassword;  // as typed
    // Not stored: start offsets of the arc texts on an ellipse.
    int UpperStart = 0;
    int LowerStart = 0;

private:
    void AdoptParts();
};

}  // namespace corvane
