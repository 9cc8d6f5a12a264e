/*
 * Sends EWMH requests about a window as client messages to the root window, and looks up an atom
 * in the root window's _NET_SUPPORTED list.
 */
#include "platform/fltk/x11/wm/request.h"

#include "platform/fltk/x11/atoms.h"
#include "platform/fltk/x11/x_events.h"
#include "platform/fltk/x11/x_property.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <vector>

namespace fltkhost {

void SendWindowManagerRequest(Display *display, Window window, Atom type, const std::array<long, 5> &data)
{
    // Sent to the root with both substructure masks, which a window manager selects there; the
    // message itself names `window`.
    SendClientMessage(display, DefaultRootWindow(display), window, type, data,
                      SubstructureRedirectMask | SubstructureNotifyMask);
    // Flushed so that the request goes out at once, not at the next event loop round.
    XFlush(display);
}

bool WindowManagerSupports(Display *display, Atom atom)
{
    // Read afresh on each call, so a window manager that starts later is seen.
    const std::vector<unsigned long> supported =
        ListProperty(display, DefaultRootWindow(display), XAtom("_NET_SUPPORTED"), XA_ATOM);
    return std::find(supported.begin(), supported.end(), atom) != supported.end();
}

} // namespace fltkhost
