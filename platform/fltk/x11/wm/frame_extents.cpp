/*
 * Asks the window manager for the frame's extents, reads them, and waits for them, with atoms from
 * the shared Atoms() table. Extents are held to a fixed largest value, whatever the screen's size.
 */
#include "platform/fltk/x11/wm/frame_extents.h"

#include "platform/fltk/x11/atoms.h"
#include "platform/fltk/x11/wm/request.h"
#include "platform/fltk/x11/x_events.h"
#include "platform/fltk/x11/x_property.h"

#include <FL/x.H>
#include <X11/Xatom.h>

#include <algorithm>
#include <vector>

namespace fltkhost {

namespace {

// Extents beyond this are not a frame's.
constexpr long kLargestExtent = 1000;

} // namespace

FrameRequest RequestFrameExtents(Window window)
{
    // Where the request is not listed, an empty request is returned and nothing is sent.
    if (!WindowManagerSupports(fl_display, Atoms().netRequestFrameExtents))
        return {};
    const FrameRequest request{true, std::chrono::steady_clock::now()};
    SendWindowManagerRequest(fl_display, window, Atoms().netRequestFrameExtents);
    return request;
}

std::optional<FrameExtents> ReadFrameExtents(Window window)
{
    const std::vector<unsigned long> items = ListProperty(fl_display, window, Atoms().netFrameExtents, XA_CARDINAL);
    // Xlib hands 32-bit items as longs: a negative extent comes as a long below zero.
    const auto fits = [](unsigned long item) {
        const auto extent = static_cast<long>(item);
        return extent >= 0 && extent <= kLargestExtent;
    };
    // A property of any other length than four, or with any extent outside 0 to 1000, gives
    // nothing: an extent of 1001 is refused.
    if (items.size() != 4 || !std::all_of(items.begin(), items.end(), fits))
        return std::nullopt;
    return FrameExtents{static_cast<int>(items[0]), static_cast<int>(items[1]), static_cast<int>(items[2]),
                        static_cast<int>(items[3])};
}

std::optional<FrameExtents> WaitForFrameExtents(Window window, std::chrono::steady_clock::time_point deadline)
{
    PropertyWanted wanted{window, Atoms().netFrameExtents};
    XEvent event{};
    // The predicate gets the window and atom through the pointer to wanted, a local that outlives
    // the call.
    TakeEvent(fl_display, event, IsNewValue, reinterpret_cast<XPointer>(&wanted), deadline);
    return ReadFrameExtents(window);
}

} // namespace fltkhost
