// Records, copies and dumps of the picture and OLE classes. Byte blobs are
// read only when their length fits in the data left, and kept as read so that
// they are written back unchanged.
#include "drawing/picture_objects.h"

#include "document/wrap_record.h"

#include <cstdlib>
#include <string>

#include "document/archive.h"
#include "document/json_writer.h"

namespace corvane {

namespace {

// How many leading bytes of a blob the dump shows.
constexpr std::size_t kDumpPrefixBytes = 16;

// Reads four bytes, lowest first, so 36 03 00 00 gives 54 + 3 * 256 = 822. There is no bounds
// check: the caller must know that at + 3 is inside the buffer. Each byte is widened to unsigned
// before shifting, as a high byte shifted by 24 would overflow a signed int.
std::uint32_t Le32(const ByteBuffer& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t Le16(const ByteBuffer& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// DWORD byte count n, then n bytes; n is checked against the bytes left
// before anything is allocated.
void SerializeBlob(Archive& ar, ByteBuffer& bytes, const char* what) {
    if (ar.IsStoring()) {
        // An empty blob is stored as a zero count with nothing after it, which the reading side
        // accepts without an error.
        ar.WriteDword(static_cast<std::uint32_t>(bytes.size()));
        if (!bytes.empty()) ar.WriteBytes(bytes.data(), bytes.size());
        return;
    }
    bytes.clear();
    const std::size_t n = ar.ReadDword();
    if (ar.Failed() || n == 0) return;
    // A damaged count could ask for up to 4 GB, so it fails here, before resize, and leaves the
    // buffer empty.
    if (n > ar.Remaining()) {
        ar.Fail(ArchiveError::EndOfFile, std::string(what) + " of " + std::to_string(n) +
                                             " bytes runs past the end of the data");
        return;
    }
    bytes.resize(n);
    // A short read discards the buffer, so no partly filled blob is left behind.
    if (!ar.ReadBytes(bytes.data(), n)) bytes.clear();
}

void DumpBlob(JsonWriter& json, const ByteBuffer& bytes) {
    json.Field("Size", static_cast<long long>(bytes.size()));
    static const char kHex[] = "0123456789abcdef";
    std::string head;
    // At most 16 bytes are shown, as 32 hex digits. The high half of a byte comes first: 0x4D
    // gives digits 4 and 13, so "4d".
    for (std::size_t i = 0; i < bytes.size() && i < kDumpPrefixBytes; ++i) {
        head += kHex[bytes[i] >> 4];
        head += kHex[bytes[i] & 0xF];
    }
    json.Key("Head");
    json.Utf8(head);
}

}  // namespace

// --- CDibmap -----------------------------------------------------------------------

std::unique_ptr<CPersistent> CDibmap::ClonePersistent() const {
    return std::make_unique<CDibmap>(*this);
}

bool CDibmap::IsValidBitmapFile(const ByteBuffer& b) {
    // No bytes at all is a valid state, a picture without data, and it must load again after being
    // stored.
    if (b.empty()) return true;
    // File header (14 bytes) and the info header's size field.
    if (b.size() < kFileHeaderSize + 4) return false;
    if (b[0] != 'B' || b[1] != 'M') return false;
    // Both values are widened to 64 bits so that adding the header size cannot wrap. In 32 bits,
    // 0xFFFFFFFF + 14 would become 13 and pass the size check.
    const std::uint64_t infoSize = Le32(b, kFileHeaderSize);
    const std::uint64_t dataOffset = Le32(b, 10);
    // The smallest info header (the core form) is 12 bytes.
    if (infoSize < 12 || kFileHeaderSize + infoSize > b.size()) return false;
    // Pixel data may not start inside the headers: with a 40-byte info header the lowest offset
    // allowed is 54. An offset equal to the file size passes.
    if (dataOffset < kFileHeaderSize + infoSize || dataOffset > b.size()) return false;
    return true;
}

// Makes its own length checks and does not rely on IsValidBitmapFile having run. The 12-byte
// header stores 16-bit sizes at 18 and 20; headers of 40 bytes or more store signed 32-bit ones at
// 18 and 22. Any other header size gives an empty result.
Size CDibmap::PixelSize() const {
    if (Bytes.size() < kFileHeaderSize + 4) return {};
    const std::uint32_t infoSize = Le32(Bytes, kFileHeaderSize);
    if (infoSize == 12 && Bytes.size() >= kFileHeaderSize + 12)
        return Size{Le16(Bytes, 18), Le16(Bytes, 20)};
    if (infoSize >= 40 && Bytes.size() >= kFileHeaderSize + 40) {
        const auto w = static_cast<std::int32_t>(Le32(Bytes, 18));
        const auto h = static_cast<std::int32_t>(Le32(Bytes, 22));
        // INT32_MIN has no absolute value; such a header has no usable size.
        if (w == INT32_MIN || h == INT32_MIN) return {};
        // A negative height marks a bitmap stored top row first, so -480 is reported as 480.
        return Size{std::abs(w), std::abs(h)};
    }
    return {};
}

void CDibmap::Serialize(Archive& ar) {
    SerializeBlob(ar, Bytes, "a bitmap");
    if (ar.IsStoring() || ar.Failed()) return;
    // Checked only on loading; storing writes the bytes as they are. A rejected picture is
    // cleared, so later code does not meet its data.
    if (!IsValidBitmapFile(Bytes)) {
        Bytes.clear();
        ar.Fail(ArchiveError::BadValue, "a picture that is not a bitmap file");
    }
}

void CDibmap::DumpFields(JsonWriter& json) const {
    DumpBlob(json, Bytes);
    const Size px = PixelSize();
    json.Field("PixelWidth", px.cx);
    json.Field("PixelHeight", px.cy);
}

// --- CMetaFile ---------------------------------------------------------------------

std::unique_ptr<CPersistent> CMetaFile::ClonePersistent() const {
    return std::make_unique<CMetaFile>(*this);
}

void CMetaFile::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        for (std::int32_t v : FrameData) ar.WriteInt(v);
    } else {
        // No element count is stored, so the number of values in FrameData is part of the format:
        // changing it would shift everything read after it.
        for (std::int32_t& v : FrameData) v = ar.ReadInt();
    }
    SerializeBlob(ar, Bytes, "a metafile");
}

void CMetaFile::DumpFields(JsonWriter& json) const {
    json.Key("FrameData");
    json.BeginArray();
    for (std::int32_t v : FrameData) json.Int(v);
    json.EndArray();
    DumpBlob(json, Bytes);
}

// --- CImage, CFrameImage -----------------------------------------------------------

std::unique_ptr<CBasicObj> CImage::Clone() const {
    auto c = std::make_unique<CImage>();
    CloneBaseInto(*c);
    return c;
}

void CImage::CopyFrom(const CBasicObj& other) {
    CBasicObj::CopyFrom(other);
    // An object of another class still passes on its base fields; the picture fields then keep
    // their present values.
    if (auto* o = dynamic_cast<const CImage*>(&other)) {
        Dibmap.Bytes = o->Dibmap.Bytes;
        ImageMode = o->ImageMode;
    }
}

// Kept apart from Serialize so that CFrameImage can begin with the same fields in the same order
// and add its own after them.
void CImage::SerializeImage(Archive& ar) {
    CBasicObj::Serialize(ar);
    Dibmap.Serialize(ar);
    if (ar.IsStoring())
        ar.WriteInt(ImageMode);
    else
        ImageMode = ar.ReadInt();
}

void CImage::Serialize(Archive& ar) {
    SerializeImage(ar);
}

void CImage::DumpFields(JsonWriter& json) const {
    CBasicObj::DumpFields(json);
    json.Key("Dibmap");
    DumpObject(json, &Dibmap);
    json.Field("ImageMode", ImageMode);
}

std::unique_ptr<CBasicObj> CFrameImage::Clone() const {
    auto c = std::make_unique<CFrameImage>();
    CloneBaseInto(*c);
    return c;
}

void CFrameImage::CopyFrom(const CBasicObj& other) {
    LineAttributed::CopyFrom(other);
    if (auto* o = dynamic_cast<const CFrameImage*>(&other)) {
        FrameValue = o->FrameValue;
        Name = o->Name;
        ReservedDword = o->ReservedDword;
    }
}

void CFrameImage::Serialize(Archive& ar) {
    SerializeImage(ar);
    SerializeLineFields(ar);
    if (ar.IsStoring()) {
        ar.WriteInt(FrameValue);
        SerializeWrapFields(ar, *this);
        ar.WriteString(Name);
        ar.WriteInt(ReservedDword);
        return;
    }
    const int schema = ar.ObjectSchema();
    // The tests follow the order of writing, each later field needing a higher schema. A record of
    // schema 2002 supplies FrameValue and the wrap fields, while Name and ReservedDword stay as
    // they were. A new field therefore belongs at the end with a higher number; one placed earlier
    // would misread existing data.
    if (schema >= 2001) FrameValue = ar.ReadInt();
    if (schema >= 2002) SerializeWrapFields(ar, *this);
    if (schema >= 2003) Name = ar.ReadString();
    if (schema >= 2004) ReservedDword = ar.ReadInt();
}

void CFrameImage::DumpFields(JsonWriter& json) const {
    CImage::DumpFields(json);
    json.Field("LineStyle", LineStyle);
    json.Field("LineColor", LineColor);
    json.Field("LineWidth", LineWidth);
    json.Field("FrameValue", FrameValue);
    json.Field("ReservedDword", ReservedDword);
}

// --- CWMFFrame ---------------------------------------------------------------------

std::unique_ptr<CBasicObj> CWMFFrame::Clone() const {
    auto c = std::make_unique<CWMFFrame>();
    CloneBaseInto(*c);
    return c;
}

void CWMFFrame::CopyFrom(const CBasicObj& other) {
    CBasicObj::CopyFrom(other);
    if (auto* o = dynamic_cast<const CWMFFrame*>(&other)) {
        FrameValues = o->FrameValues;
        // The metafile is duplicated, so neither object owns or changes the other's. A source
        // without one also clears the metafile held here.
        MetaFile = o->MetaFile ? std::make_unique<CMetaFile>(*o->MetaFile) : nullptr;
    }
}

void CWMFFrame::Serialize(Archive& ar) {
    CBasicObj::Serialize(ar);
    if (ar.IsStoring()) {
        for (std::int32_t v : FrameValues) ar.WriteInt(v);
        ar.WriteObject(MetaFile.get());
        return;
    }
    // As with FrameData, the count is fixed by the format, and the metafile object must be read
    // after these values.
    for (std::int32_t& v : FrameValues) v = ar.ReadInt();
    MetaFile = ar.ReadObjectAs<CMetaFile>();
}

void CWMFFrame::DumpFields(JsonWriter& json) const {
    CBasicObj::DumpFields(json);
    json.Key("FrameValues");
    json.BeginArray();
    for (std::int32_t v : FrameValues) json.Int(v);
    json.EndArray();
    json.Key("MetaFile");
    DumpObject(json, MetaFile.get());
}

// --- COleItem, COleObj -------------------------------------------------------------

std::unique_ptr<CPersistent> COleItem::ClonePersistent() const {
    return std::make_unique<COleItem>(*this);
}

void COleItem::Serialize(Archive& ar) {
    // The content is treated as opaque: only its length is checked, unlike a bitmap, whose headers
    // are examined as well.
    SerializeBlob(ar, Bytes, "an OLE item");
}

void COleItem::DumpFields(JsonWriter& json) const {
    DumpBlob(json, Bytes);
}

std::unique_ptr<CBasicObj> COleObj::Clone() const {
    auto c = std::make_unique<COleObj>();
    CloneBaseInto(*c);
    return c;
}

void COleObj::CopyFrom(const CBasicObj& other) {
    CBasicObj::CopyFrom(other);
    if (auto* o = dynamic_cast<const COleObj*>(&other)) {
        Extent = o->Extent;
        // The item is copied in full because each object owns its own; a null source item leaves
        // this one null too.
        Item = o->Item ? std::make_unique<COleItem>(*o->Item) : nullptr;
    }
}

void COleObj::Serialize(Archive& ar) {
    CBasicObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteInt(Extent.cx);
        ar.WriteInt(Extent.cy);
        ar.WriteObject(Item.get());
        SerializeWrapFields(ar, *this);
        return;
    }
    Extent.cx = ar.ReadInt();
    Extent.cy = ar.ReadInt();
    Item = ar.ReadObjectAs<COleItem>();
    // The wrap fields come last in the record, so data with a schema below 2001 simply ends before
    // them and the object keeps the values it had.
    if (ar.ObjectSchema() >= 2001) SerializeWrapFields(ar, *this);
}

void COleObj::DumpFields(JsonWriter& json) const {
    CBasicObj::DumpFields(json);
    json.Field("ExtentX", Extent.cx);
    json.Field("ExtentY", Extent.cy);
    json.Key("Item");
    // Item may be null here, for example after copying from an object that has none.
    DumpObject(json, Item.get());
}

}  // namespace corvane
