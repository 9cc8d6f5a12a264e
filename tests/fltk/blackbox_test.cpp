// The built program as another X client sees it, with a real window manager (openbox) on the
// virtual display: its window's properties, and its ends with exit code 0. The program is
// started as a user starts it, with a command line that must change nothing.
// GoogleTest first: Xlib's headers define macros (None, Bool) that its names collide with.
#include <gtest/gtest.h>

#include "tests/fltk/icon_text.h"
#include "tests/fltk/x_keys.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const bool kFontPinned = setenv("FONTCONFIG_FILE", ZAHLIX_FONTS_CONF, 1) == 0;

bool WaitFor(const std::function<bool()> &condition, std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    const auto deadline = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::vector<unsigned long> Cardinals(Display *display, Window window, const char *property, Atom type)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 1 << 16, False, type, &actualType,
                           &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32) {
        const auto *longs = reinterpret_cast<const unsigned long *>(data);
        values.assign(longs, longs + count);
    }
    if (data != nullptr)
        XFree(data);
    return values;
}

std::string Utf8Property(Display *display, Window window, const char *property)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 1024, False, AnyPropertyType,
                           &actualType, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 8)
        text.assign(reinterpret_cast<const char *>(data), count);
    if (data != nullptr)
        XFree(data);
    return text;
}

bool HasAtom(Display *display, Window window, const char *property, const char *atom)
{
    const Atom wanted = XInternAtom(display, atom, False);
    const auto atoms = Cardinals(display, window, property, XA_ATOM);
    return std::any_of(atoms.begin(), atoms.end(), [wanted](unsigned long value) { return value == wanted; });
}

// A message to the root window, as pagers and taskbars ask the window manager for things.
void AskWindowManager(Display *display, Window window, const char *message, long first)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, message, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = first;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display, False);
}

// The program, started with a command line of toolkit options that it must ignore.
class Program {
public:
    Program()
    {
        std::vector<std::string> args{ZAHLIX_PROGRAM, "-display", ":9", "-geometry", "10x10+0+0", "-iconic", "--bogus"};
        std::vector<char *> argv;
        argv.reserve(args.size() + 1);
        for (auto &arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        m_started = posix_spawn(&m_pid, ZAHLIX_PROGRAM, nullptr, nullptr, argv.data(), environ) == 0;
    }
    ~Program()
    {
        if (m_started && !m_exit) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    bool Started() const { return m_started; }

    // The top-level window whose _NET_WM_PID is the program's, searched below the root (a
    // window manager reparents it into its frame), once it shows: the program creates it
    // unmapped, and a window manager takes no request about a window before it manages it.
    Window FindWindow(Display *display) const
    {
        Window found = 0;
        WaitFor([&] {
            found = Find(display, DefaultRootWindow(display));
            XWindowAttributes attributes{};
            return found != 0 && XGetWindowAttributes(display, found, &attributes) != 0 &&
                   attributes.map_state == IsViewable;
        });
        return found;
    }

    // The exit code, once the program has ended within the limit.
    std::optional<int> ExitCode()
    {
        WaitFor([&] {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid)
                m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return m_exit.has_value();
        });
        return m_exit;
    }

private:
    Window Find(Display *display, Window parent) const
    {
        Window root = 0;
        Window parentOut = 0;
        Window *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, parent, &root, &parentOut, &children, &count) == 0)
            return 0;
        Window found = 0;
        for (unsigned i = 0; i < count && found == 0; ++i) {
            const auto pid = Cardinals(display, children[i], "_NET_WM_PID", XA_CARDINAL);
            if (pid.size() == 1 && static_cast<pid_t>(pid[0]) == m_pid)
                found = children[i];
            else
                found = Find(display, children[i]);
        }
        if (children != nullptr)
            XFree(children);
        return found;
    }

    pid_t m_pid = 0;
    bool m_started = false;
    std::optional<int> m_exit;
};

