// Shared set-up of the document tests. The document layer cannot see the text
// engine, so a minimal body text frame stands in for CTextObj here, registered
// under its class name so that LayoutColumns creates it through the registry.
#pragma once

#include <memory>
#include <ostream>

#include "platform/geometry.h"

#include "document/archive.h"
#include "document/class_registry.h"
#include "document/filled_obj.h"
#include "document/text_row.h"

namespace corvane {
// Readable rectangles and sizes in test failures.
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
inline void PrintTo(const Size& s, std::ostream* os) {
    *os << s.cx << " x " << s.cy;
}
}  // namespace corvane

namespace corvane::test {

class FakeBodyFrame : public CFilledObj {
public:
    const char* ClassName() const override { return "CTextObj"; }
    std::unique_ptr<CBasicObj> Clone() const override {
        auto c = std::make_unique<FakeBodyFrame>();
        CloneFilledInto(*c);
        c->flow_ = flow_;
        c->rows_ = rows_;
        c->content_ = content_.Clone(c.get());
        return c;
    }
    // The record of the text engine's CTextObj: filled, rows, attributes.
    void Serialize(Archive& ar) override {
        CFilledObj::Serialize(ar);
        content_.Serialize(ar, this);
    }
    void SetTextFlowIndex(int i) override { flow_ = i; }
    int GetTextFlowIndex() const override { return flow_; }
    void SetRowLine(int d, Colour c) override {
        draw_ = d;
        colour_ = c;
    }
    int GetDrawRowLine() const override { return draw_; }
    Colour GetRowLineColor() const override { return colour_; }
    void ClearRows() override { rows_ = 0; }
    int RowCount() const override { return rows_; }
    void MarkForRelayout() override { relayout_ = true; }
    bool NeedsRelayout() const override { return relayout_; }

    int rows_ = 0;
    bool relayout_ = false;
    TextObjContent content_;

private:
    int flow_ = -1;
    int draw_ = 0;
    Colour colour_ = 0;
};

inline void RegisterTestClasses() {
    RegisterDocumentClasses();
    ClassRegistry::Instance().Register(
        {"CTextObj", 2000,
         [] { return std::unique_ptr<CPersistent>(std::make_unique<FakeBodyFrame>()); },
         "CFilledObj"});
}

}  // namespace corvane::test
