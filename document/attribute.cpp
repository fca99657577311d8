/*
 * Reads, writes, clones and dumps the attribute objects that formats are stored as, and the
 * revision records hung on them. One Serialize per class serves both directions, so the two
 * branches must handle the same fields in the same order; derived attributes let CAttribute handle
 * Type first and then add their own value. Attribute memory comes from small per-thread free
 * lists. Reading a follow object also bumps a per-thread scope counter that later steps can query.
 * RegisterAttributeClasses has to run before a document is read, because the reader creates
 * objects only from registered classes.
 */
#include "document/attribute.h"

#include "document/archive.h"
#include "document/json_writer.h"

namespace corvane {

// Under AddressSanitizer the blocks go straight back to the heap, so that a
// use after free of an attribute is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define CORVANE_ATTRIBUTE_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVANE_ATTRIBUTE_POOL 0
#endif
#endif
#ifndef CORVANE_ATTRIBUTE_POOL
#define CORVANE_ATTRIBUTE_POOL 1
#endif

namespace {
// Free blocks by size in steps of 16 bytes up to 256; a few dozen of each are
// kept (a format list holds a handful), the rest go back to the heap. Plain
// arrays, so the lists need no destruction at thread exit.
constexpr std::size_t kBlockStep = 16;
constexpr std::size_t kBlockSizes = 16;
constexpr std::size_t kBlocksKept = 64;
// Each size class is a stack: blocks[c][0] to blocks[c][count[c] - 1] are free, the rest is stale.
// Full lists hold 64 * (16 + 32 + ... + 256) = 139264 bytes per thread.
struct FreeBlocks {
    void* blocks[kBlockSizes][kBlocksKept];
    std::size_t count[kBlockSizes];
};
// (Per thread and process-wide: an allocator's free list, the same for every document.)
thread_local FreeBlocks t_free{};

// Rounds up to 16-byte steps, counted from 0: 16 bytes give class 0, 17 give 1, 40 give 2 (48-byte
// blocks) and 256 give 15. From 257 bytes on the result is at least kBlockSizes, which callers
// must test before indexing t_free.
std::size_t BlockClass(std::size_t size) {
    return (size + kBlockStep - 1) / kBlockStep - 1;
}
}  // namespace

void* CAttribute::operator new(std::size_t size) {
    const std::size_t c = BlockClass(size);
    // Without the pool the exact size is requested, not the rounded one, so a write past the end
    // of the object is noticed too.
    if (!CORVANE_ATTRIBUTE_POOL) return ::operator new(size);
    if (c < kBlockSizes && t_free.count[c] > 0) return t_free.blocks[c][--t_free.count[c]];
    // A block of the whole class size, so that any size of the class may reuse it.
    return ::operator new(c < kBlockSizes ? (c + 1) * kBlockStep : size);
}

// The size must be the one operator new received, since it alone picks the list; a block filed
// under a larger class would later be handed out too small. A full list or a size above 256 goes
// to the heap, which works because every block originally came from ::operator new.
void CAttribute::operator delete(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t c = BlockClass(size);
    if (!CORVANE_ATTRIBUTE_POOL) {
        ::operator delete(block);
        return;
    }
    if (c < kBlockSizes && t_free.count[c] < kBlocksKept) {
        t_free.blocks[c][t_free.count[c]++] = block;
        return;
    }
    ::operator delete(block);
}

void CAttribute::Serialize(Archive& ar) {
    if (ar.IsStoring())
        ar.WriteWord(Type);
    else
        Type = ar.ReadWord();
}

// Each derived class has to override this: the base version would return a plain CAttribute
// holding only Type and lose the value.
std::unique_ptr<CAttribute> CAttribute::CloneAttribute() const {
    return std::make_unique<CAttribute>(Type);
}

void CAttrib_Int::Serialize(Archive& ar) {
    CAttribute::Serialize(ar);
    if (ar.IsStoring())
        ar.WriteInt(Value);
    else
        Value = ar.ReadInt();
}

std::unique_ptr<CAttribute> CAttrib_Int::CloneAttribute() const {
    return std::make_unique<CAttrib_Int>(Type, Value);
}

void CAttrib_Color::Serialize(Archive& ar) {
    CAttribute::Serialize(ar);
    if (ar.IsStoring())
        ar.WriteDword(Value);
    else
        Value = ar.ReadDword();
}

std::unique_ptr<CAttribute> CAttrib_Color::CloneAttribute() const {
    return std::make_unique<CAttrib_Color>(Type, Value);
}

void CAttrib_ToNxtRow::Serialize(Archive& ar) {
    CAttribute::Serialize(ar);
    if (ar.IsStoring())
        ar.WriteInt(Value);
    else
        Value = ar.ReadInt();
}

std::unique_ptr<CAttribute> CAttrib_ToNxtRow::CloneAttribute() const {
    auto c = std::make_unique<CAttrib_ToNxtRow>();
    c->Type = Type;
    c->Value = Value;
    return c;
}

void CAttrib_String::Serialize(Archive& ar) {
    CAttribute::Serialize(ar);
    if (ar.IsStoring())
        ar.WriteString(Value);
    else
        Value = ar.ReadString();
}

std::unique_ptr<CAttribute> CAttrib_String::CloneAttribute() const {
    return std::make_unique<CAttrib_String>(Type, Value);
}

void CAttrib_HyperLink::Serialize(Archive& ar) {
    CAttribute::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteWord(Kind);
        ar.WriteString(Target);
    } else {
        Kind = ar.ReadWord();
        Target = ar.ReadString();
    }
}

