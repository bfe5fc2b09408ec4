#pragma once
// Runs a control's OnKeyDown for the key presses its widget gets: the Qt key as a virtual
// key, the modifiers and mouse buttons as the shift state, inside the event boundary. A
// key the handler set to 0, or whose handler raised, goes no further.
#include "vcl/events.h"

namespace vcl {

class TControl;

class KeyDownFilter : public QObject {
public:
    // handler is the control's OnKeyDown member, read at each key press.
    KeyDownFilter(TControl& control, const TKeyEvent& handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TControl& control_;
    const TKeyEvent& handler_;
};

} // namespace vcl
