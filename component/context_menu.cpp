/*
 * Builds context menus as trees of MenuItem values, returned by value for the caller to show. The
 * built-in menu depends on the selection, and its commands take their enabled and checked states
 * from a CommandTarget while the tree is built, so it is a snapshot to be rebuilt for each
 * showing. The user menu is parsed line by line from a GBK text, without asking a target. Its
 * entries get consecutive command numbers from kCmdUserMenuFirst, and a map leads from each number
 * back to the entry's text.
 */
#include "component/context_menu.h"

#include <string>
#include <string_view>

#include "document/commands.h"
#include "document/object_base.h"

namespace corvane {

namespace {

MenuItem Separator() {
    return MenuItem{};
}

MenuItem Item(int command, const char* textUtf8, CommandTarget& target) {
    MenuItem item;
    item.command = command;
    item.text = Gbk(textUtf8);
    CommandState state;
    // A command nobody handles would do nothing: show it disabled.
    item.enabled = target.OnUpdateCommand(command, state) && state.enabled;
    // Read only after the update call above, because the target reports through the state passed
    // to it.
    item.checked = state.checked;
    return item;
}

// Asks again for the states of a finished subtree. A popup's own enabled flag is left alone, and
// so is an item with command 0, which has no handler to ask.
void UpdateStates(MenuItem& item, CommandTarget& target) {
    for (MenuItem& child : item.children) UpdateStates(child, target);
    if (!item.children.empty() || item.command == 0) return;
    CommandState state;
    item.enabled = target.OnUpdateCommand(item.command, state) && state.enabled;
    item.checked = state.checked;
}

// The popup's enabled flag keeps its default: it does not follow the children, even when all of
// them are disabled.
MenuItem Popup(const char* textUtf8, std::vector<MenuItem> children) {
    MenuItem item;
    item.text = Gbk(textUtf8);
    item.children = std::move(children);
    return item;
}

MenuItem AlignMenu(CommandTarget& t) {
    return Popup(
        "对齐(&A)",
        {Item(kCmdAlignLeft, "左对齐(&L)", t), Item(kCmdCentreHorizontally, "水平居中(&C)", t),
         Item(kCmdAlignRight, "右对齐(&R)", t), Item(kCmdAlignTop, "顶对齐(&T)", t),
         Item(kCmdCentreVertically, "垂直居中(&M)", t), Item(kCmdAlignBottom, "底对齐(&B)", t),
         Item(kCmdSameWidth, "宽度一致(&W)", t), Item(kCmdSameHeight, "高度一致(&H)", t),
         Item(kCmdSameSize, "大小一致(&S)", t), Item(kCmdSpaceHorizontally, "水平间距相等(&H)", t),
         Item(kCmdSpaceVertically, "垂直间距相等(&V)", t)});
}

}  // namespace

// There are three cases: one object, several objects, or text. A selection holding a single null
// pointer fails the first two tests and gets the text menu, just like an empty one.
std::vector<MenuItem> BuildBuiltInContextMenu(const std::vector<CBasicObj*>& selection,
                                              CommandTarget& t) {
    std::vector<MenuItem> menu = {
        Item(kCmdEditUndo, "撤消(&U)\tCtrl+Z", t),
        Item(kCmdEditRedo, "恢复(&R)\tCtrl+Y", t),
        Separator(),
        Item(kCmdEditCut, "剪切(&T)\tCtrl+X", t),
        Item(kCmdEditCopy, "复制(&C)\tCtrl+C", t),
        Item(kCmdEditPaste, "粘贴(&P)\tCtrl+V", t),
        Item(kCmdEditClear, "删除(&D)\tDel", t),
    };
    if (selection.size() == 1 && selection.front()) {
        const CBasicObj* object = selection.front();
        // An active object skips the arranging entries and gets only the editing commands above
        // plus its own entries.
        if (!object->IsActive()) {
            // An object carried by a text run cannot be selected as an
            // object yet: every selected object stands free on its page.
            menu.push_back(Separator());
            menu.push_back(AlignMenu(t));
            menu.push_back(Popup(
                "叠放次序(&R)",
                {Item(kCmdBringToTop, "置于顶层(&T)", t), Item(kCmdSendToBottom, "置于底层(&K)", t),
                 Item(kCmdRaiseOne, "上移一层(&F)", t), Item(kCmdLowerOne, "下移一层(&B)", t),
                 Item(kCmdAboveText, "浮于文字上方(&R)", t),
                 Item(kCmdBelowText, "衬于文字下方(&H)", t)}));
            menu.push_back(
                Popup("对象随文(&L)", {Item(kCmdObjectFollowText, "对象跟随文字(&F)", t),
                                       Item(kCmdObjectUnfollowText, "取消对象跟随(&C)", t)}));
            menu.push_back(Popup(
                "文字绕排(&N)",
                {Item(kCmdWrapNone, "取消绕排(&A)", t), Item(kCmdWrapBothSides, "两边绕排(&B)", t),
                 Item(kCmdWrapTopBottom, "两边不绕排(&C)", t),
                 Item(kCmdWrapOneSide, "一边绕排(&D)", t), Item(kCmdWrapLeft, "左边绕排(&E)", t),
                 Item(kCmdWrapRight, "右边绕排(&F)", t)}));
            if (object->IsKindOf("CGroupObj")) menu.push_back(Item(kCmdUngroup, "取消组合(&G)", t));
        }
        // Edited or not, the object then appends its own entries, whose
        // states come from their update handlers like the others'.
        const std::size_t own = menu.size();
        selection.front()->AppendContextMenu(menu);
        // AppendContextMenu receives no command target, so its entries need their states filled in
        // here. Starting at the old size avoids asking twice for the entries built above, and an
        // index stays valid if the vector reallocated while growing.
        for (std::size_t i = own; i < menu.size(); ++i) UpdateStates(menu[i], t);
    } else if (selection.size() >= 2) {
        menu.push_back(Separator());
        menu.push_back(AlignMenu(t));
        menu.push_back(Item(kCmdGroup, "组合(&G)", t));
        menu.push_back(Item(kCmdObjectProperties, "对象属性(&O)...", t));
    } else {
        menu.push_back(Separator());
        menu.push_back(Item(kCmdFormatFont, "字体(&F)...", t));
        menu.push_back(Item(kCmdParagraph, "段落(&P)...", t));
        menu.push_back(Item(kCmdSetAutoInstruction, "设置自动指令(&M)...", t));
        menu.push_back(Separator());
        menu.push_back(Popup(
            "修饰(&S)",
            {Item(kCmdBold, "加粗(&B)", t), Item(kCmdItalic, "倾斜(&I)", t),
             Item(kCmdUnderline, "下划线(&U)", t), Item(kCmdTextColour, "文字颜色(&C)", t),
             Item(kCmdParaLeft, "左对齐(&L)", t), Item(kCmdParaCentre, "居中(&M)", t),
             Item(kCmdParaRight, "右对齐(&R)", t), Item(kCmdParaJustify, "匀齐(&J)", t),
             Item(kCmdParaFullJustify, "全匀齐(&F)", t),
             Popup(
                 "其它修饰(&O)",
                 {Item(kCmdEffectShadow, "阴影(&A)", t), Item(kCmdEffectRelief, "立体(&B)", t),
                  Item(kCmdEffectHollow, "空心(&C)", t), Item(kCmdEffectEmboss1, "阳文1(&D)", t),
                  Item(kCmdEffectEmboss2, "阳文2(&E)", t), Item(kCmdEffectEngrave1, "阴文1(&F)", t),
                  Item(kCmdEffectEngrave2, "阴文2(&G)", t)})}));
        menu.push_back(Popup("页操作(&U)", {Item(kCmdDeletePage, "删除当前页(&F)", t),
                                            Item(kCmdCopyPage, "复制当前页(&D)", t),
                                            Item(kCmdPastePage, "粘贴页(&E)", t)}));
    }
    return menu;
}

namespace {

// The result is a view into the caller's bytes, so those must outlive it. Trimming \r lets files
// with CRLF line ends parse like the others.
std::string_view Trim(std::string_view s) {
    const char* ws = " \t\r\n\v\f";
    std::size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    std::size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

}  // namespace

// Lines with an unknown word are ignored, and a text without BEGIN_MENU gives an empty menu. Words
// are matched exactly, including case and the single space in MENUITEM SEPARATOR.
UserMenu ParseUserMenu(const GbkString& text) {
    struct Open {
        GbkString name;
        std::vector<MenuItem> items;
    };
    UserMenu result;
    // The menus now open, outermost at the bottom; new entries go to the top one.
    std::vector<Open> stack;
    // A POPUP line only names the menu; the name waits here for the next BEGIN_MENU, which clears
    // it so that a later unnamed menu does not inherit it.
    GbkString pendingName;
    int next = kCmdUserMenuFirst;
    const std::string& bytes = text.bytes();
    std::size_t start = 0;
    // Equality admits the empty line after a final newline, and one pass for an empty text.
    while (start <= bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string_view line = Trim(std::string_view(bytes).substr(start, end - start));
        start = end + 1;
        // The word: the text before the first double quote. A quote byte never
        // occurs inside a double-byte GBK character, so byte search is safe.
        std::size_t quote = line.find('"');
        std::string_view word = Trim(line.substr(0, quote));
        if (word == "POPUP") {
            // The trimmed line begins with the word, so 5 skips "POPUP": POPUP "Tools" leaves
            // "Tools" in quotes, then Tools once the quotes are erased.
            std::string name(Trim(line.substr(5)));
            std::erase(name, '"');
            pendingName = GbkString(std::string(Trim(name)));
        } else if (word == "BEGIN_MENU") {
            stack.push_back(Open{pendingName, {}});
            pendingName.clear();
        } else if (word == "END_MENU") {
            // The outermost menu is never popped, since its entries become the result; a surplus
            // END_MENU does nothing.
            if (stack.size() > 1) {
                Open closed = std::move(stack.back());
                stack.pop_back();
                MenuItem popup;
                popup.text = closed.name;
                popup.children = std::move(closed.items);
                stack.back().items.push_back(std::move(popup));
            }
        } else if (word == "MENUITEM SEPARATOR") {
            if (!stack.empty()) stack.back().items.push_back(MenuItem{});
        } else if (word == "MENUITEM" && quote != std::string_view::npos) {
            std::string_view rest = line.substr(quote + 1);
            // The text ends at the first quote followed by a comma, else at the last quote, else
            // at the line's end. For MENUITEM "Copy", 7 the rest is Copy", 7 and close is 4,
            // giving Copy.
            std::size_t close = rest.find("\",");
            if (close == std::string_view::npos) {
                close = rest.rfind('"');
                if (close == std::string_view::npos) close = rest.size();
            }
            // An entry outside any menu is dropped before it uses up a number. Skipping the end
            // test below is harmless, as start has already moved past this line.
            if (stack.empty()) continue;
            MenuItem item;
            // Numbers follow reading order across all submenus; separators and popups take none,
            // and whatever follows the text on the line is ignored.
            item.command = next++;
            item.text = GbkString(std::string(rest.substr(0, close)));
            result.texts[item.command] = item.text;
            stack.back().items.push_back(std::move(item));
        }
        if (end == bytes.size()) break;
    }
    // Menus left open at the end fold into the outermost one.
    while (stack.size() > 1) {
        // Innermost first: with A, B and C open, C goes into B, then B into A.
        Open closed = std::move(stack.back());
        stack.pop_back();
        MenuItem popup;
        popup.text = closed.name;
        popup.children = std::move(closed.items);
        stack.back().items.push_back(std::move(popup));
    }
    // The outermost menu's name is dropped; only its entries are returned.
    if (!stack.empty()) result.items = std::move(stack.front().items);
    return result;
}

}  // namespace corvane
