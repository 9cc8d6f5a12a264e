/*
 * Starts, in one call, the program's part in selections: answering requests, reading paste
 * answers, and taking drops.
 */
#include "platform/fltk/x11/selection/selections.h"

#include "platform/fltk/x11/selection/drop.h"
#include "platform/fltk/x11/selection/owner.h"
#include "platform/fltk/x11/selection/paste.h"

namespace fltkhost {

// TopLevelWindow::Create calls this once its X window has been created.
void ExchangeSelections()
{
    AnswerSelectionRequests();
    ReadPasteAnswers();
    TakeDrops();
}

} // namespace fltkhost
