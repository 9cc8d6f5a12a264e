/*
 * Keeps the table's atoms in one array, filled by one XInternAtoms call and read by each name's
 * compile-time index.
 */
#include "platform/fltk/x11/x_atoms.h"

#include <array>

namespace fltkhost {

namespace {

std::array<Atom, std::size(kAtomNames)> g_atoms{};

} // namespace

void InternAtoms(Display *display)
{
    // A first atom other than None means the array is already filled.
    if (g_atoms.front() != None)
        return;
    XInternAtoms(display, const_cast<char **>(kAtomNames), static_cast<int>(g_atoms.size()), False, g_atoms.data());
}

Atom XAtom(AtomName name)
{
    return g_atoms[name.Index()];
}

Atom ExistingAtom(Display *display, const std::string &name)
{
    return XInternAtom(display, name.c_str(), True);
}

} // namespace fltkhost
