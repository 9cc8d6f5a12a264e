// Where the window goes, from the frame's extents that the window manager tells, and where it goes
// again while the window manager settles the frame, or, under XWayland, where the compositor put it.
#include "platform/fltk/x11/wm/placement.h"

#include "platform/fltk/x11/x_atoms.h"
#include "platform/fltk/x11/x_events.h"
#include "platform/fltk/x11/x_property.h"

#include <FL/x.H>

#include <algorithm>

namespace fltkhost {

namespace {

using Clock = std::chrono::steady_clock;

// A window manager that settles its frame does so in one or two steps. One that kept changing
// the extents (every millisecond, in a test) would have the window moved with each change: after
// this many placements for a new frame, the window stays where the last one put it.
constexpr int kMostPlacements = 5;

// Whether a client area at `origin` keeps the frame's title bar and the client area on the screen.
bool OnScreen(const Centred &centred, PixelPoint origin, const FrameExtents &frame)
{
    return static_cast<long long>(origin.x) - frame.left >= 0 && static_cast<long long>(origin.y) - frame.top >= 0 &&
           origin.x + static_cast<long long>(centred.w) + frame.right <= DisplayWidth(fl_display, fl_screen) &&
           origin.y + static_cast<long long>(centred.h) <= DisplayHeight(fl_display, fl_screen);
}

// Where the window's frame is centred in the work area, once more of the few times allowed.
std::optional<PixelPoint> PlaceAgain(Centred &centred, const FrameExtents &frame)
{
    const PixelRect workArea =
        ChosenWorkArea(centred.desktop, frame.left + centred.w + frame.right, frame.top + centred.h + frame.bottom);
    const PixelPoint origin = CentredOrigin(workArea, centred.w, centred.h, frame);
    if (++centred.placements == kMostPlacements)
        centred.xid = None;
    return OnScreen(centred, origin, frame) ? std::optional(origin) : std::nullopt;
}

// Under XWayland the compositor's place stands, but for the corner of a work area: decided once,
// when the window is mapped and the window manager has told where it put it, in a synthetic
// ConfigureNotify that may come before or after the map. A window in the corner is centred when it
// has the focus, by kFrameSettles after the decision: one that the compositor denied the focus
// stays out of the way of the user's work.
std::optional<PixelPoint> FollowCompositor(Centred &centred, const XEvent &event)
{
    if (event.type == MapNotify && event.xmap.window == centred.xid)
        centred.mapped = true;
    else if (event.type == ConfigureNotify && event.xconfigure.send_event != 0 &&
             event.xconfigure.window == centred.xid)
        centred.placed = PixelPoint{event.xconfigure.x, event.xconfigure.y};
    else if (event.type == FocusIn && event.xfocus.window == centred.xid && event.xfocus.detail != NotifyPointer)
        centred.focused = true;
    else
        return std::nullopt;
    if (!centred.corrected) {
        if (!centred.mapped || !centred.placed)
            return std::nullopt;
        centred.frame = ReadFrameExtents(centred.xid).value_or(FrameExtents{});
        const FrameExtents &frame = *centred.frame;
        const PixelPoint at = *centred.placed;
        const PixelRect workArea =
            WorkAreaAt(fl_display, {at.x + centred.w / 2, at.y + centred.h / 2}, frame.left + centred.w + frame.right,
                       frame.top + centred.h + frame.bottom);
        centred.corrected = CorrectedPlace(workArea, at, centred.w, centred.h, frame);
        centred.until = Clock::now() + kFrameSettles;
        if (!centred.corrected) {
            centred.xid = None;
            return std::nullopt;
        }
    }
    if (Clock::now() > *centred.until) {
        centred.xid = None;
        return std::nullopt;
    }
    if (!centred.focused)
        return std::nullopt;
    centred.xid = None;
    return OnScreen(centred, *centred.corrected, *centred.frame) ? centred.corrected : std::nullopt;
}

} // namespace

std::optional<PixelPoint> FollowFrame(Centred &centred, const XEvent &event)
{
    if (centred.xid == None)
        return std::nullopt;
    if (centred.compositorPlaces)
        return FollowCompositor(centred, event);
    // A loaded desktop may take a second or more to map the window: the time counts from then.
    if (event.type == MapNotify && event.xmap.window == centred.xid && !centred.until) {
        centred.until = Clock::now() + kFrameSettles;
        return std::nullopt;
    }
    // A mapped window of another size has been maximised or resized by the window manager, whose
    // frame follows from that: centring it would move it where the window manager cannot restore
    // it from. Before the map the size may be the one the window had when it asked for its frame:
    // openbox moves it into a pretend frame to answer.
    if (event.type == ConfigureNotify && centred.until && event.xconfigure.window == centred.xid &&
        (event.xconfigure.width != centred.w || event.xconfigure.height != centred.h)) {
        centred.xid = None;
        return std::nullopt;
    }
    if (!IsNewValueOf(event, centred.xid, XAtom("_NET_FRAME_EXTENTS")))
        return std::nullopt;
    if (centred.until && Clock::now() > *centred.until) {
        centred.xid = None;
        return std::nullopt;
    }
    const std::optional<FrameExtents> frame = ReadFrameExtents(centred.xid);
    if (!frame || frame == centred.frame)
        return std::nullopt;
    centred.frame = frame;
    return PlaceAgain(centred, *frame);
}

PixelPoint CentredOrigin(const PixelRect &workArea, int w, int h, const FrameExtents &frame)
{
    const int outerW = frame.left + w + frame.right;
    const int outerH = frame.top + h + frame.bottom;
    const int x = std::max(workArea.x, workArea.x + (workArea.w - outerW) / 2);
    const int y = std::max(workArea.y, workArea.y + (workArea.h - outerH) / 2);
    return {x + frame.left, y + frame.top};
}

std::optional<PixelPoint> CorrectedPlace(const PixelRect &workArea, PixelPoint placed, int w, int h,
                                         const FrameExtents &frame)
{
    // mutter 43 spreads the work area's leftover width and height around a grid of windows of
    // this size: the frame's corner lies less than half a frame from the work area's. A centred
    // frame lies that near only in a work area narrower than two frames.
    const int outerW = frame.left + w + frame.right;
    const int outerH = frame.top + h + frame.bottom;
    const long long dx = static_cast<long long>(placed.x) - frame.left - workArea.x;
    const long long dy = static_cast<long long>(placed.y) - frame.top - workArea.y;
    if (dx < 0 || dy < 0 || 2 * dx > outerW || 2 * dy > outerH)
        return std::nullopt;
    const PixelPoint centred = CentredOrigin(workArea, w, h, frame);
    if (centred == placed)
        return std::nullopt;
    return centred;
}

Placement CentreFrame(Window window, int w, int h, const DesktopLayout &desktop, const FrameRequest &request,
                      bool compositorPlaces, std::chrono::milliseconds limit)
{
    Placement placement;
    placement.compositorPlaces = compositorPlaces;
    if (request) {
        placement.asked = true;
        const Clock::time_point start = Clock::now();
        placement.frame = WaitForFrameExtents(window, *request + limit);
        const Clock::time_point end = Clock::now();
        placement.waited = std::chrono::duration_cast<std::chrono::microseconds>(end - start);
        placement.sinceRequest = std::chrono::duration_cast<std::chrono::microseconds>(end - *request);
    }
    // No position of its own where the compositor puts it on its monitor: it is centred there
    // once mapped. Known extents place the frame exactly. Without them the window manager centres
    // the frame on the client area's centre, as the gravity asks: most do it right.
    if (compositorPlaces)
        return placement;
    const FrameExtents frame = placement.frame.value_or(FrameExtents{});
    const PixelRect workArea = ChosenWorkArea(desktop, frame.left + w + frame.right, frame.top + h + frame.bottom);
    placement.origin = CentredOrigin(workArea, w, h, frame);
    placement.gravity = placement.frame ? StaticGravity : CenterGravity;
    return placement;
}

} // namespace fltkhost