// Windows come and go while the test walks the tree (an earlier program's frame, say): a request
// about one that has just gone fails with BadWindow, which means only that it is not the one.
int IgnoreXErrors(Display * /*display*/, XErrorEvent * /*error*/)
{
    return 0;
}

class Blackbox : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kFontPinned);
        XSetErrorHandler(IgnoreXErrors);
        m_display = XOpenDisplay(nullptr);
        ASSERT_NE(m_display, nullptr) << "no display";
        ASSERT_TRUE(m_program.Started());
        m_window = m_program.FindWindow(m_display);
        ASSERT_NE(m_window, 0U) << "no window of the program appeared";
    }
    void TearDown() override
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }

    // Asks the window manager to activate the window, as a pager would, and waits until it has
    // and the keys go to the window: under load, keys typed as soon as the active window was
    // announced went elsewhere.
    bool Activate()
    {
        AskWindowManager(m_display, m_window, "_NET_ACTIVE_WINDOW", 2);
        return WaitFor([&] {
            const auto active = Cardinals(m_display, DefaultRootWindow(m_display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(m_display, &focus, &revert);
            return active.size() == 1 && active[0] == m_window && focus == m_window;
        });
    }

    Display *m_display = nullptr;
    Program m_program;
    Window m_window = 0;
};

TEST_F(Blackbox, WindowIsTitledFixedFrameCentredAboveOthersWithTheIcons)
{
    EXPECT_EQ(Utf8Property(m_display, m_window, "_NET_WM_NAME"), "Zahlix");
    EXPECT_EQ(Utf8Property(m_display, m_window, "WM_NAME"), "Zahlix");
    EXPECT_TRUE(WaitFor([&] { return HasAtom(m_display, m_window, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"); }))
        << "the window manager did not keep the window above others";

    // 129 x 52 dialog units in the pinned font's base units (7 x 14) at 96 dpi; the command
    // line's -geometry changed nothing.
    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(m_display, m_window, &attributes), 0);
    EXPECT_EQ(attributes.width, 226);
    EXPECT_EQ(attributes.height, 91);
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_NE(XGetWMNormalHints(m_display, m_window, &hints, &supplied), 0);
    EXPECT_NE(hints.flags & PMinSize, 0);
    EXPECT_NE(hints.flags & PMaxSize, 0);
    EXPECT_EQ(hints.min_width, 226);
    EXPECT_EQ(hints.max_width, 226);
    EXPECT_EQ(hints.min_height, 91);
    EXPECT_EQ(hints.max_height, 91);
    EXPECT_TRUE(HasAtom(m_display, m_window, "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_MINIMIZE"));
    EXPECT_FALSE(HasAtom(m_display, m_window, "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_RESIZE"));

    // The whole window, frame included, centred in the work area as the dialog manager centres a
    // dialog, give or take the half pixel that an odd difference leaves. Under load the frame's
    // extents may come after the map, and the program moves the frame once they have: wait for it.
    const auto work = Cardinals(m_display, DefaultRootWindow(m_display), "_NET_WORKAREA", XA_CARDINAL);
    ASSERT_GE(work.size(), 4U) << "no work area";
    int dx = 0;
    int dy = 0;
    const bool centred = WaitFor([&] {
        const auto frame = Cardinals(m_display, m_window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
        if (frame.size() != 4)
            return false;
        const auto left = static_cast<int>(frame[0]);
        const auto top = static_cast<int>(frame[2]);
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
        dx = 2 * (x - left - static_cast<int>(work[0])) + left + attributes.width + static_cast<int>(frame[1]) -
             static_cast<int>(work[2]);
        dy = 2 * (y - top - static_cast<int>(work[1])) + top + attributes.height + static_cast<int>(frame[3]) -
             static_cast<int>(work[3]);
        return std::abs(dx) <= 1 && std::abs(dy) <= 1;
    });
    EXPECT_TRUE(centred) << "twice the frame's offset from the centre: " << dx << ", " << dy;

    // _NET_WM_ICON: for each image its width, height, then ARGB pixels, top row first: the
    // picture drawn for each size that window lists draw, and the largest enlarged for 128. The
    // enlargements come once the window shows, which may be after it was centred.
    const std::pair<std::size_t, int> images[] = {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 64}};
    std::vector<unsigned long> icon;
    WaitFor([&] {
        icon = Cardinals(m_display, m_window, "_NET_WM_ICON", XA_CARDINAL);
        return icon.size() >= 2 + 128 * 128;
    });
    std::size_t at = 0;
    for (const auto &[size, picture] : images) {
        const auto rows = ReadIconText(picture);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(picture));
        ASSERT_GE(icon.size(), at + 2 + size * size) << "no " << size << " x " << size << " image";
        EXPECT_EQ(icon[at], size);
        EXPECT_EQ(icon[at + 1], size);
        int wrong = 0;
        for (std::size_t i = 0; i < size * size; ++i) {
            const auto pixel = static_cast<std::uint32_t>(icon[at + 2 + i] & 0xFFFFFFFFU);
            const bool transparent = (pixel >> 24U) == 0;
            wrong += IconPixelArgb(rows, size, i % size, i / size) == (transparent ? 0 : pixel) ? 0 : 1;
        }
        EXPECT_EQ(wrong, 0) << "pixels of the " << size << " x " << size << " window icon differ from the icon text";
        at += 2 + size * size;
    }
    EXPECT_EQ(icon.size(), at);

    xkeys::Tap(m_display, XK_Escape);
    EXPECT_EQ(m_program.ExitCode(), 0);
}

// What the owner of a selection answers to a request for a target: the notify's property, the
// property's type, and its bytes. The property is None where the owner refused, and the target is
// None where no answer came.
struct SelectionAnswer {
    Atom target = None;
    Atom property = None;
    Atom type = None;
    std::string bytes;
    std::vector<unsigned long> atoms;
};

SelectionAnswer AskSelection(Display *display, const char *selection, const char *target)
{
    const Window requestor = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom property = XInternAtom(display, "ZAHLIX_BLACKBOX_ANSWER", False);
    XConvertSelection(display, XInternAtom(display, selection, False), XInternAtom(display, target, False), property,
                      requestor, CurrentTime);
    XFlush(display);
    SelectionAnswer answer;
    XEvent event{};
    if (WaitFor([&] { return XCheckTypedWindowEvent(display, requestor, SelectionNotify, &event) == True; })) {
        answer.target = event.xselection.target;
        answer.property = event.xselection.property;
    }
    if (answer.property != None) {
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, requestor, property, 0, 1 << 16, True, AnyPropertyType, &answer.type, &format,
                               &count, &after, &data) == Success &&
            data != nullptr) {
            if (format == 8)
                answer.bytes.assign(reinterpret_cast<const char *>(data), count);
            else if (format == 32)
                answer.atoms.assign(reinterpret_cast<const unsigned long *>(data),
                                    reinterpret_cast<const unsigned long *>(data) + count);
        }
        if (data != nullptr)
            XFree(data);
    }
    XDestroyWindow(display, requestor);
    return answer;
}

// What the user copied from a field, as another program asks for it: each text target, and a
// refusal for a target that the program cannot give, so that the requestor can ask for another.
TEST_F(Blackbox, CopiedTextIsOfferedAsICCCMAsks)
{
    ASSERT_TRUE(Activate()) << "the window did not become active";
    xkeys::TypeUtf8(m_display, "255");
    xkeys::Tap(m_display, XK_a, xkeys::kControl);
    xkeys::Tap(m_display, XK_c, xkeys::kControl);
    const struct {
        const char *target;
        const char *type; // nullptr: refused
    } rows[] = {
        {"UTF8_STRING", "UTF8_STRING"}, {"STRING", "STRING"},   {"TEXT", "UTF8_STRING"},
        {"text/plain", "UTF8_STRING"},  {"text/html", nullptr}, {"image/png", nullptr},
    };
    ASSERT_TRUE(WaitFor([&] { return AskSelection(m_display, "CLIPBOARD", "UTF8_STRING").bytes == "255"; }))
        << "the program did not offer what it copied";
    for (const auto &row : rows) {
        const SelectionAnswer answer = AskSelection(m_display, "CLIPBOARD", row.target);
        EXPECT_EQ(answer.target, XInternAtom(m_display, row.target, False)) << row.target;
        if (row.type == nullptr) {
            EXPECT_EQ(answer.property, None) << row.target << " is refused";
            continue;
        }
        EXPECT_EQ(answer.type, XInternAtom(m_display, row.type, False)) << row.target;
        EXPECT_EQ(answer.bytes, "255") << row.target;
    }
    const SelectionAnswer targets = AskSelection(m_display, "CLIPBOARD", "TARGETS");
    for (const char *required : {"TARGETS", "TIMESTAMP", "MULTIPLE"}) {
        const Atom atom = XInternAtom(m_display, required, False);
        EXPECT_NE(std::find(targets.atoms.begin(), targets.atoms.end(), atom), targets.atoms.end()) << required;
    }
    const SelectionAnswer timestamp = AskSelection(m_display, "CLIPBOARD", "TIMESTAMP");
    EXPECT_EQ(timestamp.type, XA_INTEGER);
    EXPECT_EQ(timestamp.atoms.size(), 1U);
    xkeys::Tap(m_display, XK_Escape);
    EXPECT_EQ(m_program.ExitCode(), 0);
}

// XSETTINGS as a settings manager serves it: one string setting, Net/ThemeName, in the byte order
// of this machine, its value padded to 4 bytes.
std::string ThemeSettings(const std::string &theme, std::uint32_t serial)
{
    const std::string name = "Net/ThemeName";
    const auto card = [](std::uint32_t value, std::size_t size) {
        return std::string(reinterpret_cast<const char *>(&value), size);
    };
    const auto padded = [](std::string text) { return text.append((4 - text.size() % 4) % 4, '\0'); };
    const bool msbFirst = card(1, 1)[0] == '\0';
    return std::string(1, msbFirst ? '\1' : '\0') + std::string(3, '\0') + card(serial, 4) + card(1, 4) +
           std::string(1, '\1') + std::string(1, '\0') + card(static_cast<std::uint32_t>(name.size()), 2) +
           padded(name) + card(serial, 4) + card(static_cast<std::uint32_t>(theme.size()), 4) + padded(theme);
}

// The mean grey level of the window's client area, and the contrast of the DEC field's text
// against the field: WCAG's ratio of the field's most common colour to the one most unlike it,
// where the typed digits are.
std::pair<double, double> GreyAndTextContrast(Display *display, Window window)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    XImage *image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return {-1, -1};
    const auto channel = [](unsigned long pixel, int shift) {
        return static_cast<double>((pixel >> shift) & 255U) / 255;
    };
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const auto luminance = [&](unsigned long pixel) {
        return 0.2126 * linear(channel(pixel, 16)) + 0.7152 * linear(channel(pixel, 8)) +
               0.0722 * linear(channel(pixel, 0));
    };
    double sum = 0;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            sum += (channel(pixel, 16) + channel(pixel, 8) + channel(pixel, 0)) * 255 / 3;
        }
    // The typed digits in DEC's field, inside its frame: the field's first third, in its middle.
    std::vector<unsigned long> field;
    for (int y = image->height / 5; y < image->height / 3; ++y)
        for (int x = image->width * 22 / 100; x < image->width / 3; ++x)
            field.push_back(XGetPixel(image, x, y));
    std::sort(field.begin(), field.end());
    unsigned long common = field.empty() ? 0 : field.front();
    std::size_t most = 0;
    for (std::size_t i = 0; i < field.size();) {
        const std::size_t next =
            std::upper_bound(field.begin() + static_cast<long>(i), field.end(), field[i]) - field.begin();
        if (next - i > most) {
            most = next - i;
            common = field[i];
        }
        i = next;
    }
    double contrast = 1;
    for (const unsigned long pixel : field) {
        const double a = luminance(pixel);
        const double b = luminance(common);
        contrast = std::max(contrast, (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
    }
    const double mean = sum / (static_cast<double>(image->width) * image->height);
    XDestroyImage(image);
    return {mean, contrast};
}

// The desktop's colours as a settings manager names its GTK theme, followed while the program runs:
// a manager that comes after the program, and each change of its theme after that.
TEST_F(Blackbox, WearsTheDesktopsColours)
{
    ASSERT_TRUE(Activate()) << "the window did not become active";
    xkeys::TypeUtf8(m_display, "255");
    const Window manager = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
    const Atom selection = XInternAtom(m_display, "_XSETTINGS_S0", False);
    const Atom settings = XInternAtom(m_display, "_XSETTINGS_SETTINGS", False);
    XSetSelectionOwner(m_display, selection, manager, CurrentTime);
    const struct {
        const char *theme;
        double leastGrey, mostGrey, leastContrast;
    } rows[] = {
        {"Adwaita-dark", 20, 70, 7},
        {"Adwaita", 150, 230, 7},
        {"HighContrast", 200, 255, 15},
        {"HighContrastInverse", 0, 55, 15},
    };
    std::uint32_t serial = 0;
    for (const auto &row : rows) {
        const std::string bytes = ThemeSettings(row.theme, ++serial);
        XChangeProperty(m_display, manager, settings, settings, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(bytes.data()), static_cast<int>(bytes.size()));
        if (serial == 1) { // the manager tells that it has come
            XEvent event{};
            event.xclient = {ClientMessage,
                             0,
                             True,
                             m_display,
                             DefaultRootWindow(m_display),
                             XInternAtom(m_display, "MANAGER", False),
                             32,
                             {}};
            event.xclient.data.l[0] = CurrentTime;
            event.xclient.data.l[1] = static_cast<long>(selection);
            event.xclient.data.l[2] = static_cast<long>(manager);
            XSendEvent(m_display, DefaultRootWindow(m_display), False, StructureNotifyMask, &event);
        }
        XSync(m_display, False);
        std::pair<double, double> seen;
        EXPECT_TRUE(WaitFor([&] {
            seen = GreyAndTextContrast(m_display, m_window);
            return seen.first >= row.leastGrey && seen.first <= row.mostGrey && seen.second >= row.leastContrast;
        })) << row.theme
            << ": mean grey " << seen.first << ", text contrast " << seen.second;
        std::printf("%s: mean grey %.0f, text contrast %.1f:1\n", row.theme, seen.first, seen.second);
    }
    XDestroyWindow(m_display, manager);
    xkeys::Tap(m_display, XK_Escape);
    EXPECT_EQ(m_program.ExitCode(), 0);
}

// What another client does that would end the program, or have it paste what nobody pasted, were
// the program to trust that client. Each row acts on the active window; then "255" typed into DEC
// must give FF in HEX, and Escape end the program with 0.
struct HostileCase {
    const char *name;
    std::function<void(Display *, Window)> act;
};

void PrintTo(const HostileCase &param, std::ostream *out)
{
    *out << param.name;
}

Atom AtomOf(Display *display, const char *name)
{
    return XInternAtom(display, name, False);
}

Window GoneWindow(Display *display)
{
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display, window);
    return window;
}

