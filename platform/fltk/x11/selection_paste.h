// The program as the requestor of a selection, when a field pastes or takes a drop: the owner's
// answers that FLTK 1.3 cannot be trusted with are read here, and the rest left to FLTK.
#ifndef ZAHLIX_PLATFORM_FLTK_X11_SELECTION_PASTE_H
#define ZAHLIX_PLATFORM_FLTK_X11_SELECTION_PASTE_H

#include <chrono>
#include <cstddef>

namespace fltkhost {

// How long an incremental (INCR) transfer may take: for each piece, and in all. A transfer that
// runs out of either, or that grows beyond kLargestPaste, pastes nothing.
constexpr std::chrono::milliseconds kPieceWait{2000};
constexpr std::chrono::milliseconds kTransferWait{10000};
constexpr std::size_t kLargestPaste = std::size_t{4} << 20U;

// Starts watching the answers to this program's selection requests. The display must be open.
// Once is enough.
void GuardPastes();

} // namespace fltkhost

#endif
