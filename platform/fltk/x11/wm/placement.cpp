// Where the window goes, from the frame's extents that the window manager tells, and where it goes
// again while the window manager settles the frame, or, under XWayland, where the compositor put it.
#include "platform/fltk/x11/wm/placement.h"

#include "platform/fltk/x11/atoms.h"
#include "platform/fltk/x11/x_events.h"
#include "platform/fltk/x11/x_property.h"

#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <algorithm>
#include <utility>

namespace fltkhost {

namespace {

using Clock = std::chrono::steady_clock;

// A window manager that settles its frame does so in one or two steps. One that kept changing
// the extents (every millisecond, in a test) would have the window moved with each change: after
// this many placements for a new frame, the window stays where the last one put it.
constexpr int kMostPlacements = 5;

// The shown window while its window manager settles the frame.
struct Centred {
    Window xid = 0;
    DesktopLayout desktop;
    bool compositorPlaces = false;     // the compositor chooses the place, and Zahlix at most corrects it once
    std::optional<FrameExtents> frame; // none: the window manager centred it by the gravity
    int w = 0;
    int h = 0;
    // From kFrameSettles after the window manager has mapped the window, a new frame is the
    // user's or the theme's: the window stays where it is.
    std::optional<Clock::time_point> until;
    int placements = 0; // for a new frame, since the map
    // Where the compositor placed the client area, as its window manager last told (ICCCM's
    // synthetic ConfigureNotify, in root coordinates).
    std::optional<PixelPoint> placed;
    bool mapped = false;
    bool focused = false;
    std::optional<PixelPoint> corrected; // where the compositor's place is to be corrected to
};

Centred g_centred;

// Moves the client area to `origin`, where that keeps the frame's title bar and the client area on
// the screen.
void MoveTo(Fl_Window &window, PixelPoint origin, const FrameExtents &frame)
{
    const long long left = static_cast<long long>(origin.x) - frame.left;
    const long long top = static_cast<long long>(origin.y) - frame.top;
    if (left < 0 || top < 0 ||
        origin.x + static_cast<long long>(g_centred.w) + frame.right > DisplayWidth(fl_display, fl_screen) ||
        origin.y + static_cast<long long>(g_centred.h) > DisplayHeight(fl_display, fl_screen))
        return;
    // The gravity first: the window manager reads the move by the hints it has.
    SetSizeHints(fl_xid(&window), g_centred.w, g_centred.h, origin, StaticGravity);
    window.position(origin.x, origin.y);
}

// Puts the window where its frame is centred in the work area, once more of the few times allowed.
void PlaceAgain(Fl_Window &window, const FrameExtents &frame)
{
    const PixelRect workArea = ChosenWorkArea(g_centred.desktop, frame.left + g_centred.w + frame.right,
                                              frame.top + g_centred.h + frame.bottom);
    MoveTo(window, CentredOrigin(workArea, g_centred.w, g_centred.h, frame), frame);
    if (++g_centred.placements == kMostPlacements)
        g_centred.xid = 0;
}

// Under XWayland the compositor's place stands, but for the corner of a work area: decided once,
// when the window is mapped and the window manager has told where it put it, in a synthetic
// ConfigureNotify that may come before or after the map. A window in the corner is centred when it
// has the focus, by kFrameSettles after the decision: one that the compositor denied the focus
// stays out of the way of the user's work.
void FollowCompositor(const XEvent &event)
{
    if (event.type == MapNotify && event.xmap.window == g_centred.xid)
        g_centred.mapped = true;
    else if (event.type == ConfigureNotify && event.xconfigure.send_event != 0 &&
             event.xconfigure.window == g_centred.xid)
        g_centred.placed = PixelPoint{event.xconfigure.x, event.xconfigure.y};
    else if (event.type == FocusIn && event.xfocus.window == g_centred.xid && event.xfocus.detail != NotifyPointer)
        g_centred.focused = true;
    else
        return;
    if (!g_centred.corrected) {
        if (!g_centred.mapped || !g_centred.placed)
            return;
        g_centred.frame = ReadFrameExtents(g_centred.xid).value_or(FrameExtents{});
        const FrameExtents &frame = *g_centred.frame;
        const PixelPoint at = *g_centred.placed;
        const PixelRect workArea =
            WorkAreaAt(fl_display, {at.x + g_centred.w / 2, at.y + g_centred.h / 2},
                       frame.left + g_centred.w + frame.right, frame.top + g_centred.h + frame.bottom);
        g_centred.corrected = CorrectedPlace(workArea, at, g_centred.w, g_centred.h, frame);
        g_centred.until = Clock::now() + kFrameSettles;
        if (!g_centred.corrected) {
            g_centred.xid = 0;
            return;
        }
    }
    if (Clock::now() > *g_centred.until) {
        g_centred.xid = 0;
        return;
    }
    if (!g_centred.focused)
        return;
    Fl_Window *window = fl_find(std::exchange(g_centred.xid, 0));
    if (window == nullptr)
        return;
    MoveTo(*window, *g_centred.corrected, g_centred.frame.value_or(FrameExtents{}));
}

bool OnPlacementEvent(const XEvent &event)
{
    if (g_centred.xid == 0)
        return false;
    if (g_centred.compositorPlaces) {
        FollowCompositor(event);
        return false;
    }
    // A loaded desktop may take a second or more to map the window: the time counts from then.
    if (event.type == MapNotify && event.xmap.window == g_centred.xid && !g_centred.until) {
        g_centred.until = Clock::now() + kFrameSettles;
        return false;
    }
    // A mapped window of another size has been maximised or resized by the window manager, whose
    // frame follows from that: centring it would move it where the window manager cannot restore
    // it from. Before the map the size may be the one the window had when it asked for its frame:
    // openbox moves it into a pretend frame to answer.
    if (event.type == ConfigureNotify && g_centred.until && event.xconfigure.window == g_centred.xid &&
        (event.xconfigure.width != g_centred.w || event.xconfigure.height != g_centred.h)) {
        g_centred.xid = 0;
        return false;
    }
    if (!IsNewValueOf(event, g_centred.xid, XAtom("_NET_FRAME_EXTENTS")))
        return false;
    if (g_centred.until && Clock::now() > *g_centred.until) {
        g_centred.xid = 0;
        return false;
    }
    const std::optional<FrameExtents> frame = ReadFrameExtents(g_centred.xid);
    Fl_Window *window = fl_find(g_centred.xid);
    if (!frame || frame == g_centred.frame || window == nullptr)
        return false;
    g_centred.frame = frame;
    PlaceAgain(*window, *frame);
    return false; // FLTK sees the event as well
}

} // namespace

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

Placement CentreFrame(Fl_Window &window, const DesktopLayout &desktop, const FrameRequest &request,
                      bool compositorPlaces, std::chrono::milliseconds limit)
{
    Placement placement;
    placement.compositorPlaces = compositorPlaces;
    if (request) {
        placement.asked = true;
        const Clock::time_point start = Clock::now();
        placement.frame = WaitForFrameExtents(fl_xid(&window), *request + limit);
        const Clock::time_point end = Clock::now();
        placement.waited = std::chrono::duration_cast<std::chrono::microseconds>(end - start);
        placement.sinceRequest = std::chrono::duration_cast<std::chrono::microseconds>(end - *request);
    }
    // Known extents place the frame exactly. Without them the window manager centres the frame
    // on the client area's centre, as the gravity asks: most do it right.
    const FrameExtents frame = placement.frame.value_or(FrameExtents{});
    const PixelRect workArea =
        ChosenWorkArea(desktop, frame.left + window.w() + frame.right, frame.top + window.h() + frame.bottom);
    const PixelPoint origin = CentredOrigin(workArea, window.w(), window.h(), frame);
    if (compositorPlaces) {
        // No position of its own: the compositor puts it on its monitor, and it is centred there
        // once mapped.
        SetSizeHints(fl_xid(&window), window.w(), window.h(), std::nullopt, StaticGravity);
    } else {
        window.position(origin.x, origin.y);
        // FLTK rewrote both when the window took its size.
        SetSizeHints(fl_xid(&window), window.w(), window.h(), origin, placement.frame ? StaticGravity : CenterGravity);
    }
    SetFrameFunctions(fl_xid(&window));
    return placement;
}

void KeepCentredOnItsFrame(const Fl_Window &window, const DesktopLayout &desktop, const Placement &placement)
{
    SetXEventHandler(XEventHandler::Placement, OnPlacementEvent);
    g_centred = {.xid = fl_xid(&window),
                 .desktop = desktop,
                 .compositorPlaces = placement.compositorPlaces,
                 .frame = placement.frame,
                 .w = window.w(),
                 .h = window.h(),
                 .until = std::nullopt,
                 .placements = 0,
                 .placed = std::nullopt,
                 .mapped = false,
                 .focused = false,
                 .corrected = std::nullopt};
}

} // namespace fltkhost
