// X errors as this program meets them. Most are caused by another client: a window that went away
// between its message and the answer (a requestor, a drag source, a window manager's check window),
// an atom that it made up. None of them ends the program; only the loss of the display does.
#ifndef ZAHLIX_PLATFORM_FLTK_X11_X_ERRORS_H
#define ZAHLIX_PLATFORM_FLTK_X11_X_ERRORS_H

#include <X11/Xlib.h>

#include <vector>

namespace fltkhost {

// Installs the process's X error handler: an error that no trap expects is written to stderr as
// one line, once for each kind (request and error code), and the program goes on. Call before the
// display is opened, so that no request runs without it.
void SurviveXErrors();

// Catches the errors of the requests made on the display while the trap lives, as GDK's error
// traps do: by the requests' serials, so that an earlier request's error is never taken for one of
// its own. Errors that arrive after the trap is gone are still caught. Traps nest.
class XErrorTrap {
public:
    explicit XErrorTrap(Display *display);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap &) = delete;
    XErrorTrap &operator=(const XErrorTrap &) = delete;

    // The serial of the next request: note it before a request to ask about that one later.
    unsigned long NextSerial() const;

    // Waits until the X server has handled every request so far (one round trip); then whether
    // any of the trap's requests failed, or the one with the given serial.
    bool Failed();
    bool FailedAt(unsigned long serial);

private:
    Display *m_display;
    unsigned long m_first;
    std::vector<unsigned long> m_failed; // the serials of the requests that failed

    friend int OnXError(Display *display, XErrorEvent *error);
};

} // namespace fltkhost

#endif
