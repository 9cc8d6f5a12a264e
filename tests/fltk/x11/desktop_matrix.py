#!/usr/bin/python3
"""The built program under the desktops that people run, one row of the table below each.

    desktop_matrix.py PROGRAM [ROW ...]

Each X11 row starts a virtual display (Xvfb) of its own, one screen split into two monitors side by
side, with the row's window manager on it and starts the program there once for each of STARTS:
with the pointer on the one monitor or the other, on the bare screen or beside a panel (a dock
window that reserves a strip with _NET_WM_STRUT_PARTIAL) on the pointer's monitor or the other.
What is checked is what a user sees: the whole window, frame included, centred on the work area of
the pointer's monitor within a pixel; its fixed size and place, which a request to
maximise does not change, and a frame that offers no maximising; the keyboard focus at the start;
staying above a window that was activated after it; Escape ending it with exit code 0. A launched
row starts it as a launcher does instead, with a start-up id, and a GTK 3 window alike: each ends
the launch, and neither takes the focus from a window clicked after the launch. A late row starts
the program first and its window manager after it, which must keep it above and unmaximised. The
colours rows set a desktop's colours as its own settings do, GNOME's (dark and light, high contrast,
the accent) under mutter and in a whole GNOME Shell, Plasma's (Breeze Dark and Breeze Light) under
KWin, on a session bus where the desktop portal serves them with the desktop's backend: the program
and a libadwaita window beside it must both turn dark or light, at 7:1 or better (15:1 in high
contrast), on each change; a step whose key the portal does not state (Debian 12's has only
color-scheme) is not run. A row whose
environment names an input method in XMODIFIERS starts that input method too, and types numbers
into the decimal field instead, each read back through the clipboard. The XWayland rows
start a Wayland compositor headless and check the window's size there with no Xft.dpi set. With the
compositor's own pointer on each monitor in turn (moved through mutter's remote desktop or KWin's
fake input) and XWayland's on another, a GTK 3 window and then the program are started: where the
compositor centres the GTK window, the program's frame must have the same centre, else be centred in
the work area of that window's monitor; the program asks for no place before the map and for one at
most after it, none where the compositor centres. Launched, and denied the focus by a click into
another window, it stays where mutter puts it, off that window.

A desktop that is installed but cannot start here skips its rows with the reason; the test fails
if a desktop is not installed (make deps installs them all), if openbox cannot start, or if any
check of a row that ran fails. Run in a private mount and network
namespace with X sockets of its own (run_desktop_matrix.sh does it): XWayland takes the display
numbers that it finds free, and the compositors' sockets stay out of the machine's /tmp.
"""

import functools
import os
import random
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

from Xlib import X, Xatom, display as xdisplay, error as xerror
from Xlib.ext import record, xtest
from Xlib.protocol import event as xevent

PROGRAM = sys.argv[1] if len(sys.argv) > 1 else None
ONLY = set(sys.argv[2:])
SIZE = (226, 91)  # 129 x 52 dialog units in the pinned font's base units at 96 dpi
PANEL = 48  # the panel's strip along the top of a monitor
# One screen, two monitors side by side as `xrandr --setmonitor` splits it (a leading * marks the
# primary): x, y, width, height.
SCREEN = (2560, 800)
MONITORS = {"left": (0, 0, 1280, 800), "right": (1280, 0, 1280, 800)}
SET_MONITORS = [["xrandr", "--setmonitor", "*L", "1280/338x800/211+0+0", "screen"],
                ["xrandr", "--setmonitor", "R", "1280/338x800/211+1280+0", "none"]]

# The program's starts on the screen as it comes: the start's name, the pointer's monitor, the
# panel's monitor (or none), and whether the whole session is checked (else the placement, the
# focus and Escape).
PLACED_STARTS = [
    ("bare", "left", None, True),
    ("beside a panel", "left", "left", False),
    ("panel on the other monitor", "left", "right", False),
    ("on the right monitor", "right", None, False),
    ("on the right beside a panel", "right", "right", False),
    ("on the right, panel on the other", "right", "left", False),
]
PLACES = {start[0]: start for start in PLACED_STARTS}

# name, window manager's command line, its environment; and the program's starts in the row, when
# they are not STARTS.
X11_ROWS = [
    ("openbox", ["openbox", "--sm-disable"], {}),
    ("xfwm4", ["dbus-run-session", "xfwm4", "--replace"], {}),
    ("kwin_x11", ["dbus-run-session", "kwin_x11", "--replace"], {"QT_QPA_PLATFORM": "xcb"}),
    ("mutter --x11", ["dbus-run-session", "mutter", "--x11", "--replace", "--sm-disable"], {}),
    ("metacity", ["dbus-run-session", "metacity", "--replace"], {}),
    ("fluxbox", ["fluxbox"], {}),
    ("icewm", ["icewm"], {}),
    ("mutter --x11 launched", ["dbus-run-session", "mutter", "--x11", "--replace", "--sm-disable"], {}, ["launched"]),
    ("kwin_x11 launched", ["dbus-run-session", "kwin_x11", "--replace"], {"QT_QPA_PLATFORM": "xcb"}, ["launched"]),
    # Started after the program, as when a session starts its autostart programs first.
    ("openbox late", ["openbox", "--sm-disable"], {}, ["late"]),
    ("xfwm4 late", ["dbus-run-session", "xfwm4", "--replace"], {}, ["late"]),
    ("kwin_x11 late", ["dbus-run-session", "kwin_x11", "--replace"], {"QT_QPA_PLATFORM": "xcb"}, ["late"]),
    ("mutter --x11 late", ["dbus-run-session", "mutter", "--x11", "--replace", "--sm-disable"], {}, ["late"]),
    # GNOME's settings, served by the desktop portal with GNOME's backend, changed while it runs.
    ("mutter --x11, GNOME's portal", ["dbus-run-session", "mutter", "--x11", "--replace", "--sm-disable"], {},
     ["GNOME colours"]),
    ("ibus (openbox)", ["openbox", "--sm-disable"], {"XMODIFIERS": "@im=ibus"}, ["typing"]),
    ("fcitx5 (openbox)", ["openbox", "--sm-disable"], {"XMODIFIERS": "@im=fcitx"}, ["typing"]),
]
STARTS = [start[0] for start in PLACED_STARTS]
# The monitors of a window manager that does not know both: xfwm4 takes them from GDK, which lists
# only monitors with an output (the right one has none), and moves a window on the other back
# onto one it knows.
KNOWN_MONITORS = {"xfwm4": {"left"}}
# What XMODIFIERS names: the input method's command line (in the foreground) and its XIM server.
INPUT_METHODS = {
    "@im=ibus": (["dbus-run-session", "ibus-daemon", "-x", "-r"], "@server=ibus"),
    "@im=fcitx": (["dbus-run-session", "fcitx5"], "@server=fcitx"),
}
TYPED = 20  # numbers typed under an input method
# name, compositor's command line, its environment, and the row's steps (see wayland_row).
MUTTER = ["dbus-run-session", "mutter", "--headless", "--wayland", "--sm-disable", "--virtual-monitor"]
KWIN = ["dbus-run-session", "{kwin_copy}", "--virtual", "--xwayland"]
FAKE_INPUT = {"KWIN_WAYLAND_NO_PERMISSION_CHECKS": "1"}  # else KWin offers its fake input to none but its own
WAYLAND_ROWS = [
    ("mutter --headless --wayland", MUTTER + ["1280x1024"], {}, ["placed", "focus denied"]),
    ("mutter --wayland, two monitors", MUTTER + ["1280x800", "--virtual-monitor", "1024x768"], {}, ["placed"]),
    # KWin publishes no _NET_WORKAREA while nothing reserves a strip of the screen.
    ("kwin_wayland --virtual --xwayland", KWIN, FAKE_INPUT, ["no work area", "placed"]),
    ("kwin_wayland, two outputs, a panel on one", KWIN + ["--output-count", "2", "--width", "1280", "--height", "800"],
     FAKE_INPUT, ["panel", "placed"]),
    ("weston headless", ["weston", "--backend=headless-backend.so", "--xwayland", "--socket=zahlix-weston"], {},
     ["size"]),
    ("gnome-shell --headless, GNOME's portal", ["gnome-shell", "--wayland", "--headless", "--sm-disable",
                                               "--virtual-monitor", "1280x800"], {}, ["GNOME colours"]),
    ("kwin_wayland, Plasma's portal", KWIN, {}, ["Plasma colours"]),
]


class Skip(Exception):
    pass


class NotInstalled(Exception):
    def __str__(self):
        return "%s is not installed (make deps installs it)" % self.args[0]


def wait_for(condition, limit=5.0, step=0.02):
    deadline = time.monotonic() + limit
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            return value
        time.sleep(step)


