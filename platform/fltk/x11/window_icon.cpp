// Writes the icon's images out as the _NET_WM_ICON property's items.
#include "platform/fltk/x11/window_icon.h"

namespace fltkhost {

// Items are written in the buffer's order and handed to put in pieces; a caller that puts each
// piece after the first as an append gets one property.
void NetWmIcon(const IconPixels &icon, std::span<const int> sizes, std::span<unsigned long> buffer,
               const std::function<void(std::span<const unsigned long>)> &put)
{
    // An empty buffer could hold no item, so nothing is written and put is never called.
    if (buffer.empty())
        return;
    std::size_t used = 0;
    // When the buffer is full it goes to put whole and is refilled from its start, so a large icon
    // takes several calls.
    const auto add = [&](unsigned long item) {
        if (used == buffer.size()) {
            put(buffer);
            used = 0;
        }
        buffer[used++] = item;
    };
    // Sizes keep the order asked. For each, only the first image of exactly size x size with
    // size*size pixels is written; a size with no such image adds nothing.
    for (const int size : sizes) {
        for (const IconImage &image : icon.images) {
            if (image.width != size || image.height != size || size < 1 ||
                image.argb.size() != static_cast<std::size_t>(size) * static_cast<std::size_t>(size))
                continue;
            add(static_cast<unsigned long>(image.width));
            add(static_cast<unsigned long>(image.height));
            for (const std::uint32_t pixel : image.argb)
                add(pixel);
            break; // one image of each size
        }
    }
    // The last piece is cut to what was used: a four-item buffer with one 1 x 1 image sends three
    // items in one call.
    if (used > 0)
        put(buffer.first(used));
}

} // namespace fltkhost
