// A top-level window placed as the dialog manager places a DS_CENTER dialog: the whole window,
// frame included, in the middle of the work area, and kept there while the window manager settles
// the frame.
#ifndef ZAHLIX_PLATFORM_FLTK_X11_WM_PLACEMENT_H
#define ZAHLIX_PLATFORM_FLTK_X11_WM_PLACEMENT_H

#include "platform/fltk/pixel_geometry.h"
#include "platform/fltk/x11/wm/frame.h"
#include "platform/fltk/x11/wm/work_area.h"

#include <chrono>
#include <optional>

namespace fltkhost {

// How the window came to be where it is.
struct Placement {
    bool asked = false;                       // the window manager offers the frame's extents and was asked
    std::optional<FrameExtents> frame;        // its answer, when it came in time
    std::chrono::microseconds waited{};       // the time that the start waited for the answer
    std::chrono::microseconds sinceRequest{}; // from the request until the answer was taken, or given up
    bool compositorPlaces = false;            // mapped with no position, for the compositor to place
    std::optional<PixelPoint> origin;         // the client area's, with the gravity that the hints ask for
    int gravity = StaticGravity;
};

// The client area's origin that puts a client area of w x h with the frame around it in the middle
// of the work area. A window larger than the work area keeps its frame's top left corner in it, so
// that the title bar stays within reach.
PixelPoint CentredOrigin(const PixelRect &workArea, int w, int h, const FrameExtents &frame);

// Where a window that the compositor placed with its client area at `placed` goes: nowhere (no
// value) where the compositor chose a place of its own; centred in `workArea` where the frame's top
// left corner lies within half a frame of the work area's, where a compositor that tiles new
// windows puts the first.
std::optional<PixelPoint> CorrectedPlace(const PixelRect &workArea, PixelPoint placed, int w, int h,
                                         const FrameExtents &frame);

// Waits for the answer until `limit` after the request at most (without a request, not at all),
// chooses the work area that holds a window of w x h with that frame, and the origin that centres
// the frame in it: from the extents when they came, else with CenterGravity, with which the window
// manager centres the frame on the client area's centre. Where the compositor places the window
// (XWayland), no origin: FollowFrame leaves it where the compositor puts it, or corrects that once.
Placement CentreFrame(Window window, int w, int h, const DesktopLayout &desktop, const FrameRequest &request,
                      bool compositorPlaces = false, std::chrono::milliseconds limit = kFrameExtentsWait);

// How long after the window manager has mapped the window it may still change the frame: a user
// does not move a window that soon after it appears.
inline constexpr std::chrono::milliseconds kFrameSettles{1000};

// The shown window while its window manager settles the frame.
struct Centred {
    Window xid = None; // None once the frame has settled
    DesktopLayout desktop;
    bool compositorPlaces = false;     // the compositor chooses the place, and Zahlix at most corrects it once
    std::optional<FrameExtents> frame; // none: the window manager centred it by the gravity
    int w = 0;
    int h = 0;
    // From kFrameSettles after the window manager has mapped the window, a new frame is the
    // user's or the theme's: the window stays where it is.
    std::optional<std::chrono::steady_clock::time_point> until;
    int placements = 0; // for a new frame, since the map
    // Where the compositor placed the client area, as its window manager last told (ICCCM's
    // synthetic ConfigureNotify, in root coordinates).
    std::optional<PixelPoint> placed;
    bool mapped = false;
    bool focused = false;
    std::optional<PixelPoint> corrected; // where the compositor's place is to be corrected to
};

// Keeps the window's frame centred while the window manager settles it, an event at a time: it may
// draw another frame than it told before the map, or tell it only after the wait. A frame of other
// extents, until kFrameSettles after the window manager has mapped the window, puts the window
// again (the place returned), five times at most, centred in the work area that holds it with that
// frame, and never where its title bar or client area would leave the screen; later ones leave it
// where it is, as do all once the window manager has given the window another size (maximised it).
// A window that the compositor places is never moved before the map, and after it only where
// CorrectedPlace says, once, if it has the focus by kFrameSettles after.
std::optional<PixelPoint> FollowFrame(Centred &centred, const XEvent &event);

} // namespace fltkhost

#endif
