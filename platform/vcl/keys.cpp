/*
 * Translates Qt keys, modifiers and mouse buttons into virtual key codes and shift-state flags.
 * Letters, digits and function keys are computed from their ranges; the other known keys come from
 * a table built on first use.
 */
#include "vcl/keys.h"

#include <QHash>

namespace vcl {

namespace {

const QHash<int, quint16>& namedKeys() {
    static const QHash<int, quint16> keys{
        {Qt::Key_Backspace, VK_BACK},   {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
        {Qt::Key_Return, VK_RETURN},    {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Shift, VK_SHIFT},
        {Qt::Key_Control, VK_CONTROL},  {Qt::Key_Alt, VK_MENU},      {Qt::Key_Pause, VK_PAUSE},
        {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
        {Qt::Key_PageUp, VK_PRIOR},     {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},
        {Qt::Key_Home, VK_HOME},        {Qt::Key_Left, VK_LEFT},     {Qt::Key_Up, VK_UP},
        {Qt::Key_Right, VK_RIGHT},      {Qt::Key_Down, VK_DOWN},     {Qt::Key_Insert, VK_INSERT},
        {Qt::Key_Delete, VK_DELETE},
    };
    return keys;
}

} // namespace

quint16 VirtualKey(int qtKey) {
    // Qt numbers these keys by their upper-case ASCII codes, so the value carries over: Qt::Key_A
    // is 65 and stays 65.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
        return static_cast<quint16>(qtKey);
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
        // Both ranges are consecutive, so the offset carries over: F5 gives 112 + 4 = 116.
        return static_cast<quint16>(VK_F1 + (qtKey - Qt::Key_F1));
    }
    return namedKeys().value(qtKey, 0);
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    // Flags combine: Shift and Ctrl with the left button held give 1 + 4 + 8 = 13.
    TShiftState state;
    state.setFlag(ShiftFlag::Shift, modifiers.testFlag(Qt::ShiftModifier));
    state.setFlag(ShiftFlag::Alt, modifiers.testFlag(Qt::AltModifier));
    state.setFlag(ShiftFlag::Ctrl, modifiers.testFlag(Qt::ControlModifier));
    state.setFlag(ShiftFlag::Left, buttons.testFlag(Qt::LeftButton));
    state.setFlag(ShiftFlag::Right, buttons.testFlag(Qt::RightButton));
    state.setFlag(ShiftFlag::Middle, buttons.testFlag(Qt::MiddleButton));
    return state;
}

} // namespace vcl
