// The one file that reads FLTK's internals. FLTK declares the X side of a window (Fl_X) for
// FL_INTERNALS only, and only where <FL/x.H> is read first.
#define FL_INTERNALS
#include "platform/fltk/fltk_internals.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/x.H>

#include <algorithm>
#include <cctype>
#include <cstdio>

// The releases whose internals were read, as FL_API_VERSION numbers them.
constexpr int kFltkOldestChecked = 10308;
constexpr int kFltkNewestChecked = 10311;
static_assert(FL_API_VERSION >= kFltkOldestChecked && FL_API_VERSION <= kFltkNewestChecked,
              "FLTK's internals that the program uses were checked in FLTK 1.3.8 to 1.3.11 only: read "
              "platform/fltk/fltk_internals.cpp against this release's sources, then widen the range");

// What FLTK keeps of the selections that it owns, [0] PRIMARY (and XdndSelection), [1] CLIPBOARD.
extern char *fl_selection_buffer[2];
extern int fl_selection_length[2];
extern const char *fl_selection_type[2];

namespace fltkhost::fltk {

namespace {

// "1.3.8" for 10308.
std::string Release(int api)
{
    return std::to_string(api / 10000) + '.' + std::to_string(api / 100 % 100) + '.' + std::to_string(api % 100);
}

} // namespace

bool RunningFltkChecked()
{
    // The release built with is among those checked (the header asserts it).
    const int running = Fl::api_version();
    if (running >= kFltkOldestChecked && running <= kFltkNewestChecked)
        return true;
    std::fprintf(stderr,
                 "zahlix: built with FLTK %s, running with FLTK %s, whose internals it was not checked "
                 "against; build it again against this FLTK\n",
                 Release(FL_API_VERSION).c_str(), Release(running).c_str());
    return false;
}

std::string WmClass(std::string_view instance)
{
    std::string name(instance);
    if (!name.empty()) {
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        if (name[0] == 'X' && name.size() > 1)
            name[1] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[1])));
    }
    return std::string(instance) + '\0' + name + '\0';
}

void ShowAdopted(Fl_Window &window, Window xid)
{
    // A class derived from the widget may name the protected member; the pointer to it reaches
    // any widget's.
    struct Visible : Fl_Window {
        static void Set(Fl_Window &window) { (window.*(&Visible::set_visible))(); }
    };
    Fl_X::set_xid(&window, xid);
    window.label(window.label(), window.iconlabel()); // the title properties, for a shown window
    window.Fl_Window::show();
    Visible::Set(window);
    window.handle(FL_SHOW);
    window.redraw();
}

Window SelectionOwnerWindow()
{
    return fl_message_window;
}

std::optional<std::string_view> SelectionText(std::size_t buffer)
{
    if (buffer > 1 || fl_selection_type[buffer] != Fl::clipboard_plain_text)
        return std::nullopt;
    if (fl_selection_buffer[buffer] == nullptr)
        return std::string_view{};
    return std::string_view{fl_selection_buffer[buffer],
                            static_cast<std::size_t>(std::max(0, fl_selection_length[buffer]))};
}

int SendPaste(Fl_Widget &widget, const std::string &text)
{
    Fl::e_text = const_cast<char *>(text.c_str());
    Fl::e_length = static_cast<int>(text.size());
    Fl::e_clipboard_type = Fl::clipboard_plain_text;
    const int previous = Fl::e_number;
    const int handled = widget.handle(Fl::e_number = FL_PASTE);
    Fl::e_number = previous;
    ClearEventText();
    return handled;
}

void ClearEventText()
{
    Fl::e_text = nullptr;
    Fl::e_length = 0;
}

int InputScroll(const Fl_Input &input)
{
    // A class derived from the input may name the protected member; the pointer to it reads any
    // input's.
    struct Scroll : Fl_Input {
        static int Of(const Fl_Input &input) { return (input.*(&Scroll::xscroll))(); }
    };
    return Scroll::Of(input);
}

} // namespace fltkhost::fltk