class Desktop:
    """An X display (Xvfb, or a compositor's XWayland) and what runs on it."""

    def __init__(self, scratch):
        self.scratch = scratch
        self.processes = []
        self.d = None

    def spawn(self, argv, env, log):
        full = dict(os.environ)
        full.update(env)
        out = open(os.path.join(self.scratch, log), "wb")
        process = subprocess.Popen(argv, env=full, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                                   start_new_session=True)
        self.processes.append(process)
        return process

    def log(self, name):
        try:
            with open(os.path.join(self.scratch, name), "rb") as f:
                return f.read().decode(errors="replace")
        except OSError:
            return ""

    def start_xvfb(self):
        read, write = os.pipe()
        process = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % SCREEN, "-dpi", "96",
                                    "-nolisten", "tcp", "-noreset"], pass_fds=(write,), stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write)
        self.processes.append(process)
        number = b""
        with os.fdopen(read, "rb") as pipe:
            number = pipe.readline().strip()
        if not number:
            raise Skip("Xvfb did not start")
        for command in SET_MONITORS:
            subprocess.run(command, env=dict(os.environ, DISPLAY=":" + number.decode()), check=True,
                           stdout=subprocess.DEVNULL)
        self.open(":" + number.decode())

    def open(self, name):
        self.name = name
        self.d = xdisplay.Display(name)
        # python-xlib gives a destroyed window's id to the next window at once, as Xlib never does;
        # mutter 48 (--x11), still unmanaging the old window by that id, destroyed the new one.
        self.d.display.free_resource_id = lambda resource: None
        os.environ["DISPLAY"] = name
        self.d.set_error_handler(lambda *args: None)
        self.root = self.d.screen().root

    def atom(self, name):
        return self.d.intern_atom(name)

    def prop(self, window, name, kind=X.AnyPropertyType):
        try:
            reply = window.get_full_property(self.atom(name), kind)
        except xerror.XError:
            return None
        return None if reply is None else reply.value

    def atoms(self, window, name):
        value = self.prop(window, name, Xatom.ATOM)
        return [] if value is None else list(value)

    def names(self, window, name):
        return {self.d.get_atom_name(a) for a in self.atoms(window, name)}

    def message(self, window, kind, data):
        data = (list(data) + [0] * 5)[:5]
        ev = xevent.ClientMessage(window=window, client_type=self.atom(kind), data=(32, data))
        self.root.send_event(ev, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.d.flush()

    def server_time(self, window):
        """The server's time now, from the PropertyNotify of an empty append."""
        window.change_attributes(event_mask=X.PropertyChangeMask)
        atom = self.atom("_ZAHLIX_TEST_TIME")
        window.change_property(atom, Xatom.INTEGER, 32, [], mode=X.PropModeAppend)
        self.d.flush()
        while True:
            ev = self.d.next_event()
            if ev.type == X.PropertyNotify and ev.window.id == window.id and ev.atom == atom:
                return ev.time

    def start_wm(self, argv, env):
        """Starts a window manager and returns once it manages a window: a probe window has WM_STATE."""
        wm = self.spawn(argv, env, "wm.log")
        check = lambda: self.prop(self.root, "_NET_SUPPORTING_WM_CHECK") or wm.poll() is not None
        wait_for(check, 15)
        if wm.poll() is not None:
            raise Skip("%s ended at once: %s" % (argv[-1], self.log("wm.log").strip()[-300:]))
        # A window manager names itself before it takes windows over: a probe mapped too early is
        # left alone, so a fresh one is tried until one is managed.
        deadline = time.monotonic() + 15
        managed = False
        while not managed and wm.poll() is None and time.monotonic() < deadline:
            probe = self.root.create_window(10, 10, 50, 50, 0, X.CopyFromParent)
            probe.map()
            self.d.flush()
            managed = wait_for(lambda: self.prop(probe, "WM_STATE") is not None, 1)
            probe.destroy()
            self.d.sync()
        if not managed or wm.poll() is not None:
            raise Skip("%s did not manage a window: %s" % (argv[-1], self.log("wm.log").strip()[-300:]))
        self.wm_name = self.wm_own_name()

    def wm_own_name(self):
        check = self.prop(self.root, "_NET_SUPPORTING_WM_CHECK")
        if not check:
            return "?"
        value = self.prop(self.d.create_resource_object("window", check[0]), "_NET_WM_NAME")
        return value.decode(errors="replace") if isinstance(value, bytes) else str(value)

    def stop(self):
        if self.d is not None:
            try:
                self.d.close()
            except Exception:
                pass
            self.d = None
        # One after another, the last started first: a window manager that loses its display while
        # it ends crashes, and kwin_x11's crash handler starts it again, on the display number that
        # the next row's Xvfb takes. What a process leaves in its group is killed with it.
        def signal_group(process, number):
            try:
                os.killpg(process.pid, number)
            except ProcessLookupError:
                pass

        for process in reversed(self.processes):
            if process.poll() is None:
                signal_group(process, signal.SIGTERM)
            try:
                process.wait(3)
            except subprocess.TimeoutExpired:
                pass
            signal_group(process, signal.SIGKILL)
            process.wait()
        self.processes = []


class Program:
    def __init__(self, desktop, argv=None, extra_env=None):
        self.desktop = desktop
        self.started = time.monotonic()
        env = dict(os.environ)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)  # no accessibility bus to follow
        env.update(extra_env or {})
        self.process = subprocess.Popen(argv or [PROGRAM], env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.window = None

    def find(self):
        d = self.desktop

        def viewable(window):
            try:
                return window.get_attributes().map_state == X.IsViewable
            except xerror.XError:
                return False

        # GTK's group leader, never mapped, names the process too.
        def search(parent):
            try:
                children = parent.query_tree().children
            except xerror.XError:
                return None
            for child in children:
                pid = d.prop(child, "_NET_WM_PID", Xatom.CARDINAL)
                if pid is not None and len(pid) == 1 and pid[0] == self.process.pid and viewable(child):
                    return child
                found = search(child)
                if found is not None:
                    return found
            return None

        self.window = wait_for(lambda: search(d.root), 10)
        self.mapped = time.monotonic() - self.started
        return self.window

    def exit_code(self, limit=5):
        try:
            return self.process.wait(limit)
        except subprocess.TimeoutExpired:
            return None

    def end(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        return self.process.stderr.read().decode(errors="replace")


def cut(area, monitor):
    """The part of a rectangle on the monitor, or None."""
    left, top = max(area[0], monitor[0]), max(area[1], monitor[1])
    right = min(area[0] + area[2], monitor[0] + monitor[2])
    bottom = min(area[1] + area[3], monitor[1] + monitor[3])
    return (left, top, right - left, bottom - top) if left < right and top < bottom else None


def work_area(d, monitor):
    """A monitor's work area on the first desktop, x, y, width, height, as GTK 3 reads it: the first
    of the window manager's rectangles a monitor (_GTK_WORKAREAS_D0) on it, else _NET_WORKAREA,
    cut to the monitor."""
    if "_GTK_WORKAREAS" in d.names(d.root, "_NET_SUPPORTED"):
        rectangles = list(d.prop(d.root, "_GTK_WORKAREAS_D0", Xatom.CARDINAL) or [])
        for i in range(0, len(rectangles) - 3, 4):
            part = cut(rectangles[i:i + 4], monitor)
            if part:
                return part
    # kwin publishes no work area while nothing reserves a strip of the screen: it is the screen.
    work = d.prop(d.root, "_NET_WORKAREA", Xatom.CARDINAL)
    return (cut(work[:4], monitor) if work else None) or monitor


def settled_work_area(d, monitor, quiet=0.3, limit=5.0):
    """The work area once the desktop has left it alone for a while: a window manager's own taskbar
    (icewm's) reserves its strip only after the window manager has taken windows over."""
    deadline = time.monotonic() + limit
    last, since = work_area(d, monitor), time.monotonic()
    while time.monotonic() - since < quiet and time.monotonic() < deadline:
        time.sleep(0.02)
        now = work_area(d, monitor)
        if now != last:
            last, since = now, time.monotonic()
    return last


def frame_rect(d, window):
    """The frame's place and size on the root, x, y, width, height, from _NET_FRAME_EXTENTS; or None."""
    extents = d.prop(window, "_NET_FRAME_EXTENTS", Xatom.CARDINAL)
    if extents is None or len(extents) != 4:
        return None
    left, right, top, bottom = extents
    geometry = window.get_geometry()
    at = window.translate_coords(d.root, 0, 0)
    return (-at.x - left, -at.y - top, left + geometry.width + right, top + geometry.height + bottom)


def frame_offset(d, window, monitor):
    """The offset of the frame's centre from the centre of the monitor's work area, (x, y) in pixels,
    or the reason."""
    frame, work = frame_rect(d, window), work_area(d, monitor)
    if frame is None:
        return "no _NET_FRAME_EXTENTS"
    return ((2 * frame[0] + frame[2] - 2 * work[0] - work[2]) / 2,
            (2 * frame[1] + frame[3] - 2 * work[1] - work[3]) / 2)


def centred(offset):
    """Whether a frame's offset is one within a pixel of the centre (not a reason why there is none)."""
    return not isinstance(offset, str) and abs(offset[0]) <= 1 and abs(offset[1]) <= 1


def stable_offset(d, window, monitor):
    """The frame's offset once a window manager that places after the map has settled."""
    return settled(lambda: frame_offset(d, window, monitor))


def settled(read):
    """What read() gives once it gives the same twice, 60 ms apart."""
    last = None
    for _ in range(25):
        value = read()
        if value == last and value is not None and not isinstance(value, str):
            return value
        last = value
        time.sleep(0.06)
    return last


def focus_is(d, window):
    """Whether the keyboard focus is on the window or inside it."""
    focus = d.d.get_input_focus().focus
    while not isinstance(focus, int) and focus is not None and focus.id != d.root.id:
        if focus.id == window.id:
            return True
        try:
            focus = focus.query_tree().parent
        except xerror.XError:
            return False
    return False


def make_panel(d, monitor):
    """A dock along the top of a monitor that reserves PANEL pixels: as a desktop's panel does."""
    x, y, width, _ = monitor
    panel = d.root.create_window(x, y, width, PANEL, 0, X.CopyFromParent, background_pixel=d.d.screen().black_pixel)
    panel.change_property(d.atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32, [d.atom("_NET_WM_WINDOW_TYPE_DOCK")])
    strut = [0, 0, y + PANEL, 0, 0, 0, 0, 0, x, x + width - 1, 0, 0]
    panel.change_property(d.atom("_NET_WM_STRUT_PARTIAL"), Xatom.CARDINAL, 32, strut)
    panel.change_property(d.atom("_NET_WM_STRUT"), Xatom.CARDINAL, 32, strut[:4])
    panel.map()
    d.d.flush()
    reserved = wait_for(lambda: work_area(d, monitor)[1] >= y + PANEL, 3)
    return panel, reserved


def put_pointer(d, monitor):
    """Puts the pointer near the bottom left corner of a monitor, away from the window and the panel."""
    d.root.warp_pointer(monitor[0] + 100, monitor[1] + monitor[3] - 100)
    d.d.sync()
    at = d.root.query_pointer()
    return (at.root_x, at.root_y) == (monitor[0] + 100, monitor[1] + monitor[3] - 100)


def other_window(d):
    """A plain application window over the middle of the screen."""
    other = d.root.create_window(340, 262, 600, 500, 0, X.CopyFromParent, background_pixel=d.d.screen().white_pixel,
                                 event_mask=X.PropertyChangeMask)
    other.set_wm_name("Other")
    other.change_property(d.atom("_NET_WM_PID"), Xatom.CARDINAL, 32, [os.getpid()])
    other.map()
    d.d.flush()
    wait_for(lambda: other.get_attributes().map_state == X.IsViewable)
    return other


def activate(d, window, requestor=None):
    """Asks for a window's activation as a pager does (source 2), stamped with the server's time."""
    stamp = d.server_time(requestor or window)
    d.message(window, "_NET_ACTIVE_WINDOW", [2, stamp, 0])
    return wait_for(lambda: (d.prop(d.root, "_NET_ACTIVE_WINDOW", Xatom.WINDOW) or [0])[0] == window.id, 3)


def top_level(d, window):
    """The child of the root that holds the window: its frame, or the window itself."""
    while True:
        parent = window.query_tree().parent
        if parent is None or parent.id == d.root.id:
            return window
        window = parent


def stacked_above(d, upper, lower):
    """Whether the one window shows above the other: the root's children come bottom first."""
    order = [child.id for child in d.root.query_tree().children]
    return order.index(top_level(d, upper).id) > order.index(top_level(d, lower).id)


def press_escape(d):
    code = d.d.keysym_to_keycode(0xFF1B)
    xtest.fake_input(d.d, X.KeyPress, code)
    xtest.fake_input(d.d, X.KeyRelease, code)
    d.d.flush()


def start_input_method(d, modifiers):
    """Starts the input method that XMODIFIERS names; returns once its XIM server is on the root window."""
    argv, server = INPUT_METHODS[modifiers]
    if shutil.which(argv[1]) is None:
        raise NotInstalled(argv[1])
    method = d.spawn(argv, {}, "im.log")
    listed = wait_for(lambda: server in d.names(d.root, "XIM_SERVERS") or method.poll() is not None, 15)
    if method.poll() is not None or not listed:
        raise Skip("%s did not serve XIM: %s" % (argv[-1], d.log("im.log").strip()[-300:]))


def type_keys(d, text, pace):
    """Types the text with XTest, each key `pace()` seconds after the last."""
    for key in text:
        code = d.d.keysym_to_keycode(ord(key))
        xtest.fake_input(d.d, X.KeyPress, code)
        xtest.fake_input(d.d, X.KeyRelease, code)
        d.d.flush()
        time.sleep(pace())


def control_keys(d, letters):
    """Ctrl with each letter in turn: Ctrl+A selects the field's whole text, Ctrl+C copies it."""
    control = d.d.keysym_to_keycode(0xFFE3)
    xtest.fake_input(d.d, X.KeyPress, control)
    for letter in letters:
        code = d.d.keysym_to_keycode(ord(letter))
        xtest.fake_input(d.d, X.KeyPress, code)
        xtest.fake_input(d.d, X.KeyRelease, code)
    xtest.fake_input(d.d, X.KeyRelease, control)
    d.d.sync()


def clipboard(d):
    read = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=dict(os.environ, DISPLAY=d.name),
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=5)
    return read.stdout.decode(errors="replace") if read.returncode == 0 else None


def run_typing(row, d):
    """Numbers typed into the focused decimal field, keys 0 to 30 ms apart, each read back."""
    if shutil.which("xclip") is None:
        raise NotInstalled("xclip")
    program = Program(d)
    try:
        window = program.find()
        if not row.check(window is not None, "no window of the program was shown"):
            return
        row.check(wait_for(lambda: focus_is(d, window), 2), "no keyboard focus at the start")
        numbers = random.Random(2560)
        pace = lambda: numbers.uniform(0, 0.030)
        exact = 0
        for _ in range(TYPED):
            text = str(numbers.randint(-2 ** 31, 2 ** 31 - 1))
            control_keys(d, "a")  # the number typed replaces the last one
            type_keys(d, text, pace)
            control_keys(d, "ac")
            # The program holds the clipboard once it has handled the keys.
            read = wait_for(lambda: clipboard(d) == text and text, 2) or clipboard(d)
            if row.check(read == text, "typed %s, the field holds %r" % (text, read)):
                exact += 1
        row.figures.append("%d of %d numbers read back exactly" % (exact, TYPED))
        press_escape(d)
        code = program.exit_code()
        row.check(code == 0, "Escape: exit code %s" % code)
    finally:
        errors = program.end()
        if errors.strip():
            row.figures.append("program said: " + errors.strip()[-200:])


class Row:
    def __init__(self, name):
        self.name = name
        self.failures = []
        self.figures = []

    def check(self, ok, what):
        if not ok:
            self.failures.append(what)
        return ok


def where(d, window, monitor):
    """The work area, the frame's extents and the client area's place: what a misplaced frame is judged by."""
    at = window.translate_coords(d.root, 0, 0)
    extents = d.prop(window, "_NET_FRAME_EXTENTS", Xatom.CARDINAL)
    return "work area %d,%d %dx%d; frame %s; client area at %d,%d" % (
        work_area(d, monitor) + (",".join(map(str, extents or [])) or "none", -at.x, -at.y))


def active_window(d):
    """What _NET_ACTIVE_WINDOW names: the window's title, or none."""
    active = (d.prop(d.root, "_NET_ACTIVE_WINDOW", Xatom.WINDOW) or [0])[0]
    if not active:
        return "none"
    name = d.prop(d.d.create_resource_object("window", active), "WM_NAME")
    return "%s (0x%x)" % (name.decode(errors="replace") if isinstance(name, bytes) else name, active)


def check_kept(row, d, window, tag):
    """What the window manager keeps of the window: no maximising, offered or asked for by a taskbar,
    and the window above another one activated after it, which is returned; the window is active
    again at the end."""
    allowed = d.names(window, "_NET_WM_ALLOWED_ACTIONS")
    if allowed:
        row.check(not allowed & {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"},
                  tag + "maximising offered")
        row.check("_NET_WM_ACTION_RESIZE" not in allowed, tag + "resizing offered")
        row.check("_NET_WM_ACTION_MINIMIZE" in allowed, tag + "minimising not offered")
    # A taskbar's request to maximise changes nothing.
    d.message(window, "_NET_WM_STATE",
              [1, d.atom("_NET_WM_STATE_MAXIMIZED_VERT"), d.atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 2])
    time.sleep(0.3)
    geometry = window.get_geometry()
    row.check((geometry.width, geometry.height) == SIZE,
              "%smaximised on request to %d x %d" % (tag, geometry.width, geometry.height))
    # A loaded machine's window manager may take a while to grant the request.
    row.check(wait_for(lambda: "_NET_WM_STATE_ABOVE" in d.names(window, "_NET_WM_STATE"), 3),
              tag + "not kept above: no _NET_WM_STATE_ABOVE")
    other = other_window(d)
    if row.check(activate(d, other), tag + "another window could not be activated: active: " + active_window(d)):
        time.sleep(0.2)
        row.check(wait_for(lambda: stacked_above(d, window, other), 2),
                  tag + "not kept above a window activated after it")
    row.check(activate(d, window, other), tag + "the window could not be activated again: active: " + active_window(d))
    return other


def escape_and_close(row, d, program, other, tag):
    """Escape ends the program with exit code 0; the other window goes."""
    press_escape(d)
    code = program.exit_code()
    row.check(code == 0, tag + "Escape: exit code %s" % code)
    other.destroy()
    d.d.flush()


def run_late(row, d, argv, env):
    """The program started before the window manager, as a session may start its autostart programs:
    the window manager that comes later keeps it above and unmaximised all the same."""
    program = Program(d)
    try:
        window = program.find()
        if not row.check(window is not None, "late: no window of the program was shown"):
            return
        d.start_wm(argv, env)
        row.figures.append(d.wm_name)
        if not row.check(wait_for(lambda: d.prop(window, "WM_STATE") is not None, 5),
                         "late: the window manager did not take the window over"):
            return
        escape_and_close(row, d, program, check_kept(row, d, window, "late: "), "late: ")
    finally:
        errors = program.end()
        if errors.strip():
            row.figures.append("program said: " + errors.strip()[-200:])


def run_x11(row, d, start):
    """One start of the program on a display with a window manager; appends failures to the row."""
    name, pointer_on, panel_on, session = start
    tag = "" if name == "bare" else name + ": "
    monitor = MONITORS[pointer_on]
    panel = None
    if panel_on:
        panel, reserved = make_panel(d, MONITORS[panel_on])
        if not reserved:
            row.figures.append("%sthe window manager reserves no strip for a panel" % tag)
    row.check(put_pointer(d, monitor), tag + "the pointer could not be put on the %s monitor" % pointer_on)
    work = settled_work_area(d, monitor)
    program = Program(d)
    try:
        window = program.find()
        if not row.check(window is not None, tag + "no window of the program was shown"):
            return
        geometry = window.get_geometry()
        offset = stable_offset(d, window, monitor)
        if not row.check(not isinstance(offset, str), tag + str(offset)):
            return
        row.figures.append("%soffset %g, %g; mapped %.0f ms" % (tag, offset[0], offset[1], program.mapped * 1000))
        placed = where(d, window, monitor)
        if row.check(work_area(d, monitor) == work, "%sthe work area changed while the program started: %s" % (tag, placed)):
            row.check(centred(offset),
                      "%sframe centre %g, %g px from the work area's: %s" % (tag, offset[0], offset[1], placed))
        row.check((geometry.width, geometry.height) == SIZE, "%ssize %d x %d" % (tag, geometry.width, geometry.height))
        row.check(wait_for(lambda: focus_is(d, window), 2), tag + "no keyboard focus at the start")
        if not session:
            press_escape(d)
            code = program.exit_code()
            row.check(code == 0, tag + "Escape at the start: exit code %s" % code)
            return
        other = check_kept(row, d, window, "")
        # Still centred: a frame told late may have put the window again by a pixel meanwhile.
        after = stable_offset(d, window, monitor)
        row.check(centred(after), "moved by a request to maximise: %s" % where(d, window, monitor))
        escape_and_close(row, d, program, other, "")
    finally:
        errors = program.end()
        if "Buggy client" in d.log("wm.log"):
            row.failures.append("the window manager logged: a buggy client's request")
        if errors.strip():
            row.figures.append("program said: " + errors.strip()[-200:])
        if panel is not None:
            panel.destroy()
            d.d.sync()


# A window that GTK 3 shows, as an application that a launcher starts.
GTK_WINDOW = """import gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gtk
Gtk.Window(title="GTK 3").show_all()
Gtk.main()
"""


class StartupListener:
    """What a launcher hears on a connection of its own: the startup-notification messages that
    clients send to the root window (to those that select PropertyChangeMask there), reassembled
    from their 20-byte pieces."""

    def __init__(self, name):
        self.d = xdisplay.Display(name)
        self.d.screen().root.change_attributes(event_mask=X.PropertyChangeMask)
        self.d.sync()
        self.begin = self.d.intern_atom("_NET_STARTUP_INFO_BEGIN")
        self.more = self.d.intern_atom("_NET_STARTUP_INFO")
        self.partial = {}
        self.messages = []

    def received(self):
        while self.d.pending_events():
            ev = self.d.next_event()
            if ev.type != X.ClientMessage or ev.client_type not in (self.begin, self.more) or ev.data[0] != 8:
                continue
            if ev.client_type == self.begin:
                self.partial[ev.window.id] = b""
            elif ev.window.id not in self.partial:
                continue
            piece = bytes(ev.data[1])
            text = self.partial.pop(ev.window.id) + piece.split(b"\0")[0]
            if b"\0" in piece:
                self.messages.append(text.decode(errors="replace"))
            else:
                self.partial[ev.window.id] = text
        return self.messages


def click(d, window):
    """A click into the window, as a user's, who clicks again when nothing happened (mutter now and
    then lets a click go nowhere); the window answers as a toolkit does: its _NET_WM_USER_TIME takes
    the click's time, which it returns."""
    window.change_attributes(event_mask=X.PropertyChangeMask | X.ButtonPressMask)
    at = window.translate_coords(d.root, 0, 0)
    for _ in range(3):
        xtest.fake_input(d.d, X.MotionNotify, x=50 - at.x, y=50 - at.y)
        xtest.fake_input(d.d, X.ButtonPress, 1)
        xtest.fake_input(d.d, X.ButtonRelease, 1)
        d.d.flush()
        deadline = time.monotonic() + 1
        while time.monotonic() < deadline:
            while d.d.pending_events():
                ev = d.d.next_event()
                if ev.type == X.ButtonPress and ev.window.id == window.id:
                    window.change_property(d.atom("_NET_WM_USER_TIME"), Xatom.CARDINAL, 32, [ev.time])
                    d.d.flush()
                    return ev.time
            time.sleep(0.02)
    return None


def user_click(row, d, window, who):
    """A click into the window, or where the window manager let every click go nowhere (kwin_x11 and
    mutter now and then, on a busy machine), a time after the launch that the window takes as it
    would for a key."""
    clicked = click(d, window)
    if clicked is None:
        clicked = d.server_time(window)
        window.change_property(d.atom("_NET_WM_USER_TIME"), Xatom.CARDINAL, 32, [clicked])
        d.d.flush()
        row.figures.append("%s: no click arrived, a later user time set instead" % who)
    return clicked


def run_launched(row, d):
    """The program started as a launcher starts it, and then a GTK 3 window alike: with a start-up
    id whose time is taken before the user clicks another window. Each ends its launch once, tells
    the id and the time on its window, and leaves the focus in the window clicked after the launch."""
    listener = StartupListener(d.name)
    other = other_window(d)
    try:
        # mutter, busy with its start, now and then leaves the new window unfocused for seconds.
        row.check(wait_for(lambda: focus_is(d, other), 3) or activate(d, other), "the other window got no focus")
        for who, argv in (("Zahlix", [PROGRAM]), ("GTK", [sys.executable, "-c", GTK_WINDOW])):
            launched = d.server_time(other)
            time.sleep(0.05)  # the click comes a few milliseconds later, as a user's would
            clicked = user_click(row, d, other, who)
            row.check(clicked > launched and wait_for(lambda: focus_is(d, other), 2),
                      "%s: the window used after the launch has no focus" % who)
            startup_id = "zahlix-test-%d_TIME%d" % (os.getpid(), launched)
            removal = 'remove: ID="%s"' % startup_id
            program = Program(d, argv, {"DESKTOP_STARTUP_ID": startup_id})
            try:
                window = program.find()
                if not row.check(window is not None, who + ": no window was shown"):
                    continue
                ended = wait_for(lambda: removal in listener.received(), 3)
                time.sleep(0.5)  # for a window manager that would give the focus late
                focus = "the clicked window" if focus_is(d, other) else active_window(d)
                heard = [m for m in listener.received() if startup_id in m]
                row.figures.append("%s: heard %s; focus in %s" % (who, heard, focus))
                row.check(ended and listener.received().count(removal) == 1,
                          "%s: expected %s once, heard: %s" % (who, removal, listener.received()))
                row.check(focus_is(d, other), "%s took the focus from the window clicked after its launch" % who)
                if who == "Zahlix":
                    told = d.prop(window, "_NET_STARTUP_ID", d.atom("UTF8_STRING"))
                    row.check(told == startup_id.encode(), "_NET_STARTUP_ID %r, launched as %s" % (told, startup_id))
                    user_time = d.prop(window, "_NET_WM_USER_TIME", Xatom.CARDINAL)
                    row.check(list(user_time or []) == [launched], "_NET_WM_USER_TIME %s, launched at %d" % (
                        user_time, launched))
            finally:
                program.end()
        if "Buggy client" in d.log("wm.log"):
            row.failures.append("the window manager logged: a buggy client's request")
    finally:
        other.destroy()
        listener.d.close()


# The reference for the desktop's colours: a libadwaita window with a label and a field, as GNOME's
# own windows are drawn.
REFERENCE = """
import gi
gi.require_version("Adw", "1")
gi.require_version("Gtk", "4.0")
from gi.repository import Adw, Gtk
def activate(app):
    box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=6, margin_top=6, margin_bottom=6, margin_start=6,
                  margin_end=6)
    box.append(Gtk.Label(label="DEC:"))
    box.append(Gtk.Entry(text="255"))
    Adw.ApplicationWindow(application=app, title="Reference", content=box, default_width=226,
                          default_height=91).present()
app = Adw.Application(application_id="org.zahlix.Reference")
app.connect("activate", activate)
app.run([])
"""
# The steps of a desktop's colours, in the order they are made: the step's name, its settings,
# whether the window is then dark, whether in high contrast, the portal's key without which the
# step is not run, and what the program's most coloured pixel (the focused field's frame) must be,
# as (r, g, b), where the portal states the key named with it.
GNOME_STEPS = [
    ("prefer-dark", [("org.gnome.desktop.interface", "color-scheme", "prefer-dark")], True, False, None, None),
    ("default", [("org.gnome.desktop.interface", "color-scheme", "default")], False, False, None, None),
    ("prefer-dark again", [("org.gnome.desktop.interface", "color-scheme", "prefer-dark")], True, False, None, None),
    ("high contrast", [("org.gnome.desktop.a11y.interface", "high-contrast", "true")], True, True, "contrast",
     ("contrast", lambda r, g, b: max(r, g, b) - min(r, g, b) < 16)),
    ("light, high contrast", [("org.gnome.desktop.interface", "color-scheme", "default")], False, True, "contrast",
     None),
    ("accent purple", [("org.gnome.desktop.a11y.interface", "high-contrast", "false"),
                       ("org.gnome.desktop.interface", "accent-color", "purple")], False, False, "accent-color",
     ("accent-color", lambda r, g, b: r > g + 32 and b > g + 32)),
]
# Plasma's portal states no contrast; its accent (from Plasma 6 on) is the scheme's selection, a light
# blue in both.
BLUE = ("accent-color", lambda r, g, b: b > r + 32)
PLASMA_STEPS = [
    ("Breeze Dark", [("BreezeDark",)], True, False, None, BLUE),
    ("Breeze Light", [("BreezeLight",)], False, False, None, BLUE),
    ("Breeze Dark again", [("BreezeDark",)], True, False, None, BLUE),
]


def gnome_setting(schema, key, value):
    subprocess.run(["gsettings", "set", schema, key, value], check=True)


def plasma_colours(scheme):
    """One of Breeze's colour schemes, applied as Plasma's settings apply it: its groups into
    kdeglobals, then the signal on which Qt's KDE platform theme, the portal's too, reads them."""
    config = os.environ["XDG_CONFIG_HOME"]
    os.makedirs(config, exist_ok=True)
    shutil.copy("/usr/share/color-schemes/%s.colors" % scheme, os.path.join(config, "kdeglobals"))
    subprocess.run(["gdbus", "emit", "--session", "--object-path", "/KGlobalSettings", "--signal",
                    "org.kde.KGlobalSettings.notifyChange", "0", "0"], check=True, stdout=subprocess.DEVNULL)


# The desktops whose colours a row sets: the environment that their portal goes by, how a setting is
# made, and the steps.
COLOURS = {
    "GNOME colours": ({"XDG_CURRENT_DESKTOP": "GNOME", "GSETTINGS_BACKEND": "dconf"}, gnome_setting, GNOME_STEPS),
    "Plasma colours": ({"XDG_CURRENT_DESKTOP": "KDE", "KDE_FULL_SESSION": "true", "KDE_SESSION_VERSION": "6"},
                       plasma_colours, PLASMA_STEPS),
}


def window_pixels(d, window):
    """The window's pixels as (r, g, b), without the shadow that a window drawing its own frame names
    in _GTK_FRAME_EXTENTS."""
    size = window.get_geometry()
    left, right, top, bottom = d.prop(window, "_GTK_FRAME_EXTENTS", Xatom.CARDINAL) or (0, 0, 0, 0)
    data = window.get_image(left, top, size.width - left - right, size.height - top - bottom, X.ZPixmap,
                            0xFFFFFFFF).data
    return [(data[i + 2], data[i + 1], data[i]) for i in range(0, len(data), 4)]


def most_coloured(d, window):
    """The window's pixel whose red, green and blue lie furthest apart."""
    return max(set(window_pixels(d, window)), key=lambda pixel: max(pixel) - min(pixel))


def looks(d, window):
    """The window's mean grey level, and WCAG's contrast of its most common colour to the colour most
    unlike it (its text, on the face)."""
    def luminance(pixel):
        def linear(c):
            c /= 255
            return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
        return 0.2126 * linear(pixel[0]) + 0.7152 * linear(pixel[1]) + 0.0722 * linear(pixel[2])

    pixels = window_pixels(d, window)
    grey = sum(sum(pixel) for pixel in pixels) / (3 * len(pixels))
    common = luminance(max(set(pixels), key=pixels.count))
    unlike = max((luminance(pixel) for pixel in set(pixels)), key=lambda l: abs(l - common))
    return grey, (max(common, unlike) + 0.05) / (min(common, unlike) + 0.05)


def session_bus(d, desktop, services=None):
    """Starts a session bus of the row's own, with the environment that the desktop's portal goes by,
    puts its address into the environment of what the row starts after it, and makes the desktop's
    first settings, before anything on the bus can read them; False if no bus came up. `services`
    is what the bus alone gives the services that it starts."""
    environment, apply, steps = COLOURS[desktop]
    os.environ.setdefault("XDG_RUNTIME_DIR", tempfile.mkdtemp(prefix="xdg-", dir=d.scratch))
    # Settings of the row's own, from the desktop's defaults on.
    os.environ["XDG_CONFIG_HOME"] = tempfile.mkdtemp(dir=d.scratch)
    os.environ.update(environment)
    d.spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"], services or {}, "bus.log")

    def address():  # the line that the bus prints among its notes
        return next((line for line in d.log("bus.log").splitlines() if line.startswith("unix:")), None)

    if not wait_for(address):
        return False
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = address()
    for setting in steps[0][1]:
        apply(*setting)
    return True


def system_bus(d):
    """A system bus of the row's own where none answers, as GNOME Shell does not start without one;
    True if it was made. It starts no service: the system's own (logind, colord, polkit) do not run
    here, and one that the bus started would keep the shell waiting for it until its time-out."""
    ask = ["dbus-send", "--system", "--dest=org.freedesktop.DBus", "--print-reply", "/org/freedesktop/DBus",
           "org.freedesktop.DBus.GetId"]
    if subprocess.run(ask, capture_output=True).returncode == 0:
        return False
    folder = tempfile.mkdtemp(dir=d.scratch)
    with open(os.path.join(folder, "system.conf"), "w") as f:
        f.write("""<busconfig><type>system</type><listen>unix:path=%s/socket</listen><auth>EXTERNAL</auth>
<policy context="default"><allow user="*"/><allow own="*"/><allow send_destination="*"/>
<allow receive_sender="*"/></policy></busconfig>""" % folder)
    d.spawn(["dbus-daemon", "--config-file=" + os.path.join(folder, "system.conf"), "--nofork"], {}, "system-bus.log")
    os.environ["DBUS_SYSTEM_BUS_ADDRESS"] = "unix:path=%s/socket" % folder
    return wait_for(lambda: subprocess.run(ask, capture_output=True).returncode == 0, 5, 0.1)


def run_colours(row, d, desktop, shell=None):
    """A desktop's colour scheme, high contrast and accent, set as its own settings set them while the
    program and a libadwaita window run on one session bus where the desktop portal serves them: both
    follow each change. GNOME Shell (its process given as `shell`) starts in the overview, where
    the windows are not drawn: Escape, pressed through mutter's remote desktop, leaves it."""
    environment, apply, steps = COLOURS[desktop]
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ and not row.check(session_bus(d, desktop),
                                                                      "colours: no session bus"):
        return
    subprocess.run(["dbus-update-activation-environment"] + [
        name for name in ["DISPLAY", "XAUTHORITY", "XDG_RUNTIME_DIR", "HOME", "XDG_CONFIG_HOME"] + list(environment)
        if name in os.environ], check=True)
    # The reference asks the portal first, which starts it: the program then finds it running.
    bus_env = {"DBUS_SESSION_BUS_ADDRESS": os.environ["DBUS_SESSION_BUS_ADDRESS"]}
    reference = Program(d, ["/usr/bin/python3", "-c", REFERENCE], dict(bus_env, GDK_BACKEND="x11"))
    program = None
    try:
        if not row.check(reference.find() is not None, "colours: the libadwaita window did not show"):
            return
        if shell is not None:
            keyboard = MutterPointer(shell)

            def left_overview():
                keyboard.press(0xFF1B)
                return (d.prop(d.root, "_NET_ACTIVE_WINDOW", Xatom.WINDOW) or [0])[0] == reference.window.id

            if not row.check(wait_for(left_overview, 10, 0.5), "colours: GNOME Shell did not leave the overview"):
                return
        stated = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.portal.Desktop",
                                 "--object-path", "/org/freedesktop/portal/desktop", "--method",
                                 "org.freedesktop.portal.Settings.ReadAll", "['org.freedesktop.appearance']"],
                                capture_output=True, text=True)
        row.figures.append("the portal states: " + (stated.stdout or stated.stderr).strip()[:160])
        if not stated.stdout:  # why not: what the services that the bus started said
            row.figures.append("on the bus: " + " | ".join(
                line for line in d.log("bus.log").splitlines() if line.strip() and "UseIn" not in line)[-2000:])
        stated = stated.stdout
        program = Program(d, extra_env=bus_env)
        if not row.check(program.find() is not None, "colours: no window of the program was shown"):
            return
        # Its field shows the accent when focused: the window is activated, as a pager does, where
        # the window manager did not give it the focus.
        row.check(activate(d, program.window), "colours: the program's window could not be activated")
        for name, settings, dark, high, key, coloured in steps:
            if key and "'%s'" % key not in stated:
                row.figures.append("%s: not run, the portal states no %s" % (name, key))
                continue
            if name != steps[0][0]:
                for setting in settings:
                    apply(*setting)
            if coloured is not None:
                coloured = coloured[1] if "'%s'" % coloured[0] in stated else None

            def shown(window):
                grey, contrast = looks(d, window)
                return (grey < 100) == dark and contrast >= (15 if high else 7) and (
                    window != program.window or coloured is None or coloured(*most_coloured(d, window)))

            zahlix_ok = wait_for(lambda: shown(program.window), 5)
            reference_ok = wait_for(lambda: shown(reference.window), 5)
            (grey, contrast), (their_grey, their_contrast) = looks(d, program.window), looks(d, reference.window)
            row.figures.append("%s: Zahlix grey %.0f, %.1f:1, most coloured #%02x%02x%02x; libadwaita grey %.0f, %.1f:1" % (
                (name, grey, contrast) + most_coloured(d, program.window) + (their_grey, their_contrast)))
            row.check(reference_ok, "colours: %s: the libadwaita window is not %s" % (name, "dark" if dark else "light"))
            row.check(zahlix_ok, "colours: %s: the program is not %s%s (grey %.0f, %.1f:1)" % (
                name, "dark" if dark else "light", " in high contrast" if high else "", grey, contrast))
        row.check(activate(d, program.window), "colours: the program's window could not be activated for Escape")
        press_escape(d)
        code = program.exit_code()
        row.check(code == 0, "colours: Escape: exit code %s" % code)
    finally:
        for started in (program, reference):
            if started is not None:
                errors = started.end()
                if errors.strip():
                    row.figures.append("%s said: %s" % ("program" if started is program else "libadwaita",
                                                        errors.strip()[-200:]))


