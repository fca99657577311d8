// The document model as JSON (UTF-8, stable key order, 2-space indent), for
// `corvane --headless --dump` and golden tests. Passwords are never written,
// only whether they are set. The shape is described in docs/dump.md.
#pragma once

#include <string>

namespace corvane {

class CVorelData;

std::string DumpDocumentJson(const CVorelData& doc);

}  // namespace corvane
