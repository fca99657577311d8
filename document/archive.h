// Archive: reads or writes the native document format over a byte buffer.
//
// Primitives (little-endian): WORD 16 bits, DWORD 32 bits, float and double in
// IEEE form, raw rect as four 32-bit integers. Strings carry a length prefix
// (one byte n < 255; 0xFF + WORD n < 0xFFFE; 0xFF + WORD 0xFFFF + DWORD n),
// counts are a WORD or WORD 0xFFFF + DWORD. Objects go through one routine that
// numbers classes and objects with one counter starting at 1: WORD 0 is no
// object, WORD index (or 0x7FFF + DWORD index) a back reference, 0x8000|class
// (or 0x7FFF + DWORD 0x80000000|class) a new object of a described class, and
// 0xFFFF + WORD schema + WORD name length + ASCII name a new class.
//
// Reader contract. The reader accepts exactly that grammar, plus the wide
// string (0xFF, WORD 0xFFFE, a length prefix counting UTF-16 units, 2n bytes)
// which it converts to GBK (a unit GBK lacks becomes "?"). It enforces:
//  - every length and count is bounded by the bytes left (a count by the
//    smallest size one element can have), so no allocation exceeds the input;
//  - object records nest at most kMaxDepth deep and one archive creates at
//    most kMaxObjects objects or one per kMinBytesPerObject bytes of input,
//    whichever is more (a large real document has many more bytes than
//    objects; a hostile one cannot make more objects than its size allows);
//  - an object is created only from a registered class that is the expected
//    class or derives from it; a back reference must name an object or class
//    already read.
// On bad input it never crashes and never throws: the first failure is kept
// (Failed(), Error(), ErrorKind()), every later read answers zero or empty and
// creates nothing, and the objects read so far are destroyed by their owners.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/class_registry.h"
#include "platform/clipboard.h"
#include "platform/gbk_string.h"
#include "platform/geometry.h"

namespace corvane {

enum class ArchiveError {
    None,
    EndOfFile,     // the data ended inside a record
    BadIndex,      // a reference to an object or class not yet read
    UnknownClass,  // a class name the registry does not know
    WrongClass,    // a class other than the expected one (or derived)
    BadValue,      // a length, count or field the format does not allow
    Limit,         // nesting depth or object count exceeded
    Write,         // an object could not be written
};

class Archive {
public:
    static constexpr int kMaxDepth = 64;
    static constexpr std::size_t kMaxObjects = 1u << 20;
    static constexpr std::size_t kMinBytesPerObject = 8;

    // A reader over `data` (the bytes are copied).
    static Archive ForReading(const ByteBuffer& data);
    static Archive ForReading(const std::uint8_t* data, std::size_t size);
    // A reader over `data` without copying it: the caller keeps `data` alive
    // and unchanged until the archive is gone (a temporary is refused).
    static Archive ForReadingInPlace(const ByteBuffer& data);
    static Archive ForReadingInPlace(ByteBuffer&&) = delete;
    static Archive ForWriting();
    ~Archive();
    // Not copied or moved: a reading archive is known to the objects it made.
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    // Called when an object is destroyed while this archive reads.
    void Forget(const CPersistent* object);

    bool IsLoading() const { return loading_; }
    bool IsStoring() const { return !loading_; }
    bool Failed() const { return error_ != ArchiveError::None; }
    ArchiveError ErrorKind() const { return error_; }
    const std::string& Error() const { return message_; }
    // Records the first failure; later ones are ignored.
    void Fail(ArchiveError kind, std::string message);

    // The schema of the class description of the record being read (the
    // class's current schema while writing).
    int ObjectSchema() const { return schema_; }

    // --- writing ---------------------------------------------------------
    void WriteByte(std::uint8_t v);
    void WriteWord(std::uint16_t v);
    void WriteDword(std::uint32_t v);
    void WriteInt(std::int32_t v) { WriteDword(static_cast<std::uint32_t>(v)); }
    void WriteFloat(float v);
    void WriteDouble(double v);
    void WriteRect(const Rect& r);
    void WriteBytes(const void* data, std::size_t size);
    void WriteString(const GbkString& s);
    void WriteCount(std::size_t n);
    // Writes one object reference (nullptr: no object). An object written
    // before in this archive is written as a back reference.
    void WriteObject(const CPersistent* object);
    template <class T>
    void WriteObjectArray(const std::vector<std::unique_ptr<T>>& items) {
        WriteCount(items.size());
        for (const auto& item : items) WriteObject(item.get());
    }
    const ByteBuffer& Bytes() const { return data_; }
    ByteBuffer TakeBytes() { return std::move(data_); }

