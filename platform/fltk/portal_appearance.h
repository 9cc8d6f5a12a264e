// The appearance that the desktop asks for through the XDG desktop portal's settings
// (org.freedesktop.portal.Settings, namespace org.freedesktop.appearance), as Qt 6 and libadwaita
// programs follow it: read on a connection of its own before the window is first drawn, and
// followed through SettingChanged for as long as the program runs.
#ifndef ZAHLIX_PLATFORM_FLTK_PORTAL_APPEARANCE_H
#define ZAHLIX_PLATFORM_FLTK_PORTAL_APPEARANCE_H

#include <functional>
#include <optional>

struct DBusMessageIter; // libdbus's, which only the reading of the settings needs

namespace fltkhost {

struct DBusLibrary;

// What the portal says, each where it states a preference: color-scheme 1 (prefer dark) or 2
// (prefer light), contrast 1 (higher), accent-color as red, green and blue in 0..1 (kept as
// 0xRRGGBB00, as FLTK's colour map holds a colour). Its "no preference" (0) and values that it
// does not know state nothing, as the portal's interface asks of unknown values; an accent with a
// part outside 0..1 is no accent.
struct PortalAppearance {
    std::optional<bool> dark;
    std::optional<bool> highContrast;
    std::optional<unsigned> accent;
    bool operator==(const PortalAppearance &) const = default;
};

// Takes one setting of the namespace, its key and its value: a variant of the number, as ReadOne
// and SettingChanged hand it, or a variant in a variant, as the older Read does. A value of another
// type is refused.
void TakeAppearanceSetting(const DBusLibrary &dbus, const char *key, DBusMessageIter *value,
                           PortalAppearance &appearance);

// Reads the portal's appearance where the session has a bus and the portal runs, waiting 50 ms at
// most, without starting the portal; where it does not run, asks for it once the window has been
// drawn, without waiting. Tells `changed` what the portal says, at once where it answered in
// time, and whenever the answer or a change comes. An empty `changed` stops the telling.
void FollowPortalAppearance(std::function<void(const PortalAppearance &)> changed);

// The window's first frame has been drawn: a portal that did not run is asked to start now, so
// that its start does not compete with the window's.
void PortalAfterFirstFrame();

} // namespace fltkhost

#endif
