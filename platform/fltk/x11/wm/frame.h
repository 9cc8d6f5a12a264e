// The frame that the window manager draws around a top-level window: what the window asks of it
// (ICCCM's size hints, and Motif's hints, which window managers still read), and its extents, which
// the window manager tells (EWMH _NET_FRAME_EXTENTS) when asked before the window is mapped. The
// frame depends on the window's type and on whether it can be resized, not on its size.
#ifndef ZAHLIX_PLATFORM_FLTK_X11_WM_FRAME_H
#define ZAHLIX_PLATFORM_FLTK_X11_WM_FRAME_H

#include "platform/fltk/pixel_geometry.h"

#include <X11/Xlib.h>

#include <chrono>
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

// The widths of the window manager's frame on each side of the client area, in pixels.
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    bool operator==(const FrameExtents &) const = default;
};

// When the frame's extents were asked for; nothing where the window manager does not offer it.
using FrameRequest = std::optional<std::chrono::steady_clock::time_point>;

// The longest wait for the window manager's answer: a window manager that answers does so within
// a few milliseconds; one that lists the request and never answers costs no more than this.
inline constexpr std::chrono::milliseconds kFrameExtentsWait{10};

// Asks the window manager for the frame's extents of an unmapped window, where it lists
// _NET_REQUEST_FRAME_EXTENTS. The window must have its type and its size hints already.
FrameRequest RequestFrameExtents(Window window);

// The extents as the window's property holds them now; nothing where it holds none that a frame
// could have.
std::optional<FrameExtents> ReadFrameExtents(Window window);

// Waits until the deadline at most for the answer, taking it out of the event queue and leaving
// every other event there for FLTK. At the deadline the property is read once more, in case its
// notice was taken from the queue before.
std::optional<FrameExtents> WaitForFrameExtents(Window window, std::chrono::steady_clock::time_point deadline);

} // namespace fltkhost

#endif