std::unique_ptr<CAttribute> CAttrib_HyperLink::CloneAttribute() const {
    auto c = std::make_unique<CAttrib_HyperLink>();
    c->Type = Type;
    c->Kind = Kind;
    c->Target = Target;
    return c;
}

void CAttrib_FollowObj::Serialize(Archive& ar) {
    CAttribute::Serialize(ar);
    if (ar.IsStoring()) {
        // With neither pointer set this writes the "no object" reference, which reads back as a
        // null Object.
        ar.WriteObject(Borrowed ? Borrowed : Object.get());
    } else {
        Object = ar.ReadObjectAs<CBasicObj>();
        // A null Object means either "no object" or a failed read, and neither counts as a follow
        // object.
        if (Object) FollowObjectScope::Counted();
    }
}

namespace {
// (Per thread: the scopes open on it, each closed before its read returns.)
thread_local FollowObjectScope* t_followScope = nullptr;
}  // namespace

FollowObjectScope::FollowObjectScope() : outer_(t_followScope) {
    t_followScope = this;
}

// Scopes must close in reverse order of opening, because the outer one is restored here. An outer
// scope with 1 object and an inner one with 2 leaves the outer at 3.
FollowObjectScope::~FollowObjectScope() {
    t_followScope = outer_;
    if (outer_) outer_->count_ += count_;
}

void FollowObjectScope::Counted() {
    if (t_followScope) ++t_followScope->count_;
}

// Looks at the innermost scope only: objects an outer scope has counted don't show while an inner
// one is open.
bool FollowObjectScope::AnyRead() {
    return !t_followScope || t_followScope->count_ > 0;
}

// The copy always owns its object: a borrowed one is cloned too and Borrowed stays null, so the
// copy doesn't depend on the lifetime of the format that lent it.
std::unique_ptr<CAttribute> CAttrib_FollowObj::CloneAttribute() const {
    auto c = std::make_unique<CAttrib_FollowObj>();
    c->Type = Type;
    if (Object)
        c->Object = Object->Clone();
    else if (Borrowed)
        c->Object = Borrowed->Clone();
    return c;
}

void CAttrib_Emend::Serialize(Archive& ar) {
    CAttribute::Serialize(ar);
    if (ar.IsStoring())
        ar.WriteObject(Borrowed ? Borrowed : Emend.get());
    else
        Emend = ar.ReadObject(CEmendInfo::kClassName);
}

// As with follow objects, a borrowed record is cloned into an owned one.
std::unique_ptr<CAttribute> CAttrib_Emend::CloneAttribute() const {
    auto c = std::make_unique<CAttrib_Emend>();
    c->Type = Type;
    if (Emend)
        c->Emend = Emend->ClonePersistent();
    else if (Borrowed)
        c->Emend = Borrowed->ClonePersistent();
    return c;
}

void CEmend::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteString(Author);
        ar.WriteWord(Kind);
        ar.WriteDouble(Time);
    } else {
        Author = ar.ReadString();
        Kind = ar.ReadWord();
        Time = ar.ReadDouble();
    }
}

