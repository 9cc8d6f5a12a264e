// Answers to the requests for the selections that this program owns. FLTK 1.3 answers them itself
// in a way that fools requestors: TARGETS without TARGETS, TIMESTAMP and MULTIPLE, an empty
// success for a target it cannot give, and UTF-8 bytes where STRING asks for Latin-1. This
// handler sees each request first and keeps FLTK out of every one that it answers.
#include "platform/fltk/x11/selection/owner.h"

#include "platform/fltk/fltk_internals.h"
#include "platform/fltk/x11/x_atoms.h"
#include "platform/fltk/x11/x_errors.h"
#include "platform/fltk/x11/x_events.h"
#include "platform/fltk/x11/x_property.h"

#include <FL/Fl.H>
#include <FL/fl_utf8.h>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace fltkhost {

namespace {

struct Owner {
    int xfixesEvent = 0; // XFixes' first event number, when the server has the extension
    // When this program took PRIMARY, CLIPBOARD and XdndSelection, and with which window.
    std::array<Window, 3> owner{};
    std::array<Time, 3> taken{};
};

Owner g_owner;

// A MULTIPLE request with more pairs than this is refused whole; its pairs together write at
// most kMostWritten bytes, and those beyond have None in place of their property. A request of a
// few kilobytes would otherwise have the text written a thousand times over.
constexpr unsigned long kMostPairs = 1024;
constexpr std::size_t kMostWritten = std::size_t{1} << 20U;

// Which of FLTK's two buffers holds the selection: CLIPBOARD's, or PRIMARY's, which FLTK also
// gives a drag of a field's text.
std::size_t BufferOf(Atom selection)
{
    return selection == XAtom("CLIPBOARD") ? 1 : 0;
}

std::optional<std::size_t> WatchedIndex(Atom selection)
{
    if (selection == XA_PRIMARY)
        return 0;
    if (selection == XAtom("CLIPBOARD"))
        return 1;
    if (selection == XAtom("XdndSelection"))
        return 2;
    return std::nullopt;
}

// The largest property that one request can set: a longer one would end in BadLength.
std::size_t LargestProperty(Display *display)
{
    const long big = XExtendedMaxRequestSize(display);
    const long units = std::max(big, XMaxRequestSize(display));
    constexpr long kRequestHeader = 8; // ChangeProperty's, in 4-byte units, with room to spare
    return static_cast<std::size_t>(std::max(0L, units - kRequestHeader)) * 4;
}

bool SetText(Display *display, Window requestor, Atom property, Atom type, std::string_view bytes, std::size_t &written)
{
    if (bytes.size() > LargestProperty(display) || bytes.size() > kMostWritten - std::min(kMostWritten, written))
        return false;
    written += bytes.size();
    SetBytes(display, requestor, property, type, bytes);
    return true;
}

// Puts the selection, converted to the target, in the requestor's property; false where this
// owner cannot give that target, or where the request's answer would grow beyond kMostWritten
// bytes. Adds what it wrote to `written`.
bool Convert(Display *display, const XSelectionRequestEvent &request, Atom target, Atom property, std::size_t &written)
{
    const std::string_view utf8 = fltk::SelectionText(BufferOf(request.selection)).value_or("");
    if (target == XAtom("TARGETS")) {
        const long targets[] = {static_cast<long>(XAtom("TARGETS")),
                                static_cast<long>(XAtom("TIMESTAMP")),
                                static_cast<long>(XAtom("MULTIPLE")),
                                static_cast<long>(XAtom("UTF8_STRING")),
                                static_cast<long>(XA_STRING),
                                static_cast<long>(XAtom("TEXT")),
                                static_cast<long>(XAtom("text/plain;charset=utf-8")),
                                static_cast<long>(XAtom("text/plain"))};
        SetLongs(display, request.requestor, property, XA_ATOM, targets);
        return true;
    }
    if (target == XAtom("TIMESTAMP")) {
        const std::optional<std::size_t> index = WatchedIndex(request.selection);
        if (!index || g_owner.taken[*index] == CurrentTime || g_owner.owner[*index] != request.owner)
            return false;
        const long taken = static_cast<long>(g_owner.taken[*index]);
        SetLongs(display, request.requestor, property, XA_INTEGER, {&taken, 1});
        return true;
    }
    // TEXT leaves the encoding to the owner: UTF8_STRING, as GTK answers it.
    if (target == XAtom("UTF8_STRING") || target == XAtom("TEXT") || target == XAtom("text/plain;charset=utf-8") ||
        target == XAtom("text/plain;charset=UTF-8") || target == XAtom("text/plain"))
        return SetText(display, request.requestor, property, XAtom("UTF8_STRING"), utf8, written);
    if (target == XA_STRING)
        return SetText(display, request.requestor, property, XA_STRING, Latin1Of(utf8), written);
    return false; // COMPOUND_TEXT among them: no ISO 2022 encoder here
}

// MULTIPLE: the property holds pairs of a target and a property; each pair is converted on its
// own, and one that fails (a target that this owner cannot give, a property that the X server
// refuses, such as an atom that does not exist) has None in place of its property in the list
// written back.
bool ConvertMultiple(Display *display, const XSelectionRequestEvent &request, Atom property)
{
    const ListValue list = ReadList(display, request.requestor, property, AnyPropertyType, kMostPairs * 2);
    if (list.items.empty() || list.items.size() % 2 != 0 || list.more)
        return false;
    std::vector<long> pairs(list.items.begin(), list.items.end());
    XErrorTrap trap(display);
    std::vector<unsigned long> serials(pairs.size() / 2);
    std::size_t written = 0;
    for (std::size_t i = 0; i < pairs.size(); i += 2) {
        const auto target = static_cast<Atom>(pairs[i]);
        const auto into = static_cast<Atom>(pairs[i + 1]);
        serials[i / 2] = trap.NextSerial();
        if (into == None || target == XAtom("MULTIPLE") || !Convert(display, request, target, into, written))
            pairs[i + 1] = None;
    }
    for (std::size_t i = 0; i < pairs.size(); i += 2)
        if (pairs[i + 1] != None && trap.FailedAt(serials[i / 2]))
            pairs[i + 1] = None;
    SetLongs(display, request.requestor, property, list.type, pairs);
    return true;
}

void Answer(Display *display, const XSelectionRequestEvent &request)
{
    // The requestor may be gone already, or name what does not exist: the X server's refusal ends
    // only this answer.
    XErrorTrap trap(display);
    // A requestor of before ICCCM 2 names no property: the target's name serves.
    const Atom property = request.property != None ? request.property : request.target;
    std::size_t written = 0;
    const bool given =
        (request.target == XAtom("MULTIPLE") ? request.property != None && ConvertMultiple(display, request, property)
                                             : Convert(display, request, request.target, property, written)) &&
        !trap.Failed();
    XEvent notify{};
    notify.xselection.type = SelectionNotify;
    notify.xselection.requestor = request.requestor;
    notify.xselection.selection = request.selection;
    notify.xselection.target = request.target;
    notify.xselection.property = given ? property : None;
    notify.xselection.time = request.time;
    XSendEvent(display, request.requestor, False, NoEventMask, &notify);
}

bool OnSelectionEvent(const XEvent &event)
{
    if (g_owner.xfixesEvent != 0 && event.type == g_owner.xfixesEvent + XFixesSelectionNotify) {
        const auto *change = reinterpret_cast<const XFixesSelectionNotifyEvent *>(&event);
        // Only the X server's word counts: another program may send such an event too.
        if (const std::optional<std::size_t> index = WatchedIndex(change->selection); index && !change->send_event) {
            g_owner.owner[*index] = change->owner;
            g_owner.taken[*index] = change->selection_timestamp;
        }
        return true; // FLTK would only tell its clipboard watchers, which this program has none of
    }
    if (event.type != SelectionRequest)
        return false;
    // Only the X server makes a request: one that another program sent as an event would have the
    // text written into whatever window and property it names, this program's own among them.
    if (event.xselectionrequest.send_event != False)
        return true;
    // An image on the clipboard is FLTK's to answer; this program copies text only.
    if (!fltk::SelectionText(BufferOf(event.xselectionrequest.selection)))
        return false;
    Answer(fl_display, event.xselectionrequest);
    return true;
}

} // namespace

