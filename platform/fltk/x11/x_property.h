// Window properties: lists of 32-bit items (atoms such as what a window manager supports or what
// a clipboard owner offers; cardinals such as a frame's extents), 8-bit strings, and the notices
// of their new values.
#ifndef ZAHLIX_PLATFORM_FLTK_X11_X_PROPERTY_H
#define ZAHLIX_PLATFORM_FLTK_X11_X_PROPERTY_H

#include <X11/Xlib.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fltkhost {

// A list property as read: its type, its items (as Xlib hands 32-bit items: one long each), and
// whether more items followed those read.
struct ListValue {
    Atom type = None;
    std::vector<unsigned long> items;
    bool more = false;
};

// The first `most` items of a property of the given type (XA_ATOM, XA_CARDINAL, or
// AnyPropertyType). No items when the property is missing or of another type or format. With
// `remove`, the property is deleted once read, as a requestor does with a selection's answer.
ListValue ReadList(Display *display, Window window, Atom property, Atom type, long most, bool remove = false);

// The items of a list property, as ReadList reads them, up to 4096.
std::vector<unsigned long> ListProperty(Display *display, Window window, Atom property, Atom type, bool remove = false);

// The bytes of an 8-bit property of the given type, up to `most`; empty when it is missing or of
// another type or format.
std::string StringProperty(Display *display, Window window, Atom property, Atom type, long most);

// A property's type and length in bytes, read without its data: None and 0 where it is missing.
struct PropertyShape {
    Atom type = None;
    unsigned long bytes = 0;
};
PropertyShape ShapeOf(Display *display, Window window, Atom property);

// Reads an 8-bit property whole, a chunk a round trip, deleting it once read, and appends its bytes
// to `bytes` while they fit in `most` in all. `type` is the property's type, whatever its format.
// False where it is not 8-bit data, or would not fit.
bool TakeBytes(Display *display, Window window, Atom property, std::size_t most, std::string &bytes, Atom &type);

// Replaces a property with 32-bit items, or appends them to it; or replaces it with 8-bit ones.
void SetLongs(Display *display, Window window, Atom property, Atom type, std::span<const long> items,
              bool append = false);
void SetBytes(Display *display, Window window, Atom property, Atom type, std::string_view bytes);

// Whether the running window manager lists `atom` in the root window's _NET_SUPPORTED.
bool WindowManagerSupports(Display *display, Atom atom);

// Whether the event is a PropertyNotify of a new value of the window's property.
bool IsNewValueOf(const XEvent &event, Window window, Atom property);

} // namespace fltkhost

#endif
