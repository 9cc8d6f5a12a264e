// The check that FLTK 1.3 lacks: its input reads a character's bytes by the lead byte, past the
// end of a text that is cut short or invalid.
#include "platform/fltk/x11/selection/pasted_text.h"

#include <FL/fl_utf8.h>

namespace fltkhost {

std::optional<std::string> PastedText(std::string_view bytes, TextEncoding encoding)
{
    while (!bytes.empty() && bytes.back() == '\0')
        bytes.remove_suffix(1);
    if (bytes.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::string utf8;
    if (encoding == TextEncoding::Latin1) {
        utf8.resize(bytes.size() * 2 + 1);
        utf8.resize(fl_utf8froma(utf8.data(), static_cast<unsigned>(utf8.size()), bytes.data(),
                                 static_cast<unsigned>(bytes.size())));
    } else if (fl_utf8test(bytes.data(), static_cast<unsigned>(bytes.size())) != 0)
        utf8 = bytes;
    else
        return std::nullopt;
    std::string text;
    text.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')
            continue;
        text.push_back(utf8[i] == '\r' ? '\n' : utf8[i]);
    }
    return text;
}

} // namespace fltkhost
