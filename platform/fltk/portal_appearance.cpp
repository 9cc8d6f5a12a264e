// The portal is asked one setting at a time, as its interface's version allows: ReadOne from
// version 2 on, Read before (its answer is the value in a second variant). Either lets the portal
// choose among its backends as it does for every other program; ReadAll hands the settings of
// each backend that has them, one after another (portal 1.16 in a GNOME session with KDE's
// backend installed answers GNOME's dark, then KDE's light). The version's query and the three
// ReadOne calls go out together, so that a current portal answers in one round trip; an older
// one, which has no ReadOne, is read again with Read. The first calls carry NO_AUTO_START, so
// that no start waits for a portal to be started; the first frame waits 50 ms at most for the
// answers, and what comes later is taken, with the signals, from FLTK's loop.
#include "platform/fltk/portal_appearance.h"

#include "platform/fltk/a11y/dbus_fltk_loop.h"
#include "platform/fltk/a11y/dbus_library.h"

#include <FL/Fl.H>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

namespace fltkhost {

namespace {

constexpr const char *kPortal = "org.freedesktop.portal.Desktop";
constexpr const char *kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char *kSettings = "org.freedesktop.portal.Settings";
constexpr const char *kAppearance = "org.freedesktop.appearance";
constexpr std::array<const char *, 3> kKeys = {"color-scheme", "contrast", "accent-color"};
constexpr std::chrono::milliseconds kFirstReadWait{50}; // the longest that the first frame waits

struct Portal {
    const DBusLibrary *dbus = nullptr;
    DBusConnection *connection = nullptr;
    std::function<void(const PortalAppearance &)> changed;
    PortalAppearance appearance;
    std::string owner; // the portal's unique name on the bus, once it has answered
    // One reading: the query of the version and a read of each key, what they said so far, and
    // whether the version came, from the portal that the reads' answers are then taken from.
    DBusPendingCall *version = nullptr;
    std::array<DBusPendingCall *, kKeys.size()> reads{};
    PortalAppearance reading;
    bool versionKnown = false;
    bool startOnFailure = false; // the first query, sent without starting the portal
    bool drawn = false;          // the window's first frame is on the screen
    bool startWhenDrawn = false;
};

Portal g_portal;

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

void Tell(const PortalAppearance &appearance)
{
    g_portal.appearance = appearance;
    if (g_portal.changed)
        g_portal.changed(appearance);
}

void Drop(DBusPendingCall *&call)
{
    if (call == nullptr)
        return;
    g_portal.dbus->dbus_pending_call_cancel(call);
    g_portal.dbus->dbus_pending_call_unref(call);
    call = nullptr;
}

bool Reading()
{
    return g_portal.version != nullptr || std::any_of(g_portal.reads.begin(), g_portal.reads.end(),
                                                      [](const DBusPendingCall *read) { return read != nullptr; });
}

// Sends a call whose answer goes to `answered`; `start` lets the bus start the portal. Nothing
// where it could not be sent.
DBusPendingCall *Send(DBusMessage *message, bool start, DBusPendingCallNotifyFunction answered)
{
    const DBusLibrary &dbus = *g_portal.dbus;
    if (message == nullptr)
        return nullptr;
    dbus.dbus_message_set_auto_start(message, start ? TRUE : FALSE);
    DBusPendingCall *call = nullptr;
    if (dbus.dbus_connection_send_with_reply(g_portal.connection, message, &call, DBUS_TIMEOUT_USE_DEFAULT) != 0 &&
        call != nullptr && dbus.dbus_pending_call_set_notify(call, answered, nullptr, nullptr) == 0)
        Drop(call);
    dbus.dbus_message_unref(message);
    return call;
}

// A call of `method` with two strings, to `destination`.
DBusMessage *Call(const char *destination, const char *interface, const char *method, const char *first,
                  const char *second)
{
    const DBusLibrary &dbus = *g_portal.dbus;
    DBusMessage *message = dbus.dbus_message_new_method_call(destination, kPortalPath, interface, method);
    if (message != nullptr && dbus.dbus_message_append_args(message, DBUS_TYPE_STRING, &first, DBUS_TYPE_STRING,
                                                            &second, DBUS_TYPE_INVALID) == 0) {
        dbus.dbus_message_unref(message);
        return nullptr;
    }
    return message;
}

// The answer that `call` holds, which it lets go: a method's return, else nothing.
DBusMessage *Answer(DBusPendingCall *&call)
{
    const DBusLibrary &dbus = *g_portal.dbus;
    DBusMessage *reply = dbus.dbus_pending_call_steal_reply(call);
    dbus.dbus_pending_call_unref(call);
    call = nullptr;
    if (reply != nullptr && dbus.dbus_message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN) {
        dbus.dbus_message_unref(reply);
        return nullptr;
    }
    return reply;
}

void ReadAnswered(DBusPendingCall *call, void * /*data*/)
{
    const DBusLibrary &dbus = *g_portal.dbus;
    const auto index = static_cast<std::size_t>(std::find(g_portal.reads.begin(), g_portal.reads.end(), call) -
                                                g_portal.reads.begin());
    if (index == kKeys.size())
        return;
    // An error (no such setting, or no ReadOne) leaves the key unstated.
    if (DBusMessage *reply = Answer(g_portal.reads.at(index))) {
        DBusMessageIter value;
        if (dbus.dbus_message_iter_init(reply, &value) != 0)
            TakeAppearanceSetting(dbus, kKeys.at(index), &value, g_portal.reading);
        dbus.dbus_message_unref(reply);
    }
    if (g_portal.versionKnown && !Reading())
        Tell(g_portal.reading);
}

// Sends a read of each key with `method`; `start` lets the bus start the portal.
void SendReads(const char *destination, const char *method, bool start)
{
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        Drop(g_portal.reads.at(i));
        g_portal.reads.at(i) =
            Send(Call(destination, kSettings, method, kAppearance, kKeys.at(i)), start, ReadAnswered);
    }
}

void StartPortal(void *data);

// The interface's version, in a variant. Before version 2 the keys are read again with Read, from
// the portal that answered, by its unique name.
void VersionAnswered(DBusPendingCall * /*call*/, void * /*data*/)
{
    const DBusLibrary &dbus = *g_portal.dbus;
    DBusMessage *reply = Answer(g_portal.version);
    const char *sender = reply != nullptr ? dbus.dbus_message_get_sender(reply) : nullptr;
    if (sender == nullptr) {
        // Not running, or failed: asked again, to start, once the window has been drawn.
        if (std::exchange(g_portal.startOnFailure, false)) {
            if (g_portal.drawn)
                Fl::add_timeout(0.0, StartPortal);
            else
                g_portal.startWhenDrawn = true;
        }
        if (reply != nullptr)
            dbus.dbus_message_unref(reply);
        return;
    }
    g_portal.startOnFailure = false;
    g_portal.versionKnown = true;
    g_portal.owner = sender;
    DBusMessageIter value;
    const std::optional<std::uint32_t> version =
        dbus.dbus_message_iter_init(reply, &value) != 0 ? Number(dbus, Unwrapped(dbus, value)) : std::nullopt;
    dbus.dbus_message_unref(reply);
    if (version.value_or(0) < 2) {
        g_portal.reading = {};
        SendReads(g_portal.owner.c_str(), "Read", false);
    }
    if (!Reading())
        Tell(g_portal.reading);
}

// Reads the settings anew; `start` lets the bus start the portal. A reading under way is dropped.
void ReadPortal(bool start)
{
    Drop(g_portal.version);
    g_portal.reading = {};
    g_portal.versionKnown = false;
    g_portal.startOnFailure = !start;
    g_portal.version =
        Send(Call(kPortal, DBUS_INTERFACE_PROPERTIES, "Get", kSettings, "version"), start, VersionAnswered);
    SendReads(kPortal, "ReadOne", start);
}

// Once the window has been drawn: the portal is asked to start, and its answers taken as they come.
void StartPortal(void * /*data*/)
{
    if (g_portal.connection != nullptr)
        ReadPortal(true);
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
            // A reading under way keeps it too, so that its older answers do not undo it.
            if (Reading())
                TakeAppearanceSetting(dbus, key, &arguments, g_portal.reading);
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
    // The first frame waits for the answers, 50 ms at most; the rest come through FLTK's loop.
    const DBusLibrary &dbus = *g_portal.dbus;
    ReadPortal(false);
    const auto deadline = std::chrono::steady_clock::now() + kFirstReadWait;
    while (Reading()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 ||
            dbus.dbus_connection_read_write_dispatch(g_portal.connection, static_cast<int>(left.count())) == 0)
            break;
    }
    AttachToFltkLoop(dbus, g_portal.connection);
}

void PortalAfterFirstFrame()
{
    g_portal.drawn = true;
    if (std::exchange(g_portal.startWhenDrawn, false))
        Fl::add_timeout(0.0, StartPortal); // once the frame has gone to the X server
}

} // namespace fltkhost
