// FLTK 1.3 took any XdndDrop for the end of the drag in progress, whoever sent it, and asked for
// the text in whatever type the XdndEnter listed first, none at all without an XdndEnter.
#include "platform/fltk/x11/selection/drop.h"
#include "platform/fltk/fltk_internals.h"

#include "platform/fltk/x11/selection/paste.h"
#include "platform/fltk/x11/x_errors.h"
#include "platform/fltk/x11/x_events.h"
#include "platform/fltk/x11/x_property.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <array>
#include <vector>

namespace fltkhost {

namespace {

enum AtomIndex : std::size_t {
    kXdndEnter,
    kXdndLeave,
    kXdndDrop,
    kXdndFinished,
    kXdndTypeList,
    kXdndActionCopy,
    kAtomCount
};

std::array<Atom, kAtomCount> g_atoms{};

// The drag over the window: its source, from its XdndEnter, and the types that it offers.
struct Drag {
    Window source = None;
    std::vector<unsigned long> types;
};

Drag g_drag;

void OnEnter(const XClientMessageEvent &enter)
{
    g_drag = {static_cast<Window>(enter.data.l[0]), {}};
    // More than three types are listed on the source's window, which may be gone already.
    if ((enter.data.l[1] & 1) != 0) {
        const XErrorTrap trap(fl_display);
        g_drag.types = ListProperty(fl_display, g_drag.source, g_atoms[kXdndTypeList], XA_ATOM);
    } else
        g_drag.types.assign(enter.data.l + 2, enter.data.l + 5);
}

// As FLTK takes a drop, but for the text, which is asked for as a paste of this program's own.
void OnDrop(const XClientMessageEvent &drop)
{
    const Window source = g_drag.source;
    const Atom type = TextTypeOf(g_drag.types);
    g_drag = {};
    fl_event_time = static_cast<unsigned long>(drop.data.l[2]);
    Fl_Window *window = fl_find(drop.window);
    fltk::ClearEventText();
    if (window != nullptr && Fl::handle(FL_DND_RELEASE, window) != 0 && Fl::belowmouse() != nullptr && type != None)
        PasteDrop(*Fl::belowmouse(), drop.window, type, source, fl_event_time);
    else
        FinishDrop(source, drop.window, false);
}

bool OnDropEvent(const XEvent &event)
{
    if (event.type != ClientMessage || event.xclient.format != 32)
        return false;
    const XClientMessageEvent &message = event.xclient;
    const auto source = static_cast<Window>(message.data.l[0]);
    if (message.message_type == g_atoms[kXdndEnter]) {
        OnEnter(message);
        return false; // FLTK follows the drag
    }
    // A leave or a drop counts only from the source that entered.
    const bool leave = message.message_type == g_atoms[kXdndLeave];
    if (!leave && message.message_type != g_atoms[kXdndDrop])
        return false;
    if (source == None || source != g_drag.source)
        return true;
    if (leave) {
        g_drag = {};
        return false;
    }
    OnDrop(message);
    return true;
}

} // namespace

void TakeDrops()
{
    if (g_atoms[kXdndEnter] != None)
        return;
    std::array<const char *, kAtomCount> names = {"XdndEnter",    "XdndLeave",    "XdndDrop",
                                                  "XdndFinished", "XdndTypeList", "XdndActionCopy"};
    XInternAtoms(fl_display, const_cast<char **>(names.data()), kAtomCount, False, g_atoms.data());
    SetXEventHandler(XEventHandler::Drop, OnDropEvent);
}

void FinishDrop(Window source, Window window, bool accepted)
{
    XEvent finished{};
    finished.xclient.type = ClientMessage;
    finished.xclient.window = source;
    finished.xclient.message_type = g_atoms[kXdndFinished];
    finished.xclient.format = 32;
    finished.xclient.data.l[0] = static_cast<long>(window);
    finished.xclient.data.l[1] = accepted ? 1 : 0;
    finished.xclient.data.l[2] = accepted ? static_cast<long>(g_atoms[kXdndActionCopy]) : None;
    const XErrorTrap trap(fl_display); // the source may be gone
    XSendEvent(fl_display, source, False, NoEventMask, &finished);
}

} // namespace fltkhost
