// The portal is asked with ReadAll, which every version of the interface has and which answers
// every setting of the namespace in one round trip, each a plain variant (Read, the older call
// for one setting, wraps its value in a second variant). The first read carries NO_AUTO_START, so
// that no start waits for a portal to be started; the signals are followed from FLTK's loop.
#include "platform/fltk/portal_appearance.h"

#include "platform/fltk/a11y/dbus_fltk_loop.h"
#include "platform/fltk/a11y/dbus_library.h"

#include <FL/Fl.H>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace fltkhost {

namespace {

constexpr const char *kPortal = "org.freedesktop.portal.Desktop";
constexpr const char *kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char *kSettings = "org.freedesktop.portal.Settings";
constexpr const char *kAppearance = "org.freedesktop.appearance";
constexpr int kFirstReadWait = 50; // ms: the longest that the first frame waits for the portal

struct Portal {
    const DBusLibrary *dbus = nullptr;
    DBusConnection *connection = nullptr;
    std::function<void(const PortalAppearance &)> changed;
    PortalAppearance appearance;
    std::string owner; // the portal's unique name on the bus, once it has answered
};

Portal g_portal;

void Tell(const PortalAppearance &appearance)
{
    g_portal.appearance = appearance;
    if (g_portal.changed)
        g_portal.changed(appearance);
}

// The answer to a ReadAll: the settings where it is one, nothing from an error.
void TakeAnswer(DBusMessage *reply)
{
    const DBusLibrary &dbus = *g_portal.dbus;
    DBusMessageIter namespaces;
    if (reply != nullptr && dbus.dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN &&
        dbus.dbus_message_iter_init(reply, &namespaces) != 0) {
        const char *sender = dbus.dbus_message_get_sender(reply);
        g_portal.owner = sender != nullptr ? sender : "";
        PortalAppearance appearance;
        TakeAppearanceSettings(dbus, &namespaces, appearance);
        Tell(appearance);
    }
}

void Answered(DBusPendingCall *read, void * /*data*/)
{
    DBusMessage *reply = g_portal.dbus->dbus_pending_call_steal_reply(read);
    TakeAnswer(reply);
    if (reply != nullptr)
        g_portal.dbus->dbus_message_unref(reply);
}

// Sends a ReadAll of the namespace; `start` lets the bus start the portal.
DBusPendingCall *AskPortal(bool start, int timeout)
{
    const DBusLibrary &dbus = *g_portal.dbus;
    DBusMessage *message = dbus.dbus_message_new_method_call(kPortal, kPortalPath, kSettings, "ReadAll");
    if (message == nullptr)
        return nullptr;
    DBusMessageIter arguments;
    DBusMessageIter names;
    const char *name = kAppearance;
    dbus.dbus_message_set_auto_start(message, start ? TRUE : FALSE);
    dbus.dbus_message_iter_init_append(message, &arguments);
    DBusPendingCall *read = nullptr;
    if (dbus.dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "s", &names) != 0 &&
        dbus.dbus_message_iter_append_basic(&names, DBUS_TYPE_STRING, static_cast<const void *>(&name)) != 0 &&
        dbus.dbus_message_iter_close_container(&arguments, &names) != 0)
        dbus.dbus_connection_send_with_reply(g_portal.connection, message, &read, timeout);
    dbus.dbus_message_unref(message);
    return read;
}

// Once the window has been drawn: the portal is asked to start, and its answer taken when it comes.
void StartPortal(void * /*data*/)
{
    if (g_portal.connection == nullptr)
        return;
    DBusPendingCall *read = AskPortal(true, DBUS_TIMEOUT_USE_DEFAULT);
    if (read == nullptr)
        return;
    if (g_portal.dbus->dbus_pending_call_set_notify(read, Answered, nullptr, nullptr) == 0)
        g_portal.dbus->dbus_pending_call_cancel(read);
    g_portal.dbus->dbus_pending_call_unref(read);
}

// The session bus went away: there is nothing left to follow.
void Close(void * /*data*/)
{
    CloseConnection(*g_portal.dbus, g_portal.connection);
}

