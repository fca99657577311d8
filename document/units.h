// Document units (0.1 mm) and device pixels.
#pragma once

#include <cstdint>

namespace corvane {

// a * b / c rounded to the nearest integer (halves away from zero), with a
// 64-bit intermediate; 0 when c is 0.
inline int MulDiv(int a, int b, int c) {
    if (c == 0) return 0;
    std::int64_t p = static_cast<std::int64_t>(a) * b;
    bool neg = (p < 0) != (c < 0);
    std::int64_t ap = p < 0 ? -p : p;
    std::int64_t ac = c < 0 ? -static_cast<std::int64_t>(c) : c;
    std::int64_t q = (ap + ac / 2) / ac;
    return static_cast<int>(neg ? -q : q);
}

// Device pixels = units * zoom percent * dpi / 25400, as one multiply-divide.
inline int UnitsToPixels(int units, int zoom, int dpi) {
    return MulDiv(zoom * units, dpi, 25400);
}
inline int PixelsToUnits(int pixels, int zoom, int dpi) {
    return MulDiv(pixels, 25400, zoom * dpi);
}

}  // namespace corvane
