// Text dropped from other programs (XDND). FLTK follows the drag over the window and tells the
// field below the pointer (XdndEnter, and XdndPosition from the source that entered); the drop
// itself is taken here, only from that source, and its text asked for as a paste of this
// program's own (PasteDrop).
#ifndef ZAHLIX_PLATFORM_FLTK_X11_SELECTION_DROP_H
#define ZAHLIX_PLATFORM_FLTK_X11_SELECTION_DROP_H

#include <X11/Xlib.h>

namespace fltkhost {

// Tells drag sources that the window takes drops (XdndAware, FLTK's version of the protocol).
void AcceptDrops(Window window);

// Starts taking drops.
void ReadDropMessages();

// Tells the drag source that the drop on the window is over, and whether its text went in.
void FinishDrop(Window source, Window window, bool accepted);

} // namespace fltkhost

#endif
