#!/usr/bin/python3
# Keys and pictures of a headless mutter, through its remote-desktop and screen-cast interfaces
# on the session bus: one remote-desktop session with a screen cast of the monitor, whose
# PipeWire stream gives the pictures. (mutter 43 takes the session's pointer motion and buttons
# too, but hands none of them on to a client: the pointer cannot be driven this way.) mutter
# ends a session when its client's connection goes, so one process holds it and takes commands
# on standard input, one a line, answering "ok" or "error MESSAGE" on standard output:
#
#   key NAME[+NAME...]   presses the keys in turn and lets them go in reverse (ctrl+c, F2)
#   capture FILE         writes the newest picture of the monitor as a binary PPM
#   scale N              gives the monitor the scale N (1 or 2) and waits for a picture
#   size                 answers "ok W H", the picture's size
#   pause, resume        stops taking pictures, and starts again: while the screen cast takes
#                        them, mutter copies each picture a window sends at once and hands its
#                        buffer back, which it otherwise keeps until its own next frame
#   quit                 stops the session and ends
#
# Standard input's end stops the session too: mutter does not end on SIGTERM while one is
# attached, so the session always goes first.
import sys

import dbus
import dbus.mainloop.glib
import gi

gi.require_version("Gst", "1.0")
from gi.repository import GLib, Gst  # noqa: E402

KEYSYMS = {
    "F2": 0xFFBF, "F4": 0xFFC1, "F8": 0xFFC5, "Return": 0xFF0D, "space": 0x20, "Escape": 0xFF1B,
    "Left": 0xFF51, "Up": 0xFF52, "Right": 0xFF53, "Down": 0xFF54, "Shift_L": 0xFFE1,
    "ctrl": 0xFFE3, "alt": 0xFFE9, "shift": 0xFFE1,
}

Gst.init(None)
dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
loop = GLib.MainLoop()
latest = {"sample": None, "serial": 0}


def obj(name, path, interface):
    return dbus.Interface(bus.get_object(name, path), interface)


rd = obj("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
         "org.gnome.Mutter.RemoteDesktop")
rd_path = rd.CreateSession()
session = obj("org.gnome.Mutter.RemoteDesktop", rd_path, "org.gnome.Mutter.RemoteDesktop.Session")
session_id = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", rd_path),
                            "org.freedesktop.DBus.Properties").Get(
    "org.gnome.Mutter.RemoteDesktop.Session", "SessionId")
# Keys alone need no screen cast; the memory bench asks for none, as a desktop has none running.
cast_wanted = "--keys-only" not in sys.argv
sc = obj("org.gnome.Mutter.ScreenCast", "/org/gnome/Mutter/ScreenCast", "org.gnome.Mutter.ScreenCast")
sc_path = None
if cast_wanted:
    sc_path = sc.CreateSession({"remote-desktop-session-id": session_id})
    cast = obj("org.gnome.Mutter.ScreenCast", sc_path, "org.gnome.Mutter.ScreenCast.Session")
    stream_path = cast.RecordMonitor("", {"cursor-mode": dbus.UInt32(0)})
    stream = obj("org.gnome.Mutter.ScreenCast", stream_path, "org.gnome.Mutter.ScreenCast.Stream")
pipeline = None


def on_sample(sink):
    latest["sample"] = sink.emit("pull-sample")
    latest["serial"] += 1
    return Gst.FlowReturn.OK


def on_stream(node):
    global pipeline
    pipeline = Gst.parse_launch(
        "pipewiresrc path=%d always-copy=true ! videoconvert ! video/x-raw,format=RGB ! "
        "appsink name=sink emit-signals=true max-buffers=1 drop=true sync=false" % node)
    pipeline.get_by_name("sink").connect("new-sample", on_sample)
    pipeline.set_state(Gst.State.PLAYING)


if cast_wanted:
    stream.connect_to_signal("PipeWireStreamAdded", on_stream)
session.Start()


def keysym(name):
    if name in KEYSYMS:
        return KEYSYMS[name]
    if len(name) == 1:
        return ord(name)
    raise ValueError("unknown key " + name)


def press(name, down):
    session.NotifyKeyboardKeysym(dbus.UInt32(keysym(name)), down)


def wait_for(condition, seconds):
    end = GLib.get_monotonic_time() + int(seconds * 1e6)
    ctx = loop.get_context()
    while not condition():
        if GLib.get_monotonic_time() > end:
            return False
        ctx.iteration(False)
        GLib.usleep(5000)
    return True


def write_ppm(path):
    sample = latest["sample"]
    caps = sample.get_caps().get_structure(0)
    w, h = caps.get_value("width"), caps.get_value("height")
    buf = sample.get_buffer()
    ok, info = buf.map(Gst.MapFlags.READ)
    try:
        data = bytes(info.data)
    finally:
        buf.unmap(info)
    stride = len(data) // h
    rows = b"".join(data[y * stride:y * stride + w * 3] for y in range(h))
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h))
        f.write(rows)


def picture_size():
    caps = latest["sample"].get_caps().get_structure(0)
    return caps.get_value("width"), caps.get_value("height")


def set_scale(scale):
    config = obj("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                 "org.gnome.Mutter.DisplayConfig")
    serial, monitors, _, _ = config.GetCurrentState()
    connector = monitors[0][0][0]
    mode = [m for m in monitors[0][1] if m[6].get("is-current")][0][0]
    config.ApplyMonitorsConfig(serial, dbus.UInt32(1), [
        (0, 0, dbus.Double(scale), dbus.UInt32(0), True, [(connector, mode, {})])], {})


def command(line):
    words = line.split()
    if not words:
        return "ok"
    what, args = words[0], words[1:]
    if what == "key":
        for combo in args:
            names = combo.split("+")
            for n in names:
                press(n, True)
            for n in reversed(names):
                press(n, False)
    elif what == "capture":
        if not wait_for(lambda: latest["sample"] is not None, 10):
            return "error no picture from the screen cast within 10 s"
        write_ppm(args[0])
    elif what == "size":
        if not wait_for(lambda: latest["sample"] is not None, 10):
            return "error no picture from the screen cast within 10 s"
        return "ok %d %d" % picture_size()
    elif what == "scale":
        serial = latest["serial"]
        set_scale(float(args[0]))
        # The stream keeps the monitor's pixels; what changes is the picture in it.
        if cast_wanted and not wait_for(lambda: latest["serial"] > serial, 10):
            return "error no picture after the scale changed"
    elif what == "pause":
        pipeline.set_state(Gst.State.NULL)
        latest["sample"] = None
    elif what == "resume":
        pipeline.set_state(Gst.State.PLAYING)
        if not wait_for(lambda: latest["sample"] is not None, 10):
            return "error no picture within 10 s of resuming"
    elif what == "quit":
        loop.quit()
    else:
        return "error unknown command " + what
    return "ok"


def on_input(source, condition):
    line = sys.stdin.readline()
    if not line:
        loop.quit()
        return False
    try:
        answer = command(line)
    except Exception as e:  # a failed call is the test's to report
        answer = "error %s" % str(e).replace("\n", " ")
    print(answer, flush=True)
    return True


# mutter makes its virtual keyboard with the first key and drops that key: a Shift goes first.
press("Shift_L", True)
press("Shift_L", False)
if cast_wanted:
    wait_for(lambda: latest["sample"] is not None, 10)
print("ready", flush=True)
GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_input)
loop.run()
try:
    session.Stop()
except dbus.DBusException:
    pass
if pipeline:
    pipeline.set_state(Gst.State.NULL)
