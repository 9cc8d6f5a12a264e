/*
 * Opens the process's one X display, installing the error handler before any request and interning
 * the atoms before FLTK takes the display. Also tells whether the event FLTK is handling now comes
 * from a keyboard grab.
 */
#include "platform/fltk/x11/display.h"

#include "platform/fltk/fltk_internals.h"
#include "platform/fltk/x11/x_atoms.h"
#include "platform/fltk/x11/x_errors.h"
#include "platform/fltk/x11/x_events.h"

#include <FL/x.H>

#include <cstdio>

namespace fltkhost {

bool OpenX11Display()
{
    // A display that FLTK already holds means an earlier call succeeded.
    if (fl_display != nullptr)
        return true;
    if (!fltk::RunningFltkChecked())
        return false;
    SurviveXErrors();
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        // XDisplayName(nullptr) gives the DISPLAY value, which is null or empty when it is unset.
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
    const XEvent *event = HandledEvent();
    return event != nullptr && (event->type == FocusIn || event->type == FocusOut) &&
           (event->xfocus.mode == NotifyGrab || event->xfocus.mode == NotifyUngrab);
}

} // namespace fltkhost
