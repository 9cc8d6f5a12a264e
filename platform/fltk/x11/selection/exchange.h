// The X selections, and who does what with them.
//
// FLTK 1.3 owns them. A field's copy, and a selection made in a field, make FLTK take PRIMARY or
// CLIPBOARD through its own window and keep the text in its buffers; a drag of a field's text makes
// it take XdndSelection and lead the drag. FLTK also follows a drag over the window (XdndEnter,
// XdndPosition) and tells the widget below the pointer.
//
// The program does the rest, ahead of FLTK (x_events.h), which would answer other programs falsely
// and trust whatever they answered:
// - the owner (owner.h) answers every request for a selection that FLTK owns with text, from
//   FLTK's buffers: TARGETS, TIMESTAMP, MULTIPLE and the text types;
// - the requestor (paste.h) asks for every paste itself, each with a property of its own; reads the
//   answer whole or in pieces (INCR), bounded in time and size; refuses what is not text
//   (pasted_text.h); and hands the text to the field as FLTK hands a paste. Its one call,
//   PasteSelection, serves the keys, the middle button, the edit menu and the accessibility host;
//   ClipboardHoldsText tells the edit menu whether there is text to paste. The types of text that
//   it asks for, by preference, are TextTypeOf's;
// - the drop (drop.h) is taken only from the source that entered, its text asked for as a paste,
//   and the source told when it is over.
#ifndef ZAHLIX_PLATFORM_FLTK_X11_SELECTION_EXCHANGE_H
#define ZAHLIX_PLATFORM_FLTK_X11_SELECTION_EXCHANGE_H

namespace fltkhost {

// Starts the owner's answers, the reading of the pastes' answers, and the drops. The display must
// be open and the atoms interned. Once is enough.
void ExchangeSelections();

} // namespace fltkhost

#endif
