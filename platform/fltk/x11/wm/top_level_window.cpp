#include "platform/fltk/x11/wm/top_level_window.h"

#include "platform/fltk/fltk_internals.h"
#include "platform/fltk/x11/selection/drop.h"
#include "platform/fltk/x11/selection/exchange.h"
#include "platform/fltk/x11/wm/activation.h"
#include "platform/fltk/x11/wm/frame.h"
#include "platform/fltk/x11/wm/window_icon.h"
#include "platform/fltk/x11/x_atoms.h"
#include "platform/fltk/x11/x_events.h"
#include "platform/fltk/x11/x_property.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace fltkhost {

namespace {

// What Fl_X::make_xid does for a top-level window with a border, up to its XMapWindow, but for the
// title, which FLTK writes once the window is its own.
Window CreateUnmapped(const Fl_Window &window)
{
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
    XSetWMProperties(fl_display, xid, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr);
    const long pid = getpid();
    SetLongs(fl_display, xid, XAtom("_NET_WM_PID"), XA_CARDINAL, {&pid, 1});
    const auto deleteWindow = static_cast<long>(XAtom("WM_DELETE_WINDOW"));
    SetLongs(fl_display, xid, XAtom("WM_PROTOCOLS"), XA_ATOM, {&deleteWindow, 1});
    if (const char *xclass = window.xclass(); xclass != nullptr && *xclass != '\0')
        SetBytes(fl_display, xid, XA_WM_CLASS, XA_STRING, fltk::WmClass(xclass));
    AcceptDrops(xid);
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(fl_display, xid, &hints);
    SetSmallIcon(xid, WindowIcon());
    // The window manager chooses the frame by the type: set before the frame is asked about.
    const auto normal = static_cast<long>(XAtom("_NET_WM_WINDOW_TYPE_NORMAL"));
    SetLongs(fl_display, xid, XAtom("_NET_WM_WINDOW_TYPE"), XA_ATOM, {&normal, 1});
    return xid;
}

} // namespace

TopLevelWindow::~TopLevelWindow()
{
    SetXEventHandler(XEventHandler::TopLevelWindow, nullptr);
}

void TopLevelWindow::Create()
{
    // The launcher's start-up id, taken as a Windows program gets its STARTUPINFO.
    m_startupId = TakeStartupId();
    m_launchTime = LaunchTime(m_startupId);
    m_xid = CreateUnmapped(m_window);
    // The frame that the window manager tells depends on the size hints: set before it is asked.
    m_centred.w = m_window.w();
    m_centred.h = m_window.h();
    Place(PixelPoint{m_window.x(), m_window.y()}, StaticGravity);
    m_frameRequest = RequestFrameExtents(m_xid);
    TellStartupId(fl_display, m_xid, m_startupId);
    ExchangeSelections();
    m_desktop = ReadDesktopLayout(fl_display);
    SetXEventHandler(XEventHandler::TopLevelWindow, [this](const XEvent &event) {
        KeepUnmaximised(m_watched, event);
        if (const std::optional<PixelPoint> at = FollowFrame(m_centred, event))
            Place(*at, StaticGravity);
        return false; // FLTK sees the event as well
    });
}

PixelPoint TopLevelWindow::FirstOrigin(int w, int h) const
{
    return m_desktop.xwayland ? PixelPoint{m_window.x(), m_window.y()}
                              : CentredOrigin(ChosenWorkArea(m_desktop, w, h), w, h, {});
}

void TopLevelWindow::Show(bool above)
{
    if (above) // stated before the map, for a window manager that comes later as well
        StateKeepAbove(m_xid);
    m_centred.w = m_window.w();
    m_centred.h = m_window.h();
    m_placement = CentreFrame(m_xid, m_centred.w, m_centred.h, m_desktop, m_frameRequest, m_desktop.xwayland);
    Place(m_placement.origin, m_placement.gravity);
    XMoveResizeWindow(fl_display, m_xid, m_window.x(), m_window.y(), static_cast<unsigned>(m_centred.w),
                      static_cast<unsigned>(m_centred.h));
    fltk::ShowAdopted(m_window, m_xid);
    m_centred.desktop = m_desktop;
    m_centred.compositorPlaces = m_placement.compositorPlaces;
    m_centred.frame = m_placement.frame;
    m_centred.xid = m_xid; // followed from now on

    // A window manager maps the window once it has taken it over; until then a request about the
    // window's state could be lost. Bounded, for a display where nothing ever maps it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!Mapped() && std::chrono::steady_clock::now() < deadline)
        Fl::wait(0.01);
    if (Mapped())
        EndLaunch();
    // Asked once the window shows, so that the start waits for nothing more.
    m_managerActivates = WindowManagerSupports(fl_display, XAtom("_NET_ACTIVE_WINDOW"));
    RefuseMaximising();
    // Only with the time of the user's action that launched the program: a later time would take
    // the focus from a window that the user chose since.
    if (m_managerActivates && !m_focused && Mapped() && m_launchTime)
        RequestActivation(fl_display, m_xid, *m_launchTime);
    EnlargeIcon(m_xid, WindowIcon());
}

void TopLevelWindow::Hide()
{
    EndLaunch();
    m_window.hide();
    XSync(fl_display, False);
}

bool TopLevelWindow::Mapped() const
{
    if (!m_window.shown())
        return false;
    XWindowAttributes attributes{};
    return XGetWindowAttributes(fl_display, m_xid, &attributes) != 0 && attributes.map_state == IsViewable;
}

void TopLevelWindow::KeepAbove()
{
    if (!m_aboveRequested && Mapped()) {
        RequestKeepAbove(m_xid);
        m_aboveRequested = true;
    }
}

void TopLevelWindow::ThemeVariant(bool dark) const
{
    if (dark)
        SetBytes(fl_display, m_xid, XAtom("_GTK_THEME_VARIANT"), XAtom("UTF8_STRING"), "dark");
    else
        XDeleteProperty(fl_display, m_xid, XAtom("_GTK_THEME_VARIANT"));
}

void TopLevelWindow::Place(std::optional<PixelPoint> at, int gravity)
{
    // The gravity first: the window manager reads a move by the hints it has.
    SetSizeHints(m_xid, m_centred.w, m_centred.h, at, gravity);
    SetFrameFunctions(m_xid);
    if (at)
        m_window.position(at->x, at->y);
}

void TopLevelWindow::EndLaunch()
{
    if (m_startupId.empty())
        return;
    EndStartup(fl_display, m_xid, m_startupId);
    m_startupId.clear();
}

} // namespace fltkhost
