/*
 * Turns values and trees of objects into a little-endian byte stream and back, and holds the
 * password scrambling and the table of class schema numbers. WriteObject and ReadObject call
 * Serialize, which calls back into the same archive for nested items, so both directions must
 * visit the same items in the same order. New classes and new objects draw their numbers from one
 * counter_, and later mentions are stored as that number alone. The first failure is kept; reads
 * after it return zeros, empty strings or nulls, so a caller can run through several reads and
 * then test Failed().
 */
#include "document/archive.h"

#include <algorithm>

#include <cstring>

#include "document/object_base.h"

namespace corvane {

namespace {
// The archives reading on this thread; an object destroyed meanwhile tells them.
// (Per thread: only the reads running on it, which end before control returns.)
thread_local std::vector<Archive*> t_readers;
}  // namespace

// Readers hold raw pointers to the objects they have read, for later back references. Clearing the
// slot here makes such a reference fail with BadIndex instead of reaching a destroyed object.
CPersistent::~CPersistent() {
    for (Archive* ar : t_readers) ar->Forget(this);
}

Archive::Archive(bool loading, const std::uint8_t* data, std::size_t size, bool copy)
    : loading_(loading) {
    // Objects keep the serial and index of the last archive that numbered them. A new serial for
    // each archive makes older marks from this thread stale without visiting the objects.
    thread_local std::uint32_t serials = 0;
    if (++serials == 0) ++serials;  // 0 marks an object no archive has seen
    serial_ = serials;
    readObjects_.push_back(nullptr);  // index 0 is "no object"
    if (!loading_) {
        data_.reserve(64 * 1024);
    } else if (copy) {
        if (size > 0) data_.assign(data, data + size);
        // in_ points into data_ here, so data_ must not grow or be reassigned while the archive
        // reads.
        in_ = data_.data();
        size_ = data_.size();
    } else {
        in_ = data;
        // A null buffer counts as empty whatever size was passed, so the first read fails with
        // EndOfFile.
        size_ = data ? size : 0;
    }
    // The list holds this address, so a reading archive must stay where it was built. The For...
    // functions return a temporary directly, which C++17 constructs in the caller's variable
    // without a move.
    if (loading_) t_readers.push_back(this);
}

Archive::~Archive() {
    if (!loading_) return;
    // The archive is searched for rather than popped, because another reader may have been
    // registered after it.
    for (std::size_t i = 0; i < t_readers.size(); ++i)
        if (t_readers[i] == this) {
            t_readers.erase(t_readers.begin() + static_cast<long>(i));
            break;
        }
}

// The serial test skips objects numbered by another archive. The pointer test leaves the slot
// alone when an object carries a matching serial and index but is not the one registered there.
void Archive::Forget(const CPersistent* object) {
    if (object->archiveSerial_ != serial_) return;
    const std::uint32_t index = object->archiveIndex_;
    if (index < readObjects_.size() && readObjects_[index] == object) readObjects_[index] = nullptr;
}

Archive Archive::ForReading(const ByteBuffer& data) {
    return Archive(true, data.data(), data.size());
}

Archive Archive::ForReading(const std::uint8_t* data, std::size_t size) {
    return Archive(true, data, size);
}

// Nothing is copied: the caller's buffer must stay alive and unchanged for as long as this archive
// reads.
Archive Archive::ForReadingInPlace(const ByteBuffer& data) {
    return Archive(true, data.data(), data.size(), false);
}

// Tries the class found last, since objects of one class often follow each other, then searches by
// halves. The search relies on readClasses_ being sorted by index, which holds because entries are
// only appended, each with a higher counter_. The pointer returned is valid only until the next
// class is appended.
Archive::ClassEntry* Archive::FindReadClass(std::uint32_t index) {
    if (lastClass_ < readClasses_.size() && readClasses_[lastClass_].index == index)
        return &readClasses_[lastClass_];
    auto it = std::lower_bound(readClasses_.begin(), readClasses_.end(), index,
                               [](const ClassEntry& e, std::uint32_t i) { return e.index < i; });
    if (it == readClasses_.end() || it->index != index) return nullptr;
    lastClass_ = static_cast<std::size_t>(it - readClasses_.begin());
    return &*it;
}

Archive Archive::ForWriting() {
    return Archive(false, nullptr, 0);
}

// Only the first error is kept, as later ones are usually its consequences and would hide the
// cause.
void Archive::Fail(ArchiveError kind, std::string message) {
    if (error_ != ArchiveError::None) return;
    error_ = kind;
    message_ = std::move(message);
}

// --- writing ---------------------------------------------------------------

void Archive::WriteByte(std::uint8_t v) {
    data_.push_back(v);
}

void Archive::WriteWord(std::uint16_t v) {
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(v & 0xFF),
                               static_cast<std::uint8_t>(v >> 8)};
    data_.insert(data_.end(), b, b + 2);
}

