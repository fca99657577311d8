// Integer points, sizes and rectangles (left, top, right, bottom), used both
// for document units of 0.1 mm and for device pixels.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace corvane {

// A 64-bit result brought into the range of a 32-bit coordinate: a file may
// store any rectangle, and its width or a moved copy must not overflow.
inline std::int32_t SaturatedCoord(std::int64_t v) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v < lo ? lo : (v > hi ? hi : v));
}

struct Point {
    std::int32_t x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    std::int32_t cx = 0, cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;

    // Saturated: a rectangle read from a file may span more than 2^31.
    std::int32_t Width() const { return SaturatedCoord(std::int64_t{right} - left); }
    std::int32_t Height() const { return SaturatedCoord(std::int64_t{bottom} - top); }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool IsNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    Rect Normalized() const {
        return Rect{std::min(left, right), std::min(top, bottom), std::max(left, right),
                    std::max(top, bottom)};
    }
    // Moved or grown, each side saturated at the range of a coordinate.
    Rect Offset(std::int32_t dx, std::int32_t dy) const {
        return Rect{SaturatedCoord(std::int64_t{left} + dx), SaturatedCoord(std::int64_t{top} + dy),
                    SaturatedCoord(std::int64_t{right} + dx),
                    SaturatedCoord(std::int64_t{bottom} + dy)};
    }
    Rect Inflated(std::int32_t d) const {
        return Rect{SaturatedCoord(std::int64_t{left} - d), SaturatedCoord(std::int64_t{top} - d),
                    SaturatedCoord(std::int64_t{right} + d),
                    SaturatedCoord(std::int64_t{bottom} + d)};
    }
    bool Contains(Point p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    bool Intersects(const Rect& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    Rect United(const Rect& o) const {
        if (IsEmpty()) return o;
        if (o.IsEmpty()) return *this;
        return Rect{std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                    std::max(bottom, o.bottom)};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Windows colour value 0x00BBGGRR; 0xFF000000 is the automatic colour.
using Colour = std::uint32_t;
inline constexpr Colour kAutoColour = 0xFF000000u;
inline constexpr Colour Rgb(int r, int g, int b) {
    return static_cast<Colour>(r & 0xFF) | (static_cast<Colour>(g & 0xFF) << 8) |
           (static_cast<Colour>(b & 0xFF) << 16);
}

}  // namespace corvane
