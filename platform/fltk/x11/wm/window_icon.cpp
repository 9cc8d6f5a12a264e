// Writes the icon's images out as the _NET_WM_ICON property's items.
#include "platform/fltk/x11/wm/window_icon.h"

#include <algorithm>

namespace fltkhost {

namespace {

bool Sound(const IconPixels &icon, const IconImage &image)
{
    if (image.width < 1 || image.height < 1 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        return false;
    return std::all_of(image.pixels.begin(), image.pixels.end(),
                       [&](std::uint8_t index) { return index < icon.palette.size(); });
}

// The image that makes a size x size one: that of the size, or else the largest whose size
// divides it; nothing where none does, or where that image is not sound.
const IconImage *ImageFor(const IconPixels &icon, int size)
{
    const IconImage *best = nullptr;
    for (const IconImage &image : icon.images) {
        if (size < 1 || image.width < 1 || image.width != image.height || size % image.width != 0)
            continue;
        if (best == nullptr || image.width > best->width)
            best = &image;
    }
    return best != nullptr && Sound(icon, *best) ? best : nullptr;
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

} // namespace fltkhost
