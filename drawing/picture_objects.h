// The picture classes: a bitmap file image (CDibmap), an enhanced metafile
// (CMetaFile), the picture objects that show them (CImage, CFrameImage,
// CWMFFrame) and the OLE object with its client item (COleObj, COleItem).
// Stored fields, defaults and archive records; drawing comes later.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "document/object_base.h"
#include "drawing/draw_objects.h"
#include "platform/clipboard.h"
#include "platform/gbk_string.h"
#include "platform/geometry.h"

namespace corvane {

class Archive;

// A complete Windows bitmap file ("BM", file header, info header, optional
// palette, pixels), kept as its bytes. Reading checks the header only as far
// as locating the pixels needs: at least the file header and the info header's
// size field, the "BM" mark, an info header inside the bytes and a pixel data
// offset after the info header and not beyond the bytes.
class CDibmap : public CPersistent {
public:
    static constexpr const char* kClassName = "CDibmap";
    static constexpr int kSchema = 2000;
    static constexpr std::size_t kFileHeaderSize = 14;

    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CPersistent> ClonePersistent() const override;
    // DWORD byte count n; n bytes of the bitmap file (none when n is 0).
    void Serialize(Archive& ar) override;
    // Size and the first bytes in hex; the pixel size when the header has one.
    void DumpFields(JsonWriter& json) const override;

    bool IsEmpty() const { return Bytes.empty(); }
    // Whether `bytes` passes the header check above (empty bytes pass).
    static bool IsValidBitmapFile(const ByteBuffer& bytes);
    // Pixel width and height from the info header (0 when empty). The height
    // is given as its absolute value (a negative height marks a top-down bitmap).
    Size PixelSize() const;

    ByteBuffer Bytes;
};

// An enhanced metafile with its frame data, kept as read and written back
// unchanged.
class CMetaFile : public CPersistent {
public:
    static constexpr const char* kClassName = "CMetaFile";
    static constexpr int kSchema = 2000;

    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CPersistent> ClonePersistent() const override;
    // Six DWORDs of frame data; DWORD byte count n; n bytes of the metafile.
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;

    std::array<std::int32_t, 6> FrameData{};
    ByteBuffer Bytes;  // empty when there is no metafile
};

// A picture: a bitmap shown centred (ImageMode 0), tiled (1) or stretched (2).
class CImage : public CBasicObj {
public:
    static constexpr const char* kClassName = "CImage";
    static constexpr int kSchema = 2000;

    CImage() = default;
    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CBasicObj> Clone() const override;
    void CopyFrom(const CBasicObj& other) override;
    // Base; the CDibmap record inline (not a reference); DWORD ImageMode.
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;

    CDibmap Dibmap;
    int ImageMode = 2;

protected:
    // The CImage part of the record, shared with CFrameImage.
    void SerializeImage(Archive& ar);
};

// A picture with a border (line attributes, no line by default), a 32-bit
// value and a name.
class CFrameImage : public LineAttributed<CImage> {
public:
    static constexpr const char* kClassName = "CFrameImage";
    static constexpr int kSchema = 2004;

    CFrameImage() {
        LineStyle = kLineStyleNone;
        LineWidth = 1;
    }
    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CBasicObj> Clone() const override;
    void CopyFrom(const CBasicObj& other) override;
    GbkString GetName() const override { return Name; }
    void SetName(const GbkString& name) override { Name = name; }
    // The CImage record; line style, colour, width; [>=2001] DWORD FrameValue;
    // [>=2002] wrap; [>=2003] string name; [>=2004] DWORD ReservedDword.
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;

    int FrameValue = 0;
    GbkString Name;
    int ReservedDword = 0;
};

// A picture that shows an enhanced metafile.
class CWMFFrame : public CBasicObj {
public:
    static constexpr const char* kClassName = "CWMFFrame";
    static constexpr int kSchema = 2001;

    CWMFFrame() = default;
    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CBasicObj> Clone() const override;
    void CopyFrom(const CBasicObj& other) override;
    // Base; four DWORDs; a CMetaFile reference (or none).
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;

    std::array<std::int32_t, 4> FrameValues{};
    std::unique_ptr<CMetaFile> MetaFile;
};

// An OLE client item: the embedded or linked object's native data and
// presentation, kept as stored. There is no live server: the item shows its
// extent only.
class COleItem : public CPersistent {
public:
    static constexpr const char* kClassName = "COleItem";
    static constexpr int kSchema = 2000;

    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CPersistent> ClonePersistent() const override;
    // DWORD byte count n; the item's n bytes.
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;

    ByteBuffer Bytes;
};

// An embedded or linked OLE object with its natural extent.
class COleObj : public CBasicObj {
public:
    static constexpr const char* kClassName = "COleObj";
    static constexpr int kSchema = 2001;

    COleObj() = default;
    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CBasicObj> Clone() const override;
    void CopyFrom(const CBasicObj& other) override;
    // Base; Extent (two DWORDs); a COleItem reference (or none); [>=2001] wrap.
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;

    Size Extent;  // natural extent, document units
    std::unique_ptr<COleItem> Item;
};

}  // namespace corvane
