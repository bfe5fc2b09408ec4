#pragma once
// Where Tab and Shift+Tab go inside a form (the rule is in wincontrol.h).
namespace vcl {

class TWinControl;

// From current (which may be null or not take the focus itself), the next control in
// that direction that can take the focus by Tab, wrapping around; null when there is none.
TWinControl* NextTabStop(const TWinControl& root, const TWinControl* current, bool forward);

} // namespace vcl
