// The window's colours in the scheme that the desktop asks for. FLTK draws every widget from its
// colour map: the face (FL_BACKGROUND_COLOR and the grey ramp that its frames are drawn from), the
// fields (FL_BACKGROUND2_COLOR), the text and the caret (FL_FOREGROUND_COLOR) and the selection
// (FL_SELECTION_COLOR).
#ifndef ZAHLIX_PLATFORM_FLTK_COLOURS_H
#define ZAHLIX_PLATFORM_FLTK_COLOURS_H

#include "platform/fltk/portal_appearance.h"
#include "platform/fltk/x11/xsettings.h"

#include <FL/Enumerations.H>

#include <optional>

namespace fltkhost {

// The scheme that the desktop asks for: dark or light, and high contrast, as the portal states
// them, and where it states nothing, as the settings manager's theme does.
ColourScheme CombinedScheme(const PortalAppearance &portal, ColourScheme theme);

// Sets FLTK's colour map for the scheme: light is FLTK's own, as the program found it; dark a face
// and fields as dark as GNOME's dark windows, with light text; high contrast black on white, or
// white on black where it is also dark, with frames in the text's colour. The desktop's accent
// colour, where it gives one, becomes the selection and the focused field's frame, except in high
// contrast, whose own colours stand. The windows are drawn again by the caller.
void UseColours(ColourScheme scheme, std::optional<unsigned> accent = std::nullopt);

// The colour of the focused field's frame where the desktop gives an accent; none otherwise.
std::optional<Fl_Color> FocusFrameColour();

// The colours that an accent gives: the selection, and the focused field's frame.
struct AccentColours {
    unsigned selection;
    unsigned frame;
};

// The accent, made darker or lighter only as far as needed: for the text on the selection to
// stand at 4.5:1 against it (FLTK draws selected text, and a highlighted menu item, in the text's
// colour, or in black or white, by its contrast rule), and for the frame to stand at 3:1 against
// the face. Colours as 0xRRGGBB00.
AccentColours AccentColoursFor(unsigned accent, unsigned text, unsigned face);

// WCAG's contrast ratio of two colours, 0xRRGGBB00: 1 to 21.
double ContrastRatio(unsigned a, unsigned b);

} // namespace fltkhost

#endif