// Lowest byte first on any machine: 0x12345678 is stored as 78 56 34 12.
void Archive::WriteDword(std::uint32_t v) {
    const std::uint8_t b[4] = {
        static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF),
        static_cast<std::uint8_t>((v >> 16) & 0xFF), static_cast<std::uint8_t>(v >> 24)};
    data_.insert(data_.end(), b, b + 4);
}

void Archive::WriteFloat(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    WriteDword(bits);
}

void Archive::WriteDouble(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    // The low half goes first, so the eight bytes run from lowest to highest; ReadDouble takes the
    // halves in the same order.
    WriteDword(static_cast<std::uint32_t>(bits & 0xFFFFFFFFu));
    WriteDword(static_cast<std::uint32_t>(bits >> 32));
}

void Archive::WriteRect(const Rect& r) {
    WriteInt(r.left);
    WriteInt(r.top);
    WriteInt(r.right);
    WriteInt(r.bottom);
}

void Archive::WriteBytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    data_.insert(data_.end(), p, p + size);
}

// The length takes 1, 3 or 7 bytes, each form starting with the mark that the shorter one cannot
// hold. 254 is FE; 255 is FF FF 00; 65534 is FF FF FF FE FF 00 00.
void Archive::WriteString(const GbkString& s) {
    std::size_t n = s.size();
    if (n < 0xFF) {
        WriteByte(static_cast<std::uint8_t>(n));
    } else if (n < 0xFFFE) {
        // 0xFFFE itself would read as the wide-string mark, so it takes the long form.
        WriteByte(0xFF);
        WriteWord(static_cast<std::uint16_t>(n));
    } else {
        WriteByte(0xFF);
        WriteWord(0xFFFF);
        WriteDword(static_cast<std::uint32_t>(n));
    }
    WriteBytes(s.data(), n);
}

// 0xFFFF is the mark for the long form, so a count of 65534 takes one word, while 65535 takes the
// mark and then a dword. Strings use a different prefix, so the two are not interchangeable.
void Archive::WriteCount(std::size_t n) {
    if (n < 0xFFFF) {
        WriteWord(static_cast<std::uint16_t>(n));
    } else {
        WriteWord(0xFFFF);
        WriteDword(static_cast<std::uint32_t>(n));
    }
}

// The short form stops below 0x7FFF so that no index collides with a mark: object words end at
// 0x7FFE and class words at 0xFFFE, leaving 0x7FFF for the long form and 0xFFFF for a new class.
// Class 5 is written as 0x8005; object 0x7FFF as the word 0x7FFF and the dword 0x00007FFF.
void Archive::WriteReference(std::uint32_t index, std::uint32_t flag) {
    // flag is 0x8000 for a class index, 0 for an object index.
    if (index < 0x7FFF) {
        WriteWord(static_cast<std::uint16_t>(index | flag));
    } else {
        WriteWord(0x7FFF);
        WriteDword(index | (flag ? 0x80000000u : 0u));
    }
}

