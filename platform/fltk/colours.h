// The window's colours in the scheme that the desktop asks for. FLTK draws every widget from its
// colour map: the face (FL_BACKGROUND_COLOR and the grey ramp that its frames are drawn from), the
// fields (FL_BACKGROUND2_COLOR), the text and the caret (FL_FOREGROUND_COLOR) and the selection
// (FL_SELECTION_COLOR).
#ifndef ZAHLIX_PLATFORM_FLTK_COLOURS_H
#define ZAHLIX_PLATFORM_FLTK_COLOURS_H

#include "platform/fltk/portal_appearance.h"
#include "platform/fltk/x11/xsettings.h"

namespace fltkhost {

// The scheme that the desktop asks for: dark or light, and high contrast, as the portal states
// them, and where it states nothing, as the settings manager's theme does.
ColourScheme CombinedScheme(const PortalAppearance &portal, ColourScheme theme);

// Sets FLTK's colour map for the scheme: light is FLTK's own, as the program found it; dark a face
// and fields as dark as GNOME's dark windows, with light text; high contrast black on white, or
// white on black where it is also dark, with frames in the text's colour. The windows are drawn
// again by the caller.
void UseColours(ColourScheme scheme);

} // namespace fltkhost

#endif
