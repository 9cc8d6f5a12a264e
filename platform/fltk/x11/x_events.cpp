#include "platform/fltk/x11/x_events.h"

#include <FL/Fl.H>

#include <array>
#include <cstddef>

namespace fltkhost {

namespace {

std::array<bool (*)(const XEvent &), static_cast<std::size_t>(XEventHandler::Count)> g_handlers{};

// FLTK calls it with each X event before it handles the event itself.
int OnXEvent(void *event, void * /*data*/)
{
    for (const auto handler : g_handlers) {
        if (handler != nullptr && handler(*static_cast<const XEvent *>(event)))
            return 1;
    }
    return 0;
}

} // namespace

void SetXEventHandler(XEventHandler place, bool (*handler)(const XEvent &event))
{
    static const bool installed = (Fl::add_system_handler(OnXEvent, nullptr), true);
    static_cast<void>(installed);
    g_handlers.at(static_cast<std::size_t>(place)) = handler;
}

} // namespace fltkhost