// Writes a zero word for null, a bare reference for an object already in this archive, and
// otherwise a class tag followed by the object's own record. An unregistered class fails before
// anything of the object is written.
void Archive::WriteObject(const CPersistent* object) {
    if (Failed()) return;
    if (!object) {
        WriteWord(0);
        return;
    }
    if (IsWritten(object)) {
        WriteReference(object->archiveIndex_, 0);
        return;
    }
    const char* className = object->ClassName();
    const ClassRecord* record = nullptr;
    if (auto cached = classPointers_.find(className); cached != classPointers_.end()) {
        record = cached->second.record;
        WriteReference(cached->second.index, 0x8000);
    } else {
        std::string_view name = className;
        record = ClassRegistry::Instance().Find(name);
        if (!record) {
            Fail(ArchiveError::Write, "class " + std::string(name) + " is not registered");
            return;
        }
        std::uint32_t index = 0;
        // The same class name may arrive through another pointer, so the text is checked too
        // before the class is described; a second description would take a number of its own.
        if (auto it = writtenClasses_.find(name); it != writtenClasses_.end()) {
            index = it->second;
            WriteReference(index, 0x8000);
        } else {
            // Starting with counter_ at 0, a first CLine writes FFFF, its schema, the length 5 and
            // the name; the class becomes 1 and the object 2. If nothing is nested in it, a second
            // CLine writes only 0x8001 before its record and becomes object 3.
            WriteWord(0xFFFF);
            WriteWord(static_cast<std::uint16_t>(record->schema));
            WriteWord(static_cast<std::uint16_t>(name.size()));
            WriteBytes(name.data(), name.size());
            index = ++counter_;
            writtenClasses_.emplace(std::string(name), index);
        }
        classPointers_.emplace(className, WrittenClass{index, record});
    }
    object->archiveSerial_ = serial_;
    // The number is given before Serialize, so a link back to this object from inside its own
    // record becomes a reference instead of endless recursion. ReadObject numbers at the same
    // point, which keeps both counters in step.
    object->archiveIndex_ = ++counter_;
    // Serialize may write nested objects of other classes, each setting schema_; restoring it lets
    // the outer object continue with its own.
    int saved = schema_;
    schema_ = record->schema;
    // Serialize serves both directions; in storing mode it does not change the object.
    const_cast<CPersistent*>(object)->Serialize(*this);
    schema_ = saved;
}

// --- reading ---------------------------------------------------------------

bool Archive::Need(std::size_t n) {
    if (Failed()) return false;
    if (Remaining() < n) {
        Fail(ArchiveError::EndOfFile, "the data ends early");
        return false;
    }
    return true;
}

std::uint8_t Archive::ReadByte() {
    if (!Need(1)) return 0;
    return in_[pos_++];
}

