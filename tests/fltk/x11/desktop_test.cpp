// The window on today's desktops: laid out for the desktop's scale (Xft.dpi), and placed without
// a window manager, or with one that never tells its frame, as the dialog manager places a
// centred dialog. Under Xvfb with the pinned font of fonts.conf and no window manager; the frame
// centred by openbox is the black-box test's.
// GoogleTest first: Xlib's headers define macros (None, Bool) that its names collide with.
#include <gtest/gtest.h>

#include "platform/fltk/a11y/dbus_library.h"
#include "platform/fltk/colours.h"
#include "platform/fltk/dialog_window.h"
#include "platform/fltk/portal_appearance.h"
#include "platform/fltk/x11/layout_dpi.h"
#include "platform/fltk/x11/wm/activation.h"
#include "platform/fltk/x11/wm/placement.h"
#include "platform/fltk/x11/wm/window_state.h"
#include "platform/fltk/x11/wm/work_area.h"
#include "platform/fltk/x11/xsettings.h"
#include "tests/dialog/fields.h"
#include "tests/dialog/user.h"
#include "tests/fltk/user_fltk.h"

#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <poll.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace fltkhost {

void PrintTo(const PixelPoint &point, std::ostream *out)
{
    *out << point.x << "," << point.y;
}

void PrintTo(const PixelRect &r, std::ostream *out)
{
    *out << r.x << "," << r.y << " " << r.w << "x" << r.h;
}

} // namespace fltkhost

namespace {

using namespace std::chrono_literals;

const bool kFontPinned = setenv("FONTCONFIG_FILE", ZAHLIX_FONTS_CONF, 1) == 0;

// XSETTINGS' bytes, in either byte order: a number of `size` bytes, a name or a string value
// with its length and padding, and the header with its count of settings.
struct Settings {
    bool msbFirst = false;
    std::string Number(std::uint64_t value, int size) const
    {
        std::string bytes;
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>(value >> (8 * (msbFirst ? size - 1 - i : i))));
        return bytes;
    }
    static std::string Padded(const std::string &text) { return text + std::string((4 - text.size() % 4) % 4, '\0'); }
    std::string Header(std::uint64_t count) const
    {
        return std::string(1, msbFirst ? '\1' : '\0') + std::string(3, '\0') + Number(7, 4) + Number(count, 4);
    }
    std::string Named(int type, const std::string &name) const
    {
        return Number(static_cast<std::uint64_t>(type), 1) + '\0' + Number(name.size(), 2) + Padded(name) +
               Number(7, 4);
    }
    std::string String(const std::string &name, const std::string &value) const
    {
        return Named(1, name) + Number(value.size(), 4) + Padded(value);
    }
};

TEST(XSettings, ThemeNameIsReadOrRefused)
{
    const Settings lsb;
    const Settings msb{true};
    const std::string theme = lsb.String("Net/ThemeName", "Adwaita-dark");
    const std::string integer = lsb.Named(0, "Gtk/CursorBlinkTime") + lsb.Number(1200, 4);
    const std::string colour = lsb.Named(2, "Gtk/Colour") + lsb.Number(0xFFFF, 8);
    const std::string huge = lsb.String("Net/Huge", std::string(10U << 20U, 'x'));
    const struct {
        const char *name;
        std::string bytes;
        std::optional<std::string> theme;
    } rows[] = {
        {"least significant byte first", lsb.Header(1) + theme, "Adwaita-dark"},
        {"most significant byte first", msb.Header(1) + msb.String("Net/ThemeName", "HighContrast"), "HighContrast"},
        {"after an integer, a colour and 10 MB", lsb.Header(4) + integer + colour + huge + theme, "Adwaita-dark"},
        {"another setting only", lsb.Header(1) + lsb.String("Net/IconThemeName", "Adwaita"), std::nullopt},
        {"no settings", lsb.Header(0), std::nullopt},
        {"nothing", "", std::nullopt},
        {"an unknown byte order", std::string(1, '\7') + lsb.Header(1).substr(1) + theme, std::nullopt},
        {"cut short in its value", (lsb.Header(1) + theme).substr(0, 40), std::nullopt},
        {"cut short in its header", lsb.Header(1).substr(0, 6), std::nullopt},
        {"a count past the end", lsb.Header(0xFFFFFFFF) + integer, std::nullopt},
        {"a name's length past the end",
         lsb.Header(1) + lsb.Named(1, "Net/ThemeName").substr(0, 2) + lsb.Number(0xFFFF, 2), std::nullopt},
        {"a value's length past the end",
         lsb.Header(1) + lsb.Named(1, "Net/ThemeName") + lsb.Number(0xFFFFFFFF, 4) + "Adwa", std::nullopt},
        {"an unknown type", lsb.Header(2) + lsb.Named(3, "Net/Other") + lsb.Number(0, 4) + theme, std::nullopt},
        {"the theme as an integer", lsb.Header(1) + lsb.Named(0, "Net/ThemeName") + lsb.Number(1, 4), std::nullopt},
    };
    for (const auto &row : rows)
        EXPECT_EQ(fltkhost::XSettingsString(row.bytes, "Net/ThemeName"), row.theme) << row.name;

    using enum fltkhost::ColourScheme;
    const std::pair<const char *, fltkhost::ColourScheme> themes[] = {
        {"Adwaita", Light},  {"Adwaita-dark", Dark},         {"Breeze-Dark", Dark},
        {"Darkness", Light}, {"HighContrast", HighContrast}, {"HighContrastInverse", HighContrastDark},
        {"", Light},
    };
    for (const auto &[name, scheme] : themes)
        EXPECT_EQ(fltkhost::SchemeOfTheme(name), scheme) << name;
}

// The portal's answer to ReadOne or Read of one setting, whose value `append` writes (the variant
// itself, of whatever nesting and type).
using AppendValue = std::function<void(DBusMessageIter *)>;

AppendValue Variant(const char *signature, const AppendValue &inner)
{
    return [=](DBusMessageIter *to) {
        DBusMessageIter variant;
        dbus_message_iter_open_container(to, DBUS_TYPE_VARIANT, signature, &variant);
        inner(&variant);
        dbus_message_iter_close_container(to, &variant);
    };
}

AppendValue Number(dbus_uint32_t value)
{
    return [=](DBusMessageIter *to) { dbus_message_iter_append_basic(to, DBUS_TYPE_UINT32, &value); };
}

