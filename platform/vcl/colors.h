#pragma once
// The system colours forms name: the tooltip background of info fields, the face colour
// of buttons and read-only displays, and the text of disabled controls, as the
// workstation's palette has them. The disabled text lies between the palette's text and
// face colours, near enough to the text to stay readable on the face (a contrast of at
// least 4.5 to 1 for black on a light face).
#include "vcl/export.h"

#include <QColor>

namespace vcl {

VCL_EXPORT QColor clInfoBk();
VCL_EXPORT QColor clBtnFace();
VCL_EXPORT QColor clGrayText();

} // namespace vcl
