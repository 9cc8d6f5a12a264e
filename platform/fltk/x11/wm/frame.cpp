/*
 * Asks the window manager for a window's frame extents, waits for them and reads them, and sets
 * the window's size hints and Motif hints, with atoms looked up by name on FLTK's display. A
 * request returns its time only where the root window lists _NET_REQUEST_FRAME_EXTENTS, and that
 * time plus a limit is the deadline that WaitForFrameExtents takes; the wait ends by reading the
 * property.
 */
#include "platform/fltk/x11/wm/frame.h"

#include "platform/fltk/x11/x_atoms.h"
#include "platform/fltk/x11/x_events.h"
#include "platform/fltk/x11/x_property.h"

#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <vector>

namespace fltkhost {

FrameRequest RequestFrameExtents(Window window)
{
    // Where the request is not listed, no time is returned, so no wait follows.
    if (!WindowManagerSupports(fl_display, XAtom("_NET_REQUEST_FRAME_EXTENTS")))
        return std::nullopt;
    // The time is taken before the request goes out, so the deadline counts from the asking.
    const FrameRequest request = std::chrono::steady_clock::now();
    SendWindowManagerRequest(fl_display, window, XAtom("_NET_REQUEST_FRAME_EXTENTS"));
    return request;
}

std::optional<FrameExtents> ReadFrameExtents(Window window)
{
    const std::vector<unsigned long> items = ListProperty(fl_display, window, XAtom("_NET_FRAME_EXTENTS"), XA_CARDINAL);
    // A missing property, or one of another length, gives nothing.
    if (items.size() != 4)
        return std::nullopt;
    // No frame takes more than a quarter of the screen on a side: larger extents, which another
    // client may write, would put the window off the screen. Xlib hands 32-bit items as longs: a
    // negative extent comes as a long below zero.
    const long widest = DisplayWidth(fl_display, fl_screen) / 4;
    const long highest = DisplayHeight(fl_display, fl_screen) / 4;
    const auto fits = [](unsigned long item, long most) {
        const auto extent = static_cast<long>(item);
        return extent >= 0 && extent <= most;
    };
    // Left and right are held to a quarter of the width, top and bottom to a quarter of the
    // height: on a display 1920 pixels wide an extent of 500 is refused.
    if (!fits(items[0], widest) || !fits(items[1], widest) || !fits(items[2], highest) || !fits(items[3], highest))
        return std::nullopt;
    return FrameExtents{static_cast<int>(items[0]), static_cast<int>(items[1]), static_cast<int>(items[2]),
                        static_cast<int>(items[3])};
}

std::optional<FrameExtents> WaitForFrameExtents(Window window, std::chrono::steady_clock::time_point deadline)
{
    XEvent event{};
    TakeEvent(
        fl_display, event,
        [window](const XEvent &candidate) { return IsNewValueOf(candidate, window, XAtom("_NET_FRAME_EXTENTS")); },
        deadline);
    // The property is read whether the notice came or the deadline passed.
    return ReadFrameExtents(window);
}

void SetSizeHints(Window window, int w, int h, std::optional<PixelPoint> at, int gravity)
{
    XSizeHints hints{};
    hints.flags = PMinSize | PMaxSize | PWinGravity;
    if (at) {
        hints.flags |= PPosition | USPosition;
        hints.x = at->x;
        hints.y = at->y;
    }
    // Equal minimum and maximum fix the size, which keeps the frame free of resize handles.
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
    // The five items are flags, functions, decorations, input mode and status; the flags say that
    // the functions and the decorations are given.
    const long hints[5] = {kFunctions | kDecorations, kMove | kMinimise | kClose,
                           kBorder | kTitle | kMenu | kMinimiseButton, 0, 0};
    SetLongs(fl_display, window, XAtom("_MOTIF_WM_HINTS"), XAtom("_MOTIF_WM_HINTS"), hints);
}

} // namespace fltkhost
