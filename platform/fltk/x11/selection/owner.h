// The program as the owner of the X selections (PRIMARY, CLIPBOARD, and XdndSelection while a
// field's text is dragged out): the answers to other programs' requests, as ICCCM asks of an
// owner. FLTK keeps the selected text; this answers for it before FLTK's own handler can.
#ifndef ZAHLIX_PLATFORM_FLTK_X11_SELECTION_OWNER_H
#define ZAHLIX_PLATFORM_FLTK_X11_SELECTION_OWNER_H

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <string_view>

namespace fltkhost {

// Starts answering the selection requests that reach this program, and watching through XFixes
// when it takes a selection (the time that TIMESTAMP answers with), on the window through which
// FLTK owns them (ExchangeSelections starts it).
void AnswerSelectionRequests();

// The text of the selection (PRIMARY or CLIPBOARD) where this program owns it, as the field that
// it came from held it; nothing where another program owns it.
std::optional<std::string_view> OwnText(Atom selection);

// The text as STRING carries it: ISO 8859-1, each character beyond it as '?', the bytes of
// invalid UTF-8 as single characters.
std::string Latin1Of(std::string_view utf8);

} // namespace fltkhost

#endif
