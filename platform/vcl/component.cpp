/*
 * Hands the owner to QObject, which deletes its children with itself.
 */
#include "vcl/component.h"

namespace vcl {

TComponent::TComponent(QObject* owner) : QObject(owner) {}

TComponent::~TComponent() = default;

} // namespace vcl
