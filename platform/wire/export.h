#pragma once
// Marks the wire library's public classes as exported from the shared library, so modules
// built with hidden visibility still share one copy of their type information.
#include <QtGlobal>

#if defined(WIRE_LIBRARY)
#define WIRE_EXPORT Q_DECL_EXPORT
#else
#define WIRE_EXPORT Q_DECL_IMPORT
#endif
