// The atoms that the program names, interned in one round trip when the display opens. An atom
// that another client names (a window manager's extension, a clipboard owner's type) is compared
// with these; none is interned on its behalf.
#ifndef ZAHLIX_PLATFORM_FLTK_X11_ATOMS_H
#define ZAHLIX_PLATFORM_FLTK_X11_ATOMS_H

#include <X11/Xlib.h>

#include <array>
#include <cstddef>

namespace fltkhost {

// How many pastes may be under way at once: each has a property of its own.
inline constexpr std::size_t kPasteProperties = 4;

struct AtomTable {
    // ICCCM: the window's protocols and the selections
    Atom wmProtocols = None;
    Atom wmDeleteWindow = None;
    Atom clipboard = None;
    Atom targets = None;
    Atom timestamp = None;
    Atom multiple = None;
    Atom incr = None;
    Atom text = None;
    Atom utf8String = None;
    Atom textPlain = None;
    Atom textPlainUtf8 = None;
    Atom textPlainUtf8Upper = None;
    // EWMH: what the window manager supports, the window's type and state, and requests
    Atom netSupported = None;
    Atom netActiveWindow = None;
    Atom netWmPid = None;
    Atom netWmIcon = None;
    Atom netWmWindowType = None;
    Atom netWmWindowTypeNormal = None;
    Atom netWmState = None;
    Atom netWmStateAbove = None;
    Atom netWmStateMaximizedVert = None;
    Atom netWmStateMaximizedHorz = None;
    Atom netWmUserTime = None;
    Atom netRequestFrameExtents = None;
    Atom netFrameExtents = None;
    Atom netCurrentDesktop = None;
    Atom netWorkArea = None;
    Atom gtkWorkAreas = None;
    Atom motifWmHints = None;
    // startup-notification
    Atom netStartupId = None;
    Atom netStartupInfoBegin = None;
    Atom netStartupInfo = None;
    // XDND
    Atom xdndAware = None;
    Atom xdndSelection = None;
    Atom xdndEnter = None;
    Atom xdndLeave = None;
    Atom xdndDrop = None;
    Atom xdndFinished = None;
    Atom xdndTypeList = None;
    Atom xdndActionCopy = None;
    // the program's own properties: the edit menu's probe of the clipboard, and the pastes
    Atom clipboardProbe = None;
    std::array<Atom, kPasteProperties> pastes{};
};

// Interns the table's atoms on the display; the first call does, later ones return at once.
void InternAtoms(Display *display);

// The table: None in every place until InternAtoms.
const AtomTable &Atoms();

} // namespace fltkhost

#endif
