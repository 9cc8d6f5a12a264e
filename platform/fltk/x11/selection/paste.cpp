// Pastes as this program asks for them. A paste asks the owner for its TARGETS, then for the first
// text type offered (UTF-8 text where none is, as FLTK does), and reads the answer directly or
// piece by piece (INCR) between the program's other events, bounded in time and size. FLTK's own
// INCR reader trusted the size that the owner announced, waited at full CPU and dropped the other
// events meanwhile; its paste took any SelectionNotify, from whoever sent it, for its answer.
#include "platform/fltk/x11/selection/paste.h"

#include "platform/fltk/fltk_internals.h"
#include "platform/fltk/x11/selection/drop.h"
#include "platform/fltk/x11/selection/owner.h"
#include "platform/fltk/x11/selection/pasted_text.h"
#include "platform/fltk/x11/x_atoms.h"
#include "platform/fltk/x11/x_errors.h"
#include "platform/fltk/x11/x_events.h"
#include "platform/fltk/x11/x_property.h"

#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fltkhost {

namespace {

using Clock = std::chrono::steady_clock;

// A paste under way, in the property of its slot. A paste given up before its owner has finished
// (superseded by a later one, or out of time or room) closes its slot: whatever the owner still
// puts there is deleted unread until its transfer ends, for kTransferWait at most, so that no
// later paste in the slot reads it as its own. A paste that finds every slot closed is not made.
struct Paste {
    Fl_Widget *field = nullptr; // watched: nullptr once the widget is gone
    Window window = None;       // the requestor; None while the slot is free
    Atom selection = None;
    Atom target = None;       // TARGETS, then the type of text asked for
    Time time = CurrentTime;  // of the request for it, which its owner's answer repeats
    unsigned long order = 0;  // of the requests: the earlier of two alike is answered first
    Window dropSource = None; // a drop's, which is told when the paste is over
    bool closed = false;      // given up, its owner not finished
    bool pieces = false;      // INCR: the owner puts each piece in the property
    Atom type = None;         // of the text, as the answer or its first piece says
    std::string bytes;
    Clock::time_point until;    // of the answer or the next piece
    Clock::time_point allUntil; // of the whole paste
};

std::array<Paste, 4> g_pastes;
unsigned long g_requests = 0;

Atom PropertyOf(const Paste &paste)
{
    const Atom properties[] = {XAtom("ZAHLIX_PASTE_0"), XAtom("ZAHLIX_PASTE_1"), XAtom("ZAHLIX_PASTE_2"),
                               XAtom("ZAHLIX_PASTE_3")};
    static_assert(std::size(properties) == std::tuple_size_v<decltype(g_pastes)>);
    return properties[static_cast<std::size_t>(&paste - g_pastes.data())];
}

std::optional<TextEncoding> EncodingOf(Atom type)
{
    if (type == XAtom("UTF8_STRING") || type == XAtom("text/plain;charset=utf-8") || type == XAtom("text/plain"))
        return TextEncoding::Utf8;
    if (type == XA_STRING)
        return TextEncoding::Latin1;
    return std::nullopt; // COMPOUND_TEXT among them
}

// Hands the text to the field as FLTK hands a paste, while the field has the focus.
bool Deliver(Fl_Widget &field, const std::string &text)
{
    if (Fl::focus() != &field)
        return false;
    fltk::SendPaste(field, text);
    return true;
}

void OnDeadline(void *data);

// Times the earliest deadline of the pastes under way and of the closed slots.
void WatchDeadlines()
{
    Fl::remove_timeout(OnDeadline);
    std::optional<Clock::time_point> next;
    for (const Paste &paste : g_pastes)
        if (paste.window != None)
            next = std::min(next.value_or(paste.until), std::min(paste.until, paste.allUntil));
    if (next)
        Fl::add_timeout(std::chrono::duration<double>(*next - Clock::now()).count() + 0.001, OnDeadline);
}

void DeleteProperty(const Paste &paste)
{
    const XErrorTrap trap(fl_display); // the window may be gone with a dialog that ended
    XDeleteProperty(fl_display, paste.window, PropertyOf(paste));
}

void Free(Paste &paste)
{
    DeleteProperty(paste);
    paste = Paste{};
    WatchDeadlines();
}

// Gives the paste up: its field gets nothing, a drop's source is told, and the slot stays closed
// while its owner may still write.
void Close(Paste &paste)
{
    if (paste.dropSource != None)
        FinishDrop(paste.dropSource, paste.window, false);
    Fl::release_widget_pointer(paste.field);
    paste.field = nullptr;
    paste.dropSource = None;
    paste.closed = true;
    paste.until = paste.allUntil = Clock::now() + kTransferWait;
    // A piece is deleted unread; an answer still to come is left for OnAnswer to tell INCR by.
    if (paste.pieces)
        DeleteProperty(paste);
    WatchDeadlines();
}

// Ends the paste, whose owner is done, with its text where it came whole; frees its slot.
void End(Paste &paste, bool whole)
{
    bool pasted = false;
    if (whole && paste.field != nullptr) {
        const std::optional<TextEncoding> encoding = EncodingOf(paste.type);
        const std::optional<std::string> text = encoding ? PastedText(paste.bytes, *encoding) : std::nullopt;
        pasted = text && Deliver(*paste.field, *text);
    }
    if (paste.dropSource != None)
        FinishDrop(paste.dropSource, paste.window, pasted);
    Fl::release_widget_pointer(paste.field);
    Free(paste);
}

void OnDeadline(void * /*data*/)
{
    const auto now = Clock::now();
    for (Paste &paste : g_pastes) {
        if (paste.window == None || (now < paste.until && now < paste.allUntil))
            continue;
        if (paste.closed)
            Free(paste); // closed for as long as a whole transfer may take
        else
            Close(paste);
    }
    WatchDeadlines();
}

void Ask(Paste &paste, Atom target, Time time)
{
    paste.target = target;
    paste.time = time;
    paste.order = ++g_requests;
    paste.until = Clock::now() + kPieceWait;
    XConvertSelection(fl_display, paste.selection, target, PropertyOf(paste), paste.window, time);
    WatchDeadlines();
}

void SupersedeAll()
{
    for (Paste &paste : g_pastes)
        if (paste.window != None && !paste.closed)
            Close(paste);
}

void Start(Fl_Widget &field, Window window, Atom selection, Atom target, Window dropSource, Time time)
{
    SupersedeAll();
    // With every slot closed (four pastes given up within seconds, their owners not done), none.
    auto *const slot = std::find_if(g_pastes.begin(), g_pastes.end(), [](const Paste &p) { return p.window == None; });
    if (slot == g_pastes.end()) {
        if (dropSource != None)
            FinishDrop(dropSource, window, false);
        return;
    }
    slot->field = &field;
    Fl::watch_widget_pointer(slot->field);
    slot->window = window;
    slot->selection = selection;
    slot->dropSource = dropSource;
    slot->allUntil = Clock::now() + kTransferWait;
    Ask(*slot, target, time);
}

// Reads what the owner put in the property, deleting it, which asks an INCR owner for the next
// piece. False where it is not 8-bit data, or the text would grow too large.
bool ReadProperty(Paste &paste, Atom &type)
{
    const std::size_t before = paste.bytes.size();
    const bool read = TakeBytes(fl_display, paste.window, PropertyOf(paste), kLargestPaste, paste.bytes, type);
    // INCR's content, the size that the owner announces, is not needed.
    if (type == XAtom("INCR"))
        paste.bytes.resize(before);
    return read || type == XAtom("INCR");
}

// The owner's list of targets, in a property of the window: a list of atoms typed ATOM, as ICCCM
// has it, or TARGETS, as some owners type it (GTK 3 takes ATOM only); read and deleted.
std::vector<unsigned long> OfferedTargets(Window window, Atom property)
{
    const ListValue list = ReadList(fl_display, window, property, AnyPropertyType, 4096, true);
    return list.type == XA_ATOM || list.type == XAtom("TARGETS") ? list.items : std::vector<unsigned long>{};
}

// The first type of text that the owner offers, else UTF-8 text all the same, as FLTK asks.
Atom TextTarget(const Paste &paste)
{
    const Atom offered = TextTypeOf(OfferedTargets(paste.window, PropertyOf(paste)));
    return offered != None ? offered : XAtom("UTF8_STRING");
}

void OnAnswer(Paste &paste, const XSelectionEvent &answer)
{
    if (answer.property == None) {
        End(paste, false);
        return;
    }
    if (paste.closed) {
        // Deleted unread; an INCR owner goes on with its pieces, which are deleted in turn.
        paste.pieces = ShapeOf(fl_display, paste.window, PropertyOf(paste)).type == XAtom("INCR");
        if (paste.pieces)
            DeleteProperty(paste);
        else
            Free(paste);
        return;
    }
    if (paste.target == XAtom("TARGETS")) {
        Ask(paste, TextTarget(paste), answer.time);
        return;
    }
    if (!ReadProperty(paste, paste.type)) {
        End(paste, false);
    } else if (paste.type == XAtom("INCR")) {
        paste.pieces = true;
        paste.type = None;
        paste.until = Clock::now() + kPieceWait;
        WatchDeadlines();
    } else
        End(paste, true);
}

void OnPiece(Paste &paste)
{
    if (paste.closed) {
        // A piece of no bytes ends the transfer; the notice of a piece already deleted, nothing.
        const PropertyShape piece = ShapeOf(fl_display, paste.window, PropertyOf(paste));
        if (piece.type != None && piece.bytes == 0)
            Free(paste);
        else
            DeleteProperty(paste);
        return;
    }
    const std::size_t before = paste.bytes.size();
    Atom type = None;
    // An empty piece ends the text; pieces of mixed types are no one text. A piece that could not
    // be taken leaves the owner writing.
    if (!ReadProperty(paste, type) || (paste.bytes.size() > before && paste.type != None && type != paste.type)) {
        Close(paste);
        return;
    }
    if (paste.bytes.size() == before) {
        End(paste, true);
        return;
    }
    paste.type = type;
    paste.until = Clock::now() + kPieceWait;
    WatchDeadlines();
}

// The paste that an answer is for: by its property, or for a refusal, by the request that it
// repeats, the earliest asked where two are alike; never one that reads pieces.
Paste *AnsweredPaste(const XSelectionEvent &answer)
{
    Paste *found = nullptr;
    for (Paste &paste : g_pastes) {
        const bool asked = paste.window != None && !paste.pieces && answer.requestor == paste.window &&
                           answer.selection == paste.selection && answer.target == paste.target;
        const bool ours =
            answer.property == PropertyOf(paste) || (answer.property == None && answer.time == paste.time);
        if (asked && ours && (found == nullptr || paste.order < found->order))
            found = &paste;
    }
    return found;
}

// The paste reading pieces in the property of the notice, or nullptr.
Paste *PasteInPieces(const XPropertyEvent &notice)
{
    for (Paste &paste : g_pastes)
        if (paste.window != None && paste.pieces && notice.window == paste.window && notice.atom == PropertyOf(paste))
            return &paste;
    return nullptr;
}

bool OnPasteEvent(const XEvent &event)
{
    if (event.type == SelectionNotify) {
        const XSelectionEvent &answer = event.xselection;
        if (Paste *ours = AnsweredPaste(answer))
            OnAnswer(*ours, answer);
        // A late answer to the edit menu's question whether the clipboard holds text.
        else if (answer.property == XAtom("ZAHLIX_CLIPBOARD_TARGETS") && fl_find(answer.requestor) != nullptr)
            XDeleteProperty(fl_display, answer.requestor, answer.property);
        return true;
    }
    if (event.type == PropertyNotify && event.xproperty.state == PropertyNewValue) {
        if (Paste *ours = PasteInPieces(event.xproperty)) {
            OnPiece(*ours);
            return true;
        }
    }
    return false;
}

} // namespace