DBusHandlerResult Filter(DBusConnection * /*connection*/, DBusMessage *message, void * /*data*/)
{
    const DBusLibrary &dbus = *g_portal.dbus;
    DBusMessageIter arguments;
    if (dbus.dbus_message_is_signal(message, DBUS_INTERFACE_LOCAL, "Disconnected") != 0) {
        Fl::add_timeout(0.0, Close);
        return DBUS_HANDLER_RESULT_HANDLED;
    }
    if (dbus.dbus_message_iter_init(message, &arguments) == 0)
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    // Only the portal's own changes: any client can send a signal of that name, to all or to
    // this connection alone.
    if (dbus.dbus_message_is_signal(message, kSettings, "SettingChanged") != 0 && !g_portal.owner.empty() &&
        dbus.dbus_message_has_sender(message, g_portal.owner.c_str()) != 0) {
        const char *space = NextString(dbus, &arguments);
        const char *key = NextString(dbus, &arguments);
        if (space != nullptr && key != nullptr && std::strcmp(space, kAppearance) == 0) {
            PortalAppearance appearance = g_portal.appearance;
            TakeAppearanceSetting(dbus, key, &arguments, appearance);
            if (appearance != g_portal.appearance)
                Tell(appearance);
        }
    } else if (dbus.dbus_message_is_signal(message, DBUS_INTERFACE_DBUS, "NameOwnerChanged") != 0 &&
               dbus.dbus_message_has_sender(message, DBUS_SERVICE_DBUS) != 0) {
        // A portal that starts, or starts again, is read again; one that ends leaves what it said.
        const char *name = NextString(dbus, &arguments);
        const char *oldOwner = NextString(dbus, &arguments);
        const char *newOwner = NextString(dbus, &arguments);
        if (name != nullptr && oldOwner != nullptr && newOwner != nullptr && std::strcmp(name, kPortal) == 0) {
            g_portal.owner.clear(); // until the new owner answers
            if (*newOwner != '\0')
                Fl::add_timeout(0.0, StartPortal);
        }
    }
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

// Opens the connection, greets the bus and puts the matches in place before the first read, so
// that no change between them is missed.
bool Connect(const char *address)
{
    g_portal.dbus = LoadDBusLibrary();
    if (g_portal.dbus == nullptr)
        return false;
    const DBusLibrary &dbus = *g_portal.dbus;
    DBusError error;
    dbus.dbus_error_init(&error);
    g_portal.connection = dbus.dbus_connection_open_private(address, &error);
    dbus.dbus_error_free(&error);
    if (g_portal.connection == nullptr)
        return false;
    if (!Greet(dbus, g_portal.connection, Filter))
        return false;
    dbus.dbus_bus_add_match(g_portal.connection,
                            "type='signal',interface='org.freedesktop.portal.Settings',member='SettingChanged',"
                            "arg0='org.freedesktop.appearance'",
                            nullptr);
    dbus.dbus_bus_add_match(g_portal.connection,
                            "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                            "member='NameOwnerChanged',arg0='org.freedesktop.portal.Desktop'",
                            nullptr);
    return true;
}

// A setting's value: what a variant holds, or a variant in a variant, as Read hands it.
DBusMessageIter Unwrapped(const DBusLibrary &dbus, DBusMessageIter value)
{
    for (int depth = 0; depth < 2 && dbus.dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_VARIANT; ++depth) {
        DBusMessageIter inner;
        dbus.dbus_message_iter_recurse(&value, &inner);
        value = inner;
    }
    return value;
}

// A number; nothing from any other value.
std::optional<std::uint32_t> Number(const DBusLibrary &dbus, DBusMessageIter value)
{
    if (dbus.dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_UINT32)
        return std::nullopt;
    dbus_uint32_t number = 0;
    dbus.dbus_message_iter_get_basic(&value, static_cast<void *>(&number));
    return number;
}

// A colour of three doubles in 0..1, (ddd), as 0xRRGGBB00; nothing from a part outside 0..1 (NaN
// included), a part of another type, or a structure of another length.
std::optional<unsigned> Colour(const DBusLibrary &dbus, DBusMessageIter value)
{
    if (dbus.dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_STRUCT)
        return std::nullopt;
    DBusMessageIter part;
    dbus.dbus_message_iter_recurse(&value, &part);
    unsigned rgb = 0;
    for (int i = 0; i < 3; ++i) {
        double level = 0;
        if (dbus.dbus_message_iter_get_arg_type(&part) != DBUS_TYPE_DOUBLE)
            return std::nullopt;
        dbus.dbus_message_iter_get_basic(&part, static_cast<void *>(&level));
        if (std::isnan(level) || level < 0.0 || level > 1.0)
            return std::nullopt;
        rgb = rgb << 8U | static_cast<unsigned>(std::lround(level * 255));
        dbus.dbus_message_iter_next(&part);
    }
    if (dbus.dbus_message_iter_get_arg_type(&part) != DBUS_TYPE_INVALID)
        return std::nullopt;
    return rgb << 8U;
}

} // namespace

