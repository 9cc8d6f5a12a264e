#include "platform/fltk/colours.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace fltkhost {

namespace {

// FLTK's own colour map, as the program found it, kept once another scheme replaces it.
std::optional<std::array<unsigned, 256>> g_light;

// An RGB value as FLTK's colour map holds one, 0xRRGGBB00, from a grey level.
constexpr unsigned Grey(unsigned level)
{
    return level * 0x01010100U;
}

// The grey ramp (FL_GRAY_RAMP, 24 shades) from the level `dark` to `light`, as frames are drawn
// from it.
void SetGreys(unsigned dark, unsigned light)
{
    for (unsigned i = 0; i < FL_NUM_GRAY; ++i)
        Fl::set_color(fl_gray_ramp(static_cast<int>(i)), Grey(dark + (light - dark) * i / (FL_NUM_GRAY - 1)));
}

// The focused field's frame, where an accent gives it.
constexpr auto kFocusFrame = static_cast<Fl_Color>(FL_FREE_COLOR);
bool g_focusFrame = false;

double Luminance(unsigned rgb)
{
    const auto linear = [&](unsigned shift) {
        const double level = static_cast<double>((rgb >> shift) & 255U) / 255;
        return level <= 0.03928 ? level / 12.92 : std::pow((level + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(24) + 0.7152 * linear(16) + 0.0722 * linear(8);
}

// `from` taken `part` sixteenths of the way to `to`.
unsigned Mixed(unsigned from, unsigned to, unsigned part)
{
    unsigned rgb = 0;
    for (const unsigned shift : {24U, 16U, 8U}) {
        const unsigned a = (from >> shift) & 255U;
        const unsigned b = (to >> shift) & 255U;
        rgb |= ((a * (16 - part) + b * part + 8) / 16) << shift;
    }
    return rgb;
}

// The first of `colour`'s steps towards black or white, away from the colour that `against` gives
// for it, that stands at `ratio` against that colour; where none does (a white frame on a light
// face), the first towards the other end.
template <typename Against> unsigned Apart(unsigned colour, Against against, double ratio)
{
    const bool lighter = Luminance(colour) >= Luminance(against(colour));
    for (const unsigned end : {lighter ? 0xffffff00U : 0U, lighter ? 0U : 0xffffff00U}) {
        for (unsigned part = 0; part <= 16; ++part) {
            const unsigned mixed = Mixed(colour, end, part);
            if (ContrastRatio(mixed, against(mixed)) >= ratio)
                return mixed;
        }
    }
    return colour;
}

// FLTK's colour value for an RGB value: black is the colour cube's, as 0 would be an index.
Fl_Color FltkColour(unsigned rgb)
{
    return rgb == 0 ? FL_BLACK : static_cast<Fl_Color>(rgb);
}

} // namespace

double ContrastRatio(unsigned a, unsigned b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

AccentColours AccentColoursFor(unsigned accent, unsigned text, unsigned face)
{
    // The colour in which FLTK draws the text on a selection of this colour.
    const auto shownOn = [&](unsigned selection) {
        const Fl_Color shown = fl_contrast(FltkColour(text), FltkColour(selection));
        return (shown & 0xffffff00U) != 0 ? static_cast<unsigned>(shown) : Fl::get_color(shown);
    };
    const auto faceOf = [&](unsigned /*frame*/) { return face; };
    return {Apart(accent, shownOn, 4.5), Apart(accent, faceOf, 3.0)};
}

std::optional<Fl_Color> FocusFrameColour()
{
    return g_focusFrame ? std::optional(kFocusFrame) : std::nullopt;
}

ColourScheme CombinedScheme(const PortalAppearance &portal, ColourScheme theme)
{
    const bool dark = portal.dark.value_or(theme == ColourScheme::Dark || theme == ColourScheme::HighContrastDark);
    const bool high = portal.highContrast.value_or(false) || theme == ColourScheme::HighContrast ||
                      theme == ColourScheme::HighContrastDark;
    if (high)
        return dark ? ColourScheme::HighContrastDark : ColourScheme::HighContrast;
    return dark ? ColourScheme::Dark : ColourScheme::Light;
}

void UseColours(ColourScheme scheme, std::optional<unsigned> accent)
{
    if (scheme == ColourScheme::HighContrast || scheme == ColourScheme::HighContrastDark)
        accent.reset();
    g_focusFrame = accent.has_value();
    if (!g_light) {
        if (scheme == ColourScheme::Light && !accent)
            return; // FLTK's own map, untouched
        g_light.emplace();
        for (unsigned i = 0; i < g_light->size(); ++i)
            (*g_light)[i] = Fl::get_color(static_cast<Fl_Color>(i));
    }
    for (unsigned i = 0; i < g_light->size(); ++i)
        Fl::set_color(static_cast<Fl_Color>(i), (*g_light)[i]);
    switch (scheme) {
    case ColourScheme::Light:
        break;
    case ColourScheme::Dark:
        // GTK 3's Adwaita-dark: a face of #353535 and fields of #2d2d2d; text of #eeeeee on them
        // (12:1 on the fields). The selection is Adwaita-dark's light blue: FLTK draws selected
        // text, and a menu's highlighted item, in black on it (9:1), by its contrast rule; the
        // edit menu tells the highlighted item by that colour.
        SetGreys(0x00, 0x52);
        Fl::set_color(FL_BACKGROUND_COLOR, Grey(0x35));
        Fl::set_color(FL_BACKGROUND2_COLOR, Grey(0x2d));
        Fl::set_color(FL_FOREGROUND_COLOR, Grey(0xee));
        Fl::set_color(FL_SELECTION_COLOR, 0x78aeed00U);
        break;
    case ColourScheme::HighContrast:
    case ColourScheme::HighContrastDark: {
        const bool dark = scheme == ColourScheme::HighContrastDark;
        const unsigned face = dark ? 0x00 : 0xff;
        const unsigned text = dark ? 0xff : 0x00;
        // Every shade of the frames in the text's colour, and the face and fields in the other.
        SetGreys(text, text);
        Fl::set_color(FL_BACKGROUND_COLOR, Grey(face));
        Fl::set_color(FL_BACKGROUND2_COLOR, Grey(face));
        Fl::set_color(FL_FOREGROUND_COLOR, Grey(text));
        Fl::set_color(FL_SELECTION_COLOR, Grey(text));
        break;
    }
    }
    if (accent) {
        const AccentColours colours =
            AccentColoursFor(*accent, Fl::get_color(FL_FOREGROUND_COLOR), Fl::get_color(FL_BACKGROUND_COLOR));
        Fl::set_color(FL_SELECTION_COLOR, colours.selection);
        Fl::set_color(kFocusFrame, colours.frame);
    }
}

} // namespace fltkhost
