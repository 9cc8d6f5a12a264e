// The work area that a new window is centred in, as GTK 3 centres one and mutter places one: that
// of the monitor that holds the pointer, or of the primary monitor where the pointer is elsewhere.
#ifndef ZAHLIX_PLATFORM_FLTK_X11_WM_WORK_AREA_H
#define ZAHLIX_PLATFORM_FLTK_X11_WM_WORK_AREA_H

#include "platform/fltk/dialog_units.h"

#include <X11/Xlib.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace fltkhost {

// What the work area is chosen from, as read from the X server and the window manager.
struct DesktopLayout {
    PixelRect screen;                       // the whole screen, the one monitor when RandR lists none
    std::vector<PixelRect> monitors;        // RandR's monitors, in the server's order
    std::optional<std::size_t> primary;     // the one of them that RandR marks primary
    std::optional<PixelPoint> pointer;      // where the pointer is, when it is on this screen
    bool gtkWorkAreas = false;              // _NET_SUPPORTED lists _GTK_WORKAREAS
    std::vector<unsigned long> perMonitor;  // _GTK_WORKAREAS_D<current desktop>: x, y, w, h a monitor
    std::vector<unsigned long> netWorkArea; // _NET_WORKAREA: x, y, w, h a desktop
    unsigned long currentDesktop = 0;       // _NET_CURRENT_DESKTOP
    bool xwayland = false;                  // the display is XWayland's: the compositor knows the pointer
};

// The monitor that holds the pointer (the first listed that does), else the primary, else the
// first listed, each cut to the screen; monitors wholly off the screen are left out, and the
// screen stands for them where none is left.
PixelRect ChosenMonitor(const DesktopLayout &layout);

// The chosen monitor's work area: the first of the window manager's rectangles a monitor that
// overlaps it, cut to it; else the current desktop's _NET_WORKAREA cut to it; else the whole
// monitor.
PixelRect ChosenWorkArea(const DesktopLayout &layout);

// Reads the layout from the display. Under XWayland the pointer is left out: XWayland knows where
// the pointer is only while it is over one of its windows, and tells a stale place otherwise.
DesktopLayout ReadDesktopLayout(Display *display);

// The work area of the monitor that holds a point, as the display tells it now.
PixelRect WorkAreaAt(Display *display, PixelPoint point);

} // namespace fltkhost

#endif
