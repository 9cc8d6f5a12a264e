// FLTK 1.3 took any XdndDrop for the end of the drag in progress, whoever sent it, and asked for
// the text in whatever type the XdndEnter listed first, none at all without an XdndEnter.
#include "platform/fltk/x11/selection/drop.h"

#include "platform/fltk/fltk_internals.h"
#include "platform/fltk/x11/selection/paste.h"
#include "platform/fltk/x11/x_atoms.h"
#include "platform/fltk/x11/x_errors.h"
#include "platform/fltk/x11/x_events.h"
#include "platform/fltk/x11/x_property.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <vector>

namespace fltkhost {

namespace {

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
        g_drag.types = ListProperty(fl_display, g_drag.source, XAtom("XdndTypeList"), XA_ATOM);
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
    if (message.message_type == XAtom("XdndEnter")) {
        OnEnter(message);
        return false; // FLTK follows the drag
    }
    // A move, a leave or a drop counts only from the source that entered.
    const bool leave = message.message_type == XAtom("XdndLeave");
    const bool drop = message.message_type == XAtom("XdndDrop");
    if (!leave && !drop && message.message_type != XAtom("XdndPosition"))
        return false;
    if (source == None || source != g_drag.source)
        return true;
    if (drop)
        OnDrop(message);
    else if (leave)
        g_drag = {};
    return drop;
}

} // namespace

void AcceptDrops(Window window)
{
    SetLongs(fl_display, window, XAtom("XdndAware"), XA_ATOM, {&fltk::kXdndVersion, 1});
}

void ReadDropMessages()
{
    SetXEventHandler(XEventHandler::Drop, OnDropEvent);
}

void FinishDrop(Window source, Window window, bool accepted)
{
    const XErrorTrap trap(fl_display); // the source may be gone
    SendClientMessage(fl_display, source, source, XAtom("XdndFinished"),
                      {static_cast<long>(window), accepted ? 1 : 0,
                       accepted ? static_cast<long>(XAtom("XdndActionCopy")) : None, 0, 0},
                      NoEventMask);
}

} // namespace fltkhost
