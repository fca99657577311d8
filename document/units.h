// Document units (0.1 mm) and device pixels.
#pragma once

#include <cstdint>

#include "platform/geometry.h"

namespace corvane {

// a * b / c rounded to the nearest integer (halves away from zero), computed
// in 64 bits and brought into the range of an int; 0 when c is 0.
inline int MulDiv64(std::int64_t a, std::int64_t b, std::int64_t c) {
    if (c == 0) return 0;
    constexpr std::int64_t kExact = std::int64_t{1} << 31;
    if (a <= -kExact || a >= kExact || b <= -kExact || b >= kExact) {
        // Beyond the exact range the result saturates in all but freak cases;
        // a double keeps its magnitude.
        const double r = static_cast<double>(a) * static_cast<double>(b) / static_cast<double>(c);
        if (r >= 2147483647.0) return 2147483647;
        if (r <= -2147483648.0) return -2147483647 - 1;
        return static_cast<int>(r < 0 ? r - 0.5 : r + 0.5);
    }
    const std::int64_t p = a * b;
    const bool neg = (p < 0) != (c < 0);
    const std::int64_t ap = p < 0 ? -p : p;
    const std::int64_t ac = c < 0 ? -c : c;
    const std::int64_t q = (ap + ac / 2) / ac;
    return SaturatedCoord(neg ? -q : q);
}
inline int MulDiv(int a, int b, int c) {
    return MulDiv64(a, b, c);
}

// Device pixels = units * zoom percent * dpi / 25400, as one multiply-divide
// (the product of units and zoom in 64 bits, so that any stored coordinate
// converts).
inline int UnitsToPixels(int units, int zoom, int dpi) {
    return MulDiv64(std::int64_t{zoom} * units, dpi, 25400);
}
inline int PixelsToUnits(int pixels, int zoom, int dpi) {
    return MulDiv64(pixels, 25400, std::int64_t{zoom} * dpi);
}

}  // namespace corvane
