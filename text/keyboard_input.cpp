#include "text/keyboard_input.h"

#include <string>

#include "document/object_view.h"

namespace corvane {

namespace {
bool g_overwrite = false;
unsigned char g_lead = 0;
}  // namespace

bool OverwriteMode() {
    return g_overwrite;
}

void SetOverwriteMode(bool on) {
    g_overwrite = on;
}

GbkString OverwriteStatusText() {
    return g_overwrite ? Gbk("改写") : Gbk("插入");
}

bool ToggleOverwriteMode(CTableView* view) {
    g_overwrite = !g_overwrite;
    if (ObjectView* v = ObjectViewOf(view)) v->SetStatusText(OverwriteStatusText());
    return g_overwrite;
}

GbkString CellsFromKeyboard(unsigned char byte) {
    if (byte < 0x20 && byte != 0x09) return GbkString();
    if (byte == 0x7F) return GbkString();
    if (g_lead != 0) {
        std::string cell{static_cast<char>(g_lead), static_cast<char>(byte)};
        g_lead = 0;
        return GbkString(std::move(cell));
    }
    if (byte >= 0x80) {
        g_lead = byte;
        return GbkString();
    }
    return GbkString(std::string{static_cast<char>(byte), '\0'});
}

unsigned char PendingLeadByte() {
    return g_lead;
}

void ClearPendingLeadByte() {
    g_lead = 0;
}

}  // namespace corvane
