// The clipboard path for worksheets and pages: one object written with the
// archive's object framing, and one worksheet or page read back. The archive
// layer supplies the real implementation; until then the default one reports
// "not available", so copy puts nothing on the clipboard and paste is abandoned
// with the document unchanged.
#pragma once

#include <memory>
#include <optional>

#include "document/class_registry.h"
#include "platform/clipboard.h"

namespace corvane {

class CWorkForm;
class CTablePage;

class ObjectSerializer {
public:
    virtual ~ObjectSerializer() = default;
    // The object as one framed archive object; nullopt when it cannot be written.
    virtual std::optional<ByteBuffer> WriteObject(const CPersistent& object) = 0;
    // One CWorkForm (or derived) read back; nullptr on any format error.
    virtual std::unique_ptr<CWorkForm> ReadWorkForm(const ByteBuffer& data) = 0;
    // One CTablePage (or derived) read back; nullptr on any format error.
    virtual std::unique_ptr<CTablePage> ReadTablePage(const ByteBuffer& data) = 0;
};

class UnavailableObjectSerializer : public ObjectSerializer {
public:
    std::optional<ByteBuffer> WriteObject(const CPersistent&) override { return std::nullopt; }
    std::unique_ptr<CWorkForm> ReadWorkForm(const ByteBuffer&) override;
    std::unique_ptr<CTablePage> ReadTablePage(const ByteBuffer&) override;
};

// The process-wide "not available" serializer.
ObjectSerializer& UnavailableSerializer();

// The real one: one object reference with its class description at the start
// of the block, then its record (the archive's object framing). Bytes after
// the object are ignored.
class ArchiveObjectSerializer : public ObjectSerializer {
public:
    std::optional<ByteBuffer> WriteObject(const CPersistent& object) override;
    std::unique_ptr<CWorkForm> ReadWorkForm(const ByteBuffer& data) override;
    std::unique_ptr<CTablePage> ReadTablePage(const ByteBuffer& data) override;
};

// The process-wide archive serializer (hand it to COFrame::SetObjectSerializer).
ObjectSerializer& ArchiveSerializer();

}  // namespace corvane