def x11_row(name, argv, env, scratch, starts):
    row = Row(name)
    for command in {argv[0], [a for a in argv if a != "dbus-run-session"][0]}:
        if shutil.which(command) is None:
            raise NotInstalled(command)
    d = Desktop(scratch)
    try:
        d.start_xvfb()
        if starts == ["late"]:
            run_late(row, d, argv, env)
            return row
        d.start_wm(argv, env)
        row.figures.append(d.wm_name)
        for start in starts:
            if start == "launched":
                run_launched(row, d)
            elif start in COLOURS:
                run_colours(row, d, start)
            elif start == "typing":
                os.environ["XMODIFIERS"] = env["XMODIFIERS"]  # for the program; the row has a process of its own
                start_input_method(d, env["XMODIFIERS"])
                run_typing(row, d)
            elif PLACES[start][1] in KNOWN_MONITORS.get(name, MONITORS):
                run_x11(row, d, PLACES[start])
            else:
                row.figures.append("%s: not run, no such monitor for %s" % (start, name))
    finally:
        d.stop()
    return row


def wayland_row(name, argv, env, scratch, steps):
    """A compositor's XWayland, and in turn each of the row's steps: "size", the program started once;
    "panel", a panel on the first monitor; "no work area", _NET_WORKAREA taken off the root window;
    "placed", run_placed with the compositor's pointer on each monitor, the last first; "focus denied",
    run_denied; a desktop of COLOURS, run_colours, with the compositor on the row's session bus."""
    row = Row(name)
    if os.environ.get("ZAHLIX_MATRIX_PRIVATE") == "no":
        raise Skip("no private namespace for XWayland's display here (unshare)")
    binary = [a for a in argv if a != "dbus-run-session"][0]
    if binary == "{kwin_copy}":
        if shutil.which("kwin_wayland") is None:
            raise NotInstalled("kwin_wayland")
        # kwin_wayland refuses to start from /usr/bin in a sandbox as root: it carries file
        # capabilities. A plain copy starts.
        copy = os.path.join(tempfile.mkdtemp(dir=scratch), "kwin_wayland")
        shutil.copy(shutil.which("kwin_wayland"), copy)
        argv = [copy if a == "{kwin_copy}" else a for a in argv]
    elif shutil.which(binary) is None:
        raise NotInstalled(binary)
    if shutil.which("Xwayland") is None:
        raise NotInstalled("Xwayland")
    runtime = tempfile.mkdtemp(prefix="xdg-", dir=scratch)
    os.chmod(runtime, 0o700)
    before = x_sockets()
    d = Desktop(scratch)
    saved = os.environ.get("DISPLAY")
    os.environ.pop("DISPLAY", None)
    try:
        colours = [step for step in steps if step in COLOURS]
        if colours:
            # The compositor, the portal and the windows on one session bus, as in a whole session.
            os.environ["XDG_RUNTIME_DIR"] = runtime
            # The portal's backends are the compositor's Wayland clients, as in a whole session
            # (KWin asks for the portal before its XWayland has a display), on the socket that
            # the compositor makes in a runtime folder of its own.
            services = {"WAYLAND_DISPLAY": "wayland-0", "XDG_SESSION_TYPE": "wayland"}
            if not session_bus(d, colours[0], services):
                raise Skip("no session bus came up")
            argv = [a for a in argv if a != "dbus-run-session"]
            if system_bus(d) and binary == "gnome-shell":
                # No logind answers on the row's own system bus: GNOME Shell asks it for the session
                # wherever /run/systemd/seats is, and does without it where that is not.
                argv = ["unshare", "--mount", "sh", "-c", 'mount -t tmpfs tmpfs /run/systemd && exec "$0" "$@"'] + argv
        compositor = d.spawn(argv, dict(env, XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY="", QT_QPA_PLATFORM="offscreen"),
                             "compositor.log")

        def xwayland_display():
            if compositor.poll() is not None:
                return "ended"
            fresh = sorted(set(x_sockets().items()) - set(before.items()))
            return fresh[0][0] if fresh else None

        found = wait_for(xwayland_display, 20, 0.1)
        if found in (None, "ended"):
            raise Skip("no XWayland display came up: " + d.log("compositor.log").strip()[-300:])
        number = found[1:]
        # XWayland takes its first client only once it has started, and only with the key of
        # the authority file that the compositor gave it (where it gave one).
        opened = wait_for(lambda: try_open(d, ":" + number), 20, 0.2)
        if not opened:
            raise Skip("XWayland's display :%s did not answer: %s" % (number, getattr(d, "why", "")))
        offered = "_NET_WM_STATE_ABOVE" in d.names(d.root, "_NET_SUPPORTED")
        row.figures.append("keep-above " + ("offered" if offered else "not offered"))
        monitors = randr_monitors(d)
        if not row.check(monitors, "RandR lists no monitors"):
            return row
        for step in steps:
            if step == "size":
                program, _, frame, moves = watched_start(row, d, "")
                program.end()
                row.figures.append("frame %s; %s" % (show(frame), told(moves)))
            elif step == "panel":
                _, reserved = make_panel(d, monitors[0])
                row.figures.append("panel on %s: work areas %s" % (
                    show(monitors[0]), ", ".join(show(work_area(d, m)) for m in monitors) if reserved else "none"))
            elif step == "no work area":
                row.figures.append("_NET_WORKAREA %s" % (d.prop(d.root, "_NET_WORKAREA", Xatom.CARDINAL),))
                d.root.delete_property(d.atom("_NET_WORKAREA"))
            elif step == "placed":
                # XTest moves XWayland's pointer alone, never the compositor's.
                pointer = MutterPointer(compositor.pid) if "mutter" in argv else KWinPointer(runtime)
                for monitor in reversed(monitors):
                    run_placed(row, d, pointer, monitor, monitors)
            elif step == "focus denied":
                run_denied(row, d)
            elif step in COLOURS:
                run_colours(row, d, step, compositor.pid if binary == "gnome-shell" else None)
    finally:
        d.stop()
        os.environ.pop("XAUTHORITY", None)
        if saved is not None:
            os.environ["DISPLAY"] = saved
    return row


