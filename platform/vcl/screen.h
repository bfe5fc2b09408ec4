#pragma once
// The screen's cursor: one value for the whole application. Anything but crDefault
// overrides the cursor of every window until it is set back; crHourGlass is the wait
// cursor, other values show the arrow. Qt's override cursors are a stack: this keeps at
// most one override on it.
#include "vcl/export.h"

namespace vcl {

constexpr int crDefault = 0, crHourGlass = -11;

class VCL_EXPORT TScreen {
public:
    int Cursor() const { return cursor_; }
    void SetCursor(int cursor);

private:
    int cursor_ = crDefault;
};

VCL_EXPORT TScreen* Screen();

} // namespace vcl