std::unique_ptr<CPersistent> CEmend::ClonePersistent() const {
    auto c = std::make_unique<CEmend>();
    c->Author = Author;
    c->Kind = Kind;
    c->Time = Time;
    return c;
}

void CEmendInfo::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteObjectArray(Entries);
        return;
    }
    if (ar.ObjectSchema() < 2) {
        // Schema 1 held the fields of one entry inline.
        auto entry = std::make_unique<CEmend>();
        // Called directly instead of through ReadObject, because the inline fields have no class
        // or object reference in front of them.
        entry->Serialize(ar);
        Entries.clear();
        // After a failed read the entry holds zero or empty fields, so it is dropped and the list
        // stays empty.
        if (!ar.Failed()) Entries.push_back(std::move(entry));
        return;
    }
    ar.ReadObjectArray(Entries);
}

// Entries are dereferenced without a null check, here and in DumpFields. ReadObjectArray refuses
// empty elements, and other code that fills the list must do the same. The cast holds because
// CEmend::ClonePersistent creates a CEmend.
std::unique_ptr<CPersistent> CEmendInfo::ClonePersistent() const {
    auto c = std::make_unique<CEmendInfo>();
    for (const auto& e : Entries)
        c->Entries.push_back(
            std::unique_ptr<CEmend>(static_cast<CEmend*>(e->ClonePersistent().release())));
    return c;
}

// --- dump ------------------------------------------------------------------------

void CAttribute::DumpFields(JsonWriter& json) const {
    json.Field("Type", Type);
}

void CAttrib_Int::DumpFields(JsonWriter& json) const {
    CAttribute::DumpFields(json);
    json.Field("Value", Value);
}

void CAttrib_Color::DumpFields(JsonWriter& json) const {
    CAttribute::DumpFields(json);
    json.Field("Value", Value);
}

void CAttrib_ToNxtRow::DumpFields(JsonWriter& json) const {
    CAttribute::DumpFields(json);
    json.Field("Value", Value);
}

void CAttrib_String::DumpFields(JsonWriter& json) const {
    CAttribute::DumpFields(json);
    json.FieldText("Value", Value);
}

void CAttrib_HyperLink::DumpFields(JsonWriter& json) const {
    CAttribute::DumpFields(json);
    json.Field("Kind", Kind);
    json.FieldText("Target", Target);
}

void CAttrib_FollowObj::DumpFields(JsonWriter& json) const {
    CAttribute::DumpFields(json);
    json.Key("Value");
    // Picks the object by the same rule as Serialize, so the dump shows what would be saved.
    DumpObject(json, Borrowed ? Borrowed : Object.get());
}

void CAttrib_Emend::DumpFields(JsonWriter& json) const {
    CAttribute::DumpFields(json);
    json.Key("Value");
    DumpObject(json, Borrowed ? Borrowed : Emend.get());
}

void CEmend::DumpFields(JsonWriter& json) const {
    json.FieldText("Author", Author);
    json.Field("Kind", Kind);
    // Every digit, so that two dumps differ whenever the stored dates do.
    char buf[40];
    // 17 significant digits tell any two different finite doubles apart: 0.1 prints as
    // 0.10000000000000001. The longest results, such as -2.2250738585072014e-308, take 24
    // characters and fit the buffer.
    std::snprintf(buf, sizeof buf, "%.17g", Time);
    json.Key("Time");
    json.Utf8(buf);
}

void CEmendInfo::DumpFields(JsonWriter& json) const {
    json.Key("Entries");
    json.BeginArray();
    for (const auto& e : Entries) DumpObject(json, e.get());
    json.EndArray();
}

// The second template argument gives the base class, which lets a reader expecting CAttribute
// accept the derived ones. CEmend and CEmendInfo name no base, so they aren't accepted as
// attributes.
void RegisterAttributeClasses() {
    ClassRegistry& r = ClassRegistry::Instance();
    r.Register<CAttribute>();
    r.Register<CAttrib_Int, CAttribute>();
    r.Register<CAttrib_Color, CAttribute>();
    r.Register<CAttrib_ToNxtRow, CAttribute>();
    r.Register<CAttrib_String, CAttribute>();
    r.Register<CAttrib_HyperLink, CAttribute>();
    r.Register<CAttrib_FollowObj, CAttribute>();
    r.Register<CAttrib_Emend, CAttribute>();
    r.Register<CEmend>();
    r.Register<CEmendInfo>();
}

}  // namespace corvane
