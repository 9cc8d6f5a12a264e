// FLTK 1.3 creates a top-level window's X window and maps it in one call (show()), too early to ask
// the window manager about the frame. The window is therefore created here as FLTK creates it,
// unmapped, and handed to FLTK, whose show() then only maps it.
#include "platform/fltk/x11/wm/placement.h"
#include "platform/fltk/fltk_internals.h"

#include "platform/fltk/x11/wm/request.h"
#include "platform/fltk/x11/wm/work_area.h"
#include "platform/fltk/x11/x_events.h"
#include "platform/fltk/x11/x_property.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace fltkhost {

namespace {

using Clock = std::chrono::steady_clock;

// Extents beyond this are not a frame's.
constexpr long kLargestExtent = 1000;

// A window manager that settles its frame does so in one or two steps. One that kept changing
// the extents (every millisecond, in a test) would have the window moved with each change: after
// this many placements for a new frame, the window stays where the last one put it.
constexpr int kMostPlacements = 5;

enum AtomIndex : std::size_t {
    kNetWmPid,
    kWmProtocols,
    kWmDeleteWindow,
    kXdndAware,
    kNetWmIcon,
    kNetWmWindowType,
    kNetWmWindowTypeNormal,
    kNetSupported, // not read here: interned with the rest, WindowManagerSupports finds it in Xlib's cache
    kNetRequestFrameExtents,
    kNetFrameExtents,
    kMotifWmHints,
    kAtomCount
};

using Atoms = std::array<Atom, kAtomCount>;

// One round trip for all of them.
Atoms InternAtoms()
{
    std::array<const char *, kAtomCount> names = {"_NET_WM_PID",
                                                  "WM_PROTOCOLS",
                                                  "WM_DELETE_WINDOW",
                                                  "XdndAware",
                                                  "_NET_WM_ICON",
                                                  "_NET_WM_WINDOW_TYPE",
                                                  "_NET_WM_WINDOW_TYPE_NORMAL",
                                                  "_NET_SUPPORTED",
                                                  "_NET_REQUEST_FRAME_EXTENTS",
                                                  "_NET_FRAME_EXTENTS",
                                                  "_MOTIF_WM_HINTS"};
    Atoms atoms{};
    XInternAtoms(fl_display, const_cast<char **>(names.data()), kAtomCount, False, atoms.data());
    return atoms;
}

void SetLongs(Window window, Atom property, Atom type, const long *items, int count)
{
    XChangeProperty(fl_display, window, property, type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(items), count);
}

// Replaces the window's _NET_WM_ICON with the icon's images of these sizes.
void SetIcon(Window xid, Atom property, const IconPixels &icon, std::span<const int> sizes)
{
    std::vector<unsigned long> buffer(2048);
    int mode = PropModeReplace;
    NetWmIcon(icon, sizes, buffer, [&](std::span<const unsigned long> items) {
        XChangeProperty(fl_display, xid, property, XA_CARDINAL, 32, mode,
                        reinterpret_cast<const unsigned char *>(items.data()), static_cast<int>(items.size()));
        mode = PropModeAppend;
    });
}

// What the window manager may do with the window, and the frame it draws (Motif's hints, which
// window managers still read): move, minimise and close; a border, the title with the window menu
// and the minimise button, no resize handles and no maximise button. FLTK's own hints for a fixed
// size say "all functions but resize and maximise", which openbox reads as all of them.
void SetFrameFunctions(Window xid, Atom property)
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
    const long hints[5] = {kFunctions | kDecorations, kMove | kMinimise | kClose,
                           kBorder | kTitle | kMenu | kMinimiseButton, 0, 0};
    XChangeProperty(fl_display, xid, property, property, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(hints), 5);
}

// The size hints: the fixed size, and the position asked for with its gravity. With
// StaticGravity the position is the client area's own; with CenterGravity the window manager puts
// the frame's centre where the client area's centre would be. Without a position, the window
// manager places the window itself. The size is given, not read from the window: FLTK takes the
// window's size from the server at each configure notice, and until the window manager has let
// the window take its size, that is the 1 x 1 it was created with.
void SetSizeHints(const Fl_Window &window, int w, int h, std::optional<PixelPoint> at, int gravity)
{
    XSizeHints hints{};
    hints.flags = PMinSize | PMaxSize | PWinGravity;
    if (at) {
        hints.flags |= PPosition | USPosition;
        hints.x = at->x;
        hints.y = at->y;
    }
    hints.min_width = hints.max_width = w;
    hints.min_height = hints.max_height = h;
    hints.win_gravity = gravity;
    XSetWMNormalHints(fl_display, fl_xid(&window), &hints);
}

