// The dialog's window as the X server and the window manager see it, its whole life there: made by
// hand in FLTK's stead, with its hints, placed, mapped, activated, kept above and unmaximised, its
// icon, the launcher told when the start is over, and unmapped. FLTK 1.3 creates a top-level
// window's X window and maps it in one call (show()), too early to ask the window manager about
// the frame: the window is therefore made here as FLTK makes it, unmapped, and handed to FLTK once
// it has its size, so that FLTK never rewrites its hints; FLTK's show() then only maps it. The
// other headers of wm/ are this unit's own.
#ifndef ZAHLIX_PLATFORM_FLTK_X11_WM_TOP_LEVEL_WINDOW_H
#define ZAHLIX_PLATFORM_FLTK_X11_WM_TOP_LEVEL_WINDOW_H

#include "platform/fltk/pixel_geometry.h"
#include "platform/fltk/x11/wm/placement.h"
#include "platform/fltk/x11/wm/window_state.h"

#include <X11/Xlib.h>

#include <optional>
#include <string>

class Fl_Window;

namespace fltkhost {

// The X side of one top-level FLTK window.
class TopLevelWindow {
public:
    explicit TopLevelWindow(Fl_Window &window) : m_window(window) {}
    ~TopLevelWindow();
    TopLevelWindow(const TopLevelWindow &) = delete;
    TopLevelWindow &operator=(const TopLevelWindow &) = delete;

    // Makes the X window of the FLTK window, which has its title and class and is not shown yet:
    // unmapped, with everything that FLTK gives a top-level window, the normal window type, the
    // icon, the launch's id (taken out of the environment), and the frame's functions of a dialog
    // (move, minimise, close). Then asks the window manager for the frame's extents, starts the
    // selections, and reads the monitors and work areas. The FLTK window takes its size while the
    // window manager answers.
    void Create();

    // The client area's origin until the frame is known: centred in the work area that holds it;
    // where the compositor places the window, the origin that it was made with.
    PixelPoint FirstOrigin(int w, int h) const;

    // Shows the window at its size: placed (CentreFrame), kept above where `above` asks it, handed
    // to FLTK and mapped; waits until the window manager has mapped it (two seconds at most) and
    // ends the launch; then keeps the frame centred while the window manager settles it
    // (FollowFrame), refuses maximising, asks, with the launch's time, for the activation unless
    // the window has the keyboard focus already, and gives the icon its larger images. Without a
    // launch time the window manager gives the first focus.
    void Show(bool above);

    // Ends the launch if the window never showed, so that no launcher waits for its time-out;
    // unmaps the window, and waits until the X server has.
    void Hide();

    const Placement &Placed() const { return m_placement; }

    // Whether the X server shows the window (a window manager maps it once it manages it).
    bool Mapped() const;

    // The window got or lost the keyboard focus.
    void KeyboardFocus(bool has) { m_focused = has; }

    // Whether a window manager that takes _NET_ACTIVE_WINDOW runs: the widgets then take the focus
    // once the window has it, so that FLTK never asks for the activation itself (with a time of 0).
    bool ManagerActivates() const { return m_managerActivates; }

    // Asks, once the window is mapped, for it to be kept above other windows.
    void KeepAbove();

    // Tells window managers that draw the frame by it (as GTK 3 tells them) whether the window is
    // dark (_GTK_THEME_VARIANT "dark").
    void ThemeVariant(bool dark) const;

    // Starts refusing maximising, which Show does once the window is mapped.
    void RefuseMaximising() { m_watched.window = m_xid; }

private:
    // Writes the size hints, the window's own size with the position asked for and its gravity,
    // and the frame's functions (Motif's hints), and moves the client area there.
    void Place(std::optional<PixelPoint> at, int gravity);
    void EndLaunch();

    Fl_Window &m_window;
    Window m_xid = None;
    // The launcher's start-up id, emptied once the launcher has been told that the start is over;
    // the launch's time stays for the activation.
    std::string m_startupId;
    std::optional<Time> m_launchTime;
    DesktopLayout m_desktop; // the monitors and work areas, read when the window is made
    FrameRequest m_frameRequest;
    Placement m_placement;
    Centred m_centred; // its fixed size, and its place while the window manager settles the frame
    Watched m_watched; // its state, kept unmaximised
    bool m_focused = false;
    bool m_aboveRequested = false;
    bool m_managerActivates = false;
};

} // namespace fltkhost

#endif
