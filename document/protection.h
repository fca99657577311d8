// The document's protection, stored as an int in the document header and
// passed between the layers as an int (ObjectView::ProtectType).
#pragma once

#include <cstdint>

namespace corvane {

enum Protection : std::int32_t {
    kNotProtected = 0,
    kReadOnly = 1,  // nothing may be changed
    kFormFill = 2,  // only the text of the fields may be typed
};

}  // namespace corvane
