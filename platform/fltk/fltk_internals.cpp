#include "platform/fltk/fltk_internals.h"

#include <cctype>
#include <cstdio>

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

void AdoptWindow(Fl_Window &window, Window xid)
{
    Fl_X::set_xid(&window, xid);
}

Window SelectionOwnerWindow()
{
    return fl_message_window;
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
