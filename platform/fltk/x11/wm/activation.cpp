// The id comes in the environment and goes out in a window property and in ClientMessages to the
// root window, which launchers read by selecting PropertyChangeMask there.
#include "platform/fltk/x11/wm/activation.h"

#include "platform/fltk/x11/x_atoms.h"
#include "platform/fltk/x11/x_events.h"
#include "platform/fltk/x11/x_property.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace fltkhost {

std::string TakeStartupId()
{
    // The value is copied before unsetenv, which may end the life of the string that getenv
    // returned.
    const char *value = std::getenv("DESKTOP_STARTUP_ID");
    std::string id = value != nullptr ? value : "";
    unsetenv("DESKTOP_STARTUP_ID");
    return id;
}

std::optional<Time> LaunchTime(std::string_view id)
{
    constexpr std::string_view kSuffix = "_TIME";
    // The last _TIME counts: "x_TIME5_TIME42" gives 42, and "x_TIME42" gives 42 as well.
    const std::size_t at = id.rfind(kSuffix);
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::string_view digits = id.substr(at + kSuffix.size());
    const char *end = digits.data() + digits.size();
    std::uint32_t time = 0;
    const auto [stop, error] = std::from_chars(digits.data(), end, time);
    // The digits must run to the end: "_TIME12a" stops at 'a' and gives nothing, an empty tail
    // fails, and a value past 32 bits gives result_out_of_range and nothing.
    if (digits.empty() || error != std::errc() || stop != end || time == 0)
        return std::nullopt;
    return time;
}

std::string RemoveMessage(std::string_view id)
{
    std::string message = "remove: ID=\"";
    // Each quote and backslash gets a backslash before it: the id a"b becomes remove: ID="a\"b".
    for (const char c : id) {
        if (c == '"' || c == '\\')
            message.push_back('\\');
        message.push_back(c);
    }
    message.push_back('"');
    return message;
}

void TellStartupId(Display *display, Window window, const std::string &id)
{
    // With no id, no property is set.
    if (id.empty())
        return;
    SetBytes(display, window, XAtom("_NET_STARTUP_ID"), XAtom("UTF8_STRING"), id);
    if (const auto time = LaunchTime(id)) {
        const long value = static_cast<long>(*time); // Xlib hands 32-bit items as longs
        SetLongs(display, window, XAtom("_NET_WM_USER_TIME"), XA_CARDINAL, {&value, 1});
    }
}

void EndStartup(Display *display, Window window, const std::string &id)
{
    const std::string message = RemoveMessage(id);
    // A 40-byte message is 41 bytes with its NUL: pieces start at 0, 20 and 40, so three events go
    // out, the last holding only zeros.
    const std::size_t length = message.size() + 1; // the terminating NUL ends the message
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.format = 8;
    event.xclient.message_type = XAtom("_NET_STARTUP_INFO_BEGIN");
    constexpr std::size_t kPiece = sizeof event.xclient.data.b;
    for (std::size_t at = 0; at < length; at += kPiece) {
        std::memset(event.xclient.data.b, 0, kPiece);
        // Past the message's end nothing is copied, and the memset leaves the NUL.
        const std::size_t left = message.size() - std::min(at, message.size());
        std::memcpy(event.xclient.data.b, message.data() + at, std::min(kPiece, left));
        XSendEvent(display, DefaultRootWindow(display), False, PropertyChangeMask, &event);
        // Only the first piece is _NET_STARTUP_INFO_BEGIN; every later one is _NET_STARTUP_INFO.
        event.xclient.message_type = XAtom("_NET_STARTUP_INFO");
    }
    XFlush(display);
}

// A request of the application (source 1) that names no active window of ours.
void RequestActivation(Display *display, Window window, Time userTime)
{
    // The data's items are the source, the user's time, and the window that is active now.
    constexpr long kFromApplication = 1;
    constexpr long kNoneOfOursActive = 0;
    SendWindowManagerRequest(display, window, XAtom("_NET_ACTIVE_WINDOW"),
                             {kFromApplication, static_cast<long>(userTime), kNoneOfOursActive, 0, 0});
}

} // namespace fltkhost
