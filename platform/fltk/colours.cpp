#include "platform/fltk/colours.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>

#include <array>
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

} // namespace

ColourScheme CombinedScheme(const PortalAppearance &portal, ColourScheme theme)
{
    const bool dark = portal.dark.value_or(theme == ColourScheme::Dark || theme == ColourScheme::HighContrastDark);
    const bool high = portal.highContrast.value_or(false) || theme == ColourScheme::HighContrast ||
                      theme == ColourScheme::HighContrastDark;
    if (high)
        return dark ? ColourScheme::HighContrastDark : ColourScheme::HighContrast;
    return dark ? ColourScheme::Dark : ColourScheme::Light;
}

void UseColours(ColourScheme scheme)
{
    if (!g_light) {
        if (scheme == ColourScheme::Light)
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
}

} // namespace fltkhost
