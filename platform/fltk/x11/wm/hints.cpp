/*
 * Sets a top-level window's size hints and Motif frame hints on FLTK's display, the Motif ones
 * through the Atoms() table.
 */
#include "platform/fltk/x11/wm/hints.h"

#include "platform/fltk/x11/atoms.h"
#include "platform/fltk/x11/x_property.h"

#include <FL/x.H>
#include <X11/Xutil.h>

namespace fltkhost {

void SetSizeHints(Window window, int w, int h, std::optional<PixelPoint> at, int gravity)
{
    XSizeHints hints{};
    // Minimum, maximum and gravity are always sent; the position is sent only when given.
    hints.flags = PMinSize | PMaxSize | PWinGravity;
    if (at) {
        hints.flags |= PPosition | USPosition;
        hints.x = at->x;
        hints.y = at->y;
    }
    // Equal minimum and maximum fix the size.
    hints.min_width = hints.max_width = w;
    hints.min_height = hints.max_height = h;
    hints.win_gravity = gravity;
    XSetWMNormalHints(fl_display, window, &hints);
}

void SetFrameFunctions(Window window)
{
    constexpr long kFunctions = 1;
    constexpr long kDecorations = 2;
    constexpr long kMove = 4;
    constexpr long kMinimise = 8;
    constexpr long kClose = 32;
    constexpr long kBorder = 2;
    constexpr long kTitle = 8;
    constexpr long kMenu = 16;
    constexpr long kMinimiseButton = 32;
    // The items are flags, functions, decorations, input mode and status.
    const long hints[5] = {kFunctions | kDecorations, kMove | kMinimise | kClose,
                           kBorder | kTitle | kMenu | kMinimiseButton, 0, 0};
    SetLongs(fl_display, window, Atoms().motifWmHints, Atoms().motifWmHints, hints);
}

} // namespace fltkhost
