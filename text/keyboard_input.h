// Keyboard input of text editing: the virtual-key codes and mouse-key bits
// the editing operations understand, the process-wide overwrite mode and the
// conversion of character messages into two-byte cells with the pending lead
// byte of a double-byte character.
#pragma once

#include "platform/gbk_string.h"

namespace corvane {

class CTableView;

// Virtual-key codes of the editing keys.
inline constexpr int kVkBack = 0x08;
inline constexpr int kVkTab = 0x09;
inline constexpr int kVkReturn = 0x0D;
inline constexpr int kVkShift = 0x10;
inline constexpr int kVkControl = 0x11;
inline constexpr int kVkPrior = 0x21;  // Page Up
inline constexpr int kVkNext = 0x22;   // Page Down
inline constexpr int kVkEnd = 0x23;
inline constexpr int kVkHome = 0x24;
inline constexpr int kVkLeft = 0x25;
inline constexpr int kVkUp = 0x26;
inline constexpr int kVkRight = 0x27;
inline constexpr int kVkDown = 0x28;
inline constexpr int kVkDelete = 0x2E;

// Mouse-key bits of the mouse operations' flags.
inline constexpr unsigned kMkLButton = 0x01;
inline constexpr unsigned kMkRButton = 0x02;
inline constexpr unsigned kMkShift = 0x04;
inline constexpr unsigned kMkControl = 0x08;

// Command 59140 toggles the overwrite mode.
inline constexpr int kCmdToggleOverwrite = 59140;

// Typed text replaces the cells after the caret while on. Each view keeps
// its own mode (ObjectView::Keyboard); without a view it is off and cannot
// be set.
bool OverwriteMode(CTableView* view);
// The status text of the view's mode: "改写" on, "插入" off.
GbkString OverwriteStatusText(CTableView* view);
// Command 59140: toggles the mode and shows its status text in the view
// (ObjectView::SetStatusText). Answers the new mode.
bool ToggleOverwriteMode(CTableView* view);

// One character message byte: control bytes other than tab give nothing;
// 0x20-0x7E give the cell (c, 0) unless a lead byte is pending, in which
// case they complete it; a byte of 0x80 or above is held as the pending
// lead byte, or completes a pending one. A completed cell clears the
// pending byte. A tab gives (9, 0). Answers the cells to type (empty while
// a lead byte waits). The pending byte is the view's; without a view a lead
// byte gives nothing and is not kept.
GbkString CellsFromKeyboard(CTableView* view, unsigned char byte);
// The view's pending lead byte (0 when none), and forgetting it.
unsigned char PendingLeadByte(CTableView* view);
void ClearPendingLeadByte(CTableView* view);

}  // namespace corvane
