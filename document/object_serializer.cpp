/*
 * Turns a document object into archive bytes and back behind one interface with two
 * implementations. The unavailable one answers every call with nothing. The archive one opens a
 * fresh Archive per call, so no state passes from one call to the next. Both are reached through
 * function-local statics, built on first use.
 */
#include "document/object_serializer.h"

#include "document/table_page.h"
#include "document/work_form.h"

namespace corvane {

std::unique_ptr<CWorkForm> UnavailableObjectSerializer::ReadWorkForm(const ByteBuffer&) {
    return nullptr;
}

std::unique_ptr<CTablePage> UnavailableObjectSerializer::ReadTablePage(const ByteBuffer&) {
    return nullptr;
}

ObjectSerializer& UnavailableSerializer() {
    static UnavailableObjectSerializer serializer;
    return serializer;
}

}  // namespace corvane

#include "document/archive.h"

namespace corvane {

std::optional<ByteBuffer> ArchiveObjectSerializer::WriteObject(const CPersistent& object) {
    Archive ar = Archive::ForWriting();
    ar.WriteObject(&object);
    if (ar.Failed()) return std::nullopt;
    return ar.TakeBytes();
}

std::unique_ptr<CWorkForm> ArchiveObjectSerializer::ReadWorkForm(const ByteBuffer& data) {
    Archive ar = Archive::ForReading(data);
    std::unique_ptr<CWorkForm> form = ar.ReadObjectAs<CWorkForm>();
    // An object can exist although part of its record failed to read, so the archive's state
    // decides and the partial worksheet is destroyed here.
    if (ar.Failed()) return nullptr;
    return form;
}

std::unique_ptr<CTablePage> ArchiveObjectSerializer::ReadTablePage(const ByteBuffer& data) {
    Archive ar = Archive::ForReading(data);
    std::unique_ptr<CTablePage> page = ar.ReadObjectAs<CTablePage>();
    if (ar.Failed()) return nullptr;
    return page;
}

ObjectSerializer& ArchiveSerializer() {
    static ArchiveObjectSerializer serializer;
    return serializer;
}

}  // namespace corvane