// The program copies "1" from DEC: it owns the clipboard once this returns.
void CopyOne(Display *display)
{
    xkeys::TypeUtf8(display, "1");
    xkeys::Tap(display, XK_a, xkeys::kControl);
    xkeys::Tap(display, XK_c, xkeys::kControl);
    WaitFor([&] { return AskSelection(display, "CLIPBOARD", "UTF8_STRING").bytes == "1"; });
}

void SendXdnd(Display *display, Window to, const char *message, std::array<long, 5> data)
{
    XEvent event{};
    event.xclient = {ClientMessage, 0, True, display, to, AtomOf(display, message), 32, {}};
    std::copy(data.begin(), data.end(), event.xclient.data.l);
    XSendEvent(display, to, False, NoEventMask, &event);
}

// The program copies "1" from DEC, and another client asks for it with the target: from a window
// that is gone at once, or with a list of pairs for MULTIPLE.
HostileCase CopiedTextAskedFor(const char *name, const char *target, bool gone)
{
    return {name, [=](Display *d, Window) {
                CopyOne(d);
                const Window requestor = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
                const long pair[] = {static_cast<long>(AtomOf(d, "UTF8_STRING")), 0x3FFFFFF};
                XChangeProperty(d, requestor, AtomOf(d, "P"), AtomOf(d, "ATOM_PAIR"), 32, PropModeReplace,
                                reinterpret_cast<const unsigned char *>(pair), 2);
                XConvertSelection(d, AtomOf(d, "CLIPBOARD"), AtomOf(d, target), AtomOf(d, "P"), requestor, CurrentTime);
                if (gone)
                    XDestroyWindow(d, requestor);
            }};
}

