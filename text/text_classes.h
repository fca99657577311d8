// The text classes derived from CTextObj (text box, header and footer,
// single-row and rotated-row text, button) and the rotated character, with
// their stored fields and defaults. Their layout, drawing and editing arrive
// with the text engine.
#pragma once

#include <cstdint>
#include <memory>

#include "text/text_obj.h"

namespace corvane {

// A free text box. After the text object record it stores its four frame
// line switches, the line style, colour and width, the vertical text
// alignment and the frame shape; from schema 2001 the wrap fields.
class CTextFrame : public CTextObj {
public:
    static constexpr const char* kClassName = "CTextFrame";
    static constexpr int kSchema = 2001;

    CTextFrame() = default;
    explicit CTextFrame(const Rect& rect) : CTextObj(rect) {}
    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CBasicObj> Clone() const override;
    // Writes the 2001 form; reads the wrap fields only from schema 2001 on.
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;

    void SetLineStyle(CTableView* view, int v, bool flag) override { LineStyle = v; }
    int GetLineStyle() const override { return LineStyle; }
    void SetLineColor(CTableView* view, Colour v, bool flag) override { LineColor = v; }
    Colour GetLineColor() const override { return LineColor; }
    void SetLineWidth(CTableView* view, int v, bool flag) override { LineWidth = v; }
    int GetLineWidth() const override { return LineWidth; }

    // Frame line switches: 1 draws that side of the frame.
    std::int32_t LeftLine = 1;
    std::int32_t TopLine = 1;
    std::int32_t RightLine = 1;
    std::int32_t BottomLine = 1;
    std::int32_t LineStyle = 0;  // Windows pen style; 5 no line
    Colour LineColor = 0;
    std::int32_t LineWidth = 1;  // document units
    // Where the rows stand: 0 top, 1 centre, 2 bottom.
    std::int32_t TextVerAlign = 0;
    // 0 a rectangle; 1 a circle round the text (the circled character).
    std::int32_t FrameShape = 0;

protected:
    // The text object record, the nine frame words and, when `withWrap`, the
    // wrap fields.
    void SerializeFrame(Archive& ar, bool withWrap);
    void CloneFrameInto(CTextFrame& to) const;
    void DumpFrameFields(JsonWriter& json) const;
};

// The page header or footer of a worksheet. Stores the schema-2000 form of
// the text frame record, its pasted objects (the children) and IsHeader.
class CPageHeadFoot : public CTextFrame {
public:
    static constexpr const char* kClassName = "CPageHeadFoot";
    static constexpr int kSchema = 2000;

    CPageHeadFoot();
    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CBasicObj> Clone() const override;
    // Reading makes the object the parent of each child and sets HasObjects.
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;

    std::int32_t IsHeader = 0;    // 1 page header, 0 page footer
    std::int32_t HasObjects = 0;  // not stored: 1 while it holds child objects
};

// A text that stays on one row. Stores the schema-2000 form of the text frame
// record, whatever schema its class description names.
class CSingleRowText : public CTextFrame {
public:
    static constexpr const char* kClassName = "CSingleRowText";
    static constexpr int kSchema = 2000;

    CSingleRowText() = default;
    explicit CSingleRowText(const Rect& rect) : CTextFrame(rect) {}
    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CBasicObj> Clone() const override;
    void Serialize(Archive& ar) override;
};

// A single-row text turned by Rotation (tenths of a degree). Stores the
// schema-2000 form of the text frame record and the rotation.
class CRotateRow : public CTextFrame {
public:
    static constexpr const char* kClassName = "CRotateRow";
    static constexpr int kSchema = 2000;

    CRotateRow() = default;
    explicit CRotateRow(const Rect& rect) : CTextFrame(rect) {}
    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CBasicObj> Clone() const override;
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;

    void SetRotation(int v) override { Rotation = v; }
    int GetRotation() const override { return Rotation; }
    bool CanRotate() const override { return true; }

    std::int32_t Rotation = 0;
};

// One character turned about the centre of its rectangle (the characters of
// a circular seal's arcs, and the rotated-character command).
class CRotateChar : public CBasicObj {
public:
    static constexpr const char* kClassName = "CRotateChar";
    static constexpr int kSchema = 2001;

    CRotateChar();
    explicit CRotateChar(const Rect& rect);
    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CBasicObj> Clone() const override;
    // Base; Rotation; FontName; Text; FontNum; Weight, WidthScale, FontColor,
    // Italic, UnderLine, DeleteLine; [>=2001] CharEffect and the wrap fields.
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;

    void SetRotation(int v) override { Rotation = v; }
    int GetRotation() const override { return Rotation; }
    bool CanRotate() const override { return true; }

    // A stored size below 185 that is neither a named size (−14 … −1) nor a
    // point size of the size list, or 0, reads as −9.
    static std::int32_t FontNumFromRecord(std::int32_t stored);

    std::int32_t Rotation = 0;  // tenths of a degree
    GbkString FontName;         // "宋体"
    GbkString Text;             // one cell: a GBK character, or c followed by 0
    std::int32_t FontNum = 16;  // points (<= 0: a named size)
    std::int32_t Weight = 400;
    std::int32_t WidthScale = 100;
    Colour FontColor = 0;
    std::int32_t Italic = 0;
    std::int32_t UnderLine = 0;
    std::int32_t DeleteLine = 0;
    std::int32_t CharEffect = 0;
};

// A button: a text object whose rows are its caption and which runs Command
// when pressed while locked.
class TButton : public CTextObj {
public:
    static constexpr const char* kClassName = "TButton";
    static constexpr int kSchema = 2002;
    // The button-face colour a new button is filled with.
    static constexpr Colour kButtonFace = 0xC0C0C0;

    TButton();
    explicit TButton(const Rect& rect);
    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CBasicObj> Clone() const override;
    // Text object record; Command; [>=2001] wrap; [>=2002] Shape, CornerWidth,
    // CornerHeight. Reading schema 2001 or later clears the no-fill flag.
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;
    bool IsButton() const override { return true; }

    GbkString Command;
    // 0 rectangle, 1 ellipse, 2 diamond, 3-6 triangles (up, left, down,
    // right), 7 rounded rectangle.
    std::int32_t Shape = 0;
    std::int32_t CornerWidth = 50;
    std::int32_t CornerHeight = 50;
    std::int32_t Pressed = 0;  // not stored

private:
    void InitButton();
};

}  // namespace corvane
