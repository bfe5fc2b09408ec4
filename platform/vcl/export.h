#pragma once
// Marks the component layer's public classes and functions as exported from the shared
// library, so modules built with hidden visibility share its one copy of the application
// object, the screen and the type information of the controls.
#include <QtGlobal>

#if defined(VCL_LIBRARY)
#define VCL_EXPORT Q_DECL_EXPORT
#else
#define VCL_EXPORT Q_DECL_IMPORT
#endif
