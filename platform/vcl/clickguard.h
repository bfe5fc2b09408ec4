#pragma once
// Presses aimed at a focusable control that the focus walk did not let the focus reach
// (a refused exit validation) are swallowed, so they do not also act on it: a refused
// click into a grid must not move its current row. Installed once, on the application.
namespace vcl {

void InstallClickGuard();

} // namespace vcl
