#pragma once
// Checks of a call's arguments before a method uses them; a mismatch throws CallRefused
// with the desk's error classes for counts and types.
#include "calls/remotedatamodule.h"

#include <QList>

namespace appserver::calls {

// Throws EArgumentCount unless the call has one of the allowed counts.
void requireCount(const QString& method, const QList<wire::Variant>& arguments,
                  const QList<int>& allowed);

// EArgumentType unless byRef is empty or holds just the allowed position.
void requireByRef(const QString& method, const QList<int>& byRef, int allowed = -1);

// The argument at index (0-based) as a string; EArgumentType unless it is one.
QString stringArgument(const QString& method, const QList<wire::Variant>& arguments, int index);

// The same error for any other argument that does not fit.
[[noreturn]] void refuseArgumentType(const QString& method, int index, const QString& detail);

} // namespace appserver::calls
