/*
 * Starts the owner, paste and drop handlers together, once per process.
 */
#include "platform/fltk/x11/selection/exchange.h"

#include "platform/fltk/x11/selection/drop.h"
#include "platform/fltk/x11/selection/owner.h"
#include "platform/fltk/x11/selection/paste.h"

#include <utility>

namespace fltkhost {

void ExchangeSelections()
{
    static bool started = false;
    // std::exchange returns the old flag, so every call after the first returns here.
    if (std::exchange(started, true))
        return;
    AnswerSelectionRequests();
    ReadPasteAnswers();
    ReadDropMessages();
}

} // namespace fltkhost
