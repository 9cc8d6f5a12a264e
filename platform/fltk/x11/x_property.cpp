#include "platform/fltk/x11/x_property.h"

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
    if (XGetWindowProperty(display, window, property, 0, most, remove ? True : False, type, &actual, &format, &count,
                           &after, &data) == Success &&
        data != nullptr && (type == AnyPropertyType || actual == type) && format == wanted)
        take(actual, data, count, after != 0);
    if (data != nullptr)
        XFree(data);
}

} // namespace

ListValue ReadList(Display *display, Window window, Atom property, Atom type, long most, bool remove)
{
    ListValue list;
    ReadProperty(display, window, property, type, most, remove, 32,
                 [&](Atom actual, const unsigned char *data, unsigned long count, bool more) {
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
    if (XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &shape.type, &format, &count,
                           &shape.bytes, &data) != Success)
        shape = {};
    if (data != nullptr)
        XFree(data);
    return shape;
}

void SetLongs(Display *display, Window window, Atom property, Atom type, std::span<const long> items)
{
    XChangeProperty(display, window, property, type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(items.data()), static_cast<int>(items.size()));
}

void SetBytes(Display *display, Window window, Atom property, Atom type, std::string_view bytes)
{
    XChangeProperty(display, window, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(bytes.data()), static_cast<int>(bytes.size()));
}

bool IsNewValueOf(const XEvent &event, Window window, Atom property)
{
    return event.type == PropertyNotify && event.xproperty.window == window && event.xproperty.atom == property &&
           event.xproperty.state == PropertyNewValue;
}

} // namespace fltkhost
