// The body text of a worksheet flows through its body text frames in the
// order of their flow index: rows that do not fit go to the next frame (a new
// page is added when the worksheet has none), and free space at the bottom of
// a frame takes rows and characters back from the frames after it.
#pragma once

#include <cstddef>

#include "text/text_obj.h"

namespace corvane {

class CTableView;

// The body text frame with the next flow index, or nullptr. With `create`, a
// new page with its frames is added when the worksheet has no such frame.
CTextObj* NextBodyFrame(const CTextObj& frame, bool create);
// After a layout left free space at the bottom of `frame`: pulls whole rows
// from the following frames, lays them out again here, then pulls the next
// frame's first characters while they fit at the end of the last row.
// Answers the next frame when anything came over (its layout must follow),
// otherwise nullptr.
// `removed` receives how many rows left the front of the frame answered.
CTextObj* PullBackIntoFrame(CTextObj& frame, CTableView* view, int flag,
                            std::size_t* removed = nullptr);

}  // namespace corvane
