// The dialog's window as the X server and the window manager see it, from the display's opening to
// the window's unmapping: made by hand in FLTK's stead, placed, mapped by FLTK, activated, kept
// above and unmaximised, with the launcher told when the start is over. FLTK 1.3 creates a
// top-level window's X window and maps it in one call (show()), too early to ask the window manager
// about the frame: the window is therefore made here as FLTK makes it, unmapped, and handed to
// FLTK, whose show() then only maps it.
#ifndef ZAHLIX_PLATFORM_FLTK_X11_TOP_LEVEL_WINDOW_H
#define ZAHLIX_PLATFORM_FLTK_X11_TOP_LEVEL_WINDOW_H

#include "platform/fltk/dialog_units.h"
#include "platform/fltk/x11/wm/placement.h"

class Fl_Window;

namespace fltkhost {

// Opens the display once for the process, with the X error handler installed first and the atoms
// interned, and takes the launcher's start-up id out of the environment. No toolkit option is
// taken from the command line: the display is the one the environment names. False, with the
// reason on stderr, where it does not open.
bool OpenX11Display();

// Whether the X event that FLTK handles now is a focus change of a keyboard grab (a menu's), which
// moves no focus.
bool FocusChangeOfGrab();

// The X side of one top-level FLTK window.
class TopLevelWindow {
public:
    explicit TopLevelWindow(Fl_Window &window) : m_window(window) {}

    // Makes the X window of the FLTK window, which has its title, class and size range and is not
    // shown yet: unmapped, with everything that FLTK gives a top-level window, the normal window
    // type, the icon, the launch's id, and the frame's functions of a dialog (move, minimise,
    // close). Then asks the window manager for the frame's extents, starts the selections, and
    // reads the monitors and work areas. The window may take its size later, while the window
    // manager answers.
    void Create();

    // The client area's origin until the frame is known: centred in the work area that holds it;
    // where the compositor places the window, the origin that it was made with.
    PixelPoint FirstOrigin(int w, int h) const;

    // Around FLTK's first show(), which maps the window: before, places it (CentreFrame); after,
    // keeps it centred while the window manager settles the frame (KeepCentredOnItsFrame).
    void PlaceBeforeMap();
    void FollowAfterMap();
    const Placement &Placed() const { return m_placement; }

    // Whether the X server shows the window (a window manager maps it once it manages it).
    bool Mapped() const;

    // For the window that FLTK has just shown: waits until it is mapped (two seconds at most), then
    // ends the launch.
    void AwaitMap();

    // For the mapped window at the start: asks the window manager to leave it unmaximised
    // (RefuseMaximising) and, with the launch's time, to make it the active window unless it has
    // the keyboard focus already; then gives the icon its larger images. Without a launch time the
    // window manager gives the first focus.
    void AfterMap(bool focused);

    // Whether a window manager that takes _NET_ACTIVE_WINDOW runs: the widgets then take the focus
    // once the window has it, so that FLTK never asks for the activation itself (with a time of 0).
    bool ManagerActivates() const { return m_managerActivates; }

    // Keeps the window above other windows: stated on it before the map, for any window manager
    // that takes it over, now or later; asked for again once it is mapped, of the one that runs.
    void KeepAbove();

    // Tells the launcher, once, that the start is over: after the map, or when the run ends without
    // one, so that no launcher waits for its time-out.
    void EndLaunch();

    // Unmaps the window, and waits until the X server has.
    void Hide();

private:
    Fl_Window &m_window;
    DesktopLayout m_desktop; // the monitors and work areas, read when the window is made
    FrameRequest m_frameRequest;
    Placement m_placement;
    bool m_mapAsked = false; // PlaceBeforeMap has run: the window is FLTK's to map
    bool m_aboveStated = false;
    bool m_aboveRequested = false;
    bool m_managerActivates = false;
};

} // namespace fltkhost

#endif