std::optional<std::string_view> OwnText(Atom selection)
{
    if (XGetSelectionOwner(fl_display, selection) != fltk::SelectionOwnerWindow())
        return std::nullopt;
    return fltk::SelectionText(BufferOf(selection));
}

std::string Latin1Of(std::string_view utf8)
{
    std::string latin1(utf8.size() + 1, '\0');
    const unsigned length = fl_utf8toa(utf8.data(), static_cast<unsigned>(utf8.size()), latin1.data(),
                                       static_cast<unsigned>(latin1.size()));
    latin1.resize(std::min<std::size_t>(length, utf8.size()));
    return latin1;
}

void AnswerSelectionRequests()
{
    int xfixesError = 0;
    if (XFixesQueryExtension(fl_display, &g_owner.xfixesEvent, &xfixesError) != 0) {
        for (const Atom selection : {XA_PRIMARY, XAtom("CLIPBOARD"), XAtom("XdndSelection")})
            XFixesSelectSelectionInput(fl_display, fltk::SelectionOwnerWindow(), selection,
                                       XFixesSetSelectionOwnerNotifyMask);
    } else
        g_owner.xfixesEvent = 0;
    SetXEventHandler(XEventHandler::SelectionOwner, OnSelectionEvent);
}

} // namespace fltkhost
