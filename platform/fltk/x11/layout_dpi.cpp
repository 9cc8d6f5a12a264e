// Reads the desktop's scale from the root window's resources, with Xlib's own resource manager,
// so that a value is found wherever Xft itself would find it ("Xft.dpi", "*dpi" and the like).
#include "platform/fltk/x11/layout_dpi.h"

#include "platform/fltk/x11/x_property.h"

#include <X11/Xatom.h>
#include <X11/Xresource.h>

#include <charconv>
#include <string_view>

namespace fltkhost {

namespace {

constexpr double kLeastDpi = 48;
constexpr double kMostDpi = 480;
constexpr double kDefaultDpi = 96;

} // namespace

std::optional<double> XftDpi(const std::string &resources)
{
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources.c_str());
    if (database == nullptr)
        return std::nullopt;
    char *type = nullptr;
    XrmValue value{};
    std::optional<double> dpi;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) == True && value.addr != nullptr) {
        std::string_view text(value.addr);
        const std::size_t last = text.find_last_not_of(" \t");
        text = last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
        double number = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error == std::errc{} && end == text.data() + text.size() && number >= kLeastDpi && number <= kMostDpi)
            dpi = number;
    }
    XrmDestroyDatabase(database);
    return dpi;
}

double LayoutDpi(Display *display)
{
    // The screen's millimetres are not a scale: XWayland reports 0, -1 or one millimetre a pixel,
    // and a monitor's true size says how far apart its pixels are, not how large text should be.
    // Read afresh rather than from the copy that Xlib took when the display was opened: the value
    // is the one at the window's creation.
    const std::string resources =
        StringProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 1L << 20);
    return XftDpi(resources).value_or(kDefaultDpi);
}

} // namespace fltkhost
