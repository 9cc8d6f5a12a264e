// Points and rectangles in pixels, on the screen or in a window.
#ifndef ZAHLIX_PLATFORM_FLTK_PIXEL_GEOMETRY_H
#define ZAHLIX_PLATFORM_FLTK_PIXEL_GEOMETRY_H

namespace fltkhost {

struct PixelPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PixelPoint &) const = default;
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const PixelRect &) const = default;
};

} // namespace fltkhost

#endif