// What Fl_X::make_xid does for a top-level window with a border, up to its XMapWindow.
Window CreateUnmapped(Fl_Window &window, const Atoms &atoms, const std::optional<IconPixels> &icon)
{
    Fl_Group::current(nullptr);
    XSetWindowAttributes attributes{};
    attributes.event_mask = fltk::kTopLevelEvents;
    attributes.colormap = fl_colormap;
    attributes.border_pixel = 0;
    attributes.bit_gravity = ForgetGravity;
    const Window xid =
        XCreateWindow(fl_display, RootWindow(fl_display, fl_screen), window.x(), window.y(),
                      static_cast<unsigned>(std::max(1, window.w())), static_cast<unsigned>(std::max(1, window.h())), 0,
                      fl_visual->depth, InputOutput, fl_visual->visual,
                      CWBorderPixel | CWColormap | CWEventMask | CWBitGravity, &attributes);
    fltk::AdoptWindow(window, xid);

    XSetWMProperties(fl_display, xid, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr);
    const long pid = getpid();
    SetLongs(xid, atoms[kNetWmPid], XA_CARDINAL, &pid, 1);
    window.label(window.label(), window.iconlabel()); // the title properties
    const auto deleteWindow = static_cast<long>(atoms[kWmDeleteWindow]);
    SetLongs(xid, atoms[kWmProtocols], XA_ATOM, &deleteWindow, 1);
    // The frame that the window manager tells depends on these: set before it is asked.
    SetSizeHints(window, window.w(), window.h(), PixelPoint{window.x(), window.y()}, StaticGravity);
    SetFrameFunctions(xid, atoms[kMotifWmHints]);
    if (const char *xclass = window.xclass(); xclass != nullptr && *xclass != '\0') {
        const std::string classes = fltk::WmClass(xclass);
        XChangeProperty(fl_display, xid, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(classes.data()), static_cast<int>(classes.size()));
    }
    SetLongs(xid, atoms[kXdndAware], XA_ATOM, &fltk::kXdndVersion, 1);
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(fl_display, xid, &hints);
    if (icon) {
        // The sizes that window lists draw small; the larger ones follow once the window shows.
        constexpr int kSmallSizes[] = {16, 24, 32, 48};
        SetIcon(xid, atoms[kNetWmIcon], *icon, kSmallSizes);
    }
    // The window manager chooses the frame by the type: set before the frame is asked about.
    const auto normal = static_cast<long>(atoms[kNetWmWindowTypeNormal]);
    SetLongs(xid, atoms[kNetWmWindowType], XA_ATOM, &normal, 1);
    return xid;
}

// Whether the running window manager lists _NET_REQUEST_FRAME_EXTENTS among what it supports.
bool OffersFrameExtents(const Atoms &atoms)
{
    return WindowManagerSupports(fl_display, atoms[kNetRequestFrameExtents]);
}

std::optional<FrameExtents> ReadFrameExtents(Window xid, Atom property)
{
    const std::vector<unsigned long> items = ListProperty(fl_display, xid, property, XA_CARDINAL);
    // Xlib hands 32-bit items as longs: a negative extent comes as a long below zero.
    const auto fits = [](unsigned long item) {
        const auto extent = static_cast<long>(item);
        return extent >= 0 && extent <= kLargestExtent;
    };
    if (items.size() != 4 || !std::all_of(items.begin(), items.end(), fits))
        return std::nullopt;
    return FrameExtents{static_cast<int>(items[0]), static_cast<int>(items[1]), static_cast<int>(items[2]),
                        static_cast<int>(items[3])};
}

// Takes the answer out of the event queue, leaving every other event there for FLTK. At the
// deadline the property is read once more, in case its notice was taken from the queue before.
std::optional<FrameExtents> WaitForFrameExtents(Window xid, Atom property, Clock::time_point deadline)
{
    PropertyWanted wanted{xid, property};
    XEvent event{};
    for (;;) {
        if (XCheckIfEvent(fl_display, &event, IsNewValue, reinterpret_cast<XPointer>(&wanted)) == True)
            return ReadFrameExtents(xid, property);
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return ReadFrameExtents(xid, property);
        pollfd connection{ConnectionNumber(fl_display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left.count()));
    }
}

