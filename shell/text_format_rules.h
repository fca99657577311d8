// The two script buttons of the text-format toolbar: what each makes of the
// script at the caret (0 normal, 1 superscript, 2 subscript).
#pragma once

namespace corvane {

// Superscript: on from normal or subscript, off again from superscript.
inline int SuperscriptToggle(int current) {
    return current == 1 ? 0 : 1;
}
// Subscript: on from normal or superscript, off again from subscript.
inline int SubscriptToggle(int current) {
    return current == 2 ? 0 : 2;
}

}  // namespace corvane