Atom TextTypeOf(const std::vector<unsigned long> &offered)
{
    for (const Atom wanted :
         {XAtom("UTF8_STRING"), XAtom("text/plain;charset=utf-8"), Atom{XA_STRING}, XAtom("text/plain")})
        if (std::find(offered.begin(), offered.end(), wanted) != offered.end())
            return wanted;
    return None;
}

void ReadPasteAnswers()
{
    SetXEventHandler(XEventHandler::Paste, OnPasteEvent);
}

void PasteSelection(Fl_Widget &field, bool clipboard)
{
    const Atom selection = clipboard ? XAtom("CLIPBOARD") : XA_PRIMARY;
    if (const std::optional<std::string_view> own = OwnText(selection)) {
        SupersedeAll();
        if (const std::optional<std::string> text = PastedText(*own, TextEncoding::Utf8))
            Deliver(field, *text);
        return;
    }
    Fl_Window *window = field.top_window();
    if (window != nullptr && window->shown() != 0)
        Start(field, fl_xid(window), selection, XAtom("TARGETS"), None, fl_event_time);
}

void PasteDrop(Fl_Widget &field, Window window, Atom type, Window source, Time time)
{
    Start(field, window, XAtom("XdndSelection"), type, source, time);
}

bool ClipboardHoldsText()
{
    Display *display = fl_display;
    Fl_Window *window = Fl::first_window();
    const Window owner = XGetSelectionOwner(display, XAtom("CLIPBOARD"));
    if (owner == None || window == nullptr || !window->shown())
        return false;
    if (owner == fltk::SelectionOwnerWindow()) // this program copied it, and it copies text only
        return true;
    const Window requestor = fl_xid(window);
    XConvertSelection(display, XAtom("CLIPBOARD"), XAtom("TARGETS"), XAtom("ZAHLIX_CLIPBOARD_TARGETS"), requestor,
                      CurrentTime);
    XFlush(display);

    // Asked at CurrentTime, which tells a refusal of its own from one of a paste's.
    const auto isAnswer = [requestor](const XEvent &event) {
        const XSelectionEvent &answer = event.xselection;
        return event.type == SelectionNotify && answer.requestor == requestor && answer.target == XAtom("TARGETS") &&
               answer.selection == XAtom("CLIPBOARD") && answer.time == CurrentTime &&
               (answer.property == XAtom("ZAHLIX_CLIPBOARD_TARGETS") || answer.property == None);
    };
    XEvent event{};
    if (!TakeEvent(display, event, isAnswer, std::chrono::steady_clock::now() + kProbeWait) ||
        event.xselection.property == None)
        return false;
    const std::vector<unsigned long> offered = OfferedTargets(requestor, XAtom("ZAHLIX_CLIPBOARD_TARGETS"));
    return TextTypeOf(offered) != None || std::find(offered.begin(), offered.end(), XAtom("TEXT")) != offered.end();
}

} // namespace fltkhost
