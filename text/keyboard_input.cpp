/*
 * Turns typed bytes into two-byte text cells and switches between insert and overwrite, keeping
 * the mode and the waiting lead byte in the view's Keyboard state between calls.
 */
#include "text/keyboard_input.h"

#include <string>

#include "document/object_view.h"

namespace corvane {

namespace {
ObjectView::KeyboardState* KeyboardOf(CTableView* view) {
    ObjectView* v = ObjectViewOf(view);
    return v ? &v->Keyboard : nullptr;
}
}  // namespace

bool OverwriteMode(CTableView* view) {
    const ObjectView::KeyboardState* k = KeyboardOf(view);
    return k && k->overwrite;
}

GbkString OverwriteStatusText(CTableView* view) {
    return OverwriteMode(view) ? Gbk("改写") : Gbk("插入");
}

bool ToggleOverwriteMode(CTableView* view) {
    ObjectView* v = ObjectViewOf(view);
    if (!v) return false;
    v->Keyboard.overwrite = !v->Keyboard.overwrite;
    // The text is looked up from the stored mode, so the flip has to come first.
    v->SetStatusText(OverwriteStatusText(view));
    return v->Keyboard.overwrite;
}

GbkString CellsFromKeyboard(CTableView* view, unsigned char byte) {
    // Dropped bytes return before the lead is touched: after 0xC4, a 0x0D gives nothing and 0xC4
    // still pairs with a following 0xE3.
    if (byte < 0x20 && byte != 0x09) return GbkString();
    if (byte == 0x7F) return GbkString();
    ObjectView::KeyboardState* k = KeyboardOf(view);
    // Comes before the 0x80 test, or the 0xE3 of 0xC4 0xE3 would replace the lead instead of
    // completing it.
    if (k && k->lead != 0) {
        std::string cell{static_cast<char>(k->lead), static_cast<char>(byte)};
        k->lead = 0;
        return GbkString(std::move(cell));
    }
    if (byte >= 0x80) {
        if (k) k->lead = byte;
        return GbkString();
    }
    return GbkString(std::string{static_cast<char>(byte), '\0'});
}

unsigned char PendingLeadByte(CTableView* view) {
    const ObjectView::KeyboardState* k = KeyboardOf(view);
    return k ? k->lead : 0;
}

void ClearPendingLeadByte(CTableView* view) {
    if (ObjectView::KeyboardState* k = KeyboardOf(view)) k->lead = 0;
}

}  // namespace corvane
