// The program's numbered resource strings (41446 -> "工作表"), looked up by
// number. The texts are held as UTF-8 in the source and converted to GBK once.
#pragma once

#include <string_view>

#include "platform/gbk_string.h"

namespace corvane {

// The string as GBK bytes; empty when the number is unknown.
const GbkString& ResString(int id);
// The string as UTF-8; empty when the number is unknown.
std::string_view ResStringUtf8(int id);
bool HasResString(int id);

}  // namespace corvane

namespace corvane {

// The menu text of a numbered component command (33357 -> "在最后插入工作表(&L)"),
// as UTF-8; empty when the command has no menu text.
std::string_view MenuTextUtf8(int command);

}  // namespace corvane
