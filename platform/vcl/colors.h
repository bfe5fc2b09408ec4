#pragma once
// The system colours forms name: the tooltip background of info fields and the face
// colour of buttons and read-only displays, as the workstation's palette has them.
#include "vcl/export.h"

#include <QColor>

namespace vcl {

VCL_EXPORT QColor clInfoBk();
VCL_EXPORT QColor clBtnFace();

} // namespace vcl
