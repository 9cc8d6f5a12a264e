#include "platform/fltk/x11/x_events.h"

#include "platform/fltk/x11/x_atoms.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <poll.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

namespace fltkhost {

namespace {

std::array<std::function<bool(const XEvent &)>, static_cast<std::size_t>(XEventHandler::Count)> g_handlers;

// FLTK 1.3 closes a window on any client message whose first item is WM_DELETE_WINDOW, whatever
// its type and format. Of the messages to its windows it is given the window manager's close
// (ICCCM: WM_PROTOCOLS in format 32) and the drag's messages that it follows, in XDND's format;
// the drop handler has kept those of a source that did not enter. Messages to other windows (the
// root's, an input method's) are not the dialog's and pass as they come.
bool FltkTakes(const XEvent &event)
{
    if (event.type != ClientMessage || fl_find(event.xclient.window) == nullptr)
        return true;
    const XClientMessageEvent &message = event.xclient;
    const bool close = static_cast<Atom>(message.data.l[0]) == XAtom("WM_DELETE_WINDOW");
    if (message.format != 32 || message.message_type == XAtom("WM_PROTOCOLS"))
        return message.format == 32 && close;
    return !close && (message.message_type == XAtom("XdndEnter") || message.message_type == XAtom("XdndPosition") ||
                      message.message_type == XAtom("XdndLeave"));
}

// FLTK calls it with each X event before it handles the event itself.
int OnXEvent(void *event, void * /*data*/)
{
    const auto &xevent = *static_cast<const XEvent *>(event);
    for (const auto &handler : g_handlers) {
        if (handler && handler(xevent))
            return 1;
    }
    return FltkTakes(xevent) ? 0 : 1;
}

} // namespace

void SetXEventHandler(XEventHandler place, std::function<bool(const XEvent &event)> handler)
{
    [[maybe_unused]] static const bool installed = (Fl::add_system_handler(OnXEvent, nullptr), true);
    g_handlers.at(static_cast<std::size_t>(place)) = std::move(handler);
}

const XEvent *HandledEvent()
{
    return fl_xevent;
}

bool TakeEvent(Display *display, XEvent &event, const std::function<bool(const XEvent &)> &matches,
               std::chrono::steady_clock::time_point deadline)
{
    // Xlib's predicate type fixes the parameters' types.
    // NOLINTNEXTLINE(readability-non-const-parameter)
    const auto predicate = [](Display * /*display*/, XEvent *candidate, XPointer match) -> Bool {
        return static_cast<Bool>((*reinterpret_cast<const std::function<bool(const XEvent &)> *>(match))(*candidate));
    };
    auto *match = reinterpret_cast<XPointer>(const_cast<std::function<bool(const XEvent &)> *>(&matches));
    while (XCheckIfEvent(display, &event, predicate, match) == False) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left.count()));
    }
    return true;
}

void SendClientMessage(Display *display, Window to, Window window, Atom type, const std::array<long, 5> &items,
                       long mask)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    std::copy(items.begin(), items.end(), std::begin(event.xclient.data.l));
    XSendEvent(display, to, False, mask, &event);
}

void SendWindowManagerRequest(Display *display, Window window, Atom type, const std::array<long, 5> &items)
{
    SendClientMessage(display, DefaultRootWindow(display), window, type, items,
                      SubstructureRedirectMask | SubstructureNotifyMask);
    XFlush(display);
}

} // namespace fltkhost