    // --- reading ---------------------------------------------------------
    std::uint8_t ReadByte();
    std::uint16_t ReadWord();
    std::uint32_t ReadDword();
    std::int32_t ReadInt() { return static_cast<std::int32_t>(ReadDword()); }
    float ReadFloat();
    double ReadDouble();
    Rect ReadRect();
    bool ReadBytes(void* out, std::size_t size);
    GbkString ReadString();
    // A count whose elements take at least `minElementBytes` each.
    std::size_t ReadCount(std::size_t minElementBytes = 2);
    // Reads one object reference of class `expected` or derived (an empty
    // `expected` takes any registered class). nullptr for
    // "no object" (check Failed() to tell it from an error). A back reference
    // in an owning place answers a copy of the object when it is a CBasicObj.
    std::unique_ptr<CPersistent> ReadObject(std::string_view expected);
    template <class T>
    std::unique_ptr<T> ReadObjectAs(std::string_view expected = T::kClassName) {
        std::unique_ptr<CPersistent> obj = ReadObject(expected);
        return std::unique_ptr<T>(static_cast<T*>(obj.release()));
    }
    // Reads a count and that many references; `out` is replaced. Every element
    // must be an object (the owners rely on it). False on error.
    template <class T>
    bool ReadObjectArray(std::vector<std::unique_ptr<T>>& out,
                         std::string_view expected = T::kClassName) {
        out.clear();
        std::size_t n = ReadCount(2);
        // Reserved only when the pointers take no more than the bytes left.
        if (n <= Remaining() / sizeof(std::unique_ptr<T>)) out.reserve(n);
        for (std::size_t i = 0; i < n && !Failed(); ++i) {
            std::unique_ptr<CPersistent> obj = ReadObject(expected);
            if (Failed()) break;
            if (!obj) {
                Fail(ArchiveError::BadValue, "an empty element in an object array");
                break;
            }
            out.push_back(std::unique_ptr<T>(static_cast<T*>(obj.release())));
        }
        if (Failed()) out.clear();
        return !Failed();
    }
    std::size_t Remaining() const { return size_ - pos_; }
    std::size_t Position() const { return pos_; }

private:
    Archive(bool loading, const std::uint8_t* data, std::size_t size, bool copy = true);
    bool Need(std::size_t n);
    std::size_t ReadLengthPrefix(bool* wide);
    void WriteReference(std::uint32_t index, std::uint32_t flag);

    bool loading_ = false;
    ByteBuffer data_;  // the bytes written, or the copy a reader owns
    // Reading: the input (data_ or bytes the caller keeps) and its size.
    const std::uint8_t* in_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
    ArchiveError error_ = ArchiveError::None;
    std::string message_;
    int schema_ = 0;
    int depth_ = 0;
    std::uint32_t counter_ = 0;  // the last index given to a class or object
    std::size_t created_ = 0;

    struct ClassEntry {
        std::uint32_t index = 0;
        std::string name;
        int schema = 0;
        const ClassRecord* record = nullptr;  // nullptr: not registered
        // The last expected class asked about and the answer: a class is
        // nearly always read where the same class is expected.
        std::string lastExpected;
        bool lastDerived = false;
    };
    // Reading: the classes described, in the order read (so by rising
    // index); a document describes few classes, found by binary search.
    std::vector<ClassEntry> readClasses_;
    std::size_t lastClass_ = 0;  // the entry found last (a hint)
    ClassEntry* FindReadClass(std::uint32_t index);
    // Index -> object read (nullptr for a class index or a destroyed object);
    // each object also carries its index, so forgetting one is direct.
    std::vector<CPersistent*> readObjects_;
    std::uint32_t serial_ = 0;  // tells this archive's objects from others'
    bool IsWritten(const CPersistent* object) const { return object->archiveSerial_ == serial_; }
    // Writing: class name -> index. classPointers_ caches by the
    // address of ClassName() (the same name may have several addresses, each
    // is looked up by name once).
    struct WrittenClass {
        std::uint32_t index = 0;
        const ClassRecord* record = nullptr;
    };
    std::map<std::string, std::uint32_t, std::less<>> writtenClasses_;
    std::unordered_map<const char*, WrittenClass> classPointers_;
    // Objects written are marked with serial_ and their index (no map).
};

// --- password scrambling (OpenPassword, SheetPassword) -------------------------
// Every text is stored with byte i (1-based) lowered by PasswordOffset(i)
// modulo 256, the length unchanged; reading adds the offset back. A password
// whose first byte is not printable ASCII is scrambled like any other, so it
// survives saving (it is never replaced by an empty text).
int PasswordOffset(std::size_t position);
// The old check of the format: the first byte, after a leading carriage return
// and the character after it, is printable ASCII 0x20..0x7F (an empty text
// passes). The password dialog may use it; the writer does not.
bool PasswordIsPlainAscii(const GbkString& typed);
GbkString ScramblePassword(const GbkString& typed);
GbkString UnscramblePassword(const GbkString& stored);

}  // namespace corvane

namespace corvane {

// The class names of the native format with their current schemas, exactly as
// the format lists them; 0 for a name that is not in the list.
struct FormatClass {
    const char* name;
    int schema;
};
const std::vector<FormatClass>& FormatClassTable();
int FormatSchema(std::string_view className);

}  // namespace corvane
