/*
 * Interns every atom that the program names with one XInternAtoms call and keeps them in a
 * file-level table that Atoms() hands out read-only. The kNamed entries carry pointers to members,
 * so one loop fills each field in turn. The paste property names are appended after kNamed, and
 * the results come back in the order of the names sent. Both loops must therefore walk the names
 * in that same order.
 */
#include "platform/fltk/x11/atoms.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace fltkhost {

namespace {

AtomTable g_atoms;

struct Named {
    const char *name;
    // A pointer to member, so one loop can write any field of the table.
    Atom AtomTable::*atom;
};

constexpr Named kNamed[] = {
    {"WM_PROTOCOLS", &AtomTable::wmProtocols},
    {"WM_DELETE_WINDOW", &AtomTable::wmDeleteWindow},
    {"CLIPBOARD", &AtomTable::clipboard},
    {"TARGETS", &AtomTable::targets},
    {"TIMESTAMP", &AtomTable::timestamp},
    {"MULTIPLE", &AtomTable::multiple},
    {"INCR", &AtomTable::incr},
    {"TEXT", &AtomTable::text},
    {"UTF8_STRING", &AtomTable::utf8String},
    {"text/plain", &AtomTable::textPlain},
    {"text/plain;charset=utf-8", &AtomTable::textPlainUtf8},
    {"text/plain;charset=UTF-8", &AtomTable::textPlainUtf8Upper},
    {"_NET_SUPPORTED", &AtomTable::netSupported},
    {"_NET_ACTIVE_WINDOW", &AtomTable::netActiveWindow},
    {"_NET_WM_PID", &AtomTable::netWmPid},
    {"_NET_WM_ICON", &AtomTable::netWmIcon},
    {"_NET_WM_WINDOW_TYPE", &AtomTable::netWmWindowType},
    {"_NET_WM_WINDOW_TYPE_NORMAL", &AtomTable::netWmWindowTypeNormal},
    {"_NET_WM_STATE", &AtomTable::netWmState},
    {"_NET_WM_STATE_ABOVE", &AtomTable::netWmStateAbove},
    {"_NET_WM_STATE_MAXIMIZED_VERT", &AtomTable::netWmStateMaximizedVert},
    {"_NET_WM_STATE_MAXIMIZED_HORZ", &AtomTable::netWmStateMaximizedHorz},
    {"_NET_WM_USER_TIME", &AtomTable::netWmUserTime},
    {"_NET_REQUEST_FRAME_EXTENTS", &AtomTable::netRequestFrameExtents},
    {"_NET_FRAME_EXTENTS", &AtomTable::netFrameExtents},
    {"_NET_CURRENT_DESKTOP", &AtomTable::netCurrentDesktop},
    {"_NET_WORKAREA", &AtomTable::netWorkArea},
    {"_GTK_WORKAREAS", &AtomTable::gtkWorkAreas},
    {"_MOTIF_WM_HINTS", &AtomTable::motifWmHints},
    {"_NET_STARTUP_ID", &AtomTable::netStartupId},
    {"_NET_STARTUP_INFO_BEGIN", &AtomTable::netStartupInfoBegin},
    {"_NET_STARTUP_INFO", &AtomTable::netStartupInfo},
    {"XdndAware", &AtomTable::xdndAware},
    {"XdndSelection", &AtomTable::xdndSelection},
    {"XdndEnter", &AtomTable::xdndEnter},
    {"XdndLeave", &AtomTable::xdndLeave},
    {"XdndDrop", &AtomTable::xdndDrop},
    {"XdndFinished", &AtomTable::xdndFinished},
    {"XdndTypeList", &AtomTable::xdndTypeList},
    {"XdndActionCopy", &AtomTable::xdndActionCopy},
    {"ZAHLIX_CLIPBOARD_TARGETS", &AtomTable::clipboardProbe},
};

constexpr const char *kPasteNames[kPasteProperties] = {"ZAHLIX_PASTE_0", "ZAHLIX_PASTE_1", "ZAHLIX_PASTE_2",
                                                       "ZAHLIX_PASTE_3"};

} // namespace

void InternAtoms(Display *display)
{
    // The clipboard field stands for the whole table: it is None only before the first call has
    // filled everything in.
    if (g_atoms.clipboard != None)
        return;
    std::vector<const char *> names;
    for (const Named &named : kNamed)
        names.push_back(named.name);
    // The paste names go last, so after the kNamed loop exactly kPasteProperties atoms remain for
    // pastes.
    names.insert(names.end(), std::begin(kPasteNames), std::end(kPasteNames));
    std::vector<Atom> atoms(names.size());
    // With only_if_exists False, every name gets an atom and no slot stays None. The const_cast is
    // needed because Xlib's signature takes char **.
    XInternAtoms(display, const_cast<char **>(names.data()), static_cast<int>(names.size()), False, atoms.data());
    auto atom = atoms.begin();
    for (const Named &named : kNamed)
        g_atoms.*named.atom = *atom++;
    // For example, with 41 named entries and four paste names, the iterator sits at index 41 here
    // and copies the last four atoms.
    std::copy(atom, atoms.end(), g_atoms.pastes.begin());
}

const AtomTable &Atoms()
{
    return g_atoms;
}

} // namespace fltkhost
