#pragma once
// The handler types controls and forms call: a notification naming its sender, a key-down
// whose key the handler may change (0: the control does not handle the key), and the close
// handler that decides what closing does to the form.
#include "vcl/keys.h"

#include <QObject>

#include <functional>

namespace vcl {

using TNotifyEvent = std::function<void(QObject* Sender)>;
using TKeyEvent = std::function<void(QObject* Sender, quint16& Key, TShiftState Shift)>;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(QObject* Sender, TCloseAction& Action)>;

} // namespace vcl
