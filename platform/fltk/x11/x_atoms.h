// The atoms that the program names, interned in one round trip when the display opens, and named
// where they are used as the protocols name them: XAtom("CLIPBOARD"). A name that the table lacks
// does not compile. An atom that another client names (a window manager's extension, a clipboard
// owner's type) is compared with these; none is interned on its behalf.
#ifndef ZAHLIX_PLATFORM_FLTK_X11_X_ATOMS_H
#define ZAHLIX_PLATFORM_FLTK_X11_X_ATOMS_H

#include <X11/Xlib.h>

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

namespace fltkhost {

inline constexpr const char *kAtomNames[] = {
    // ICCCM: the window's protocols, the selections and their targets
    "WM_PROTOCOLS", "WM_DELETE_WINDOW", "CLIPBOARD", "TARGETS", "TIMESTAMP", "MULTIPLE", "INCR", "TEXT", "UTF8_STRING",
    "text/plain", "text/plain;charset=utf-8", "text/plain;charset=UTF-8",
    // EWMH, GTK's work areas and Motif's hints
    "_NET_SUPPORTED", "_NET_ACTIVE_WINDOW", "_NET_WM_PID", "_NET_WM_ICON", "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_USER_TIME", "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS",
    "_NET_CURRENT_DESKTOP", "_NET_WORKAREA", "_GTK_WORKAREAS", "_GTK_THEME_VARIANT", "_MOTIF_WM_HINTS",
    // XSETTINGS
    "MANAGER", "_XSETTINGS_SETTINGS",
    // startup-notification
    "_NET_STARTUP_ID", "_NET_STARTUP_INFO_BEGIN", "_NET_STARTUP_INFO",
    // XDND
    "XdndAware", "XdndSelection", "XdndEnter", "XdndPosition", "XdndLeave", "XdndDrop", "XdndFinished", "XdndTypeList",
    "XdndActionCopy",
    // the program's own properties: the edit menu's probe of the clipboard, and one a paste under way
    "ZAHLIX_CLIPBOARD_TARGETS", "ZAHLIX_PASTE_0", "ZAHLIX_PASTE_1", "ZAHLIX_PASTE_2", "ZAHLIX_PASTE_3"};

// An atom of the table, found by its name when the program is compiled; implicit, so that a call
// names the atom itself.
class AtomName {
public:
    consteval AtomName(const char *name) : m_index(IndexOf(name)) {}
    std::size_t Index() const { return m_index; }

private:
    static consteval std::size_t IndexOf(std::string_view name)
    {
        for (std::size_t i = 0; i < std::size(kAtomNames); ++i)
            if (kAtomNames[i] == name)
                return i;
        throw "the atom is not in kAtomNames"; // a compile-time error
    }
    std::size_t m_index;
};

// Interns the table's atoms on the display; the first call does, later ones return at once.
void InternAtoms(Display *display);

// The atom: None until InternAtoms.
Atom XAtom(AtomName name);

// An atom named at run time, looked up without creating it: None where no client has made it.
Atom ExistingAtom(Display *display, const std::string &name);

} // namespace fltkhost

#endif
