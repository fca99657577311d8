/*
 * Keeps the class records in one map keyed by name and uses their base names to decide what an
 * object is and what may be created. Start-up registration fills the map; after that IsKindOf and
 * Create both rely on IsDerivedFrom, which climbs one record at a time. The end of the code gives
 * the root class its default storing behaviour and dumps a single object as JSON through its
 * virtual ClassName and DumpFields.
 */
#include "document/class_registry.h"

#include "document/json_writer.h"

#include "document/attribute.h"
#include "document/doc_info.h"
#include "document/filled_obj.h"
#include "document/group_obj.h"
#include "document/seal.h"
#include "document/table_page.h"
#include "document/text_row.h"
#include "document/work_form.h"

namespace corvane {

bool CPersistent::IsKindOf(std::string_view name) const {
    if (name == ClassName()) return true;
    return ClassRegistry::Instance().IsDerivedFrom(ClassName(), name);
}

ClassRegistry& ClassRegistry::Instance() {
    static ClassRegistry registry;
    return registry;
}

bool ClassRegistry::Register(ClassRecord record) {
    // An empty name is refused because an empty base name marks the top of a chain, so no record
    // may answer to it.
    if (record.name.empty() || records_.count(record.name) != 0) return false;
    std::string key = record.name;
    records_.emplace(std::move(key), std::move(record));
    return true;
}

const ClassRecord* ClassRegistry::Find(std::string_view name) const {
    auto it = records_.find(name);
    return it == records_.end() ? nullptr : &it->second;
}

bool ClassRegistry::IsDerivedFrom(std::string_view name, std::string_view base) const {
    // The chain is bounded so that a mistaken cycle in the records cannot hang.
    std::string_view current = name;
    for (int depth = 0; depth < 64 && !current.empty(); ++depth) {
        // The comparison comes before the lookup, so even an unregistered class matches its own
        // name. For CFilledObj against CBasicObj, the first pass fails, the record supplies the
        // base name and the second pass succeeds.
        if (current == base) return true;
        const ClassRecord* record = Find(current);
        if (!record) return false;
        current = record->baseName;
    }
    return false;
}

std::unique_ptr<CPersistent> ClassRegistry::Create(std::string_view name,
                                                   std::string_view expected) const {
    const ClassRecord* record = Find(name);
    if (!record || !record->factory) return nullptr;
    if (!IsDerivedFrom(name, expected)) return nullptr;
    return record->factory();
}

std::vector<std::string> ClassRegistry::Names() const {
    std::vector<std::string> names;
    names.reserve(records_.size());
    for (const auto& [name, record] : records_) names.push_back(name);
    return names;
}

void RegisterDocumentClasses() {
    // Base names are resolved only when a chain is walked, so a base need not be registered before
    // its derived classes.
    ClassRegistry& r = ClassRegistry::Instance();
    r.Register<CBasicObj>();
    r.Register<CFilledObj, CBasicObj>();
    r.Register<CTablePage, CBasicObj>();
    r.Register<CWorkForm>();
    r.Register<CDocInfo>();
    r.Register<CGroupObj, CBasicObj>();
    r.Register<CSeal, CBasicObj>();
    RegisterAttributeClasses();
    RegisterTextRecordClasses();
}

}  // namespace corvane

#include "document/archive.h"

namespace corvane {

void CPersistent::Serialize(Archive& ar) {
    ar.Fail(ArchiveError::Write, std::string("class ") + ClassName() + " has no stored form");
}

void DumpObject(JsonWriter& json, const CPersistent* object) {
    if (!object) {
        json.Null();
        return;
    }
    json.BeginObject();
    json.Key("Class");
    json.Utf8(object->ClassName());
    object->DumpFields(json);
    json.EndObject();
}

}  // namespace corvane
