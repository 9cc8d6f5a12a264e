// The plug-in's entry: builds the tree of accessible objects, makes this process an ATK toolkit
// (the root, its names and the key listeners), starts ATK's AT-SPI bridge, announces the dialog
// that is already shown, runs GLib's default main context in slices for the host's event loop, and
// refuses the few messages that would end the process inside the bridge before it sees them.
#include "platform/fltk/a11y/bridge/events.h"
#include "platform/fltk/a11y/bridge/keys.h"
#include "platform/fltk/a11y/bridge/nodes.h"

#include <atk-bridge.h>
#include <atspi/atspi.h>
#include <dbus/dbus.h>
#include <dlfcn.h>

namespace a11y {

namespace {

AtkObject *GetRoot()
{
    return TheTree().application;
}

const gchar *GetToolkitName()
{
    return "FLTK";
}

const gchar *GetToolkitVersion()
{
    return "1.3";
}

// One slice of GLib's main loop, in the steps that an external loop takes: prepare, query,
// poll without waiting, check and dispatch, until nothing is ready. What was last queried is
// what the host waits on.
void Pump(std::vector<a11yabi::PollFd> *wait, int *timeoutMs)
{
    constexpr int kMostRounds = 32;
    static std::vector<GPollFD> fds(8);
    GMainContext *context = g_main_context_default();
    gint timeout = -1;
    gint count = 0;
    bool busy = true;
    for (int round = 0; round < kMostRounds && busy; ++round) {
        gint priority = 0;
        g_main_context_prepare(context, &priority);
        while ((count = g_main_context_query(context, priority, &timeout, fds.data(), static_cast<gint>(fds.size()))) >
               static_cast<gint>(fds.size()))
            fds.resize(static_cast<std::size_t>(count));
        g_poll(fds.data(), static_cast<guint>(count), 0);
        busy = g_main_context_check(context, priority, fds.data(), count) != FALSE;
        if (busy)
            g_main_context_dispatch(context);
    }
    wait->clear();
    for (gint i = 0; i < count; ++i)
        wait->push_back(
            {fds[static_cast<std::size_t>(i)].fd, static_cast<short>(fds[static_cast<std::size_t>(i)].events)});
    *timeoutMs = busy ? 0 : timeout;
}

void Answer(DBusConnection *connection, DBusMessage *reply)
{
    if (reply != nullptr) {
        dbus_connection_send(connection, reply, nullptr);
        dbus_message_unref(reply);
    }
}

// The bridge's own answer to GetApplicationBusAddress also counts the caller among its clients:
// from the first one on, it serves its cache (GetItems) and sends events, to clients too that
// listen for none. Not part of the bridge's interface, so looked up; without it, a client that
// registers no listener is served without the cache, as before.
using AddClient = void (*)(const char *busName);

AddClient FindAddClient()
{
    void *bridge = dlopen("libatk-bridge-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (bridge == nullptr)
        return nullptr;
    // The cast from an object pointer to a function pointer is what dlsym's contract promises.
    auto *add = reinterpret_cast<AddClient>(dlsym(bridge, "spi_atk_add_client"));
    dlclose(bridge); // the plug-in's own link keeps the library loaded
    return add;
}

// Runs on the accessibility bus connection before the bridge's handlers, for every message:
// - GetStringAtOffset with a granularity that ATK does not define is refused as an invalid
//   argument. The bridge itself aborts the process on it when the offset is negative, since ATK
//   answers NULL there without asking the field.
// - GetApplicationBusAddress is answered with an empty address, which keeps every client on this
//   bus: the bridge would otherwise open a socket of its own for the client, with connections
//   that it makes inside itself and that this filter never sees.
DBusHandlerResult FilterBridgeCalls(DBusConnection *connection, DBusMessage *message, void * /*data*/)
{
    if (dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_METHOD_CALL)
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    if (dbus_message_is_method_call(message, "org.a11y.atspi.Application", "GetApplicationBusAddress") != 0) {
        static const AddClient addClient = FindAddClient();
        if (const char *sender = dbus_message_get_sender(message); addClient != nullptr && sender != nullptr)
            addClient(sender);
        if (dbus_message_get_no_reply(message) == 0) {
            DBusMessage *reply = dbus_message_new_method_return(message);
            const char *none = "";
            if (reply != nullptr && dbus_message_append_args(reply, DBUS_TYPE_STRING, &none, DBUS_TYPE_INVALID) == 0) {
                dbus_message_unref(reply);
                reply = nullptr;
            }
            Answer(connection, reply);
        }
        return DBUS_HANDLER_RESULT_HANDLED;
    }
    dbus_int32_t offset = 0;
    dbus_uint32_t granularity = 0;
    if (dbus_message_is_method_call(message, "org.a11y.atspi.Text", "GetStringAtOffset") != 0 &&
        dbus_message_get_args(message, nullptr, DBUS_TYPE_INT32, &offset, DBUS_TYPE_UINT32, &granularity,
                              DBUS_TYPE_INVALID) != 0 &&
        granularity >= static_cast<dbus_uint32_t>(kTextGranularities)) {
        if (dbus_message_get_no_reply(message) == 0)
            Answer(connection, dbus_message_new_error(message, DBUS_ERROR_INVALID_ARGS, "No such granularity"));
        return DBUS_HANDLER_RESULT_HANDLED;
    }
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

} // namespace

} // namespace a11y

extern "C" __attribute__((visibility("default"))) bool zahlix_accessibility_start(const a11yabi::Host *host,
                                                                                  a11yabi::Bridge *bridge)
{
    using namespace a11y;
    Tree &tree = TheTree();
    if (tree.host != nullptr || host == nullptr || host->dialog == nullptr || bridge == nullptr)
        return false;
    tree.host = host;
    tree.focus = host->Focused();
    tree.active = host->Active();
    BuildTree();

    // The class stays referenced for the life of the process: ATK asks it for the root.
    auto *util = static_cast<AtkUtilClass *>(g_type_class_ref(ATK_TYPE_UTIL));
    util->get_root = GetRoot;
    util->get_toolkit_name = GetToolkitName;
    util->get_toolkit_version = GetToolkitVersion;
    // Before the bridge starts, which registers its key listener here; the dialog is announced
    // once the bridge sends events.
    InitKeyListeners(util, AnnounceStart);

    // The bridge runs on the default main context, which this thread owns from now on.
    g_main_context_acquire(g_main_context_default());
    if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) {
        tree.ended = true;
        return false;
    }
    // The bridge's connection to the accessibility bus, the only one it serves while clients are
    // kept on the bus.
    DBusConnection *bus = atspi_get_a11y_bus();
    if (bus == nullptr || dbus_connection_add_filter(bus, FilterBridgeCalls, nullptr, nullptr) == 0) {
        tree.ended = true;
        return false;
    }
    ConnectEvents(bridge);
    bridge->Pump = Pump;
    return true;
}
