// The monitor where the user is, and its work area as the window manager publishes it.
#include "platform/fltk/x11/wm/work_area.h"

#include "platform/fltk/x11/x_atoms.h"
#include "platform/fltk/x11/x_property.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

namespace fltkhost {

namespace {

// A rectangle by its edges, wide enough for any sum of two of the int or 32-bit values it is made of.
struct Edges {
    long long left = 0;
    long long top = 0;
    long long right = 0;
    long long bottom = 0;
};

Edges EdgesOf(const PixelRect &r)
{
    return {r.x, r.y, static_cast<long long>(r.x) + r.w, static_cast<long long>(r.y) + r.h};
}

// The rectangle of four CARDINAL items x, y, w, h, which Xlib hands as 32-bit values in longs.
Edges EdgesOf(const unsigned long *items)
{
    const auto item = [items](int i) { return static_cast<long long>(items[i] & 0xFFFFFFFFUL); };
    return {item(0), item(1), item(0) + item(2), item(1) + item(3)};
}

// The part of `area` that lies on the monitor, where they overlap.
std::optional<PixelRect> PartOn(const PixelRect &monitor, const Edges &area)
{
    const Edges m = EdgesOf(monitor);
    const long long left = std::max(m.left, area.left);
    const long long top = std::max(m.top, area.top);
    const long long right = std::min(m.right, area.right);
    const long long bottom = std::min(m.bottom, area.bottom);
    if (left >= right || top >= bottom)
        return std::nullopt;
    return PixelRect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                     static_cast<int>(bottom - top)};
}

// XWayland names its RandR outputs XWAYLAND0, XWAYLAND1, ...; each output is a monitor of RandR's.
// One round trip for all the names.
bool NamesXWaylandOutput(Display *display, std::vector<Atom> &names)
{
    if (names.empty())
        return false;
    // Where some name is not to be had, Xlib leaves its place null and still hands the others.
    std::vector<char *> texts(names.size(), nullptr);
    XGetAtomNames(display, names.data(), static_cast<int>(names.size()), texts.data());
    bool xwayland = false;
    for (char *text : texts) {
        xwayland = xwayland || (text != nullptr && std::string_view(text).starts_with("XWAYLAND"));
        if (text != nullptr)
            XFree(text);
    }
    return xwayland;
}

bool Holds(const PixelRect &r, const PixelPoint &p)
{
    const Edges e = EdgesOf(r);
    return p.x >= e.left && p.x < e.right && p.y >= e.top && p.y < e.bottom;
}

long long Area(const PixelRect &r)
{
    return static_cast<long long>(r.w) * r.h;
}

// The monitor's work area as the window manager publishes it.
PixelRect WorkAreaOn(const DesktopLayout &layout, const PixelRect &monitor)
{
    // The rectangles come in the window manager's order of its monitors, which need not be RandR's
    // (mutter makes one monitor of a screen that RandR splits): the one that overlaps counts, as
    // GTK 3 takes it.
    if (layout.gtkWorkAreas) {
        for (std::size_t i = 0; i + 4 <= layout.perMonitor.size(); i += 4) {
            if (const auto part = PartOn(monitor, EdgesOf(&layout.perMonitor[i])))
                return *part;
        }
    }
    if (layout.currentDesktop < layout.netWorkArea.size() / 4) {
        if (const auto part = PartOn(monitor, EdgesOf(&layout.netWorkArea[4 * layout.currentDesktop])))
            return *part;
    }
    return monitor;
}

} // namespace

PixelRect ChosenWorkArea(const DesktopLayout &layout, int w, int h)
{
    // The monitors in the order of preference: the pointer's, the primary, the others.
    std::vector<std::pair<int, PixelRect>> ranked;
    for (std::size_t i = 0; i < layout.monitors.size(); ++i) {
        const PixelRect &monitor = layout.monitors[i];
        const bool under = layout.pointer && Holds(monitor, *layout.pointer);
        ranked.emplace_back(under ? 0 : layout.primary == i ? 1 : 2, monitor);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    const auto holds = [w, h](const PixelRect &area) { return area.w >= w && area.h >= h; };
    for (const auto &[rank, monitor] : ranked) {
        // RandR takes any rectangle that a program sets: one mostly beyond the root window would
        // take the window out of sight.
        const auto shown = PartOn(layout.screen, EdgesOf(monitor));
        if (!shown || 2 * Area(*shown) < Area(monitor))
            continue;
        if (const PixelRect area = WorkAreaOn(layout, *shown); holds(area))
            return area;
    }
    const PixelRect area = WorkAreaOn(layout, layout.screen);
    return holds(area) ? area : layout.screen;
}

DesktopLayout ReadDesktopLayout(Display *display)
{
    const Window root = DefaultRootWindow(display);
    const int screen = DefaultScreen(display);
    DesktopLayout layout;
    layout.screen = {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};

    // Monitors came with RandR 1.5; asking an older server would be a protocol error.
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (XRRQueryExtension(display, &event, &error) != 0 && XRRQueryVersion(display, &major, &minor) != 0 &&
        (major > 1 || (major == 1 && minor >= 5))) {
        int count = 0;
        XRRMonitorInfo *monitors = XRRGetMonitors(display, root, True, &count);
        std::vector<Atom> names;
        for (int i = 0; i < count; ++i) {
            layout.monitors.push_back({monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height});
            if (monitors[i].primary != 0 && !layout.primary)
                layout.primary = static_cast<std::size_t>(i);
            names.push_back(monitors[i].name);
        }
        if (monitors != nullptr)
            XRRFreeMonitors(monitors);
        layout.xwayland = NamesXWaylandOutput(display, names);
    }
    // XWayland 23.1 and later also say so by an extension of their own.
    int opcode = 0;
    if (!layout.xwayland && XQueryExtension(display, "XWAYLAND", &opcode, &event, &error) != 0)
        layout.xwayland = true;

    Window pointerRoot = 0;
    Window child = 0;
    PixelPoint at;
    PixelPoint inChild;
    unsigned int buttons = 0;
    if (!layout.xwayland &&
        XQueryPointer(display, root, &pointerRoot, &child, &at.x, &at.y, &inChild.x, &inChild.y, &buttons) != 0)
        layout.pointer = at;

    const auto supported = ListProperty(display, root, XAtom("_NET_SUPPORTED"), XA_ATOM);
    layout.gtkWorkAreas = std::find(supported.begin(), supported.end(), XAtom("_GTK_WORKAREAS")) != supported.end();
    if (const auto desktop = ListProperty(display, root, XAtom("_NET_CURRENT_DESKTOP"), XA_CARDINAL); !desktop.empty())
        layout.currentDesktop = desktop.front();
    // No such atom, no such work areas.
    const Atom perMonitor =
        layout.gtkWorkAreas ? ExistingAtom(display, "_GTK_WORKAREAS_D" + std::to_string(layout.currentDesktop)) : None;
    if (perMonitor != None)
        layout.perMonitor = ListProperty(display, root, perMonitor, XA_CARDINAL);
    layout.netWorkArea = ListProperty(display, root, XAtom("_NET_WORKAREA"), XA_CARDINAL);
    return layout;
}

PixelRect WorkAreaAt(Display *display, PixelPoint point, int w, int h)
{
    DesktopLayout layout = ReadDesktopLayout(display);
    layout.pointer = point;
    return ChosenWorkArea(layout, w, h);
}

} // namespace fltkhost
