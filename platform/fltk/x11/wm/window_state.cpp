// A state with a maximised direction in it is answered with a request to remove both, which
// restores the window's own size and place, as often as the limit on requests allows.
#include "platform/fltk/x11/wm/window_state.h"

#include "platform/fltk/x11/x_atoms.h"
#include "platform/fltk/x11/x_events.h"
#include "platform/fltk/x11/x_property.h"

#include <FL/x.H>
#include <X11/Xatom.h>

#include <algorithm>
#include <vector>

namespace fltkhost {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kRequestsWindow{10};
constexpr long kNormalApplication = 1; // the requests' source

// Whether fewer requests than Watched holds were sent in the last kRequestsWindow; if so, counts
// one more.
bool TakeRequest(Watched &watched, Clock::time_point now)
{
    if (watched.count < watched.sent.size()) {
        watched.sent.at(watched.count++) = now;
        return true;
    }
    if (now - watched.sent.front() < kRequestsWindow)
        return false;
    std::rotate(watched.sent.begin(), watched.sent.begin() + 1, watched.sent.end());
    watched.sent.back() = now;
    return true;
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

void KeepUnmaximised(Watched &watched, const XEvent &event)
{
    if (watched.window == None || !IsNewValueOf(event, watched.window, XAtom("_NET_WM_STATE")))
        return;
    const std::vector<unsigned long> state = ListProperty(fl_display, watched.window, XAtom("_NET_WM_STATE"), XA_ATOM);
    const bool maximised = std::any_of(state.begin(), state.end(), [&](unsigned long atom) {
        return atom == XAtom("_NET_WM_STATE_MAXIMIZED_VERT") || atom == XAtom("_NET_WM_STATE_MAXIMIZED_HORZ");
    });
    if (maximised && TakeRequest(watched, Clock::now())) {
        constexpr long kRemove = 0;
        SendWindowManagerRequest(fl_display, watched.window, XAtom("_NET_WM_STATE"),
                                 {kRemove, static_cast<long>(XAtom("_NET_WM_STATE_MAXIMIZED_VERT")),
                                  static_cast<long>(XAtom("_NET_WM_STATE_MAXIMIZED_HORZ")), kNormalApplication, 0});
    }
}

} // namespace fltkhost
