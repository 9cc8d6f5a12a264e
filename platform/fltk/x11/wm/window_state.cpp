// A state with a maximised direction in it is answered with a request to remove both, which
// restores the window's own size and place, as often as the limit on requests allows.
#include "platform/fltk/x11/wm/window_state.h"

#include "platform/fltk/x11/atoms.h"
#include "platform/fltk/x11/wm/request.h"
#include "platform/fltk/x11/x_events.h"
#include "platform/fltk/x11/x_property.h"

#include <FL/x.H>
#include <X11/Xatom.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

namespace fltkhost {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kMostRequests = 3;
constexpr std::chrono::seconds kRequestsWindow{10};
constexpr long kNormalApplication = 1; // the requests' source

struct Watched {
    Window window = 0;
    std::array<Clock::time_point, kMostRequests> sent{}; // the latest requests, oldest first
    std::size_t count = 0;
};

Watched g_watched;

// Whether fewer than kMostRequests were sent in the last kRequestsWindow; if so, counts one more.
bool TakeRequest(Watched &watched, Clock::time_point now)
{
    if (watched.count < kMostRequests) {
        watched.sent.at(watched.count++) = now;
        return true;
    }
    if (now - watched.sent.front() < kRequestsWindow)
        return false;
    std::rotate(watched.sent.begin(), watched.sent.begin() + 1, watched.sent.end());
    watched.sent.back() = now;
    return true;
}

bool OnStateChange(const XEvent &event)
{
    if (!IsNewValueOf(event, g_watched.window, XAtom("_NET_WM_STATE")))
        return false;
    const std::vector<unsigned long> state =
        ListProperty(fl_display, g_watched.window, XAtom("_NET_WM_STATE"), XA_ATOM);
    const bool maximised = std::any_of(state.begin(), state.end(), [&](unsigned long atom) {
        return atom == XAtom("_NET_WM_STATE_MAXIMIZED_VERT") || atom == XAtom("_NET_WM_STATE_MAXIMIZED_HORZ");
    });
    if (maximised && TakeRequest(g_watched, Clock::now())) {
        constexpr long kRemove = 0;
        SendWindowManagerRequest(fl_display, g_watched.window, XAtom("_NET_WM_STATE"),
                                 {kRemove, static_cast<long>(XAtom("_NET_WM_STATE_MAXIMIZED_VERT")),
                                  static_cast<long>(XAtom("_NET_WM_STATE_MAXIMIZED_HORZ")), kNormalApplication, 0});
    }
    return false; // FLTK sees the event as well
}

} // namespace

void StateKeepAbove(Window window)
{
    const auto above = static_cast<long>(XAtom("_NET_WM_STATE_ABOVE"));
    SetLongs(fl_display, window, XAtom("_NET_WM_STATE"), XA_ATOM, {&above, 1});
}

void RequestKeepAbove(Window window)
{
    constexpr long kAdd = 1;
    SendWindowManagerRequest(fl_display, window, XAtom("_NET_WM_STATE"),
                             {kAdd, static_cast<long>(XAtom("_NET_WM_STATE_ABOVE")), 0, kNormalApplication, 0});
}

void RefuseMaximising(Window window)
{
    if (g_watched.window == window)
        return; // asked again: the requests already sent still count
    g_watched = {.window = window};
    SetXEventHandler(XEventHandler::NoMaximise, OnStateChange);
}

} // namespace fltkhost