// A SelectionNotify that no request of the program's asked for, naming the property: on the
// program's window after a paste that found no owner, with "666" in that property; or for a
// window that does not exist.
HostileCase ForgedAnswer(const char *name, const char *property, bool toProgram)
{
    return {
        name, [=](Display *d, Window program) {
            Window requestor = program;
            if (toProgram) {
                xkeys::Tap(d, XK_v, xkeys::kControl);
                XChangeProperty(d, program, AtomOf(d, property), AtomOf(d, "UTF8_STRING"), 8, PropModeReplace,
                                reinterpret_cast<const unsigned char *>("666"), 3);
            } else
                requestor = GoneWindow(d);
            XEvent notify{};
            notify.xselection = {
                SelectionNotify,     0,          True, d, requestor, AtomOf(d, "CLIPBOARD"), AtomOf(d, "UTF8_STRING"),
                AtomOf(d, property), CurrentTime};
            XSendEvent(d, program, False, NoEventMask, &notify);
        }};
}

// A drag source that enters, moves over DEC and is gone before the program answers.
void DragSourceGoneAfterPosition(Display *d, Window program)
{
    const Window source = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(d, program, DefaultRootWindow(d), 40, 30, &x, &y, &child);
    const auto from = static_cast<long>(source);
    SendXdnd(d, program, "XdndEnter", {from, 4L << 24, static_cast<long>(AtomOf(d, "UTF8_STRING"))});
    SendXdnd(d, program, "XdndPosition", {from, 0, (x << 16) | y, CurrentTime});
    XDestroyWindow(d, source);
}

