#pragma once
// The flat command button of the back office's forms: a speed button drawn flat, with a glyph
// and a hint, that never takes the focus.
#include "vcl/speedbutton.h"

namespace velmora {

class TButtonFlat : public vcl::TSpeedButton {
public:
    TButtonFlat(vcl::TWinControl* parent, const QString& name);
};

} // namespace velmora
