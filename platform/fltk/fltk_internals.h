// FLTK 1.3's internals that the program uses, each behind a function with why. FLTK offers no
// public call for them, and every 1.3 release shares the soname libfltk.so.1.3: a package update
// could change them under an installed program. Each was read in the sources of FLTK 1.3.8 to
// 1.3.11, which agree on all of them. Only fltk_internals.cpp reads them: the headers built against
// must be one of those releases (checked there), and so must the library that the program runs
// with (RunningFltkChecked, at start).
#ifndef ZAHLIX_PLATFORM_FLTK_FLTK_INTERNALS_H
#define ZAHLIX_PLATFORM_FLTK_FLTK_INTERNALS_H

#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>
#include <X11/Xlib.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fltkhost::fltk {

// Whether the FLTK library that runs the program is one of the releases checked. Where it is
// another release than the program was built with, but one of those, the program goes on: their
// internals agree. Where it is none of them, says why on stderr: the program then does not start.
bool RunningFltkChecked();

// Fl_X::make_xid makes a top-level window with these: the events that it selects (XEventMask in
// Fl_x.cxx), the XDND version that it writes in XdndAware, and the class in WM_CLASS, the instance
// name with the class name capitalised. The program makes the window itself, unmapped, so that the
// window manager can be asked about the frame before the map (platform/fltk/x11/wm/top_level_window.cpp).
inline constexpr long kTopLevelEvents = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                                        KeymapStateMask | FocusChangeMask | ButtonPressMask | ButtonReleaseMask |
                                        EnterWindowMask | LeaveWindowMask | PropertyChangeMask | PointerMotionMask;
inline constexpr long kXdndVersion = 4;
std::string WmClass(std::string_view instance); // "name\0Name\0", "xname\0XName\0"

// Hands FLTK a window made by hand (Fl_X::set_xid), which FLTK then gives its title, and maps it
// with FLTK's show(), which then only maps it; then does the rest of what FLTK does for a window
// that it makes and maps itself: marks it visible (protected), tells it FL_SHOW, and has it drawn.
void ShowAdopted(Fl_Window &window, Window xid);

// The window through which FLTK owns the selections (fl_message_window).
Window SelectionOwnerWindow();

// The text that FLTK keeps of a selection that it owns, in its buffer [0] for PRIMARY (and
// XdndSelection) or [1] for CLIPBOARD (fl_selection_buffer and the rest, defined in Fl_x.cxx and
// declared in no header), where it is text; nothing where FLTK keeps an image there.
std::optional<std::string_view> SelectionText(std::size_t buffer);

// Gives the widget a paste as FLTK's own reader gives it: through the event's fields Fl::e_text,
// e_length, e_clipboard_type and e_number, which Fl.H leaves public ("should be private"). Returns
// what the widget's handle() returns.
int SendPaste(Fl_Widget &widget, const std::string &text);

// Empties the event's text, as FLTK does before it hands a drop to a widget.
void ClearEventText();

// How far the input's text is scrolled to the left (Fl_Input_::xscroll(), protected).
int InputScroll(const Fl_Input &input);

// FLTK's menu window (menuwindow in Fl_Menu.cxx): a frame this wide around the items, each as high
// as its label and this leading, and as wide as the widest label and these margins.
inline constexpr int kMenuFrame = 2;
inline constexpr int kMenuLeading = 4;
inline constexpr int kMenuMargins = 16;

} // namespace fltkhost::fltk

#endif
