// The one door through which X events reach the program's own handlers, ahead of FLTK. Each event
// goes to the handlers in the order of XEventHandler until one keeps it, from the rest and from
// FLTK; FLTK sees every event that none keeps, but for client messages to its windows: of those,
// only the window manager's close and the drag's messages in their own format reach it. The X
// errors that the events' answers may cause are caught as x_errors.h says.
#ifndef ZAHLIX_PLATFORM_FLTK_X11_X_EVENTS_H
#define ZAHLIX_PLATFORM_FLTK_X11_X_EVENTS_H

#include <X11/Xlib.h>

#include <array>
#include <chrono>
#include <functional>

namespace fltkhost {

// The handlers, in the order that they see each event. The top-level window first (its state and
// its place) and the desktop's colours: they only look, and keep nothing. Then what is exchanged
// with other programs: a drop (the source's messages), the program's own pastes (the answers and
// their pieces), and the requests for the selections that the program owns (and XFixes' word on
// who owns them).
enum class XEventHandler { TopLevelWindow, DesktopScheme, Drop, Paste, SelectionOwner, Count };

// Sets the handler of that place, which returns true to keep the event.
void SetXEventHandler(XEventHandler place, std::function<bool(const XEvent &event)> handler);

// The X event that FLTK handles now, or nullptr between events.
const XEvent *HandledEvent();

// Takes the first event that `matches` out of the queue, waiting for it until the deadline, and
// leaves every other event in the queue for FLTK. False when none came in time.
bool TakeEvent(Display *display, XEvent &event, const std::function<bool(const XEvent &)> &matches,
               std::chrono::steady_clock::time_point deadline);

// Sends a ClientMessage of 32-bit items about `window` to `to`, for the clients that select
// `mask` there (none: to the window's owner).
void SendClientMessage(Display *display, Window to, Window window, Atom type, const std::array<long, 5> &items,
                       long mask);

// Sends what a client asks of the window manager (EWMH), the request `type` about one of its
// windows with its five 32-bit items, to the root window, where the window manager listens, and
// flushes it. Where no window manager runs, nothing happens.
void SendWindowManagerRequest(Display *display, Window window, Atom type, const std::array<long, 5> &items = {});

} // namespace fltkhost

#endif
