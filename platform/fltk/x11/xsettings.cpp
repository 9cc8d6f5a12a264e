// A settings manager's settings, read as the XSETTINGS protocol lays them out: a byte order, a
// serial and a count, then each setting's type, name, serial and value, each padded to 4 bytes.
// The bytes come from another program: every length is checked against the end before it is read.
#include "platform/fltk/x11/xsettings.h"

#include "platform/fltk/x11/x_atoms.h"
#include "platform/fltk/x11/x_errors.h"
#include "platform/fltk/x11/x_events.h"
#include "platform/fltk/x11/x_property.h"

#include <FL/x.H>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace fltkhost {

namespace {

// The settings read at most: GTK's own are some 2 KB; a longer property is read as far as this.
constexpr long kMostLongs = 16384;

struct Desktop {
    std::function<void(ColourScheme)> changed;
    Window owner = None; // the settings manager's window, followed for its changes and its end
    std::optional<ColourScheme> told;
};

Desktop g_desktop;

// The manager's selection for the display's screen, where any client ever made it.
Atom ManagerSelection()
{
    return ExistingAtom(fl_display, "_XSETTINGS_S" + std::to_string(DefaultScreen(fl_display)));
}

void ReadScheme()
{
    const Atom selection = ManagerSelection();
    Window owner = selection != None ? XGetSelectionOwner(fl_display, selection) : None;
    std::string settings;
    if (owner != None) {
        // The manager's window may be gone between the two requests.
        XErrorTrap trap(fl_display);
        XSelectInput(fl_display, owner, PropertyChangeMask | StructureNotifyMask);
        settings =
            StringProperty(fl_display, owner, XAtom("_XSETTINGS_SETTINGS"), XAtom("_XSETTINGS_SETTINGS"), kMostLongs);
        if (trap.Failed())
            owner = None;
    }
    g_desktop.owner = owner;
    const std::optional<std::string> theme = owner != None ? XSettingsString(settings, "Net/ThemeName") : std::nullopt;
    const ColourScheme scheme = theme ? SchemeOfTheme(*theme) : ColourScheme::Light;
    if (g_desktop.told != scheme) {
        g_desktop.told = scheme;
        g_desktop.changed(scheme);
    }
}

bool OnSettingsEvent(const XEvent &event)
{
    const bool newManager = event.type == ClientMessage && event.xclient.window == DefaultRootWindow(fl_display) &&
                            event.xclient.message_type == XAtom("MANAGER") && event.xclient.format == 32 &&
                            static_cast<Atom>(event.xclient.data.l[1]) == ManagerSelection();
    const Window owner = g_desktop.owner;
    const bool newSettings = owner != None && IsNewValueOf(event, owner, XAtom("_XSETTINGS_SETTINGS"));
    const bool managerGone = owner != None && event.type == DestroyNotify && event.xdestroywindow.window == owner;
    if (newManager || newSettings || managerGone)
        ReadScheme();
    return false;
}

} // namespace

std::optional<std::string> XSettingsString(std::string_view settings, std::string_view name)
{
    if (settings.empty() || static_cast<unsigned char>(settings[0]) > MSBFirst)
        return std::nullopt;
    const bool msbFirst = settings[0] == MSBFirst;
    std::size_t at = 4;
    // The next `size` bytes as a number in the settings' byte order, where they lie within them.
    const auto number = [&](std::size_t size) -> std::optional<std::uint32_t> {
        if (at > settings.size() || size > settings.size() - at)
            return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value = (value << 8U) | static_cast<unsigned char>(settings[at + (msbFirst ? i : size - 1 - i)]);
        at += size;
        return value;
    };
    // The next `size` bytes and their padding to 4, where they lie within the settings.
    const auto text = [&](std::size_t size) -> std::optional<std::string_view> {
        if (at > settings.size() || size > settings.size() - at)
            return std::nullopt;
        const std::size_t padded = size + (4 - size % 4) % 4;
        if (padded > settings.size() - at)
            return std::nullopt;
        const std::string_view bytes = settings.substr(at, size);
        at += padded;
        return bytes;
    };
    if (!number(4)) // the serial
        return std::nullopt;
    const std::optional<std::uint32_t> count = number(4);
    // Each setting takes 12 bytes at least: a count beyond that is past the end, read or not.
    for (std::uint32_t i = 0; count && i < *count; ++i) {
        const std::optional<std::uint32_t> type = number(1);
        const std::optional<std::uint32_t> length = type && number(1) ? number(2) : std::nullopt;
        const std::optional<std::string_view> setting = length ? text(*length) : std::nullopt;
        if (!setting || !number(4)) // its serial
            return std::nullopt;
        if (*type == 1) { // a string
            const std::optional<std::uint32_t> size = number(4);
            const std::optional<std::string_view> value = size ? text(*size) : std::nullopt;
            if (!value)
                return std::nullopt;
            if (*setting == name)
                return std::string(*value);
        } else if (*type > 2 || !number(4) || (*type == 2 && !number(4))) { // an integer, or a colour
            return std::nullopt;
        }
    }
    return std::nullopt;
}

ColourScheme SchemeOfTheme(std::string_view theme)
{
    if (theme == "HighContrastInverse")
        return ColourScheme::HighContrastDark;
    if (theme == "HighContrast")
        return ColourScheme::HighContrast;
    return theme.ends_with("-dark") || theme.ends_with("Dark") ? ColourScheme::Dark : ColourScheme::Light;
}

void FollowDesktopScheme(std::function<void(ColourScheme)> changed)
{
    const bool following = static_cast<bool>(changed);
    g_desktop = {std::move(changed), None, std::nullopt};
    SetXEventHandler(XEventHandler::DesktopScheme, following ? OnSettingsEvent : nullptr);
    if (!following)
        return;
    // The MANAGER message goes to the root window for the clients that select StructureNotifyMask.
    const Window root = DefaultRootWindow(fl_display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(fl_display, root, &attributes);
    XSelectInput(fl_display, root, attributes.your_event_mask | StructureNotifyMask);
    ReadScheme();
}

} // namespace fltkhost
