// Writes the icon's images out as the _NET_WM_ICON property's items.
#include "platform/fltk/x11/wm/window_icon.h"

#include "platform/fltk/x11/x_atoms.h"
#include "platform/fltk/x11/x_property.h"

#include <FL/x.H>
#include <X11/Xatom.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace fltkhost {

namespace {

bool WellFormed(const IconPixels &icon, const IconImage &image)
{
    if (image.width < 1 || image.height < 1 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        return false;
    return std::all_of(image.pixels.begin(), image.pixels.end(),
                       [&](std::uint8_t index) { return index < icon.palette.size(); });
}

// The image that makes a size x size one: that of the size, or else the largest whose size
// divides it; nothing where none does, or where that image is not well formed.
const IconImage *ImageFor(const IconPixels &icon, int size)
{
    const IconImage *best = nullptr;
    for (const IconImage &image : icon.images) {
        if (size < 1 || image.width < 1 || image.width != image.height || size % image.width != 0)
            continue;
        if (best == nullptr || image.width > best->width)
            best = &image;
    }
    return best != nullptr && WellFormed(icon, *best) ? best : nullptr;
}

// Replaces the window's _NET_WM_ICON with the icon's images of these sizes, in one request, so
// that a window manager or panel that reads it on the change never reads part of the list.
void SetIcon(Window window, const IconPixels &icon, std::span<const int> sizes)
{
    std::size_t items = 0;
    for (const int size : sizes)
        items += 2 + static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
    std::vector<unsigned long> buffer(items);
    bool append = false;
    NetWmIcon(icon, sizes, buffer, [&](std::span<const unsigned long> items) {
        // Xlib takes 32-bit items as longs; an ARGB value keeps its bits.
        SetLongs(fl_display, window, XAtom("_NET_WM_ICON"), XA_CARDINAL,
                 {reinterpret_cast<const long *>(items.data()), items.size()}, std::exchange(append, true));
    });
}

} // namespace

void NetWmIcon(const IconPixels &icon, std::span<const int> sizes, std::span<unsigned long> buffer,
               const std::function<void(std::span<const unsigned long>)> &put)
{
    if (buffer.empty())
        return;
    std::size_t used = 0;
    const auto add = [&](unsigned long item) {
        if (used == buffer.size()) {
            put(buffer);
            used = 0;
        }
        buffer[used++] = item;
    };
    for (const int size : sizes) {
        const IconImage *image = ImageFor(icon, size);
        if (image == nullptr)
            continue;
        const auto s = static_cast<std::size_t>(size);
        const auto w = static_cast<std::size_t>(image->width);
        const std::size_t factor = s / w;
        add(s);
        add(s);
        for (std::size_t y = 0; y < s; ++y) {
            for (std::size_t x = 0; x < s; ++x)
                add(icon.palette[image->pixels[(y / factor) * w + x / factor]]);
        }
    }
    if (used > 0)
        put(buffer.first(used));
}

void SetSmallIcon(Window window, const IconPixels &icon)
{
    constexpr int kSizes[] = {16, 24, 32, 48};
    SetIcon(window, icon, kSizes);
}

void EnlargeIcon(Window window, const IconPixels &icon)
{
    constexpr int kSizes[] = {16, 24, 32, 48, 64, 128};
    SetIcon(window, icon, kSizes);
    XFlush(fl_display);
}

} // namespace fltkhost
