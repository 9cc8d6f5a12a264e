// A top-level window placed as the dialog manager places a DS_CENTER dialog: the whole window,
// frame included, in the middle of the work area, and kept there while the window manager settles
// the frame.
#ifndef ZAHLIX_PLATFORM_FLTK_X11_WM_PLACEMENT_H
#define ZAHLIX_PLATFORM_FLTK_X11_WM_PLACEMENT_H

#include "platform/fltk/dialog_units.h"
#include "platform/fltk/x11/wm/frame.h"
#include "platform/fltk/x11/wm/work_area.h"

#include <chrono>
#include <optional>

class Fl_Window;

namespace fltkhost {

// How the window came to be where it is.
struct Placement {
    bool asked = false;                       // the window manager offers the frame's extents and was asked
    std::optional<FrameExtents> frame;        // its answer, when it came in time
    std::chrono::microseconds waited{};       // the time that the start waited for the answer
    std::chrono::microseconds sinceRequest{}; // from the request until the answer was taken, or given up
    bool compositorPlaces = false;            // mapped with no position, for the compositor to place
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
// chooses the work area that holds the window with that frame, and places the window so that its
// frame is centred in it: from the extents when they came, else by asking the window manager for
// CenterGravity, which centres the frame on the client area's centre. The caller then maps the
// window with FLTK's show(). Where the compositor places the window (XWayland), it gets no position
// of its own instead: KeepCentredOnItsFrame leaves it where the compositor puts it, or corrects
// that once.
Placement CentreFrame(Fl_Window &window, const DesktopLayout &desktop, const FrameRequest &request,
                      bool compositorPlaces = false, std::chrono::milliseconds limit = kFrameExtentsWait);

// How long after the window manager has mapped the window it may still change the frame: a user
// does not move a window that soon after it appears.
inline constexpr std::chrono::milliseconds kFrameSettles{1000};

// Keeps the window's frame centred while the window manager settles it: it may draw another frame
// than it told before the map, or tell it only after the wait. A frame of other extents, until
// kFrameSettles after the window manager has mapped the window, puts the window again, five times
// at most, centred in the work area that holds it with that frame, and never where its title bar
// or client area would leave the screen; later ones leave it where it is, as do all once the window
// manager has given the window another size (maximised it). A window that the compositor places is
// never moved before the map, and after it only where CorrectedPlace says, once, if it has the
// focus by kFrameSettles after.
void KeepCentredOnItsFrame(const Fl_Window &window, const DesktopLayout &desktop, const Placement &placement);

} // namespace fltkhost

#endif
