// What a top-level window tells the window manager of its size, its place and its frame: ICCCM's
// size hints and Motif's hints, which window managers still read.
#ifndef ZAHLIX_PLATFORM_FLTK_X11_WM_HINTS_H
#define ZAHLIX_PLATFORM_FLTK_X11_WM_HINTS_H

#include "platform/fltk/dialog_units.h"

#include <X11/Xlib.h>

#include <optional>

namespace fltkhost {

// The size hints: the fixed size w x h, and the position asked for with its gravity. With
// StaticGravity the position is the client area's own; with CenterGravity the window manager puts
// the frame's centre where the client area's centre would be. Without a position, the window
// manager places the window itself. The size is given, not read from the window: FLTK takes the
// window's size from the server at each configure notice, and until the window manager has let
// the window take its size, that is the 1 x 1 it was created with.
void SetSizeHints(Window window, int w, int h, std::optional<PixelPoint> at, int gravity);

// What the window manager may do with the window, and the frame it draws: move, minimise and
// close; a border, the title with the window menu and the minimise button, no resize handles and
// no maximise button. FLTK's own hints for a fixed size say "all functions but resize and
// maximise", which some window managers read as all of them.
void SetFrameFunctions(Window window);

} // namespace fltkhost

#endif
