// Private helper: the program's numbered texts, with the literal as fallback
// while a number is missing from the resource table.
#pragma once

#include <string_view>

#include "platform/gbk_string.h"
#include "platform/resource_strings.h"

namespace corvane {

inline GbkString ResText(int id, std::string_view utf8) {
    const GbkString& s = ResString(id);
    return s.empty() ? Gbk(utf8) : s;
}

// Caption of the component's message boxes.
inline GbkString AppTitle() {
    return GbkString::FromBytes("Corvane");
}

}  // namespace corvane
