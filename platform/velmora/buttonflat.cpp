/*
 * Turns on the flat look that a speed button otherwise leaves to its user.
 */
#include "velmora/buttonflat.h"

namespace velmora {

TButtonFlat::TButtonFlat(vcl::TWinControl* parent, const QString& name)
    : vcl::TSpeedButton(parent, name) {
    SetFlat(true);
}

} // namespace velmora
