#pragma once
// Marks the data layer's public classes as exported from the shared library, so modules
// built with hidden visibility still share one copy of their type information.
#include <QtGlobal>

#if defined(DATASNAP_LIBRARY)
#define DS_EXPORT Q_DECL_EXPORT
#else
#define DS_EXPORT Q_DECL_IMPORT
#endif