void DropWithoutEnter(Display *d, Window program)
{
    SendXdnd(d, program, "XdndDrop", {static_cast<long>(DefaultRootWindow(d)), 0, CurrentTime});
}

// A client message whose first item is the atom WM_DELETE_WINDOW: only the window manager's
// WM_PROTOCOLS in format 32 is a close.
HostileCase NamesDeleteWindow(const char *name, const char *type, int format)
{
    return {name, [=](Display *d, Window program) {
                XEvent event{};
                event.xclient = {ClientMessage, 0, True, d, program, AtomOf(d, type), format, {}};
                event.xclient.data.l[0] = static_cast<long>(AtomOf(d, "WM_DELETE_WINDOW"));
                XSendEvent(d, program, False, NoEventMask, &event);
            }};
}

class HostileClient : public Blackbox, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostileClient, LeavesTheProgramRunningWithNothingPasted)
{
    ASSERT_TRUE(Activate()) << "the window did not become active";
    GetParam().act(m_display, m_window);
    XSync(m_display, False);
    xkeys::TypeUtf8(m_display, "255");
    xkeys::Tap(m_display, XK_Tab);
    xkeys::Tap(m_display, XK_c, xkeys::kControl);
    EXPECT_TRUE(WaitFor([&] { return AskSelection(m_display, "CLIPBOARD", "UTF8_STRING").bytes == "FF"; }))
        << "HEX after 255 typed: " << AskSelection(m_display, "CLIPBOARD", "UTF8_STRING").bytes;
    xkeys::Tap(m_display, XK_Escape);
    EXPECT_EQ(m_program.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Blackbox, HostileClient,
                         testing::Values(CopiedTextAskedFor("RequestorGoneAtOnce", "UTF8_STRING", true),
                                         // A MULTIPLE pair whose property is an atom that does not exist.
                                         CopiedTextAskedFor("MultiplePairWithNoAtom", "MULTIPLE", false),
                                         ForgedAnswer("AnswerForNoWindowInPrimary", "PRIMARY", false),
                                         ForgedAnswer("AnswerForNoWindowInClipboard", "CLIPBOARD", false),
                                         ForgedAnswer("AnswerForNoWindowInSecondary", "SECONDARY", false),
                                         ForgedAnswer("AnswerForNoWindowInMenuProbe", "ZAHLIX_CLIPBOARD_TARGETS",
                                                      false),
                                         HostileCase{"DragSourceGoneAfterPosition", DragSourceGoneAfterPosition},
                                         HostileCase{"DropWithoutEnter", DropWithoutEnter},
                                         ForgedAnswer("ForgedAnswerInPrimary", "PRIMARY", true),
                                         ForgedAnswer("ForgedAnswerInClipboard", "CLIPBOARD", true),
                                         ForgedAnswer("ForgedAnswerInSecondary", "SECONDARY", true),
                                         NamesDeleteWindow("UserTimeNamingDeleteWindow", "_NET_WM_USER_TIME", 32),
                                         NamesDeleteWindow("XdndStatusInBytes", "XdndStatus", 8),
                                         NamesDeleteWindow("ProtocolsIn16Bits", "WM_PROTOCOLS", 16),
                                         NamesDeleteWindow("XdndPositionFromDeleteWindow", "XdndPosition", 32),
                                         NamesDeleteWindow("XdndEnterFromDeleteWindow", "XdndEnter", 32)),
                         [](const testing::TestParamInfo<HostileCase> &info) { return info.param.name; });

struct CloseCase {
    const char *name;
    void (*close)(Display *display, Window window);
};

void PrintTo(const CloseCase &param, std::ostream *out)
{
    *out << param.name;
}

class Closing : public Blackbox, public testing::WithParamInterface<CloseCase> {};

TEST_P(Closing, EndsTheProgramWithExitCodeZero)
{
    ASSERT_TRUE(Activate()) << "the window did not become active";
    GetParam().close(m_display, m_window);
    EXPECT_EQ(m_program.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Blackbox, Closing,
    testing::Values(CloseCase{"Escape", [](Display *d, Window) { xkeys::Tap(d, XK_Escape); }},
                    // openbox's own binding: it sends WM_DELETE_WINDOW, as for its close button.
                    CloseCase{"AltF4", [](Display *d, Window) { xkeys::Tap(d, XK_F4, xkeys::kAlt); }},
                    // The close button's request, as a taskbar sends it: WM_DELETE_WINDOW again.
                    CloseCase{"CloseRequest",
                              [](Display *d, Window w) { AskWindowManager(d, w, "_NET_CLOSE_WINDOW", 0); }}),
    [](const testing::TestParamInfo<CloseCase> &info) { return info.param.name; });

} // namespace
