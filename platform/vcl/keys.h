#pragma once
// Virtual key codes as key-down handlers see them (letters and digits are their ASCII
// upper-case codes, 'A'..'Z', '0'..'9'), the shift state of the modifier keys and mouse
// buttons, and their translation from Qt's keys and modifiers.
#include "vcl/export.h"

#include <QFlags>
#include <QtCore/qnamespace.h>
#include <QtGlobal>

namespace vcl {

constexpr quint16 VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17,
                  VK_MENU = 18, VK_PAUSE = 19, VK_CAPITAL = 20, VK_ESCAPE = 27, VK_SPACE = 32,
                  VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38,
                  VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46;
constexpr quint16 VK_F1 = 112, VK_F2 = 113, VK_F3 = 114, VK_F4 = 115, VK_F5 = 116, VK_F6 = 117,
                  VK_F7 = 118, VK_F8 = 119, VK_F9 = 120, VK_F10 = 121, VK_F11 = 122, VK_F12 = 123;

enum class ShiftFlag { Shift = 1, Alt = 2, Ctrl = 4, Left = 8, Right = 16, Middle = 32 };
using TShiftState = QFlags<ShiftFlag>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TShiftState)

// The virtual key of a Qt key (Qt::Key_Backtab is VK_TAB); 0 when it has none.
VCL_EXPORT quint16 VirtualKey(int qtKey);

VCL_EXPORT TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);

} // namespace vcl