def show(rect):
    return "%d,%d %dx%d (centre %g,%g)" % (tuple(rect) + centre(rect)) if rect else "none"


def centre(rect):
    return (rect[0] + rect[2] / 2, rect[1] + rect[3] / 2)


def near(a, b):
    return abs(a[0] - b[0]) <= 1 and abs(a[1] - b[1]) <= 1


def randr_monitors(d):
    """RandR's monitors on the display, from the left: x, y, width, height."""
    listed = subprocess.run(["xrandr", "--listmonitors"], env=dict(os.environ, DISPLAY=d.name),
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode()
    found = re.findall(r" (\d+)/-?\d+x(\d+)/-?\d+\+(-?\d+)\+(-?\d+) ", listed)
    return sorted((int(x), int(y), int(width), int(height)) for width, height, x, y in found)


class Moves:
    """What each client asks of its windows and hears of them, recorded from now on (RECORD, on
    connections of its own): its CreateWindow and ConfigureWindow requests, and the MapNotify and
    ConfigureNotify delivered to it, the window manager's synthetic ones among them."""

    def __init__(self, name):
        self.control, self.recorder = xdisplay.Display(name), xdisplay.Display(name)
        if not self.control.has_extension("RECORD"):
            raise Skip("the X server has no RECORD extension")
        nothing = {"core_replies": (0, 0), "ext_requests": (0, 0, 0, 0), "ext_replies": (0, 0, 0, 0),
                   "device_events": (0, 0), "errors": (0, 0), "client_started": False, "client_died": False}
        # Requests 1 to 12: CreateWindow to ConfigureWindow.
        self.context = self.control.record_create_context(0, [record.AllClients], [dict(
            nothing, core_requests=(1, 12), delivered_events=(X.MapNotify, X.ConfigureNotify))])
        self.control.sync()
        self.heard = []
        self.thread = threading.Thread(target=self.recorder.record_enable_context, args=(self.context, self.hear),
                                       daemon=True)
        self.thread.start()

    def hear(self, reply):
        if reply.category == record.FromClient:  # a request
            self.heard.append((time.monotonic(), reply.id_base, True, bytes(reply.data)))
        elif reply.category == record.FromServer:  # events, 32 bytes each
            for at in range(0, len(reply.data), 32):
                self.heard.append((time.monotonic(), reply.id_base, False, bytes(reply.data[at:at + 32])))

    def count(self, window):
        """The moves of the window that its client asked for (ConfigureWindow to another place than it
        was created at, asked for or told of last) before the window manager mapped it and after, and
        the places that the synthetic ConfigureNotify sent to it told, each with its time from the map."""
        self.control.record_disable_context(self.context)
        self.control.sync()
        self.thread.join(5)
        self.control.record_free_context(self.context)
        self.control.close()
        base = window.id & ~self.control.display.info.resource_id_mask
        word = lambda data, at, kind="=I": struct.unpack_from(kind, data, at)[0]
        mine = [(t, request, data) for t, client, request, data in self.heard if client == base]
        mapped = next((t for t, request, data in mine if not request and data[0] & 0x7F == X.MapNotify and
                       word(data, 8) == window.id), 0)
        place, before, after, synthetic = None, [], [], []
        for t, request, data in mine:
            when = "at %+.0f ms" % ((t - mapped) * 1000)
            if request and data[0] == 1 and word(data, 4) == window.id:  # CreateWindow
                place = struct.unpack_from("=hh", data, 12)
            elif request and data[0] == 12 and word(data, 4) == window.id and word(data, 8, "=H") & 3:
                mask, values = word(data, 8, "=H"), struct.unpack_from("=%di" % (len(data) // 4 - 3), data, 12)
                asked = (values[0] if mask & 1 else place[0], values[mask & 1] if mask & 2 else place[1])
                if asked != place:
                    (before if t < mapped else after).append("%d,%d %s" % (asked + (when,)))
                place = asked
            elif not request and data[0] == 0x80 | X.ConfigureNotify and word(data, 8) == window.id:
                place = struct.unpack_from("=hh", data, 16)
                synthetic.append("%d,%d %s" % (place + (when,)))
        return before, after, synthetic


def watched_start(row, d, tag, env=None):
    """Starts the program: returns it, its window, its frame once settled and, a second after the map,
    its moves (Moves.count); checks the size that it has with no Xft.dpi."""
    moves = Moves(d.name)
    program = Program(d, None, env)
    window = program.find()
    if not row.check(window is not None, tag + "no window of the program was shown"):
        moves.count(d.root)
        return program, None, None, ([], [], [])
    geometry = window.get_geometry()
    row.check((geometry.width, geometry.height) == SIZE,
              "%ssize %d x %d with no Xft.dpi" % (tag, geometry.width, geometry.height))
    frame = settled(lambda: frame_rect(d, window))
    time.sleep(max(0.0, program.started + program.mapped + 1 - time.monotonic()))
    return program, window, frame, moves.count(window)


def told(moves):
    return "moved before the map %s, after it %s; synthetic ConfigureNotify %s" % moves


def run_placed(row, d, pointer, monitor, monitors):
    """A GTK 3 window, and then the program, each started with the compositor's pointer on the monitor
    and XWayland's on another. Where the compositor centres the GTK window, the program's frame has
    the same centre, and the program does not move it; where the compositor puts it elsewhere, the
    program's frame is centred in the work area of the GTK window's monitor, moved once after the
    map. The program asks for no position before the map."""
    tag = "pointer on %d,%d: " % monitor[:2]
    move_pointer(d, pointer, monitor, monitors)
    gtk_program = Program(d, [sys.executable, "-c", GTK_WINDOW], {"GDK_BACKEND": "x11"})
    try:
        window = gtk_program.find()
        gtk = window and settled(lambda: frame_rect(d, window))
    finally:
        gtk_program.end()
    if not row.check(gtk, tag + "the GTK window showed no frame"):
        return
    on = next((m for m in monitors if cut((centre(gtk) + (1, 1)), m)), monitor)
    work = settled_work_area(d, on)
    program, window, frame, moves = watched_start(row, d, tag)
    program.end()
    if frame is None:
        return
    row.figures.append("%sGTK %s, Zahlix %s, work area %s; %s" % (tag, show(gtk), show(frame), show(work), told(moves)))
    row.check(not moves[0], tag + "moved before the map")
    if near(centre(gtk), centre(work)) or near(centre(gtk), centre(on)):
        row.check(near(centre(frame), centre(gtk)), tag + "the frame's centre is not the GTK window's")
        row.check(not moves[1], tag + "moved after the map, where the compositor centres it")
    else:  # placed elsewhere in the work area: mutter 43 tiles a window near its top left corner
        row.check(near(centre(frame), centre(work)), tag + "not centred in the work area of the GTK window's monitor")
        row.check(len(moves[1]) <= 1, tag + "moved more than once after the map")


def run_denied(row, d):
    """The program launched, and then another window clicked, which keeps the focus: the window manager
    may put the program's window beside that one; the program moves it neither after the map nor over it."""
    other = other_window(d)
    try:
        row.check(wait_for(lambda: focus_is(d, other), 3) or activate(d, other), "the other window got no focus")
        launched = d.server_time(other)
        time.sleep(0.05)
        user_click(row, d, other, "focus denied")
        tag, startup = "focus denied: ", {"DESKTOP_STARTUP_ID": "zahlix-test-%d_TIME%d" % (os.getpid(), launched)}
        program, window, frame, moves = watched_start(row, d, tag, startup)
        try:
            if frame is None:
                return
            beside = frame_rect(d, other)
            row.figures.append("%sfocused window %s, Zahlix %s; %s" % (tag, show(beside), show(frame), told(moves)))
            row.check(focus_is(d, other), tag + "the program took the focus from the window clicked after its launch")
            row.check(not moves[0] and not moves[1], tag + "moved")
            row.check(not cut(frame, beside), tag + "over the focused window")
        finally:
            program.end()
    finally:
        other.destroy()
        d.d.flush()


def move_pointer(d, pointer, monitor, monitors):
    """Puts the compositor's pointer near the bottom left corner of the monitor, and XWayland's, which
    the compositor does not follow, on another monitor; a window with no position must land on the first."""
    pointer.move_to(monitor[0] + 100, monitor[1] + monitor[3] - 100, monitors)
    for other in monitors:
        if other != monitor:
            d.root.warp_pointer(other[0] + other[2] // 2, other[1] + other[3] // 2)
            break
    probe = d.root.create_window(0, 0, 200, 100, 0, X.CopyFromParent)
    probe.map()
    d.d.flush()
    landed = wait_for(lambda: d.prop(probe, "WM_STATE") is not None, 5) and settled(lambda: frame_rect(d, probe))
    probe.destroy()
    d.d.sync()
    if not landed or not cut(centre(landed) + (1, 1), monitor):
        raise Skip("the compositor's pointer did not move onto %s: a window with no position came up at %s" % (
            show(monitor), show(landed)))


def environment_of(group, name):
    """The variable's value in the environment of a process of the process group."""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if os.getpgid(int(pid)) == group:
                with open("/proc/%s/environ" % pid, "rb") as f:
                    for item in f.read().decode(errors="replace").split("\0"):
                        if item.startswith(name + "="):
                            return item[len(name) + 1:]
        except OSError:
            continue
    return None


class MutterPointer:
    """mutter's pointer, moved by a remote desktop session on the compositor's own session bus."""

    def __init__(self, group):
        import gi
        gi.require_version("Gio", "2.0")
        from gi.repository import Gio, GLib
        self.GLib = GLib
        address = environment_of(group, "DBUS_SESSION_BUS_ADDRESS")
        if not address:
            raise Skip("mutter's session bus was not found")
        try:
            flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
            self.bus = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
            self.session = self.call("/org/gnome/Mutter/RemoteDesktop", "", "CreateSession")[0]
            self.call(self.session, ".Session", "Start")
        except GLib.Error as reason:
            raise Skip("mutter's remote desktop did not start: " + reason.message)

    def call(self, path, interface, method, *args, signature="(dd)"):
        reply = self.bus.call_sync("org.gnome.Mutter.RemoteDesktop", path, "org.gnome.Mutter.RemoteDesktop" + interface,
                                   method, self.GLib.Variant(signature, args) if args else None, None, 0, 5000, None)
        return reply.unpack() if reply else ()

    def press(self, keysym):
        for down in (True, False):
            self.call(self.session, ".Session", "NotifyKeyboardKeysym", keysym, down, signature="(ub)")

    def move_to(self, x, y, monitors):
        # A motion that would leave every monitor stops at the edges of the one that it starts on: up
        # and left to its corner, a pixel left onto the next monitor, and so on to 0, 0.
        for dx, dy in [(-10000, -10000), (-1, 0)] * len(monitors) + [(-10000, -10000), (x, y)]:
            self.call(self.session, ".Session", "NotifyPointerMotionRelative", float(dx), float(dy))


class KWinPointer:
    """KWin's pointer, moved by org_kde_kwin_fake_input, spoken on the compositor's Wayland socket:
    a message is its object's id, its size and opcode, its arguments in 32-bit words."""

    def __init__(self, runtime):
        names = [n for n in os.listdir(runtime) if re.fullmatch(r"wayland-\d+", n)]
        if not names:
            raise Skip("KWin's Wayland socket was not found")
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.settimeout(5)
        self.socket.connect(os.path.join(runtime, names[0]))
        self.ids = 2  # the objects that the client makes are numbered on from 2, with no gaps
        self.send(1, 1, 2)  # wl_display.get_registry: the registry is object 2
        offered = {}
        for object_id, opcode, body in self.roundtrip():
            if object_id == 2 and opcode == 0:  # wl_registry.global: name, interface, version
                length = struct.unpack_from("=I", body, 4)[0]
                offered[body[8:7 + length].decode()] = (struct.unpack_from("=I", body)[0],
                                                         struct.unpack_from("=I", body, 8 + (length + 3) // 4 * 4)[0])
        name, version = offered.get("org_kde_kwin_fake_input", (0, 0))
        if version < 3:
            raise Skip("KWin offers no org_kde_kwin_fake_input with pointer_motion_absolute")
        self.device = self.ids = self.ids + 1
        self.send(2, 0, name, "org_kde_kwin_fake_input", 3, self.device)  # wl_registry.bind
        self.send(self.device, 0, "Zahlix test", "moves the pointer")  # authenticate
        self.roundtrip()

    def send(self, object_id, opcode, *args):
        body = b""
        for arg in args:
            if isinstance(arg, str):
                data = arg.encode() + b"\0"
                body += struct.pack("=I", len(data)) + data + b"\0" * (-len(data) % 4)
            else:
                body += struct.pack("=i", arg)
        self.socket.sendall(struct.pack("=II", object_id, (8 + len(body)) << 16 | opcode) + body)

    def roundtrip(self):
        """The events up to the answer to a wl_display.sync."""
        self.ids += 1
        callback, data, events = self.ids, b"", []
        self.send(1, 0, callback)
        while True:
            while len(data) >= 8:
                object_id, word = struct.unpack_from("=II", data)
                if len(data) < word >> 16:
                    break
                events.append((object_id, word & 0xFFFF, data[8:word >> 16]))
                data = data[word >> 16:]
                if object_id == 1 and word & 0xFFFF == 0:
                    raise Skip("KWin: Wayland error %r" % events[-1][2])
                if object_id == callback:
                    return events
            received = self.socket.recv(65536)
            if not received:
                raise Skip("KWin closed the Wayland connection")
            data += received

    def move_to(self, x, y, monitors):
        self.send(self.device, 9, x * 256, y * 256)  # pointer_motion_absolute, in 24.8 fixed point
        self.roundtrip()


def x_sockets():
    """The X servers' sockets in /tmp, each with its inode: a socket made anew has another."""
    try:
        return {name: os.stat(os.path.join("/tmp/.X11-unix", name)).st_ino for name in os.listdir("/tmp/.X11-unix")}
    except OSError:
        return {}


def xwayland_authority(number):
    """The -auth file of the Xwayland that serves the display, if it was given one."""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                argv = f.read().decode(errors="replace").split("\0")
        except OSError:
            continue
        if argv and argv[0].endswith("Xwayland") and ":" + number in argv and "-auth" in argv:
            return argv[argv.index("-auth") + 1]
    return None


def try_open(d, name):
    authority = xwayland_authority(name[1:])
    if authority:
        os.environ["XAUTHORITY"] = authority
    try:
        d.open(name)
        return True
    except Exception as reason:
        d.why = str(reason)
        return False


SKIPPED = 77


def run_row(name, argv, env, run, scratch):
    began = time.monotonic()
    try:
        row = run(name, argv, env, scratch)
    except Skip as reason:
        print("%-36s skipped: %s" % (name, reason))
        return SKIPPED
    except NotInstalled as reason:
        print("%-36s FAILED: %s" % (name, reason))
        return 1
    except Exception as reason:  # a fault of the row's own, reported as its failure
        print("%-36s FAILED: %r" % (name, reason))
        return 1
    finally:
        sys.stdout.flush()
    verdict = "ok" if not row.failures else "FAILED: " + "; ".join(row.failures)
    print("%-36s %s (%.1f s)\n%36s   %s" % (name, verdict, time.monotonic() - began, "", "; ".join(row.figures)))
    sys.stdout.flush()
    return 1 if row.failures else 0


ROW_LIMIT = 150  # s: a row's own time-outs end it well before


def wait_for_row(child, mark, name):
    """The row's exit code. Every process that the row started and left running ends with it (a
    service that its bus started outlives the bus); a row that has not ended in ROW_LIMIT seconds
    fails, named with what its processes were waiting in."""
    deadline = time.monotonic() + ROW_LIMIT
    code = None
    while code is None and time.monotonic() < deadline:
        ended, status = os.waitpid(child, os.WNOHANG)
        if ended:
            code = os.waitstatus_to_exitcode(status)
        else:
            time.sleep(0.1)
    started = [] if code is not None else [child]
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/environ" % pid, "rb") as f:
                if ("ZAHLIX_MATRIX_ROW=" + mark).encode() in f.read().split(b"\0"):
                    started.append(int(pid))
        except OSError:
            pass
    waiting = []
    for pid in started:
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as f, open("/proc/%d/wchan" % pid) as w:
                command = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
                waiting.append("%s (%s)" % (command[:60], w.read()))
        except OSError:
            pass
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    if code is not None:
        return code
    os.waitpid(child, 0)
    print("%-36s FAILED: not ended after %d s; its processes: %s" % (name, ROW_LIMIT, "; ".join(waiting)))
    return 1


def main():
    if PROGRAM is None:
        print(__doc__)
        return 2
    os.environ.pop("WAYLAND_DISPLAY", None)
    # Every window manager with a home of its own, so that none reads or writes a developer's.
    scratch = tempfile.mkdtemp(prefix="zahlix-desktops-")
    home = os.path.join(scratch, "home")
    os.makedirs(home)
    os.environ.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                      XDG_DATA_HOME=os.path.join(home, ".local/share"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
                      GSETTINGS_BACKEND="memory", NO_AT_BRIDGE="1")
    # fluxbox's style sets a wallpaper with a helper that, missing a picture tool, puts up a window
    # of complaint that takes the focus.
    os.makedirs(os.path.join(home, ".fluxbox"))
    with open(os.path.join(home, ".fluxbox", "overlay"), "w") as f:
        f.write("background: none\n")
    with open(os.path.join(home, ".fluxbox", "init"), "w") as f:
        f.write("session.styleOverlay: %s\n" % os.path.join(home, ".fluxbox", "overlay"))
    # The compositors' XWayland wants the sockets' folder as every X server leaves it.
    if not os.path.isdir("/tmp/.X11-unix"):
        os.makedirs("/tmp/.X11-unix")
        os.chmod("/tmp/.X11-unix", 0o1777)
    for name in ("XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS", "SESSION_MANAGER", "XDG_SESSION_TYPE"):
        os.environ.pop(name, None)
    failed = []
    started = time.monotonic()
    print("%-36s %s" % ("desktop", "result"))
    rows = [(r[0], r[1], r[2], functools.partial(x11_row, starts=r[3] if len(r) > 3 else STARTS)) for r in X11_ROWS]
    rows += [(n, a, e, functools.partial(wayland_row, steps=r)) for n, a, e, r in WAYLAND_ROWS]
    for name, argv, env, run in rows:
        if ONLY and name.split()[0] not in ONLY and name not in ONLY:
            continue
        # Each row in a process of its own: python-xlib cannot open a second display with RandR
        # in one process, and a row's leftovers stay in it.
        sys.stdout.flush()
        mark = "%s-%d" % (scratch, len(failed) + random.randrange(1 << 30))
        child = os.fork()
        if child == 0:
            os.environ["ZAHLIX_MATRIX_ROW"] = mark  # for every process that the row starts
            os._exit(run_row(name, argv, env, run, scratch))
        code = wait_for_row(child, mark, name)
        if code == SKIPPED and name == "openbox":
            failed.append("openbox could not start")
        elif code not in (0, SKIPPED):
            failed.append(name)
    shutil.rmtree(scratch, ignore_errors=True)
    print("%.0f s in all" % (time.monotonic() - started))
    if failed:
        print("failed: " + ", ".join(failed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
