/*
 * Reads and writes window properties through XGetWindowProperty and XChangeProperty. ReadList and
 * StringProperty share one reader that checks the type and format returned and frees Xlib's
 * buffer. ListProperty and WindowManagerSupports build on ReadList. ShapeOf asks for no data, to
 * learn a property's type and length. TakeBytes reads an 8-bit property in chunks, deleting it on
 * the way.
 */
#include "platform/fltk/x11/x_property.h"

#include "platform/fltk/x11/x_atoms.h"

#include <X11/Xatom.h>

#include <algorithm>

namespace fltkhost {

namespace {

// Reads a property of the format, handing its data to `take`, and frees it.
template <typename Take>
void ReadProperty(Display *display, Window window, Atom property, Atom type, long most, bool remove, int wanted,
                  const Take &take)
{
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    // `most` counts 32-bit units whatever the format. The data is passed on only when the type
    // matches (any, with AnyPropertyType) and the format is `wanted`; bytes left unread set
    // `more`.
    if (XGetWindowProperty(display, window, property, 0, most, remove ? True : False, type, &actual, &format, &count,
                           &after, &data) == Success &&
        data != nullptr && (type == AnyPropertyType || actual == type) && format == wanted)
        take(actual, data, count, after != 0);
    // Xlib may hand back a buffer even when the type or format did not match, so it is freed
    // either way.
    if (data != nullptr)
        XFree(data);
}

} // namespace

ListValue ReadList(Display *display, Window window, Atom property, Atom type, long most, bool remove)
{
    ListValue list;
    ReadProperty(display, window, property, type, most, remove, 32,
                 [&](Atom actual, const unsigned char *data, unsigned long count, bool more) {
                     // With format 32, Xlib gives each item as a long, so `count` longs are read.
                     const auto *first = reinterpret_cast<const unsigned long *>(data);
                     list = {actual, {first, first + count}, more};
                 });
    return list;
}

std::vector<unsigned long> ListProperty(Display *display, Window window, Atom property, Atom type, bool remove)
{
    return ReadList(display, window, property, type, 4096, remove).items;
}

std::string StringProperty(Display *display, Window window, Atom property, Atom type, long most)
{
    std::string text;
    ReadProperty(display, window, property, type, most, false, 8,
                 [&](Atom /*actual*/, const unsigned char *data, unsigned long count, bool /*more*/) {
                     // With format 8, `count` is a byte count; NUL bytes are kept.
                     text.assign(reinterpret_cast<const char *>(data), count);
                 });
    return text;
}

PropertyShape ShapeOf(Display *display, Window window, Atom property)
{
    PropertyShape shape;
    int format = 0;
    unsigned long count = 0;
    unsigned char *data = nullptr;
    // A length of zero reads no data, but `after` reports every byte of the property.
    if (XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &shape.type, &format, &count,
                           &shape.bytes, &data) != Success)
        shape = {};
    if (data != nullptr)
        XFree(data);
    return shape;
}

bool TakeBytes(Display *display, Window window, Atom property, std::size_t most, std::string &bytes, Atom &type)
{
    constexpr long kChunk = 65536; // in 4-byte units: 256 KiB a round trip
    long offset = 0;
    unsigned long after = 0;
    do {
        int format = 0;
        unsigned long items = 0;
        unsigned char *data = nullptr;
        // With delete set, the server removes the property only on the read that leaves nothing
        // after it, so earlier chunks stay at their offsets.
        const bool read = XGetWindowProperty(display, window, property, offset, kChunk, True, AnyPropertyType, &type,
                                             &format, &items, &after, &data) == Success;
        // The chunk must be shorter than the room left: with `most` 10 and 4 bytes held, 6 items
        // fail. A missing property comes back as None.
        const bool fits = read && type != None && format == 8 && items < most - std::min(most, bytes.size());
        if (fits && data != nullptr)
            bytes.append(reinterpret_cast<const char *>(data), items);
        if (data != nullptr)
            XFree(data);
        if (!fits)
            return false;
        // Bytes become 32-bit units: a full chunk of 262144 bytes moves the offset by 65536.
        offset += static_cast<long>(items / 4);
    } while (after != 0);
    return true;
}

void SetLongs(Display *display, Window window, Atom property, Atom type, std::span<const long> items, bool append)
{
    XChangeProperty(display, window, property, type, 32, append ? PropModeAppend : PropModeReplace,
                    reinterpret_cast<const unsigned char *>(items.data()), static_cast<int>(items.size()));
}

void SetBytes(Display *display, Window window, Atom property, Atom type, std::string_view bytes)
{
    XChangeProperty(display, window, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(bytes.data()), static_cast<int>(bytes.size()));
}

bool WindowManagerSupports(Display *display, Atom atom)
{
    // A missing _NET_SUPPORTED reads as an empty list, so the answer is false.
    const std::vector<unsigned long> supported =
        ListProperty(display, DefaultRootWindow(display), XAtom("_NET_SUPPORTED"), XA_ATOM);
    return std::find(supported.begin(), supported.end(), atom) != supported.end();
}

bool IsNewValueOf(const XEvent &event, Window window, Atom property)
{
    // PropertyDelete notices, such as those a deleting read causes, do not count.
    return event.type == PropertyNotify && event.xproperty.window == window && event.xproperty.atom == property &&
           event.xproperty.state == PropertyNewValue;
}

} // namespace fltkhost