std::uint16_t Archive::ReadWord() {
    if (!Need(2)) return 0;
    std::uint16_t v = static_cast<std::uint16_t>(in_[pos_] | (in_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

std::uint32_t Archive::ReadDword() {
    if (!Need(4)) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return v;
}

float Archive::ReadFloat() {
    std::uint32_t bits = ReadDword();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

double Archive::ReadDouble() {
    // The halves are read in separate statements because their order matters and C++ does not fix
    // the order of calls within one expression.
    std::uint64_t lo = ReadDword();
    std::uint64_t hi = ReadDword();
    std::uint64_t bits = lo | (hi << 32);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

Rect Archive::ReadRect() {
    Rect r;
    r.left = ReadInt();
    r.top = ReadInt();
    r.right = ReadInt();
    r.bottom = ReadInt();
    return r;
}

// On failure out is left untouched, so the caller must test the result before using it.
bool Archive::ReadBytes(void* out, std::size_t size) {
    if (!Need(size)) return false;
    if (size) std::memcpy(out, in_ + pos_, size);
    pos_ += size;
    return true;
}

// Reads the forms WriteString writes, plus the wide mark: FF FE FF 03 means three 16-bit units.
// After the mark the length is read again with a null pointer, so a second mark fails and the
// recursion goes one level deep at most.
std::size_t Archive::ReadLengthPrefix(bool* wide) {
    std::uint8_t b = ReadByte();
    if (b < 0xFF) return b;
    std::uint16_t w = ReadWord();
    if (w == 0xFFFE) {
        if (!wide) {
            Fail(ArchiveError::BadValue, "a wide-string mark inside a wide string");
            return 0;
        }
        *wide = true;
        return ReadLengthPrefix(nullptr);
    }
    if (w < 0xFFFF) return w;
    return ReadDword();
}

namespace {

// Expects a code point up to 0x10FFFF that is no surrogate; ReadString sees to both. For example
// 0x20AC gives E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

GbkString Archive::ReadString() {
    bool wide = false;
    std::size_t n = ReadLengthPrefix(&wide);
    if (Failed()) return GbkString();
    if (!wide) {
        if (n > Remaining()) {
            Fail(ArchiveError::EndOfFile, "a string runs past the end of the data");
            return GbkString();
        }
        std::string bytes(reinterpret_cast<const char*>(in_ + pos_), n);
        pos_ += n;
        return GbkString(std::move(bytes));
    }
    // n counts two-byte units. Dividing the bytes left, rather than doubling n, cannot overflow,
    // and the test covers every unit the loop reads, including the one it peeks at.
    if (n > Remaining() / 2) {
        Fail(ArchiveError::EndOfFile, "a wide string runs past the end of the data");
        return GbkString();
    }
    std::string utf8;
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t u = ReadWord();
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < n) {
            // The next unit is only peeked at; if it is no low surrogate, it stays for the next
            // round. The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            std::uint32_t lo = static_cast<std::uint32_t>(in_[pos_] | (in_[pos_ + 1] << 8));
            if (lo >= 0xDC00 && lo < 0xE000) {
                pos_ += 2;
                ++i;
                AppendUtf8(utf8, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                continue;
            }
        }
        if (u >= 0xD800 && u < 0xE000) u = '?';  // a lone surrogate
        AppendUtf8(utf8, u);
    }
    return GbkString::FromUtf8(utf8);
}

// minElementBytes is the least room one element takes in the stream, which lets an impossible
// count fail before the caller allocates for it. With 10 bytes left and a minimum of 4, a count of
// 2 passes and 3 fails; a minimum of 0 turns the test off. Failure returns 0, so a loop over the
// count does not run.
std::size_t Archive::ReadCount(std::size_t minElementBytes) {
    std::size_t n = ReadWord();
    if (n == 0xFFFF) n = ReadDword();
    if (Failed()) return 0;
    if (minElementBytes > 0 && n > Remaining() / minElementBytes) {
        Fail(ArchiveError::BadValue, "a count of " + std::to_string(n) + " exceeds the data left");
        return 0;
    }
    return n;
}

// The first word decides: 0 is null, 0xFFFF a new class description, 0x7FFF a long index whose top
// bit marks a class, another word with 0x8000 a known class, and the rest a back reference. Null
// comes back both for a stored null and for a failure; only Failed() tells them apart. An empty
// expected accepts any class.
std::unique_ptr<CPersistent> Archive::ReadObject(std::string_view expected) {
    if (Failed()) return nullptr;
    std::uint32_t tag = ReadWord();
    if (Failed() || tag == 0) return nullptr;

    std::uint32_t classIndex = 0;
    bool newClass = false;
    ClassEntry fresh;  // a new class description
    if (tag == 0x7FFF) {
        std::uint32_t big = ReadDword();
        if (Failed()) return nullptr;
        if (big & 0x80000000u) {
            classIndex = big & 0x7FFFFFFFu;
        } else {
            tag = big;  // a back reference in the long form
        }
    } else if (tag == 0xFFFF) {
        newClass = true;
        fresh.schema = ReadWord();
        std::size_t len = ReadWord();
        if (Failed()) return nullptr;
        if (len == 0 || len > Remaining() || len > 255) {
            Fail(ArchiveError::BadValue, "a class name of length " + std::to_string(len));
            return nullptr;
        }
        fresh.name.assign(reinterpret_cast<const char*>(in_ + pos_), len);
        pos_ += len;
    } else if (tag & 0x8000) {
        classIndex = tag & 0x7FFF;
    }

    if (!newClass && classIndex == 0) {
        // A back reference to an object already read.
        CPersistent* earlier = tag < readObjects_.size() ? readObjects_[tag] : nullptr;
        // The slot is empty when the number belongs to a class or when the object has since been
        // destroyed.
        if (!earlier) {
            Fail(ArchiveError::BadIndex,
                 "a reference to object " + std::to_string(tag) + " that was not read before");
            return nullptr;
        }
        if (!expected.empty() && !earlier->IsKindOf(expected)) {
            Fail(ArchiveError::WrongClass, std::string("a ") + earlier->ClassName() + " where a " +
                                               std::string(expected) + " belongs");
            return nullptr;
        }
        // Each object has one owner here, so a second reference takes a copy.
        std::unique_ptr<CPersistent> copy;
        // The copy gets no number, because the writer took none for a repeated reference; later
        // references still resolve to the first object.
        if (auto* basic = dynamic_cast<CBasicObj*>(earlier))
            copy = basic->Clone();
        else
            copy = earlier->ClonePersistent();
        if (!copy)
            Fail(ArchiveError::BadIndex, std::string("a second reference to a ") +
                                             earlier->ClassName() + " that cannot be shared");
        return copy;
    }

    ClassEntry* entry = nullptr;
    if (newClass) {
        fresh.record = ClassRegistry::Instance().Find(fresh.name);
        // The number is taken even when the class is unknown, as the writer took one here too, and
        // appending in this order keeps readClasses_ sorted for FindReadClass.
        fresh.index = ++counter_;
        readClasses_.push_back(std::move(fresh));
        lastClass_ = readClasses_.size() - 1;
        entry = &readClasses_.back();
    } else {
        entry = FindReadClass(classIndex);
        if (!entry) {
            Fail(ArchiveError::BadIndex, "a reference to class " + std::to_string(classIndex) +
                                             " that was not described before");
            return nullptr;
        }
    }
    ClassEntry& described = *entry;

    const ClassRecord* record = described.record;
    // Reading must stop here: the stream stores no record length, so an object of an unknown class
    // cannot be skipped.
    if (!record || !record->factory) {
        Fail(ArchiveError::UnknownClass, "an unknown class " + described.name);
        return nullptr;
    }
    if (!expected.empty()) {
        // The last answer is kept with the class, so a run of like objects asks the registry about
        // its base classes once. A different expected replaces it.
        if (described.lastExpected != expected) {
            described.lastExpected.assign(expected);
            described.lastDerived =
                ClassRegistry::Instance().IsDerivedFrom(described.name, expected);
        }
        if (!described.lastDerived) {
            Fail(ArchiveError::WrongClass,
                 "a " + described.name + " where a " + std::string(expected) + " belongs");
            return nullptr;
        }
    }
    // Each level of nesting is a further ReadObject and Serialize on the call stack, so the depth
    // is bounded before the object is made.
    if (depth_ >= kMaxDepth) {
        Fail(ArchiveError::Limit, "objects nested too deeply");
        return nullptr;
    }
    // The limit grows with the input: large data may hold more than kMaxObjects, in proportion to
    // its size.
    if (created_ >= std::max(kMaxObjects, size_ / kMinBytesPerObject)) {
        Fail(ArchiveError::Limit, "too many objects");
        return nullptr;
    }
    std::unique_ptr<CPersistent> obj = record->factory();
    ++created_;
    // The index is taken before the record so that references from inside it resolve.
    ++counter_;
    // Class numbers come from the same counter, so growing to counter_ + 1 also fills their slots
    // with null.
    readObjects_.resize(counter_ + 1, nullptr);
    readObjects_[counter_] = obj.get();
    // These marks are what Forget uses to find the slot when the object is destroyed.
    obj->archiveSerial_ = serial_;
    obj->archiveIndex_ = counter_;
    int savedSchema = schema_;
    // described refers into readClasses_, which nested reads may enlarge and move, so it must not
    // be used once Serialize has been called.
    schema_ = described.schema;
    ++depth_;
    obj->Serialize(*this);
    --depth_;
    schema_ = savedSchema;
    // Returning null destroys the half-read object, whose destructor clears its slot through
    // Forget. Depth and schema are already restored by then.
    if (Failed()) return nullptr;
    return obj;
}

// --- passwords ----------------------------------------------------------------

// Our offset rule: position i (1-based) is shifted by 1 + (7 * i) mod 13, so the
// offset is never 0 (every stored byte differs) and runs through 1..13.
int PasswordOffset(std::size_t position) {
    // Positions 1, 2 and 3 give 8, 2 and 9, and the pattern repeats after 13 positions. Scrambling
    // and unscrambling both depend on it, so changing it makes stored passwords unreadable.
    return 1 + static_cast<int>((7 * position) % 13);
}

// A single byte decides: the first one, or the third when the text starts with a carriage return.
// Empty text counts as plain; a carriage return with fewer than two bytes after it does not.
bool PasswordIsPlainAscii(const GbkString& typed) {
    const std::string& b = typed.bytes();
    if (b.empty()) return true;
    std::size_t first = (b[0] == '\r') ? 2 : 0;
    if (first >= b.size()) return false;
    auto c = static_cast<unsigned char>(b[first]);
    return c >= 0x20 && c <= 0x7F;
}

// Every password is scrambled, whatever its first byte: storing an empty text
// instead would drop the password and the document would open without one.
GbkString ScramblePassword(const GbkString& typed) {
    // The length stays the same and values wrap within a byte: at position 1, 0x41 becomes 0x39
    // and 0x03 becomes 0xFB.
    const std::string& b = typed.bytes();
    std::string out(b.size(), '\0');
    for (std::size_t i = 0; i < b.size(); ++i)
        out[i] =
            static_cast<char>((static_cast<unsigned char>(b[i]) - PasswordOffset(i + 1)) & 0xFF);
    return GbkString(std::move(out));
}

// Adds back what ScramblePassword took away, with the same wrap: 0xFB at position 1 gives 0x103,
// cut to 0x03.
GbkString UnscramblePassword(const GbkString& stored) {
    const std::string& b = stored.bytes();
    std::string out(b.size(), '\0');
    for (std::size_t i = 0; i < b.size(); ++i)
        out[i] =
            static_cast<char>((static_cast<unsigned char>(b[i]) + PasswordOffset(i + 1)) & 0xFF);
    return GbkString(std::move(out));
}

}  // namespace corvane

namespace corvane {

// Built on the first call and kept until the program ends, so the reference may be held. No entry
// has schema 0, which FormatSchema relies on.
const std::vector<FormatClass>& FormatClassTable() {
    static const std::vector<FormatClass> table = {
        {"CEmend", 1},
        {"CEmendInfo", 2},
        {"CBasicObj", 2000},
        {"CFilledObj", 2000},
        {"CTextObj", 2000},
        {"CSentence", 2000},
        {"CTextRow", 2000},
        {"CPageHeadFoot", 2000},
        {"CSingleRowText", 2000},
        {"CRotateRow", 2000},
        {"CImage", 2000},
        {"CDataRectangle", 2000},
        {"CTableRC", 2000},
        {"CDibmap", 2000},
        {"CMetaFile", 2000},
        {"CExpression", 2000},
        {"CAttribute", 2000},
        {"CAttrib_String", 2000},
        {"CAttrib_Color", 2000},
        {"CAttrib_Int", 2000},
        {"CAttrib_HyperLink", 2000},
        {"CAttrib_ToNxtRow", 2000},
        {"CAttrib_FollowObj", 2000},
        {"CAttrib_Emend", 2000},
        {"CCell_Attrib", 2000},
        {"CAttrib_Amount", 2000},
        {"CAttrib_Money", 2000},
        {"CAttrib_Percent", 2000},
        {"CAttrib_Accountant", 2000},
        {"CAttrib_Special", 2000},
        {"CAttrib_Text", 2000},
        {"CPieCell", 2000},
        {"COleItem", 2000},
        {"CTextFrame", 2001},
        {"CLine", 2001},
        {"CArrowLine", 2001},
        {"CWMFFrame", 2001},
        {"CAxis", 2001},
        {"COleObj", 2001},
        {"CDrawObj", 2001},
        {"CPieChart", 2001},
        {"CRotateChar", 2001},
        {"CTablePage", 2002},
        {"CPolyLine", 2002},
        {"CDrawRect", 2002},
        {"CRectangle", 2002},
        {"COutCirPoly", 2002},
        {"CGroupObj", 2002},
        {"CTableChart", 2002},
        {"CRectSeal", 2002},
        {"TButton", 2002},
        {"CDocInfo", 2002},
        {"CTableFrame", 2003},
        {"CCircle", 2003},
        {"CTableCell", 2003},
        {"CFrameImage", 2004},
        {"CSeal", 2004},
        {"CWorkForm", 2005},
    };
    return table;
}

// Compares whole names, case included, and returns 0 for a class that is not listed: CCircle gives
// 2003, ccircle gives 0.
int FormatSchema(std::string_view className) {
    for (const FormatClass& c : FormatClassTable())
        if (className == c.name) return c.schema;
    return 0;
}

}  // namespace corvane
