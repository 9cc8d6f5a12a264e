#!/usr/bin/python3
"""A desktop portal's appearance settings on the session bus, for tests and measurements.

    portal_settings.py [--delay MS] [--version N] [KEY=VALUE ...]

Owns org.freedesktop.portal.Desktop and serves org.freedesktop.portal.Settings at its path, the
namespace org.freedesktop.appearance holding the settings given: color-scheme=N, contrast=N
(numbers) and accent-color=R,G,B (three numbers in 0..1). ReadAll, Read (the value in two variants)
and, from version 2 on, ReadOne answer after MS milliseconds (0 by default). Each line read from
standard input, KEY=VALUE, changes a setting and sends SettingChanged. Ends when the bus goes or the
name is lost; an ended standard input leaves it running.
"""
import sys

from gi.repository import Gio, GLib

APPEARANCE = "org.freedesktop.appearance"
XML = """<node><interface name="org.freedesktop.portal.Settings">
<method name="ReadAll"><arg type="as" direction="in"/><arg type="a{sa{sv}}" direction="out"/></method>
<method name="Read"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
<method name="ReadOne"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
<signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
<property name="version" type="u" access="read"/></interface></node>"""


def value(text):
    """A setting's value as the portal types it."""
    key, _, given = text.partition("=")
    if key == "accent-color":
        return key, GLib.Variant("(ddd)", tuple(float(part) for part in given.split(",")))
    return key, GLib.Variant("u", int(given))


def main():
    args = sys.argv[1:]
    delay, version = 0, 2
    while args and args[0] in ("--delay", "--version"):
        if args[0] == "--delay":
            delay = int(args[1])
        else:
            version = int(args[1])
        args = args[2:]
    settings = dict(value(arg) for arg in args)
    interface = Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0]
    loop = GLib.MainLoop()

    def answer(invocation, method, params):
        if method == "ReadAll":
            spaces = params[0]
            wanted = not spaces or APPEARANCE in spaces or "" in spaces
            invocation.return_value(GLib.Variant("(a{sa{sv}})", ({APPEARANCE: settings} if wanted else {},)))
        elif method in ("Read", "ReadOne") and (method == "Read" or version >= 2):
            space, key = params
            if space != APPEARANCE or key not in settings:
                invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "no such setting")
            elif method == "Read":
                invocation.return_value(GLib.Variant("(v)", (GLib.Variant("v", settings[key]),)))
            else:
                invocation.return_value(GLib.Variant("(v)", (settings[key],)))
        else:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)
        return False

    def call(connection, sender, path, name, method, params, invocation):
        GLib.timeout_add(delay, answer, invocation, method, params.unpack())

    def change(channel, condition, connection):
        line = channel.readline()
        if not line:
            return False
        if "=" in line:
            key, setting = value(line.strip())
            settings[key] = setting
            connection.emit_signal(None, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
                                   "SettingChanged", GLib.Variant("(ssv)", (APPEARANCE, key, setting)))
            connection.flush_sync(None)
        return True

    def acquired(connection, name):
        connection.register_object("/org/freedesktop/portal/desktop", interface, call,
                                   lambda *_: GLib.Variant("u", version), None)
        GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT,
                          GLib.IOCondition.IN | GLib.IOCondition.HUP, change, connection)
        print("ready", flush=True)

    Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE, None,
                     acquired, lambda *_: loop.quit())
    loop.run()


if __name__ == "__main__":
    main()
