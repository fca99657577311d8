// TextPos: a place in a text object, as row index, run index within the row
// and byte offset within the run (even, since every cell is two bytes).
// A part of -1 means "no position" (an unset selection anchor).
#pragma once

#include <compare>

namespace corvane {

struct TextPos {
    int Row = -1;
    int Run = -1;
    int Offset = -1;

    // Whether any part is -1.
    bool IsNone() const { return Row == -1 || Run == -1 || Offset == -1; }
    static TextPos None() { return TextPos{}; }

    // Row, then run, then offset.
    friend auto operator<=>(const TextPos&, const TextPos&) = default;
};

}  // namespace corvane
