// Loading libdbus by its run-time name. Lazy binding: only the functions called are resolved.
#include "platform/fltk/a11y/dbus_library.h"

#include <dlfcn.h>

#include <string_view>

namespace fltkhost {

namespace {

// Resolves every listed function by name into the table; if any name is missing, the whole table
// is emptied, so callers get all functions or none.
DBusLibrary Load()
{
    DBusLibrary library;
    // RTLD_LOCAL keeps libdbus's symbols to this handle; the handle is never closed, so the
    // resolved pointers stay valid.
    void *handle = dlopen("libdbus-1.so.3", RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr)
        return library;
    bool complete = true;
    // The cast from an object pointer to a function pointer is what dlsym's contract promises.
#define ZAHLIX_DBUS_RESOLVE(name)                                                                                      \
    library.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                                          \
    complete = complete && library.name != nullptr;
    ZAHLIX_DBUS_FUNCTIONS(ZAHLIX_DBUS_RESOLVE)
#undef ZAHLIX_DBUS_RESOLVE
    if (!complete)
        library = DBusLibrary{};
    return library;
}

} // namespace

const DBusLibrary *LoadDBusLibrary()
{
    // Loaded on the first call only; a failed load is not tried again later.
    static const DBusLibrary library = Load();
    // Testing one pointer is enough, since Load leaves all of them set or all null.
    return library.dbus_connection_open_private != nullptr ? &library : nullptr;
}

bool Greet(const DBusLibrary &dbus, DBusConnection *connection, DBusHandleMessageFunction filter)
{
    DBusMessage *hello =
        dbus.dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello");
    if (hello == nullptr)
        return false;
    const bool sent = dbus.dbus_connection_send(connection, hello, nullptr) != 0;
    dbus.dbus_message_unref(hello);
    // The filter is added only once Hello was queued, so a failed send adds none.
    return sent && dbus.dbus_connection_add_filter(connection, filter, nullptr, nullptr) != 0;
}

const char *NextString(const DBusLibrary &dbus, DBusMessageIter *arguments)
{
    if (dbus.dbus_message_iter_get_arg_type(arguments) != DBUS_TYPE_STRING)
        return nullptr;
    const char *text = nullptr;
    dbus.dbus_message_iter_get_basic(arguments, static_cast<void *>(&text));
    // The iterator moves on only after a string, so a caller can still inspect any other argument.
    dbus.dbus_message_iter_next(arguments);
    return text;
}

bool NamesRunningBus(const char *address)
{
    // An unset or empty address names no bus.
    if (address == nullptr || *address == '\0')
        return false;
    std::string_view rest(address);
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        // Each ';'-separated alternative is checked: for "unix:path=x;autolaunch:" the second one
        // makes the result false.
        if (rest.substr(0, end).starts_with("autolaunch:"))
            return false;
        // With no ';' left, this alternative was the last and the loop ends.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return true;
}

} // namespace fltkhost
