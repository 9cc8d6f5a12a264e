// The window's icon for window lists, taskbars and switchers: the desktop icon's pictures, an
// image for each size drawn, made into pixel data at build time from the same text as the
// desktop's PNG icons.
#ifndef ZAHLIX_PLATFORM_FLTK_X11_WM_WINDOW_ICON_H
#define ZAHLIX_PLATFORM_FLTK_X11_WM_WINDOW_ICON_H

#include <X11/Xlib.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace fltkhost {

// One image of the icon: its pixels as indices into the icon's palette, top row first.
struct IconImage {
    int width = 0;
    int height = 0;
    std::span<const std::uint8_t> pixels;
};

// The icon: its palette (0xAARRGGBB, alpha 0 where transparent) and its images, smallest first.
// A byte a pixel, and the largest size enlarged as it is written out, keep the program small: the
// pixels of every size as ARGB made it 94 KB larger, these 4 KB.
struct IconPixels {
    std::span<const std::uint32_t> palette;
    std::span<const IconImage> images;
};

// The window's icon at each size drawn (made at build time; see window_icon_pixels.cpp in the
// build directory).
IconPixels WindowIcon();

// The icon as the _NET_WM_ICON property holds it (Xlib's format 32: one long an item): for each
// size asked for, the width, the height, then the pixels as ARGB, top row first, from the image
// of that size, or else the largest image whose size divides it, enlarged by that whole factor
// (each pixel a square). A size that no image makes, and an image whose pixels do not fill it or
// name a colour that the palette lacks, are left out. The items come a buffer at a time to `put`:
// the whole, some 200 KB for every size, would be fresh memory, whose page faults cost more than
// everything else that it takes.
void NetWmIcon(const IconPixels &icon, std::span<const int> sizes, std::span<unsigned long> buffer,
               const std::function<void(std::span<const unsigned long>)> &put);

// Sets the window's _NET_WM_ICON to the icon's images of the sizes that window lists draw small;
// EnlargeIcon adds the larger ones, 64 and 128 pixels, which a switcher or a scaled taskbar shows
// sharp: some 99 KB that the window manager reads, which cost the start nothing once the window
// shows.
void SetSmallIcon(Window window, const IconPixels &icon);
void EnlargeIcon(Window window, const IconPixels &icon);

} // namespace fltkhost

#endif
