// The view's context menus: the built-in one, composed by what is selected,
// and the user menu read from the control's menu file (context-menu mode 2).
// Toolkit-free: both come out as MenuItem trees that ViewHost::PopupMenu shows.
#pragma once

#include <map>
#include <vector>

#include "drawing/frame.h"
#include "platform/gbk_string.h"
#include "platform/view_host.h"

namespace corvane {

class CBasicObj;

// The built-in menu for the selection (the first object is the primary one);
// each item's enabled and checked state comes from the target's update handler.
std::vector<MenuItem> BuildBuiltInContextMenu(const std::vector<CBasicObj*>& selection,
                                              CommandTarget& target);

struct UserMenu {
    std::vector<MenuItem> items;
    std::map<int, GbkString> texts;  // command 33900, 33901, ... -> item text
};

// Parses a menu file (GBK text, one statement per line): POPUP "name",
// BEGIN_MENU, END_MENU, MENUITEM SEPARATOR, MENUITEM "text", ...; every other
// line is ignored.
UserMenu ParseUserMenu(const GbkString& text);

}  // namespace corvane
