// The work area that a new window is centred in, as GTK 3 centres one and mutter places one: that
// of the monitor that holds the pointer, or of the primary monitor where the pointer is elsewhere.
#ifndef ZAHLIX_PLATFORM_FLTK_X11_WM_WORK_AREA_H
#define ZAHLIX_PLATFORM_FLTK_X11_WM_WORK_AREA_H

#include "platform/fltk/pixel_geometry.h"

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

// The work area that a window of w x h, frame included, is centred in: that of the monitor that
// holds the pointer (the first listed that does), else of the primary, else of the others in
// RandR's order, the first that holds the window. A monitor's work area is the first of the window
// manager's rectangles a monitor that overlaps it, cut to it; else the current desktop's
// _NET_WORKAREA cut to it; else the whole monitor. Monitors mostly off the screen are left out,
// the rest cut to the screen; where no monitor's work area holds the window, that of the screen
// taken as one monitor, else the whole screen.
PixelRect ChosenWorkArea(const DesktopLayout &layout, int w, int h);

// Reads the layout from the display. Under XWayland the pointer is left out: XWayland knows where
// the pointer is only while it is over one of its windows, and tells a stale place otherwise.
DesktopLayout ReadDesktopLayout(Display *display);

// The work area for a window of w x h on the monitor that holds a point, as the display tells it now.
PixelRect WorkAreaAt(Display *display, PixelPoint point, int w, int h);

} // namespace fltkhost

#endif
