#!/usr/bin/python3
"""A settings manager that serves one XSETTINGS setting, Net/ThemeName, until it is ended.

    xsettings_owner.py THEME      (on the display that DISPLAY names)

It owns _XSETTINGS_S0, keeps the setting in its window's _XSETTINGS_SETTINGS, as gnome-settings-daemon
and xsettingsd do, and announces itself with a MANAGER message to the root window.
"""
import struct
import sys
import time

from Xlib import X, display
from Xlib.protocol import event


def settings(theme):
    """The property's bytes: least significant byte first, serial 1, one string setting."""
    def padded(data):
        return data + b"\0" * (-len(data) % 4)
    name, value = b"Net/ThemeName", theme.encode()
    return (struct.pack("<B3xII", 0, 1, 1) + struct.pack("<BxH", 1, len(name)) + padded(name) +
            struct.pack("<II", 1, len(value)) + padded(value))


def main():
    d = display.Display()
    root = d.screen().root
    window = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    selection = d.intern_atom("_XSETTINGS_S0")
    prop = d.intern_atom("_XSETTINGS_SETTINGS")
    window.change_property(prop, prop, 8, settings(sys.argv[1]))
    window.set_selection_owner(selection, X.CurrentTime)
    manager = event.ClientMessage(window=root, client_type=d.intern_atom("MANAGER"),
                                  data=(32, [X.CurrentTime, selection, window.id, 0, 0]))
    root.send_event(manager, event_mask=X.StructureNotifyMask)
    d.sync()
    print("ready", flush=True)
    while True:
        time.sleep(60)


if __name__ == "__main__":
    main()