void TakeAppearanceSetting(const DBusLibrary &dbus, const char *key, DBusMessageIter *value,
                           PortalAppearance &appearance)
{
    if (dbus.dbus_message_iter_get_arg_type(value) != DBUS_TYPE_VARIANT)
        return;
    const DBusMessageIter setting = Unwrapped(dbus, *value);
    if (std::strcmp(key, "color-scheme") == 0) {
        const std::optional<std::uint32_t> number = Number(dbus, setting);
        appearance.dark = number == 1U ? std::optional(true) : number == 2U ? std::optional(false) : std::nullopt;
    } else if (std::strcmp(key, "contrast") == 0) {
        appearance.highContrast = Number(dbus, setting) == 1U ? std::optional(true) : std::nullopt;
    } else if (std::strcmp(key, "accent-color") == 0) {
        appearance.accent = Colour(dbus, setting);
    }
}

void TakeAppearanceSettings(const DBusLibrary &dbus, DBusMessageIter *namespaces, PortalAppearance &appearance)
{
    if (dbus.dbus_message_iter_get_arg_type(namespaces) != DBUS_TYPE_ARRAY)
        return;
    DBusMessageIter space;
    dbus.dbus_message_iter_recurse(namespaces, &space);
    for (; dbus.dbus_message_iter_get_arg_type(&space) == DBUS_TYPE_DICT_ENTRY; dbus.dbus_message_iter_next(&space)) {
        DBusMessageIter field;
        dbus.dbus_message_iter_recurse(&space, &field);
        const char *name = NextString(dbus, &field);
        if (name == nullptr || std::strcmp(name, kAppearance) != 0 ||
            dbus.dbus_message_iter_get_arg_type(&field) != DBUS_TYPE_ARRAY)
            continue;
        DBusMessageIter setting;
        dbus.dbus_message_iter_recurse(&field, &setting);
        for (; dbus.dbus_message_iter_get_arg_type(&setting) == DBUS_TYPE_DICT_ENTRY;
             dbus.dbus_message_iter_next(&setting)) {
            DBusMessageIter entry;
            dbus.dbus_message_iter_recurse(&setting, &entry);
            if (const char *key = NextString(dbus, &entry))
                TakeAppearanceSetting(dbus, key, &entry, appearance);
        }
    }
}

void FollowPortalAppearance(std::function<void(const PortalAppearance &)> changed)
{
    static bool started = false;
    g_portal.changed = std::move(changed);
    if (std::exchange(started, true) || !g_portal.changed)
        return;
    const char *address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!NamesRunningBus(address))
        return;
    if (!Connect(address)) {
        if (g_portal.dbus != nullptr)
            CloseConnection(*g_portal.dbus, g_portal.connection);
        return;
    }
    const DBusLibrary &dbus = *g_portal.dbus;
    DBusPendingCall *read = AskPortal(false, kFirstReadWait);
    if (read != nullptr) {
        dbus.dbus_pending_call_block(read);
        DBusMessage *reply = dbus.dbus_pending_call_steal_reply(read);
        dbus.dbus_pending_call_unref(read);
        const bool answered = reply != nullptr && dbus.dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN;
        TakeAnswer(reply);
        if (reply != nullptr)
            dbus.dbus_message_unref(reply);
        // Not running, or too slow: asked again, to start, once the window has been drawn.
        if (!answered)
            Fl::add_timeout(0.0, StartPortal);
    }
    AttachToFltkLoop(dbus, g_portal.connection);
}

} // namespace fltkhost
