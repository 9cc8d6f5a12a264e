// A new window's activation (EWMH _NET_ACTIVE_WINDOW), asked for with the time of the user's
// action that launched the program, which a launcher that follows freedesktop.org's
// startup-notification protocol gives in DESKTOP_STARTUP_ID; and the end of that launch.
#ifndef ZAHLIX_PLATFORM_FLTK_X11_WM_ACTIVATION_H
#define ZAHLIX_PLATFORM_FLTK_X11_WM_ACTIVATION_H

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <string_view>

namespace fltkhost {

// DESKTOP_STARTUP_ID, taken out of the environment so that no child process inherits it; empty
// when no such launcher started the program.
std::string TakeStartupId();

// The launch's time: the id's _TIME suffix of decimal digits, a 32-bit server time. Nothing when
// the id has none, or its time is 0 (no time, as GTK takes it).
std::optional<Time> LaunchTime(std::string_view id);

// The message that ends the launch: remove: ID="<id>", the id quoted as the protocol quotes a
// value (a backslash before `"` and `\`).
std::string RemoveMessage(std::string_view id);

// For the window before its map: _NET_STARTUP_ID, and _NET_WM_USER_TIME when the launch has a
// time, so that the window manager weighs the window against the user's later actions.
void TellStartupId(Display *display, Window window, const std::string &id);

// Sends the remove message for `id` to the root window, in 20-byte pieces, with `window` (one of
// ours) as the events' window, and flushes it.
void EndStartup(Display *display, Window window, const std::string &id);

// Asks, as the application, for a mapped window of ours to become active, with the time of the
// user's action that the request answers.
void RequestActivation(Display *display, Window window, Time userTime);

} // namespace fltkhost

#endif