// The shown window while its window manager settles the frame.
struct Centred {
    Window xid = 0;
    Atom property = 0; // _NET_FRAME_EXTENTS
    PixelRect workArea;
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

// Puts the window where its frame is centred in the work area, once more of the few times allowed.
void PlaceAgain(Fl_Window &window, const FrameExtents &frame)
{
    const PixelPoint origin = CentredOrigin(g_centred.workArea, g_centred.w, g_centred.h, frame);
    if (++g_centred.placements == kMostPlacements)
        g_centred.xid = 0;
    // The gravity first: the window manager reads the move by the hints it has.
    SetSizeHints(window, g_centred.w, g_centred.h, origin, StaticGravity);
    window.position(origin.x, origin.y);
}

// Under XWayland the compositor's place stands, but for the corner of a work area: decided once,
// when the window is mapped and the window manager has told where it put it. mutter 43 tells it
// just before the map, mutter 48 and KWin just after; XTranslateCoordinates at the map may still
// read KWin's 0,0. A window in the corner is centred when it has the focus, by kFrameSettles after
// the decision: one that the compositor denied the focus stays out of the way of the user's work.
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
        const FrameExtents frame = ReadFrameExtents(g_centred.xid, g_centred.property).value_or(FrameExtents{});
        const PixelPoint at = *g_centred.placed;
        const PixelRect workArea = WorkAreaAt(fl_display, {at.x + g_centred.w / 2, at.y + g_centred.h / 2});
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
    const PixelPoint centred = *g_centred.corrected;
    SetSizeHints(*window, g_centred.w, g_centred.h, centred, StaticGravity);
    window->position(centred.x, centred.y);
}

bool OnFrameExtents(const XEvent &event)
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
    if (!IsNewValueOf(event, g_centred.xid, g_centred.property))
        return false;
    if (g_centred.until && Clock::now() > *g_centred.until) {
        g_centred.xid = 0;
        return false;
    }
    const std::optional<FrameExtents> frame = ReadFrameExtents(g_centred.xid, g_centred.property);
    Fl_Window *window = fl_find(g_centred.xid);
    if (!frame || frame == g_centred.frame || window == nullptr)
        return false;
    g_centred.frame = frame;
    PlaceAgain(*window, *frame);
    return false; // FLTK sees the event as well
}

} // namespace

void EnlargeIcon(const Fl_Window &window, const IconPixels &icon)
{
    constexpr int kSizes[] = {16, 24, 32, 48, 64, 128};
    SetIcon(fl_xid(&window), XInternAtom(fl_display, "_NET_WM_ICON", False), icon, kSizes);
    XFlush(fl_display);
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

FrameRequest CreateAskingFrame(Fl_Window &window, const std::optional<IconPixels> &icon)
{
    const Atoms atoms = InternAtoms();
    const Window xid = CreateUnmapped(window, atoms, icon);
    FrameRequest request;
    request.motifHints = atoms[kMotifWmHints];
    if (!OffersFrameExtents(atoms))
        return request;
    request.asked = true;
    request.property = atoms[kNetFrameExtents];
    request.sent = Clock::now();
    SendWindowManagerRequest(fl_display, xid, atoms[kNetRequestFrameExtents]);
    return request;
}

Placement CentreFrame(Fl_Window &window, const PixelRect &workArea, const FrameRequest &request, bool compositorPlaces,
                      std::chrono::milliseconds limit)
{
    Placement placement;
    placement.compositorPlaces = compositorPlaces;
    if (request.asked) {
        placement.asked = true;
        const Clock::time_point start = Clock::now();
        placement.frame = WaitForFrameExtents(fl_xid(&window), request.property, request.sent + limit);
        const Clock::time_point end = Clock::now();
        placement.waited = std::chrono::duration_cast<std::chrono::microseconds>(end - start);
        placement.sinceRequest = std::chrono::duration_cast<std::chrono::microseconds>(end - request.sent);
    }
    // Known extents place the frame exactly. Without them the window manager centres the frame
    // on the client area's centre, as the gravity asks: most do it right.
    const PixelPoint origin = CentredOrigin(workArea, window.w(), window.h(), placement.frame.value_or(FrameExtents{}));
    if (compositorPlaces) {
        // No position of its own: the compositor puts it on its monitor, and it is centred there
        // once mapped.
        SetSizeHints(window, window.w(), window.h(), std::nullopt, StaticGravity);
    } else {
        window.position(origin.x, origin.y);
        // FLTK rewrote both when the window took its size.
        SetSizeHints(window, window.w(), window.h(), origin, placement.frame ? StaticGravity : CenterGravity);
    }
    SetFrameFunctions(fl_xid(&window), request.motifHints);
    return placement;
}

void KeepCentredOnItsFrame(const Fl_Window &window, const PixelRect &workArea, const Placement &placement)
{
    const bool installed = g_centred.property != 0;
    g_centred = {.xid = fl_xid(&window),
                 .property = XInternAtom(fl_display, "_NET_FRAME_EXTENTS", False),
                 .workArea = workArea,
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
    if (!installed)
        SetXEventHandler(XEventHandler::Placement, OnFrameExtents);
}

} // namespace fltkhost
