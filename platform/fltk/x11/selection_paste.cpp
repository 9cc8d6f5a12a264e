// Reads the owner's answer to a paste where FLTK 1.3 would be fooled by it. FLTK's reader of an
// incremental (INCR) answer trusts the size that the owner announces (a realloc of (size_t)-1,
// then a copy into nothing) and reads that size from a property that may be shorter than one
// item: either ends the program. It waits for each piece at full CPU for up to 10 s, and the
// first X event of another kind (a key's release) ends the transfer, pasting what has come so
// far, and is dropped. It reads a list of targets of any format as 32-bit atoms, and pastes
// whatever property a SelectionNotify names, deleting it from this program's own window. Here an
// INCR transfer runs between other events, bounded in time and size, and the other answers FLTK
// cannot read safely are refused.
#include "platform/fltk/x11/selection_paste.h"

#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <array>
#include <optional>
#include <string>

// The widget that FLTK's last paste or drop asked the text for (FLTK exports it).
extern Fl_Widget *fl_selection_requestor;

namespace fltkhost {

namespace {

using Clock = std::chrono::steady_clock;

enum AtomIndex : std::size_t {
    kClipboard,
    kIncr,
    kTargets,
    kUtf8String,
    kMenuProbe,
    kXdndDrop,
    kXdndFinished,
    kAtomCount
};

std::array<Atom, kAtomCount> g_atoms{};

// An INCR transfer under way: the owner puts each piece in the property, the requestor deletes it
// to ask for the next, and an empty piece ends it.
struct Transfer {
    Window requestor = None;
    Atom property = None;
    std::string text;
    Clock::time_point until;
};

std::optional<Transfer> g_transfer;

// The source of the last drop. FLTK tells it that the drop is over when it has read the text
// itself; for an answer read or refused here, that is done here.
Window g_dropSource = None;

// A drop's text comes in the property XA_SECONDARY, as FLTK asks for it.
void FinishDrop(Window requestor, Atom property)
{
    if (property != XA_SECONDARY || g_dropSource == None)
        return;
    XEvent finished{};
    finished.xclient.type = ClientMessage;
    finished.xclient.window = g_dropSource;
    finished.xclient.message_type = g_atoms[kXdndFinished];
    finished.xclient.format = 32;
    finished.xclient.data.l[0] = static_cast<long>(requestor);
    XSendEvent(fl_display, g_dropSource, False, NoEventMask, &finished);
    g_dropSource = None;
}

void OnPieceLate(void *data);

void EndTransfer()
{
    if (g_transfer) {
        XDeleteProperty(fl_display, g_transfer->requestor, g_transfer->property);
        FinishDrop(g_transfer->requestor, g_transfer->property);
    }
    g_transfer.reset();
    Fl::remove_timeout(OnPieceLate);
}

void OnPieceLate(void * /*data*/)
{
    EndTransfer();
}

void WaitForPiece()
{
    Fl::remove_timeout(OnPieceLate);
    Fl::add_timeout(std::chrono::duration<double>(kPieceWait).count(), OnPieceLate);
}

// Hands the text to the widget that asked for it, as FLTK hands a paste: "\r\n" and '\r' become
// '\n' first.
void Deliver(std::string text)
{
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        plain.push_back(text[i] == '\r' ? '\n' : text[i]);
    }
    Fl_Widget *receiver = fl_selection_requestor;
    if (receiver == nullptr)
        return;
    Fl::e_text = plain.data();
    Fl::e_length = static_cast<int>(plain.size());
    Fl::e_clipboard_type = Fl::clipboard_plain_text;
    const int previous = Fl::e_number;
    receiver->handle(Fl::e_number = FL_PASTE);
    Fl::e_number = previous;
    Fl::e_text = nullptr;
    Fl::e_length = 0;
}

// Reads the piece that the owner has put in the property, deleting it, which asks for the next.
// False where the piece is not text or the whole would be too large.
bool ReadPiece(Transfer &transfer, bool &last)
{
    constexpr long kChunk = 65536; // in 4-byte units: 256 KiB a round trip
    long offset = 0;
    unsigned long after = 0;
    std::size_t piece = 0;
    do {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned char *data = nullptr;
        const bool read = XGetWindowProperty(fl_display, transfer.requestor, transfer.property, offset, kChunk, True,
                                             AnyPropertyType, &type, &format, &count, &after, &data) == Success;
        const bool text = read && type != None && format == 8;
        const bool fits = count < kLargestPaste - transfer.text.size();
        if (text && fits && data != nullptr)
            transfer.text.append(reinterpret_cast<const char *>(data), count);
        if (data != nullptr)
            XFree(data);
        if (!text || !fits)
            return false;
        piece += count;
        offset += static_cast<long>(count / 4);
    } while (after != 0);
    last = piece == 0;
    return true;
}

void OnNewPiece()
{
    bool last = false;
    if (!ReadPiece(*g_transfer, last) || Clock::now() > g_transfer->until) {
        EndTransfer();
        return;
    }
    if (!last) {
        WaitForPiece();
        return;
    }
    std::string text = std::move(g_transfer->text);
    EndTransfer();
    Deliver(std::move(text));
}

// Answers that FLTK's reader is not given. True where the event has been dealt with here.
bool TakeAnswer(const XSelectionEvent &answer)
{
    // Only the properties that FLTK's own requests name: another one (a late answer to the edit
    // menu's question, or a forged event naming one of the window's own properties) pastes nothing.
    if (answer.property != XA_PRIMARY && answer.property != g_atoms[kClipboard] && answer.property != XA_SECONDARY) {
        if (answer.property == g_atoms[kMenuProbe])
            XDeleteProperty(fl_display, answer.requestor, answer.property);
        return true;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    XGetWindowProperty(fl_display, answer.requestor, answer.property, 0, 0, False, AnyPropertyType, &type, &format,
                       &count, &after, &data);
    if (data != nullptr)
        XFree(data);
    if (type == g_atoms[kIncr]) {
        EndTransfer();
        // Deleting the INCR property asks for the first piece.
        XDeleteProperty(fl_display, answer.requestor, answer.property);
        g_transfer = Transfer{answer.requestor, answer.property, {}, Clock::now() + kTransferWait};
        WaitForPiece();
        return true;
    }
    if (type != XA_ATOM && type != g_atoms[kTargets])
        return false;
    if (answer.target == g_atoms[kTargets] && format == 32)
        return false;
    XDeleteProperty(fl_display, answer.requestor, answer.property);
    // Targets that cannot be read: ask for UTF-8 text, as FLTK does when none of them is text. A
    // list of atoms for text pastes nothing.
    if (answer.target == g_atoms[kTargets])
        XConvertSelection(fl_display, answer.selection, g_atoms[kUtf8String], answer.property, answer.requestor,
                          fl_event_time);
    else
        FinishDrop(answer.requestor, answer.property);
    return true;
}

int OnPasteEvent(void *xevent, void * /*data*/)
{
    const auto *event = static_cast<const XEvent *>(xevent);
    if (event->type == ClientMessage && event->xclient.message_type == g_atoms[kXdndDrop])
        g_dropSource = static_cast<Window>(event->xclient.data.l[0]);
    if (event->type == SelectionNotify && event->xselection.property != None)
        return TakeAnswer(event->xselection) ? 1 : 0;
    if (event->type == PropertyNotify && g_transfer && event->xproperty.window == g_transfer->requestor &&
        event->xproperty.atom == g_transfer->property) {
        if (event->xproperty.state == PropertyNewValue)
            OnNewPiece();
        return 1;
    }
    return 0;
}

} // namespace

void GuardPastes()
{
    if (g_atoms[kIncr] != None)
        return;
    std::array<const char *, kAtomCount> names = {
        "CLIPBOARD", "INCR", "TARGETS", "UTF8_STRING", "ZAHLIX_CLIPBOARD_TARGETS", "XdndDrop", "XdndFinished"};
    XInternAtoms(fl_display, const_cast<char **>(names.data()), kAtomCount, False, g_atoms.data());
    Fl::add_system_handler(OnPasteEvent, nullptr);
}

} // namespace fltkhost
