// A streaming JSON writer for the document dump: UTF-8, 2-space indent, keys
// in the order written. Every persistent class writes its own stored fields
// through CPersistent::DumpFields.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/gbk_string.h"
#include "platform/geometry.h"

namespace corvane {

// A streaming JSON writer: 2-space indent, keys in the order written, short
// number arrays on one line.
class JsonWriter {
public:
    // Ends the text with a newline and moves the buffer out, so call it once, when the containers
    // are closed: open ones are not checked here.
    std::string Take() {
        out_ += '\n';
        return std::move(out_);
    }

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }

    // Separate() places the key on its own line. afterKey_ then makes the next value's Separate()
    // write nothing, so the value follows ": " on the same line.
    void Key(const char* key) {
        Separate();
        String(key);
        out_ += ": ";
        afterKey_ = true;
    }
    void Int(long long v) {
        Separate();
        out_ += std::to_string(v);
    }
    void Bool(bool v) {
        Separate();
        out_ += v ? "true" : "false";
    }
    void Null() {
        Separate();
        out_ += "null";
    }
    // Keeps six significant digits: 0.5 stays 0.5, while 1234567 becomes 1.23457e+06.
    void Double(double v) {
        Separate();
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.6g", v);
        out_ += buf;
    }
    // Converts before escaping, because the second byte of a GBK character can be 0x5C, which
    // String() would take for a backslash.
    void Text(const GbkString& s) {
        Separate();
        String(s.ToUtf8());
    }
    void Utf8(const std::string& s) {
        Separate();
        String(s);
    }
    void RectArray(const Rect& r) {
        Separate();
        out_ += "[" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
                std::to_string(r.right) + ", " + std::to_string(r.bottom) + "]";
    }

    // A number list on one line: [a, b, c].
    void IntArray(const std::vector<int>& values) {
        Separate();
        out_ += "[";
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i) out_ += ", ";
            out_ += std::to_string(values[i]);
        }
        out_ += "]";
    }

    // Shorthands for a key and a value.
    void Field(const char* k, long long v) {
        Key(k);
        Int(v);
    }
    void FieldBool(const char* k, bool v) {
        Key(k);
        Bool(v);
    }
    void FieldText(const char* k, const GbkString& v) {
        Key(k);
        Text(v);
    }

private:
    // Separate() runs before the push, so the bracket counts as an element of the enclosing
    // container and gets that container's indent.
    void Open(char c) {
        Separate();
        out_ += c;
        stack_.push_back(true);  // true: no element written yet
    }
    // Needs an open container. The entry is popped before Indent(), which puts the bracket at its
    // opener's depth; an empty container closes on the same line, as {} or [].
    void Close(char c) {
        bool empty = stack_.back();
        stack_.pop_back();
        if (!empty) {
            out_ += '\n';
            Indent();
        }
        out_ += c;
    }
    // Runs once before each key or value. At top level it writes nothing; the first element of a
    // container gets a line break without a comma. With two containers open the indent is four
    // spaces.
    void Separate() {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (stack_.empty()) return;
        if (!stack_.back()) out_ += ',';
        stack_.back() = false;
        out_ += '\n';
        Indent();
    }
    void Indent() { out_.append(stack_.size() * 2, ' '); }
    void String(const std::string& s) {
        out_ += '"';
        // As unsigned char, UTF-8 bytes from 0x80 up are not below 0x20 and pass through
        // unchanged; a signed char would make them negative and escape them.
        for (unsigned char c : s) {
            switch (c) {
                case '"':
                    out_ += "\\\"";
                    break;
                case '\\':
                    out_ += "\\\\";
                    break;
                case '\n':
                    out_ += "\\n";
                    break;
                case '\r':
                    out_ += "\\r";
                    break;
                case '\t':
                    out_ += "\\t";
                    break;
                default:
                    if (c < 0x20) {
                        char buf[8];
                        std::snprintf(buf, sizeof buf, "\\u%04x", c);
                        out_ += buf;
                    } else {
                        out_ += static_cast<char>(c);
                    }
            }
        }
        out_ += '"';
    }

    std::string out_;
    // One entry per open container, innermost last; its size gives the indent depth.
    std::vector<bool> stack_;
    bool afterKey_ = false;
};

}  // namespace corvane
