#include "platform/fltk/x11/top_level_window.h"
#include "platform/fltk/fltk_internals.h"

#include "platform/fltk/x11/atoms.h"
#include "platform/fltk/x11/selection/drop.h"
#include "platform/fltk/x11/selection/selections.h"
#include "platform/fltk/x11/wm/activation.h"
#include "platform/fltk/x11/wm/frame.h"
#include "platform/fltk/x11/wm/window_icon.h"
#include "platform/fltk/x11/wm/window_state.h"
#include "platform/fltk/x11/x_errors.h"
#include "platform/fltk/x11/x_property.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

namespace fltkhost {

namespace {

// The launcher's start-up id, read when the display opens, as a Windows program gets its
// STARTUPINFO; emptied once the launcher has been told that the start is over. The launch's time
// stays for the activation.
std::string g_startupId;
std::optional<Time> g_launchTime;

// What Fl_X::make_xid does for a top-level window with a border, up to its XMapWindow.
void CreateUnmapped(Fl_Window &window)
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
    SetLongs(fl_display, xid, XAtom("_NET_WM_PID"), XA_CARDINAL, {&pid, 1});
    window.label(window.label(), window.iconlabel()); // the title properties
    const auto deleteWindow = static_cast<long>(XAtom("WM_DELETE_WINDOW"));
    SetLongs(fl_display, xid, XAtom("WM_PROTOCOLS"), XA_ATOM, {&deleteWindow, 1});
    // The frame that the window manager tells depends on these: set before it is asked.
    SetSizeHints(xid, window.w(), window.h(), PixelPoint{window.x(), window.y()}, StaticGravity);
    SetFrameFunctions(xid);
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
}

} // namespace

bool OpenX11Display()
{
    g_startupId = TakeStartupId();
    g_launchTime = LaunchTime(g_startupId);
    SurviveXErrors();
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        const char *name = XDisplayName(nullptr);
        if (name == nullptr || *name == '\0')
            std::fputs("zahlix: cannot open display: DISPLAY is not set\n", stderr);
        else
            std::fprintf(stderr, "zahlix: cannot open display \"%s\"\n", name);
        return false;
    }
    InternAtoms(display);
    fl_open_display(display);
    return true;
}

bool FocusChangeOfGrab()
{
    return fl_xevent != nullptr && (fl_xevent->type == FocusIn || fl_xevent->type == FocusOut) &&
           (fl_xevent->xfocus.mode == NotifyGrab || fl_xevent->xfocus.mode == NotifyUngrab);
}

void TopLevelWindow::Create()
{
    CreateUnmapped(m_window);
    const Window xid = fl_xid(&m_window);
    m_frameRequest = RequestFrameExtents(xid);
    TellStartupId(fl_display, xid, g_startupId);
    ExchangeSelections();
    m_desktop = ReadDesktopLayout(fl_display);
}

PixelPoint TopLevelWindow::FirstOrigin(int w, int h) const
{
    return m_desktop.xwayland ? PixelPoint{m_window.x(), m_window.y()}
                              : CentredOrigin(ChosenWorkArea(m_desktop, w, h), w, h, {});
}

void TopLevelWindow::PlaceBeforeMap()
{
    m_mapAsked = true;
    m_placement = CentreFrame(m_window, m_desktop, m_frameRequest, m_desktop.xwayland);
}

void TopLevelWindow::FollowAfterMap()
{
    KeepCentredOnItsFrame(m_window, m_desktop, m_placement);
}

bool TopLevelWindow::Mapped() const
{
    if (!m_window.shown())
        return false;
    XWindowAttributes attributes{};
    return XGetWindowAttributes(fl_display, fl_xid(&m_window), &attributes) != 0 && attributes.map_state == IsViewable;
}

void TopLevelWindow::AwaitMap()
{
    // A window manager maps the window once it has taken it over; until then a request about the
    // window's state could be lost. Bounded, for a display where nothing ever maps it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!Mapped() && std::chrono::steady_clock::now() < deadline)
        Fl::wait(0.01);
    if (Mapped())
        EndLaunch();
}

void TopLevelWindow::AfterMap(bool focused)
{
    // Asked once the window shows, so that the start waits for nothing more.
    m_managerActivates = OffersActivation(fl_display);
    RefuseMaximising(fl_xid(&m_window));
    // Only with the time of the user's action that launched the program: a later time would take
    // the focus from a window that the user chose since.
    if (m_managerActivates && !focused && Mapped() && g_launchTime)
        RequestActivation(fl_display, fl_xid(&m_window), *g_launchTime);
    EnlargeIcon(fl_xid(&m_window), WindowIcon());
}

void TopLevelWindow::KeepAbove()
{
    if (!m_mapAsked && !m_aboveStated) {
        StateKeepAbove(fl_xid(&m_window));
        m_aboveStated = true;
    }
    if (!m_aboveRequested && Mapped()) {
        RequestKeepAbove(fl_xid(&m_window));
        m_aboveRequested = true;
    }
}

void TopLevelWindow::EndLaunch()
{
    if (g_startupId.empty())
        return;
    EndStartup(fl_display, fl_xid(&m_window), g_startupId);
    g_startupId.clear();
}

void TopLevelWindow::Hide()
{
    m_window.hide();
    XSync(fl_display, False);
}

} // namespace fltkhost
