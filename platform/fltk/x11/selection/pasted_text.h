// Text that another program sends (a paste, a drop), checked before it reaches a field: the
// bytes of a clipboard may be anything that the user copied, a file's bytes from a hex viewer
// among them.
#ifndef ZAHLIX_PLATFORM_FLTK_X11_SELECTION_PASTED_TEXT_H
#define ZAHLIX_PLATFORM_FLTK_X11_SELECTION_PASTED_TEXT_H

#include <optional>
#include <string>
#include <string_view>

namespace fltkhost {

enum class TextEncoding { Utf8, Latin1 };

// The text that a field takes: UTF-8 (Latin-1 converted to it), with "\r\n" and '\r' as '\n', as
// FLTK hands a paste on; NUL bytes at the end, a C string's terminator sent with it, left out.
// Nothing for invalid UTF-8 or a NUL inside the text: such bytes are not text, and none of them
// is pasted, as GTK refuses them too.
std::optional<std::string> PastedText(std::string_view bytes, TextEncoding encoding);

} // namespace fltkhost

#endif
