// The window's state, which belongs to the window manager (EWMH _NET_WM_STATE): the client asks
// for a change with a message to the root window, and the window manager updates the property.
#ifndef ZAHLIX_PLATFORM_FLTK_X11_WM_WINDOW_STATE_H
#define ZAHLIX_PLATFORM_FLTK_X11_WM_WINDOW_STATE_H

#include <X11/Xlib.h>

#include <array>
#include <chrono>
#include <cstddef>

namespace fltkhost {

// States on a window that is not mapped yet that it is to be kept above others, as its initial
// state: a window manager reads it when it takes the window over, at the map or when it starts
// later.
void StateKeepAbove(Window window);

// Asks for a mapped window to be kept above others: the window manager sets the state, or nothing
// happens where none runs.
void RequestKeepAbove(Window window);

// A dialog's window is never maximised. Its frame offers no maximising, but some window managers
// still maximise a window when a taskbar or a key binding asks them, whatever its size hints say:
// the window then asks to be restored at once, up to three times in any ten seconds, so that a
// window manager that maximises it again each time has the last word.
struct Watched {
    Window window = None; // the window whose state is followed, which selects PropertyChangeMask
    std::array<std::chrono::steady_clock::time_point, 3> sent{}; // the latest requests, oldest first
    std::size_t count = 0;
};

// Follows the window's state, an event at a time, for as long as the program runs.
void KeepUnmaximised(Watched &watched, const XEvent &event);

} // namespace fltkhost

#endif
