// The desktop's settings as XSETTINGS publishes them: a settings manager (gnome-settings-daemon's
// XSETTINGS plug-in, xsettingsd, xfsettingsd) owns the selection _XSETTINGS_S<screen> and keeps
// the settings in its window's _XSETTINGS_SETTINGS property; it announces a new owner with a
// MANAGER message to the root window. The program reads the GTK theme's name there, which tells a
// dark or a high-contrast desktop.
#ifndef ZAHLIX_PLATFORM_FLTK_X11_XSETTINGS_H
#define ZAHLIX_PLATFORM_FLTK_X11_XSETTINGS_H

#include <X11/Xlib.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace fltkhost {

// The string setting `name` in the bytes of an _XSETTINGS_SETTINGS property; nothing where it is
// missing, of another type, or where the bytes are not well formed: an unknown byte order, a
// count or a length that reaches past their end. Each length is checked before it is used.
std::optional<std::string> XSettingsString(std::string_view settings, std::string_view name);

// The scheme of colours that a desktop asks for.
enum class ColourScheme { Light, Dark, HighContrast, HighContrastDark };

// The scheme that a GTK theme's name asks for: HighContrast and HighContrastInverse, a name that
// ends in "-dark" or "Dark" (Adwaita-dark, Breeze-Dark); else light.
ColourScheme SchemeOfTheme(std::string_view theme);

// Reads the theme's name (Net/ThemeName) from the settings manager, now and whenever it changes
// it or another manager takes over, and tells `changed` the scheme: at once, and on each change.
// Without a settings manager, or one whose settings are not well formed, the scheme is light.
// The display must be open and the atoms interned.
void FollowDesktopScheme(std::function<void(ColourScheme)> changed);

} // namespace fltkhost

#endif