fltkhost::PortalAppearance ReadAnswer(const char *key, const AppendValue &value)
{
    DBusMessage *message = dbus_message_new_signal("/test", "test.Portal", "Answer");
    DBusMessageIter arguments;
    dbus_message_iter_init_append(message, &arguments);
    value(&arguments);
    fltkhost::PortalAppearance appearance;
    DBusMessageIter read;
    if (dbus_message_iter_init(message, &read) != 0)
        fltkhost::TakeAppearanceSetting(*fltkhost::LoadDBusLibrary(), key, &read, appearance);
    dbus_message_unref(message);
    return appearance;
}

TEST(PortalAppearance, StatedPreferencesAreTakenAndTheRestRefused)
{
    ASSERT_NE(fltkhost::LoadDBusLibrary(), nullptr);
    constexpr auto none = std::nullopt;
    const AppendValue text = [](DBusMessageIter *to) {
        const char *one = "1";
        dbus_message_iter_append_basic(to, DBUS_TYPE_STRING, &one);
    };
    // An accent colour's structure of doubles, (ddd) where it has three.
    const auto accent = [](const std::vector<double> &parts) {
        return [=](DBusMessageIter *to) {
            DBusMessageIter rgb;
            dbus_message_iter_open_container(to, DBUS_TYPE_STRUCT, nullptr, &rgb);
            for (const double c : parts)
                dbus_message_iter_append_basic(&rgb, DBUS_TYPE_DOUBLE, &c);
            dbus_message_iter_close_container(to, &rgb);
        };
    };
    const double nan = std::nan("");
    const struct {
        const char *name;
        const char *key;
        AppendValue value;
        fltkhost::PortalAppearance expected;
    } rows[] = {
        {"prefer dark", "color-scheme", Variant("u", Number(1)), {true, none, none}},
        {"prefer light", "color-scheme", Variant("u", Number(2)), {false, none, none}},
        {"no preference", "color-scheme", Variant("u", Number(0)), {none, none, none}},
        {"a scheme it does not know", "color-scheme", Variant("u", Number(7)), {none, none, none}},
        {"higher contrast", "contrast", Variant("u", Number(1)), {none, true, none}},
        {"a contrast it does not know", "contrast", Variant("u", Number(9)), {none, none, none}},
        {"a variant in a variant, as Read hands it",
         "color-scheme",
         Variant("v", Variant("u", Number(1))),
         {true, none, none}},
        {"three variants deep",
         "color-scheme",
         Variant("v", Variant("v", Variant("u", Number(1)))),
         {none, none, none}},
        {"a string", "color-scheme", Variant("s", text), {none, none, none}},
        {"a number not in a variant", "color-scheme", Number(1), {none, none, none}},
        {"a key it does not know", "gtk-theme", Variant("u", Number(1)), {none, none, none}},
        {"GNOME's blue accent",
         "accent-color",
         Variant("(ddd)", accent({0.208, 0.518, 0.894})),
         {none, none, 0x3584e400U}},
        {"an accent in a variant in a variant",
         "accent-color",
         Variant("v", Variant("(ddd)", accent({1, 0, 0.5}))),
         {none, none, 0xff008000U}},
        {"an accent with NaN in it", "accent-color", Variant("(ddd)", accent({0.2, 0.5, nan})), {none, none, none}},
        {"an accent below 0", "accent-color", Variant("(ddd)", accent({-1, 0.5, 0.5})), {none, none, none}},
        {"an accent above 1", "accent-color", Variant("(ddd)", accent({0.5, 2, 0.5})), {none, none, none}},
        {"an accent of two parts", "accent-color", Variant("(dd)", accent({0.5, 0.5})), {none, none, none}},
        {"an accent of four parts",
         "accent-color",
         Variant("(dddd)", accent({0.5, 0.5, 0.5, 0.5})),
         {none, none, none}},
        {"an accent as a number", "accent-color", Variant("u", Number(0x3584e4)), {none, none, none}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ReadAnswer(row.key, row.value), row.expected) << row.name;
}

// GNOME's accent colours on the light and the dark face: the text that FLTK draws on the
// selection stands at 4.5:1 and the focused field's frame at 3:1, the accent changed only where
// it must be. The light scheme with no accent leaves FLTK's colour map as it found it, high
// contrast keeps its own selection, and the light map comes back after an accent.
TEST(AccentColours, StandOutAsAskedAndLightStaysFltksOwn)
{
    constexpr unsigned kLightText = 0x00000000U;
    constexpr unsigned kLightFace = 0xc0c0c000U;
    constexpr unsigned kDarkText = 0xeeeeee00U;
    constexpr unsigned kDarkFace = 0x35353500U;
    const struct {
        const char *name;
        unsigned accent, text, face;
        bool selectionKept;
    } rows[] = {
        {"blue on light", 0x3584e400U, kLightText, kLightFace, true}, // black on it, 5.6:1
        {"blue on dark", 0x3584e400U, kDarkText, kDarkFace, false},   // FLTK keeps #eeeeee on it, 3.3:1
        {"teal on dark", 0x2190a400U, kDarkText, kDarkFace, false},
        {"green on light", 0x3a944a00U, kLightText, kLightFace, true},
        {"yellow on dark", 0xc8880000U, kDarkText, kDarkFace, true},
        {"orange on light", 0xed5b0000U, kLightText, kLightFace, true},
        {"red on dark", 0xe62d4200U, kDarkText, kDarkFace, false},
        {"pink on light", 0xd5619900U, kLightText, kLightFace, true},
        {"purple on light", 0x9141ac00U, kLightText, kLightFace, false}, // black on it, 3.6:1
        {"slate on dark", 0x6f839600U, kDarkText, kDarkFace, false},
        {"white on light", 0xffffff00U, kLightText, kLightFace, true},
        {"black on dark", 0x00000000U, kDarkText, kDarkFace, true},
    };
    for (const auto &row : rows) {
        const fltkhost::AccentColours colours = fltkhost::AccentColoursFor(row.accent, row.text, row.face);
        const Fl_Color shown =
            fl_contrast(row.text == 0 ? FL_BLACK : static_cast<Fl_Color>(row.text),
                        colours.selection == 0 ? FL_BLACK : static_cast<Fl_Color>(colours.selection));
        const unsigned text = (shown & 0xffffff00U) != 0 ? static_cast<unsigned>(shown) : Fl::get_color(shown);
        EXPECT_GE(fltkhost::ContrastRatio(text, colours.selection), 4.5) << row.name;
        EXPECT_GE(fltkhost::ContrastRatio(colours.frame, row.face), 3.0) << row.name;
        EXPECT_EQ(colours.selection == row.accent, row.selectionKept) << row.name;
    }

    using enum fltkhost::ColourScheme;
    std::array<unsigned, 256> fltks{};
    const auto map = [] {
        std::array<unsigned, 256> colours{};
        for (unsigned i = 0; i < colours.size(); ++i)
            colours[i] = Fl::get_color(static_cast<Fl_Color>(i));
        return colours;
    };
    fltks = map();
    fltkhost::UseColours(Light);
    EXPECT_EQ(map(), fltks);
    EXPECT_FALSE(fltkhost::FocusFrameColour());
    fltkhost::UseColours(HighContrast, 0x3584e400U);
    EXPECT_EQ(Fl::get_color(FL_SELECTION_COLOR), 0U);
    EXPECT_FALSE(fltkhost::FocusFrameColour());
    fltkhost::UseColours(Light, 0x3584e400U);
    EXPECT_EQ(Fl::get_color(FL_SELECTION_COLOR), 0x3584e400U);
    EXPECT_TRUE(fltkhost::FocusFrameColour());
    fltkhost::UseColours(Light);
    EXPECT_EQ(map(), fltks);
}

TEST(LayoutDpi, IsXftDpiWhereXftFindsIt)
{
    const struct {
        const char *resources;
        std::optional<double> dpi;
    } cases[] = {
        {"Xft.dpi:\t144\n", 144},
        {"Xft.antialias:\t1\nXft.dpi:\t105.6\nXft.hinting:\t1\n", 105.6}, // GNOME's text scale 1.1
        {"*dpi: 120\n", 120},                                             // a loose binding matches too
        {"! Xft.dpi: 144\n", std::nullopt},                               // a comment
        {"Xft.dpi: 144dpi\n", std::nullopt},
        {"Xft.dpi: 1,5\n", std::nullopt}, // no locale's decimal comma
        {"Xft.dpi: nan\n", std::nullopt},
        {"Xft.dpi: 48\n", 48},
        {"Xft.dpi: 480\n", 480},
        {"Xft.dpi: 1e9\n", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fltkhost::XftDpi(c.resources), c.dpi) << c.resources;
    EXPECT_EQ(fltkhost::FontPixelSize(8, 105.6), 12); // 11.73 px
    EXPECT_EQ(fltkhost::FontPixelSize(8, 192), 21);   // 21.33 px
}

// A launcher's id: the launch's time in its _TIME suffix, and the message that ends the launch,
// quoted so that a launcher reads the id back whole.
TEST(StartupNotification, LaunchTimeAndRemoveMessageFollowTheId)
{
    const struct {
        const char *id;
        std::optional<Time> time;
        const char *message;
    } cases[] = {
        {"zahlix-7_TIME4294967295", 4294967295, R"(remove: ID="zahlix-7_TIME4294967295")"},
        {"a_TIME1_TIME23", 23, R"(remove: ID="a_TIME1_TIME23")"},               // the last suffix counts
        {"a_TIME4294967296", std::nullopt, R"(remove: ID="a_TIME4294967296")"}, // more than 32 bits
        {"a_TIME", std::nullopt, R"(remove: ID="a_TIME")"},
        {"a_TIME12x", std::nullopt, R"(remove: ID="a_TIME12x")"},
        {"a_TIME+12", std::nullopt, R"(remove: ID="a_TIME+12")"},
        {"a_TIME0", std::nullopt, R"(remove: ID="a_TIME0")"}, // no time, as GTK takes it
        {"kde 1/2_TIME9", 9, R"(remove: ID="kde 1/2_TIME9")"},
        {R"(q"uo\te_TIME5)", 5, R"(remove: ID="q\"uo\\te_TIME5")"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(fltkhost::LaunchTime(c.id), c.time) << c.id;
        EXPECT_EQ(fltkhost::RemoveMessage(c.id), c.message);
    }
}

// The work area's middle for the whole window (the placement tests see the usual cases on real
// displays); a window larger than the work area keeps its frame's top left corner inside it.
TEST(WindowFrame, CentredOriginCentresTheWholeWindow)
{
    const struct {
        fltkhost::PixelRect work;
        int w, h;
        fltkhost::FrameExtents frame;
        fltkhost::PixelPoint expected;
    } cases[] = {
        {{100, 30, 1180, 994}, 226, 91, {4, 4, 30, 4}, {577, 494}}, // a panel above and one to the left
        {{0, 30, 400, 300}, 419, 320, {1, 1, 20, 1}, {1, 50}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fltkhost::CentredOrigin(c.work, c.w, c.h, c.frame), c.expected) << c.w << " x " << c.h;
}

// A compositor's place stands unless it put the frame in the work area's top left corner.
TEST(WindowFrame, CorrectedPlaceMovesOnlyFromTheCorner)
{
    const struct {
        const char *name;
        fltkhost::PixelRect work;
        fltkhost::PixelPoint placed;
        fltkhost::FrameExtents frame;
        std::optional<fltkhost::PixelPoint> expected;
    } cases[] = {
        {"mutter 43's tile", {0, 0, 1280, 800}, {72, 45}, {0, 0, 37, 0}, fltkhost::PixelPoint{527, 373}},
        {"below a top bar", {0, 32, 1280, 768}, {72, 77}, {0, 0, 37, 0}, fltkhost::PixelPoint{527, 389}},
        {"the corner itself", {1280, 0, 1024, 768}, {1281, 37}, {1, 1, 36, 1}, fltkhost::PixelPoint{1679, 356}},
        {"centred by mutter 48", {0, 0, 1280, 800}, {527, 374}, {0, 0, 39, 0}, std::nullopt},
        {"centred by KWin, 20 px off", {1280, 0, 1280, 760}, {1807, 373}, {1, 1, 36, 1}, std::nullopt},
        {"beside another window", {0, 32, 1280, 768}, {240, 98}, {0, 0, 37, 0}, std::nullopt},
        {"half a frame low", {0, 0, 1280, 800}, {0, 102}, {0, 0, 37, 0}, std::nullopt},
        {"left of the work area", {72, 0, 1208, 800}, {10, 37}, {0, 0, 37, 0}, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fltkhost::CorrectedPlace(c.work, c.placed, 226, 91, c.frame), c.expected) << c.name;
}

// Two monitors side by side on one screen, as `xrandr --setmonitor` splits it.
constexpr fltkhost::PixelRect kScreen{0, 0, 2560, 800};
constexpr fltkhost::PixelRect kLeft{0, 0, 1280, 800};
constexpr fltkhost::PixelRect kRight{1280, 0, 1280, 800};
constexpr fltkhost::PixelPoint kOnRight{2000, 400};
constexpr fltkhost::PixelRect kOff{5000, 5000, 1280, 800};

// The monitor where the user is, and the window manager's work area on it.
TEST(WorkArea, IsTheWindowManagersOnTheMonitorOfThePointer)
{
    constexpr auto no = std::nullopt;
    const struct {
        const char *name;
        fltkhost::DesktopLayout layout; // screen, monitors, primary, pointer; the window manager's
                                        // rectangles listed, a monitor, _NET_WORKAREA, desktop
        fltkhost::PixelRect expected;
    } cases[] = {
        {"pointer on the right", {kScreen, {kLeft, kRight}, no, kOnRight, false, {}, {}, 0}, kRight},
        {"pointer on another screen: the primary", {kScreen, {kLeft, kRight}, 1, no, false, {}, {}, 0}, kRight},
        {"no primary: the first listed", {kScreen, {kRight, kLeft}, no, no, false, {}, {}, 0}, kRight},
        {"pointer off every monitor: the primary",
         {{0, 0, 2560, 1024}, {kLeft, kRight}, 1, {{100, 900}}, false, {}, {}, 0},
         kRight},
        {"no monitors: the screen, cut by _NET_WORKAREA as before",
         {{0, 0, 1280, 1024}, {}, no, {{5, 5}}, false, {}, {0, 30, 1280, 994}, 0},
         {0, 30, 1280, 994}},
        // mutter under Xvfb: one rectangle for the whole screen, a dock's strip cut off its top.
        {"one rectangle for both monitors",
         {kScreen, {kLeft, kRight}, no, kOnRight, true, {0, 48, 2560, 752}, {0, 48, 2560, 752}, 0},
         {1280, 48, 1280, 752}},
        {"a rectangle a monitor, in another order than RandR's",
         {kScreen,
          {kLeft, kRight},
          no,
          {{10, 700}},
          true,
          {1280, 0, 1280, 800, 0, 48, 1280, 752},
          {0, 0, 2560, 800},
          0},
         {0, 48, 1280, 752}},
        {"a rectangle a monitor before _NET_WORKAREA",
         {kScreen, {kLeft, kRight}, no, kOnRight, true, {0, 0, 1280, 800, 1280, 0, 1280, 770}, {0, 48, 2560, 752}, 0},
         {1280, 0, 1280, 770}},
        {"rectangles left by a window manager that does not list them",
         {kScreen, {kLeft, kRight}, no, kOnRight, false, {0, 0, 1280, 800, 1280, 0, 1280, 770}, {0, 48, 2560, 752}, 0},
         {1280, 48, 1280, 752}},
        {"no rectangle on the monitor: _NET_WORKAREA",
         {kScreen, {kLeft, kRight}, no, kOnRight, true, {0, 0, 1280, 770}, {0, 0, 2560, 740}, 0},
         {1280, 0, 1280, 740}},
        {"the current desktop's _NET_WORKAREA",
         {kScreen, {kLeft, kRight}, no, kOnRight, false, {}, {0, 0, 2560, 800, 0, 30, 2560, 770}, 1},
         {1280, 30, 1280, 770}},
        {"a desktop that _NET_WORKAREA does not list: the monitor",
         {kScreen, {kLeft, kRight}, no, kOnRight, false, {}, {0, 30, 2560, 770}, 0x4000'0000'0000'0001},
         kRight},
        {"_NET_WORKAREA off the monitor: the monitor",
         {kScreen, {kLeft, kRight}, no, kOnRight, false, {}, {0, 30, 1280, 770}, 0},
         kRight},
        {"a work area beyond 32 bits' reach: the monitor",
         {kScreen, {kLeft, kRight}, no, kOnRight, false, {}, {0xFFFF'FFFF, 0, 0xFFFF'FFFF, 800}, 0},
         kRight},
        // RandR takes any monitor that a program sets: only the part on the screen counts.
        {"a primary monitor off the screen: left out", {kScreen, {kOff, kRight}, 0, no, false, {}, {}, 0}, kRight},
        {"an off-screen monitor listed first, the pointer on neither",
         {kScreen, {kOff, kLeft}, no, {{2000, 400}}, false, {}, {}, 0},
         kLeft},
        {"no monitor on the screen: the screen", {kScreen, {kOff}, 0, kOnRight, false, {}, {}, 0}, kScreen},
        {"a monitor partly off the screen: its part on it",
         {kScreen, {{-200, -100, 1280, 800}, kRight}, 0, no, false, {}, {}, 0},
         {0, 0, 1080, 700}},
        {"a monitor mostly off the screen: the next",
         {kScreen, {{-400, -300, 1280, 800}, kRight}, 0, no, false, {}, {}, 0},
         kRight},
        {"a monitor larger than the screen: the screen",
         {kScreen, {{0, 0, 32767, 32767}}, no, kOnRight, false, {}, {}, 0},
         kScreen},
        // Too small for the window, frame included: the window would leave the screen.
        {"a work area in the screen's corner: the screen",
         {{0, 0, 1280, 1024}, {}, no, {{5, 5}}, false, {}, {1270, 1014, 10, 10}, 0},
         {0, 0, 1280, 1024}},
        {"a monitor in the screen's corner with the pointer in it: the next",
         {{0, 0, 1280, 1024}, {{1270, 1014, 200, 100}, {0, 0, 1280, 1024}}, 0, {{1275, 1020}}, false, {}, {}, 0},
         {0, 0, 1280, 1024}},
        {"a monitor smaller than the window: the next that holds it",
         {kScreen, {{0, 0, 200, 100}, kLeft, kRight}, 0, {{10, 10}}, false, {}, {0, 0, 2560, 700}, 0},
         {0, 0, 1280, 700}},
        {"a work area lower than the window on the pointer's monitor: the primary's",
         {kScreen, {kLeft, kRight}, 0, kOnRight, true, {0, 0, 1280, 800, 1280, 0, 1280, 100}, {}, 0},
         kLeft},
    };
    // 226 x 91 in a frame of 1, 1, 20, 1
    for (const auto &c : cases)
        EXPECT_EQ(fltkhost::ChosenWorkArea(c.layout, 228, 112), c.expected) << c.name;
}

// Sets a property of the root window for as long as it lives, through a connection of its own,
// and deletes it afterwards, so that a failing test leaves the display as it found it.
class RootProperty {
public:
    RootProperty(const char *name, Atom type, int format, const void *data, int count)
        : m_display(XOpenDisplay(nullptr)), m_property(XInternAtom(m_display, name, False))
    {
        XChangeProperty(m_display, DefaultRootWindow(m_display), m_property, type, format, PropModeReplace,
                        static_cast<const unsigned char *>(data), count);
        XSync(m_display, False);
    }
    ~RootProperty()
    {
        XDeleteProperty(m_display, DefaultRootWindow(m_display), m_property);
        XCloseDisplay(m_display);
    }
    RootProperty(const RootProperty &) = delete;
    RootProperty &operator=(const RootProperty &) = delete;

private:
    Display *m_display;
    Atom m_property;
};

// The root window's _NET_SUPPORTED listing _NET_REQUEST_FRAME_EXTENTS, as a window manager that
// offers the request sets it.
void ListFrameRequest(std::optional<RootProperty> &supported)
{
    Display *display = XOpenDisplay(nullptr);
    const long request = static_cast<long>(XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False));
    XCloseDisplay(display);
    supported.emplace("_NET_SUPPORTED", XA_ATOM, 32, &request, 1);
}

fltkhost::PixelRect WorkArea()
{
    fltkhost::PixelRect work;
    Fl::screen_work_area(work.x, work.y, work.w, work.h, 0);
    return work;
}

// Where the window's client area is on the screen.
fltkhost::PixelPoint ClientOrigin(const Fl_Window &window)
{
    fltkhost::PixelPoint at;
    ::Window child = 0;
    XTranslateCoordinates(fl_display, fl_xid(&window), DefaultRootWindow(fl_display), 0, 0, &at.x, &at.y, &child);
    return at;
}

void Play(const user::Scenario &scenario)
{
    const auto run = user::RunProgram(scenario);
    EXPECT_TRUE(run.scenarioRan);
    EXPECT_EQ(run.result, 0);
}

fltkhost::DialogWindow &Shown()
{
    return *user::ShownDialogWindow();
}

// Every visible control's text fits its rectangle: a label's line, and an edit's line within its
// frame.
void ExpectTextsFit(const fltkhost::DialogWindow &window)
{
    for (int i = 0; i < window.children(); ++i) {
        const Fl_Widget *widget = window.child(i);
        if (widget->visible() == 0)
            continue;
        int w = 0;
        int h = 0;
        if (const auto *input = dynamic_cast<const Fl_Input *>(widget)) {
            fl_font(input->textfont(), input->textsize());
            h = fl_height() + Fl::box_dh(input->box());
        } else if (widget->label() != nullptr) {
            fl_font(widget->labelfont(), widget->labelsize());
            fl_measure(widget->label(), w, h, 0);
        }
        const char *name = widget->label() != nullptr ? widget->label() : "an edit";
        EXPECT_LE(w, widget->w()) << name << " at " << window.Dpi() << " dpi";
        EXPECT_LE(h, widget->h()) << name << " at " << window.Dpi() << " dpi";
    }
}

// At 100%, 150% and 200% scale the window grows by about the scale (at these two somewhat less,
// as the font's whole-pixel size and the base units measured from it give), and its text stays
// inside every control.
class Scaled : public testing::TestWithParam<int> {};

TEST_P(Scaled, WindowGrowsWithTheDesktopsScaleAndTextsFit)
{
    ASSERT_TRUE(kFontPinned);
    const int dpi = GetParam();
    const std::string resources = "Xft.dpi:\t" + std::to_string(dpi) + "\n";
    const RootProperty set("RESOURCE_MANAGER", XA_STRING, 8, resources.data(), static_cast<int>(resources.size()));
    Play([&](HWND /*hDlg*/) {
        const fltkhost::DialogWindow &window = Shown();
        EXPECT_EQ(window.Dpi(), dpi);
        const double scale = dpi / 96.0;
        // 226 x 91 at 96 dpi, as the host's own test finds.
        EXPECT_GE(window.w(), 0.88 * scale * 226);
        EXPECT_LE(window.w(), 1.05 * scale * 226);
        EXPECT_GE(window.h(), 0.88 * scale * 91);
        EXPECT_LE(window.h(), 1.05 * scale * 91);
        ExpectTextsFit(window);
        std::printf("at %d dpi: font %d px, window %d x %d\n", dpi, window.FontSize(), window.w(), window.h());
        user::Press(user::Key::Escape);
    });
}

INSTANTIATE_TEST_SUITE_P(FltkHost, Scaled, testing::Values(96, 144, 192),
                         [](const testing::TestParamInfo<int> &info) { return std::to_string(info.param) + "Dpi"; });

// A property as the X server holds it: its type, format and bytes.
std::optional<std::tuple<Atom, int, std::vector<unsigned char>>> PropertyOf(Window window, Atom property)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(fl_display, window, property, 0, 1 << 20, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) != Success ||
        type == None)
        return std::nullopt;
    const std::size_t size = count * (format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8));
    std::vector<unsigned char> bytes(data, data + size);
    XFree(data);
    return std::tuple(type, format, bytes);
}

// The window made by hand has what FLTK gives a window that it makes itself: the events selected,
// and each of FLTK's properties, but for the size and Motif hints and the icon (FLTK's is empty),
// which the program sets otherwise.
TEST(WindowFrame, MadeByHandAsFltkMakesIt)
{
    Play([&](HWND /*hDlg*/) {
        const fltkhost::DialogWindow &window = Shown();
        Fl_Window fltkMade(window.w(), window.h(), window.label());
        fltkMade.xclass(window.xclass());
        fltkMade.size_range(window.w(), window.h(), window.w(), window.h());
        fltkMade.show();
        XSync(fl_display, False);
        XWindowAttributes ours{};
        XWindowAttributes theirs{};
        XGetWindowAttributes(fl_display, fl_xid(&window), &ours);
        XGetWindowAttributes(fl_display, fl_xid(&fltkMade), &theirs);
        EXPECT_EQ(ours.your_event_mask, theirs.your_event_mask);
        int count = 0;
        Atom *properties = XListProperties(fl_display, fl_xid(&fltkMade), &count);
        for (int i = 0; i < count; ++i) {
            char *name = XGetAtomName(fl_display, properties[i]);
            const std::string_view property = name;
            if (property != "WM_NORMAL_HINTS" && property != "_MOTIF_WM_HINTS" && property != "_NET_WM_ICON") {
                EXPECT_EQ(PropertyOf(fl_xid(&window), properties[i]), PropertyOf(fl_xid(&fltkMade), properties[i]))
                    << property;
            }
            XFree(name);
        }
        EXPECT_GE(count, 8);
        XFree(properties);
        fltkMade.hide();
        user::Press(user::Key::Escape);
    });
}

// A RandR monitor that a program set, and the pointer in it, for as long as it lives.
class MonitorWithPointer {
public:
    explicit MonitorWithPointer(const fltkhost::PixelRect &r)
        : m_display(XOpenDisplay(nullptr)), m_name(XInternAtom(m_display, "ZAHLIX_TEST_MONITOR", False))
    {
        XRRMonitorInfo monitor{};
        monitor.name = m_name;
        monitor.x = r.x;
        monitor.y = r.y;
        monitor.width = r.w;
        monitor.height = r.h;
        XRRSetMonitor(m_display, DefaultRootWindow(m_display), &monitor);
        XWarpPointer(m_display, None, DefaultRootWindow(m_display), 0, 0, 0, 0, r.x + 5, r.y + 5);
        XSync(m_display, False);
    }
    ~MonitorWithPointer()
    {
        XRRDeleteMonitor(m_display, DefaultRootWindow(m_display), m_name);
        XCloseDisplay(m_display);
    }
    MonitorWithPointer(const MonitorWithPointer &) = delete;
    MonitorWithPointer &operator=(const MonitorWithPointer &) = delete;

private:
    Display *m_display;
    Atom m_name;
};

struct FallbackCase {
    const char *name;
    bool listsRequest; // the root window's _NET_SUPPORTED lists _NET_REQUEST_FRAME_EXTENTS
    bool asked;
    std::chrono::milliseconds leastWait; // from the request to giving up
    std::chrono::milliseconds mostWait;
    std::vector<long> workArea;                   // the root window's _NET_WORKAREA, where set
    std::optional<fltkhost::PixelRect> monitor;   // a monitor set, with the pointer in it
    std::optional<fltkhost::PixelRect> centredIn; // else in the work area that FLTK finds
};

void PrintTo(const FallbackCase &param, std::ostream *out)
{
    *out << param.name;
}

class Fallback : public testing::TestWithParam<FallbackCase> {};

// Where no frame's extents come, the client area is centred in the work area, with CenterGravity
// for a window manager to centre the frame on it: at once without a window manager, and after the
// bounded wait where one lists the request but never answers (this display has none: the test
// lists it on the root window itself).
TEST_P(Fallback, ClientAreaIsCentredWithoutTheFramesExtents)
{
    const FallbackCase &param = GetParam();
    std::optional<RootProperty> supported;
    if (param.listsRequest)
        ListFrameRequest(supported);
    std::optional<RootProperty> workArea;
    if (!param.workArea.empty())
        workArea.emplace("_NET_WORKAREA", XA_CARDINAL, 32, param.workArea.data(),
                         static_cast<int>(param.workArea.size()));
    std::optional<MonitorWithPointer> monitor;
    if (param.monitor)
        monitor.emplace(*param.monitor);
    Play([&](HWND hDlg) {
        const fltkhost::DialogWindow &window = Shown();
        const fltkhost::Placement &placed = window.Placed();
        EXPECT_EQ(placed.asked, param.asked);
        EXPECT_FALSE(placed.frame.has_value());
        EXPECT_GE(placed.sinceRequest, param.leastWait);
        EXPECT_LE(placed.sinceRequest, param.mostWait);
        EXPECT_LE(placed.waited, placed.sinceRequest);

        const fltkhost::PixelRect work = param.centredIn.value_or(WorkArea());
        const auto [x, y] = ClientOrigin(window);
        EXPECT_LE(std::abs(2 * (x - work.x) + window.w() - work.w), 1) << "x " << x;
        EXPECT_LE(std::abs(2 * (y - work.y) + window.h() - work.h), 1) << "y " << y;
        XSizeHints hints{};
        long supplied = 0;
        ASSERT_NE(XGetWMNormalHints(fl_display, fl_xid(&window), &hints, &supplied), 0);
        EXPECT_EQ(hints.win_gravity, CenterGravity);
        EXPECT_EQ(hints.flags & (USPosition | PWinGravity), USPosition | PWinGravity);
        EXPECT_EQ(std::pair(hints.x, hints.y), std::pair(x, y));
        user::Type("42");
        EXPECT_EQ(FieldText(hDlg, IDC_HEX), "2A");
        user::Press(user::Key::Escape);
    });
}

INSTANTIATE_TEST_SUITE_P(
    FltkHost, Fallback,
    testing::Values(
        FallbackCase{"NoWindowManager", false, false, 0ms, 0ms, {}, std::nullopt, std::nullopt},
        FallbackCase{
            "SilentWindowManager", true, true, fltkhost::kFrameExtentsWait, 500ms, {}, std::nullopt, std::nullopt},
        // Too small to hold the window: the screen holds it.
        FallbackCase{"WorkAreaInTheCorner",
                     false,
                     false,
                     0ms,
                     0ms,
                     {1270, 1014, 10, 10},
                     std::nullopt,
                     fltkhost::PixelRect{0, 0, 1280, 1024}},
        FallbackCase{"MonitorInTheCorner",
                     false,
                     false,
                     0ms,
                     0ms,
                     {},
                     fltkhost::PixelRect{1270, 1014, 200, 100},
                     fltkhost::PixelRect{0, 0, 1280, 1024}}),
    [](const testing::TestParamInfo<FallbackCase> &info) { return info.param.name; });

// A window manager that does no more than tell a frame, on a connection and a thread of its own:
// it answers _NET_REQUEST_FRAME_EXTENTS after `answersAfter` with `told` (or never), as openbox
// does; maps the window as asked and then publishes the extents of the frame it "draws", `drawn`,
// after `drawnAfter`, first giving the window the place and size `maximised` where there is one;
// it grants every move as asked. The frame is not drawn: the window's place with the extents says
// where it is. Two that fight: one sets the maximised state at `drawnAfter` and again on each
// request to remove it, for `insistsFor`; one tells `drawn` and `told` in turn, a change every
// millisecond, for `flickersFor`, and then `drawn`. It counts those requests and the window's
// moves after the map.
struct Frames {
    std::optional<fltkhost::FrameExtents> told;
    fltkhost::FrameExtents drawn;
    std::chrono::milliseconds drawnAfter;
    std::optional<fltkhost::PixelRect> maximised;
    std::chrono::milliseconds insistsFor;
    std::chrono::milliseconds flickersFor;
    std::chrono::milliseconds answersAfter{0};
};

class FrameTeller {
public:
    explicit FrameTeller(const Frames &frames) : m_frames(frames), m_display(XOpenDisplay(nullptr))
    {
        XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureRedirectMask);
        XSync(m_display, False);
        m_thread = std::thread([this] { Run(); });
    }
    ~FrameTeller()
    {
        m_stop = true;
        m_thread.join();
        XCloseDisplay(m_display);
    }
    FrameTeller(const FrameTeller &) = delete;
    FrameTeller &operator=(const FrameTeller &) = delete;

    int Moves() const { return m_moves; }
    int StateRequests() const { return m_stateRequests; }

private:
    void Tell(Window window, const fltkhost::FrameExtents &frame)
    {
        const long items[4] = {frame.left, frame.right, frame.top, frame.bottom};
        XChangeProperty(m_display, window, XInternAtom(m_display, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(items), 4);
        XFlush(m_display);
    }

    // What openbox does to answer: it moves the window into a pretend frame at the screen's corner
    // and sends a notice of its place and size, the size that it had when it asked.
    void PretendFrame(Window window, const fltkhost::FrameExtents &frame)
    {
        XMoveWindow(m_display, window, frame.left, frame.top);
        XWindowAttributes attributes{};
        XGetWindowAttributes(m_display, window, &attributes);
        XEvent notice{};
        notice.xconfigure.type = ConfigureNotify;
        notice.xconfigure.event = notice.xconfigure.window = window;
        notice.xconfigure.x = attributes.x;
        notice.xconfigure.y = attributes.y;
        notice.xconfigure.width = attributes.width;
        notice.xconfigure.height = attributes.height;
        XSendEvent(m_display, window, False, StructureNotifyMask, &notice);
        XFlush(m_display);
    }

    void Maximise(Window window)
    {
        const long state[2] = {static_cast<long>(m_vertical), static_cast<long>(m_horizontal)};
        XChangeProperty(m_display, window, m_state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(state), 2);
        XFlush(m_display);
    }

    bool AsksToRestore(const XClientMessageEvent &message) const
    {
        const auto maximised = [&](long atom) {
            return atom == static_cast<long>(m_vertical) || atom == static_cast<long>(m_horizontal);
        };
        return message.message_type == m_state && message.data.l[0] == 0 &&
               (maximised(message.data.l[1]) || maximised(message.data.l[2]));
    }

    void Run()
    {
        using Clock = std::chrono::steady_clock;
        const Atom request = XInternAtom(m_display, "_NET_REQUEST_FRAME_EXTENTS", False);
        Window mapped = 0; // until the frame is drawn
        Window shown = 0;
        Clock::time_point drawAt;
        Clock::time_point insistUntil;
        Clock::time_point flickerUntil;
        Clock::time_point nextFlicker;
        bool flickerTold = false;
        while (!m_stop) {
            const auto now = Clock::now();
            if (mapped != 0 && now >= drawAt) {
                if (const auto &at = m_frames.maximised)
                    XMoveResizeWindow(m_display, mapped, at->x, at->y, static_cast<unsigned>(at->w),
                                      static_cast<unsigned>(at->h));
                if (m_frames.insistsFor.count() > 0)
                    Maximise(mapped);
                Tell(mapped, m_frames.drawn);
                insistUntil = now + m_frames.insistsFor;
                flickerUntil = now + m_frames.flickersFor;
                nextFlicker = now + 1ms;
                mapped = 0;
            }
            // By the clock, not by the changes made: a thread that falls behind under load must
            // not go on changing the extents of a window that the scenario has ended.
            const bool flickering = shown != 0 && mapped == 0 && now < flickerUntil;
            if (flickering && now >= nextFlicker) {
                flickerTold = !flickerTold;
                Tell(shown, flickerTold ? m_frames.told.value_or(fltkhost::FrameExtents{}) : m_frames.drawn);
                nextFlicker = now + 1ms;
            } else if (!flickering && flickerTold && shown != 0) {
                Tell(shown, m_frames.drawn);
                flickerTold = false;
            }
            if (XPending(m_display) == 0) {
                pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
                poll(&connection, 1, flickering ? 1 : 5);
                continue;
            }
            XEvent event{};
            XNextEvent(m_display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == request && m_frames.told) {
                // Late, as openbox under load: the requests that came meanwhile, the window's size
                // among them, wait behind the answer, and a while after it.
                std::this_thread::sleep_for(m_frames.answersAfter);
                PretendFrame(event.xclient.window, *m_frames.told);
                Tell(event.xclient.window, *m_frames.told);
                std::this_thread::sleep_for(m_frames.answersAfter);
            } else if (event.type == ClientMessage && AsksToRestore(event.xclient)) {
                ++m_stateRequests;
                if (Clock::now() < insistUntil)
                    Maximise(event.xclient.window);
            } else if (event.type == MapRequest) {
                XMapWindow(m_display, event.xmaprequest.window);
                XFlush(m_display);
                mapped = shown = event.xmaprequest.window;
                drawAt = Clock::now() + m_frames.drawnAfter;
            } else if (event.type == ConfigureRequest) {
                const XConfigureRequestEvent &asked = event.xconfigurerequest;
                if (asked.window == shown && (asked.value_mask & (CWX | CWY)) != 0)
                    ++m_moves;
                XWindowChanges changes{asked.x,     asked.y,     asked.width, asked.height, asked.border_width,
                                       asked.above, asked.detail};
                XConfigureWindow(m_display, asked.window, static_cast<unsigned>(asked.value_mask), &changes);
                XFlush(m_display);
            }
        }
    }

    Frames m_frames;
    Display *m_display;
    Atom m_state = XInternAtom(m_display, "_NET_WM_STATE", False);
    Atom m_vertical = XInternAtom(m_display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    Atom m_horizontal = XInternAtom(m_display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    std::atomic<int> m_moves{0};
    std::atomic<int> m_stateRequests{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

struct SettlingCase {
    const char *name;
    Frames frames;
    bool recentred; // centred for the frame drawn; else it stays where it was put
    int mostMoves;  // after the map
    int mostStateRequests;
};

void PrintTo(const SettlingCase &param, std::ostream *out)
{
    *out << param.name;
}

class FrameSettles : public testing::TestWithParam<SettlingCase> {};

// A frame other than the one told before the map puts the window again, centred for it, while the
// window manager settles the frame; a later one leaves it where it is. A window manager that
// fights the window gets a few requests and moves, and then its way; the window stays usable.
TEST_P(FrameSettles, WindowIsCentredForTheFrameDrawn)
{
    const SettlingCase &param = GetParam();
    std::optional<RootProperty> supported;
    ListFrameRequest(supported);
    const FrameTeller manager(param.frames);
    Play([&](HWND hDlg) {
        fltkhost::DialogWindow &window = Shown();
        // The program asks for this once the window is mapped, which is after the scenario has
        // started here: asked now, the window refuses the state while the scenario runs.
        window.TopLevel().RefuseMaximising();
        const fltkhost::FrameExtents &frame =
            param.recentred ? param.frames.drawn : param.frames.told.value_or(fltkhost::FrameExtents{});
        const auto &maximised = param.frames.maximised;
        const fltkhost::PixelPoint expected = maximised
                                                  ? fltkhost::PixelPoint{maximised->x, maximised->y}
                                                  : fltkhost::CentredOrigin(WorkArea(), window.w(), window.h(), frame);
        // Until the frame has been drawn, any fight is over, and the window has had the time to
        // answer.
        const auto busy = std::chrono::steady_clock::now() + param.frames.drawnAfter +
                          std::max(param.frames.insistsFor, param.frames.flickersFor);
        const auto until = busy + 300ms;
        for (auto now = std::chrono::steady_clock::now();
             now < until && (now < busy || !param.recentred || ClientOrigin(window) != expected);
             now = std::chrono::steady_clock::now()) {
            Fl::wait(0.02);
            user::Settle();
        }
        EXPECT_EQ(ClientOrigin(window), expected);
        std::printf("%s: %d moves, %d requests to restore\n", param.name, manager.Moves(), manager.StateRequests());
        EXPECT_LE(manager.Moves(), param.mostMoves);
        EXPECT_LE(manager.StateRequests(), param.mostStateRequests);
        if (param.frames.insistsFor.count() > 0) {
            EXPECT_GE(manager.StateRequests(), 1) << "the maximised state was never refused";
        }
        // Its own size, as the window manager is told, unless the window manager maximised it.
        XSizeHints hints{};
        long supplied = 0;
        XGetWMNormalHints(fl_display, fl_xid(&window), &hints, &supplied);
        if (!maximised) {
            EXPECT_EQ(std::pair(hints.min_width, hints.min_height), std::pair(window.w(), window.h()));
            EXPECT_EQ(std::pair(hints.max_width, hints.max_height), std::pair(window.w(), window.h()));
        }
        EXPECT_TRUE(window.Mapped());
        user::Type("42");
        EXPECT_EQ(FieldText(hDlg, IDC_HEX), "2A");
        user::Press(user::Key::Escape);
    });
}

INSTANTIATE_TEST_SUITE_P(
    FltkHost, FrameSettles,
    testing::Values(
        // mutter 48's first window: no frame until its frames client has made one, then a title bar.
        SettlingCase{"NoFrameToldTitleBarDrawn",
                     {fltkhost::FrameExtents{}, {0, 0, 39, 0}, 30ms, std::nullopt, 0ms, 0ms},
                     true,
                     1,
                     0},
        // fluxbox: a handle told, which a window that cannot be resized does not get.
        SettlingCase{"HandleToldNotDrawn",
                     {fltkhost::FrameExtents{1, 1, 20, 4}, {1, 1, 20, 1}, 10ms, std::nullopt, 0ms, 0ms},
                     true,
                     1,
                     0},
        // An answer after the start's wait: the gravity placed the window, the extents correct it.
        SettlingCase{"NothingToldFrameDrawn", {std::nullopt, {4, 4, 24, 4}, 10ms, std::nullopt, 0ms, 0ms}, true, 1, 0},
        // openbox under load: the answer, with a notice of the size that the window had when it
        // asked, after the start's wait and before the window takes its size.
        SettlingCase{"ToldLateWithTheSizeAsked",
                     {fltkhost::FrameExtents{1, 1, 20, 1}, {1, 1, 20, 1}, 0ms, std::nullopt, 0ms, 0ms, 30ms},
                     true,
                     1,
                     0},
        // A theme changed later: the user may have put the window where it is.
        SettlingCase{"FrameChangedLater",
                     {fltkhost::FrameExtents{1, 1, 20, 1},
                      {1, 1, 30, 1},
                      fltkhost::kFrameSettles + 200ms,
                      std::nullopt,
                      0ms,
                      0ms},
                     false,
                     0,
                     0},
        // fluxbox maximises on a taskbar's request, dropping the border: the window is where it put it.
        SettlingCase{
            "MaximisedSoonAfterTheMap",
            {fltkhost::FrameExtents{1, 1, 20, 1}, {0, 0, 19, 0}, 30ms, fltkhost::PixelRect{0, 19, 640, 461}, 0ms, 0ms},
            false,
            0,
            0},
        // Maximised again on each request to restore: three requests in ten seconds, then its state stands.
        SettlingCase{"MaximisedOnEveryRestore",
                     {fltkhost::FrameExtents{1, 1, 20, 1}, {1, 1, 20, 1}, 30ms, std::nullopt, 3000ms, 0ms},
                     false,
                     0,
                     3},
        // Extents that no frame has, from another client: the window stays on the screen.
        SettlingCase{"ExtentsOf1000",
                     {fltkhost::FrameExtents{1, 1, 20, 1}, {1000, 1000, 1000, 1000}, 30ms, std::nullopt, 0ms, 0ms},
                     false,
                     0,
                     0},
        SettlingCase{"ExtentsOf0",
                     {fltkhost::FrameExtents{1, 1, 20, 1}, {0, 0, 0, 0}, 30ms, std::nullopt, 0ms, 0ms},
                     true,
                     1,
                     0},
        // Extents that change every millisecond after the map: five moves, the last for the frame drawn.
        SettlingCase{"ExtentsChangeEveryMillisecond",
                     {fltkhost::FrameExtents{1, 1, 20, 1}, {1, 1, 40, 1}, 0ms, std::nullopt, 0ms, 3000ms},
                     true,
                     5,
                     0}),
    [](const testing::TestParamInfo<SettlingCase> &info) { return info.param.name; });

} // namespace
