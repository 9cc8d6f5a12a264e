// The X display of the process, beside the doors that every part of the X11 layer uses.
#ifndef ZAHLIX_PLATFORM_FLTK_X11_DISPLAY_H
#define ZAHLIX_PLATFORM_FLTK_X11_DISPLAY_H

namespace fltkhost {

// Opens the display once for the process (later calls find it open), with FLTK's release checked, the X error handler
// installed first and the atoms interned. No toolkit option is taken from the command line: the
// display is the one the environment names. False, with the reason on stderr, where FLTK is not a
// release that the program was checked against, or the display does not open.
bool OpenX11Display();

// Whether the X event that FLTK handles now is a focus change of a keyboard grab (a menu's), which
// moves no focus.
bool FocusChangeOfGrab();

} // namespace fltkhost

#endif
