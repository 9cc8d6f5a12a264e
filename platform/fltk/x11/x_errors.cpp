// Xlib calls the handler for every error of every display, in the order the requests were made;
// a request's serial ties its error to it. The handler makes no request, as Xlib requires.
#include "platform/fltk/x11/x_errors.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace fltkhost {

namespace {

// The serials that a trap which is gone still catches, until the X server is past them.
struct Span {
    Display *display;
    unsigned long first;
    unsigned long end;
};

std::vector<XErrorTrap *> g_traps; // the innermost last
std::vector<Span> g_spans;
std::vector<std::array<int, 3>> g_told; // request, minor code, error code

void ForgetPassedSpans()
{
    std::erase_if(g_spans, [](const Span &span) { return LastKnownRequestProcessed(span.display) + 1 >= span.end; });
}

// One line: what failed and why, in Xlib's own words for both.
void Tell(Display *display, const XErrorEvent &error)
{
    const std::array<int, 3> kind{error.request_code, error.minor_code, error.error_code};
    if (std::find(g_told.begin(), g_told.end(), kind) != g_told.end())
        return;
    g_told.push_back(kind);
    std::array<char, 128> what{};
    XGetErrorText(display, error.error_code, what.data(), static_cast<int>(what.size()));
    std::array<char, 128> request{};
    const std::string code = std::to_string(error.request_code);
    XGetErrorDatabaseText(display, "XRequest", code.c_str(), "", request.data(), static_cast<int>(request.size()));
    std::fprintf(stderr, "zahlix: X error %s in request %s (%d.%d), ignored\n", what.data(),
                 request[0] != '\0' ? request.data() : "of an extension", error.request_code, error.minor_code);
}

} // namespace

int OnXError(Display *display, XErrorEvent *error)
{
    const auto trap = std::find_if(g_traps.rbegin(), g_traps.rend(), [&](const XErrorTrap *t) {
        return t->m_display == display && error->serial >= t->m_first;
    });
    if (trap != g_traps.rend()) {
        (*trap)->m_failed.push_back(error->serial);
        return 0;
    }
    ForgetPassedSpans();
    const bool caught = std::any_of(g_spans.begin(), g_spans.end(), [&](const Span &span) {
        return span.display == display && error->serial >= span.first && error->serial < span.end;
    });
    if (!caught)
        Tell(display, *error);
    return 0;
}

void SurviveXErrors()
{
    XSetErrorHandler(OnXError);
}

XErrorTrap::XErrorTrap(Display *display) : m_display(display), m_first(NextRequest(display))
{
    g_traps.push_back(this);
}

XErrorTrap::~XErrorTrap()
{
    std::erase(g_traps, this);
    const unsigned long end = NextRequest(m_display);
    if (LastKnownRequestProcessed(m_display) + 1 < end)
        g_spans.push_back({m_display, m_first, end});
    ForgetPassedSpans();
}

unsigned long XErrorTrap::NextSerial() const
{
    return NextRequest(m_display);
}

bool XErrorTrap::Failed()
{
    XSync(m_display, False);
    return !m_failed.empty();
}

bool XErrorTrap::FailedAt(unsigned long serial)
{
    if (LastKnownRequestProcessed(m_display) < serial)
        XSync(m_display, False);
    return std::find(m_failed.begin(), m_failed.end(), serial) != m_failed.end();
}

} // namespace fltkhost
