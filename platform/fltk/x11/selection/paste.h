// The program as the requestor of a selection, when a field pastes or takes a drop. FLTK 1.3
// records neither the selection nor the target of its own requests, reads whatever property a
// SelectionNotify names, and hands the bytes on unchecked; so every paste is asked for here, each
// with a property of its own, and only the answers to those requests are read. FLTK's reader is
// given no SelectionNotify at all.
#ifndef ZAHLIX_PLATFORM_FLTK_X11_SELECTION_PASTE_H
#define ZAHLIX_PLATFORM_FLTK_X11_SELECTION_PASTE_H

#include <X11/Xlib.h>

#include <chrono>
#include <cstddef>
#include <vector>

class Fl_Widget;

namespace fltkhost {

// How long a paste may take: the answer, or each piece of an incremental (INCR) one, and the whole
// paste. A paste that runs out of either, or whose text grows beyond kLargestPaste, pastes nothing.
constexpr std::chrono::milliseconds kPieceWait{2000};
constexpr std::chrono::milliseconds kTransferWait{10000};
constexpr std::size_t kLargestPaste = std::size_t{4} << 20U;

// The type of text to ask an owner or a drag source for, of those that it offers: the first of
// those read as text, by preference; None where it offers none of them.
Atom TextTypeOf(const std::vector<unsigned long> &offered);

// Starts reading the answers to this program's selection requests, and finishing the drops whose
// text they bring.
void ReadPasteAnswers();

// Pastes the clipboard (else the primary selection) into the field at its caret, as FLTK's
// Fl::paste does: at once where this program owns it, else once its owner has answered. The text
// goes in only if it is text (PastedText) and the field still has the focus when it comes: one
// that came late would change a field that the user has left, which the other two fields would not
// follow. A later paste supersedes one still under way, whose owner's answers are then deleted
// unread.
void PasteSelection(Fl_Widget &field, bool clipboard);

// How long the edit menu waits to learn whether the clipboard holds text.
constexpr std::chrono::milliseconds kProbeWait{200};

// Whether the clipboard holds text: its owner lists a text type among its targets, read as a paste
// reads them (a list of atoms typed ATOM or TARGETS). FLTK's own check reads X events off the
// queue and drops those that are not its answer, and waits for an owner that never answers; this
// one takes only its answer, and waits kProbeWait at most. A late answer is deleted when it comes.
bool ClipboardHoldsText();

// A drop's text from the drag source, asked for as `type` and pasted into the field as above. The
// source is told when the drop is over (FinishDrop), whatever became of it.
void PasteDrop(Fl_Widget &field, Window window, Atom type, Window source, Time time);

} // namespace fltkhost

#endif
