#!/usr/bin/python3
"""The real program natively on Wayland, in a compositor of its own, through the whole flow.

gnome: headless GNOME Shell (mutter), with real input through mutter's remote desktop
       interface, pictures of the focused window through GNOME Shell's screenshot interface.
weston: headless weston, where the controls are pressed through AT-SPI and the pictures are
       of the whole output (weston-screenshooter).
sway:  headless sway, with its default policy (a window asking for the focus is only marked
       urgent); the controls are pressed through AT-SPI, the focus read from sway's tree and
       the pictures of the focused window taken with grim. sway refuses to run as root: as
       root, the test runs itself, the compositor and the program as nobody.

Form1 -> Form2 -> Form3 (a wrong entry, its message, OK) -> Form4 -> RIPRENDI by a click ->
AVANTI -> "Cancella e riprendi" by a click -> ESCI. After every step the screen shown must be in
front with the keyboard focus, and on its picture no pixel of the window may be transparent,
nor show anything but what that screen shows now (the screen before, a part of an earlier
picture).
usage: tst_wayland.py gnome|weston|sway PATH-TO-CICLOIDE
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf  # noqa: E402

TIMEOUT_S = 30
WIDTH, HEIGHT = 1920, 1080
# Keysyms.
ESCAPE, TAB, RETURN, RIGHT, BACKSPACE = 0xFF1B, 0xFF09, 0xFF0D, 0xFF53, 0xFF08
BTN_LEFT = 0x110
# What the desktop shows where no window is, on weston: a colour no screen paints.
BACKDROP = (255, 0, 255)

compositor = sys.argv[1]
program_path = sys.argv[2]
NOBODY = 65534
if compositor == "sway" and os.geteuid() == 0:
    # sway will not run as root: the test runs again as nobody, from copies of itself and of
    # the program in a folder of that user's, wherever the build lies.
    copies = tempfile.mkdtemp(prefix="cicloide-sway-")
    here = os.path.dirname(os.path.abspath(__file__))
    for source in (os.path.abspath(__file__), os.path.join(here, "atspi_tree.py"), program_path):
        shutil.copy(source, copies)
    os.chmod(copies, 0o755)
    try:
        ended = subprocess.run(
            ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups",
             sys.executable, os.path.join(copies, os.path.basename(__file__)), compositor,
             os.path.join(copies, os.path.basename(program_path))])
    finally:
        shutil.rmtree(copies, ignore_errors=True)
    sys.exit(ended.returncode)
started = []  # processes of this test, ended at the end
folder = tempfile.mkdtemp(prefix="cicloide-wayland-")
checks = 0
folder_kept = False


def end_all():
    for process in reversed(started):
        if isinstance(process, int):
            try:
                os.kill(process, signal.SIGTERM)
            except ProcessLookupError:
                pass
        elif process.poll() is None:
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
    if os.environ.get("CICLOIDE_TEST_KEEP"):
        print(f"pictures and the compositor's log kept in {folder}")
    elif not folder_kept:
        shutil.rmtree(folder, ignore_errors=True)


def fail(message):
    print(f"FAIL: {message}")
    if os.environ.get("CICLOIDE_TEST_KEEP"):
        try:
            shooter.Screenshot(True, False, os.path.join(folder, "failure.png"))
        except Exception:
            pass
        global folder_kept
        folder_kept = True
    end_all()
    sys.exit(1)


def end_on_error(kind, value, trace):
    """An error in the test itself ends the compositor and the program too."""
    sys.__excepthook__(kind, value, trace)
    end_all()


sys.excepthook = end_on_error


def check(condition, message):
    global checks
    if not condition:
        fail(message)
    checks += 1


def wait_for(what, probe, timeout=TIMEOUT_S):
    return atspi_tree.wait_for(what, probe, fail, timeout)


# A home, a runtime folder and buses of the test's own: the session bus, and a stand-in for the
# system bus that GNOME Shell asks for.
runtime_dir = os.path.join(folder, "run")
home = os.path.join(folder, "home")
os.makedirs(runtime_dir, mode=0o700)
os.makedirs(home)
env = {k: v for k, v in os.environ.items()
       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XAUTHORITY")}
env.update(XDG_RUNTIME_DIR=runtime_dir, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
           LANG="it_IT.UTF-8", LC_ALL="it_IT.UTF-8", GSETTINGS_BACKEND="memory",
           NO_AT_BRIDGE="0")


def bus_daemon():
    out = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                          "--print-pid=1"], env=env, capture_output=True, text=True, check=True)
    address, pid = out.stdout.split()
    started.append(int(pid))
    return address


env["DBUS_SESSION_BUS_ADDRESS"] = bus_daemon()
env["DBUS_SYSTEM_BUS_ADDRESS"] = bus_daemon()
os.environ.update(env)
for name in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"):
    os.environ.pop(name, None)

import atspi_tree  # noqa: E402  (once the session bus is set)

socket = f"cicloide-{os.getpid()}"
log = open(os.path.join(folder, "compositor.log"), "w")
if compositor == "gnome":
    command = ["gnome-shell", "--headless", "--wayland", "--virtual-monitor",
               f"{WIDTH}x{HEIGHT}", "--wayland-display", socket]
elif compositor == "weston":
    config = os.path.join(folder, "weston.ini")
    with open(config, "w") as ini:
        ini.write("[core]\nidle-time=0\n[shell]\nbackground-color=0xffff00ff\n"
                  "panel-position=none\nlocking=false\nanimation=none\n")
    command = ["weston", "--backend=headless-backend.so", "--use-pixman", "--debug",
               f"--width={WIDTH}", f"--height={HEIGHT}", f"--socket={socket}",
               f"--config={config}"]
elif compositor == "sway":
    config = os.path.join(folder, "sway.config")
    with open(config, "w") as lines:
        # Tabbed: each screen has the whole output, and those left stay open behind it, as
        # on a desktop that stacks windows (side by side, four screens would share it).
        lines.write(f"output * resolution {WIDTH}x{HEIGHT} bg #ff00ff solid_color\n"
                    "workspace_layout tabbed\nxwayland disable\n")
    command = ["sway", "--config", config]
    env.update(WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")
    os.environ.update(env)
else:
    fail(f"no compositor {compositor!r}: gnome, weston or sway")
try:
    started.append(subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT))
except FileNotFoundError:
    fail(f"{command[0]} is not installed")
if compositor == "sway":
    # sway names its sockets itself, in the runtime folder.
    def sway_sockets():
        names = os.listdir(runtime_dir)
        wayland = [n for n in names if n.startswith("wayland-") and not n.endswith(".lock")]
        ipc = [n for n in names if n.startswith("sway-ipc.")]
        return (wayland[0], ipc[0]) if wayland and ipc else None
    socket, ipc = wait_for("sway's Wayland and IPC sockets", sway_sockets)
    env["SWAYSOCK"] = os.environ["SWAYSOCK"] = os.path.join(runtime_dir, ipc)

    def sway_tree():
        out = subprocess.run(["swaymsg", "-r", "-t", "get_tree"], env=env, capture_output=True,
                             text=True, check=True)
        return json.loads(out.stdout)

    def sway_focused():
        """sway's focused window: its name and its client area on the output."""
        nodes = [sway_tree()]
        while nodes:
            node = nodes.pop()
            if node.get("focused") and node.get("type") == "con":
                rect, inner = node["rect"], node["window_rect"]
                return node.get("name"), (rect["x"] + inner["x"], rect["y"] + inner["y"],
                                          inner["width"], inner["height"])
            nodes += node.get("nodes", []) + node.get("floating_nodes", [])
        return None, None
wait_for(f"{command[0]}'s Wayland socket {socket}",
         lambda: os.path.exists(os.path.join(runtime_dir, socket)))
env["WAYLAND_DISPLAY"] = socket
os.environ["WAYLAND_DISPLAY"] = socket

import dbus  # noqa: E402  (after the session bus is set)
import pyatspi  # noqa: E402

from atspi_tree import application, find, focused  # noqa: E402

bus = dbus.SessionBus()
if compositor == "gnome":
    # GNOME Shell takes screenshots for a few programs only, known by their bus names.
    wait_for("GNOME Shell's screenshot interface on the session bus",
             lambda: bus.name_has_owner("org.gnome.Shell.Screenshot"))
    bus.request_name("org.gnome.Screenshot")
    shooter = dbus.Interface(bus.get_object("org.gnome.Shell.Screenshot",
                                            "/org/gnome/Shell/Screenshot"),
                             "org.gnome.Shell.Screenshot")
    wait_for("mutter's remote desktop interface on the session bus",
             lambda: bus.name_has_owner("org.gnome.Mutter.RemoteDesktop"))
    desktop = bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop")
    session_path = dbus.Interface(desktop, "org.gnome.Mutter.RemoteDesktop").CreateSession()
    remote = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", session_path),
                            "org.gnome.Mutter.RemoteDesktop.Session")
    remote.Start()
    idle = dbus.Interface(bus.get_object("org.gnome.Mutter.IdleMonitor",
                                         "/org/gnome/Mutter/IdleMonitor/Core"),
                          "org.gnome.Mutter.IdleMonitor")


def key(keysym):
    remote.NotifyKeyboardKeysym(dbus.UInt32(keysym), True)
    remote.NotifyKeyboardKeysym(dbus.UInt32(keysym), False)


def keys(*keysyms):
    for keysym in keysyms:
        key(keysym)


def typed(text):
    for character in text:
        key(ord(character))


def quiet():
    """Waits until GNOME Shell has seen no input for a moment."""
    wait_for("GNOME Shell to see no input for 100 ms", lambda: idle.GetIdletime() >= 100)


def point_at(x, y):
    quiet()
    # From the bottom-right corner of the display, wherever the pointer was (the top-left one
    # opens the overview).
    remote.NotifyPointerMotionRelative(4.0 * WIDTH, 4.0 * HEIGHT)
    remote.NotifyPointerMotionRelative(float(x - WIDTH + 1), float(y - HEIGHT + 1))
    # GNOME Shell takes the motion in on its own time, and a button pressed meanwhile would go
    # to where the pointer was: its idle monitor tells when it has taken an input in.
    sent = time.monotonic()
    wait_for(f"GNOME Shell to take in the pointer's motion to {x}, {y}",
             lambda: idle.GetIdletime() / 1000 < time.monotonic() - sent)


def click_at(x, y):
    point_at(x, y)
    remote.NotifyPointerButton(BTN_LEFT, True)
    remote.NotifyPointerButton(BTN_LEFT, False)


class Picture:
    def __init__(self, path):
        pixbuf = GdkPixbuf.Pixbuf.new_from_file(path)
        if not pixbuf.get_has_alpha():
            pixbuf = pixbuf.add_alpha(False, 0, 0, 0)
        self.width, self.height = pixbuf.get_width(), pixbuf.get_height()
        stride = pixbuf.get_rowstride()
        data = pixbuf.get_pixels()
        self.rows = [data[y * stride:y * stride + self.width * 4] for y in range(self.height)]

    def crop(self, left, top, width, height):
        part = object.__new__(Picture)
        part.width, part.height = width, height
        part.rows = [row[left * 4:(left + width) * 4] for row in self.rows[top:top + height]]
        return part

    def pixel(self, x, y):
        row = self.rows[y]
        return tuple(row[x * 4:x * 4 + 4])

    def count(self, rgb):
        """How many opaque pixels are of the colour."""
        wanted = bytes(rgb) + b"\xff"
        return sum(sum(1 for x in range(0, len(row), 4) if row[x:x + 4] == wanted)
                   for row in self.rows if wanted in row)

    def not_opaque(self):
        """The pixels with any transparency, but those of the window's rounded corners."""
        found = []
        for y, row in enumerate(self.rows):
            alpha = row[3::4]
            if alpha.count(255) == len(alpha):
                continue
            for x, a in enumerate(alpha):
                corner = (x < 4 or x >= self.width - 4) and (y < 4 or y >= self.height - 4)
                if a != 255 and not corner:
                    found.append((x, y))
        return found


shots = 0


def picture_of_screen(name):
    """The picture of the screen, as the compositor shows it."""
    global shots
    shots += 1
    path = os.path.join(folder, f"{shots:02d}-{name}.png")
    if compositor == "gnome":
        # The focused window alone, with its transparency.
        ok, _ = shooter.ScreenshotWindow(True, False, False, path)
        check(ok, f"GNOME Shell took no picture of {name}")
        return Picture(path)
    if compositor == "sway":
        # The focused window's client area, as sway shows it over its magenta background.
        _, area = sway_focused()
        check(area is not None, f"sway has no focused window to take a picture of {name}")
        x, y, width, height = area
        subprocess.run(["grim", "-g", f"{x},{y} {width}x{height}", path], env=env, check=True)
        return Picture(path)
    before = set(os.listdir(folder))
    subprocess.run(["weston-screenshooter"], cwd=folder, env=env, check=True)
    new = [f for f in set(os.listdir(folder)) - before if f.startswith("wayland-screenshot")]
    check(len(new) == 1, f"weston-screenshooter left no picture of {name}")
    os.rename(os.path.join(folder, new[0]), path)
    return Picture(path)


# --- The program, with its accessibility tree on the session bus.
program = subprocess.Popen([program_path], env=dict(env, QT_QPA_PLATFORM="wayland",
                                                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
started.append(program)


def frame_of(name):
    app = application()
    for frame in app or []:
        if frame is not None and frame.name == name:
            return frame
    return None


def active_frame():
    app = application()
    for frame in app or []:
        if frame is not None and frame.getState().contains(pyatspi.STATE_ACTIVE):
            return frame
    return None


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    return box.x, box.y, box.width, box.height


def in_front(name):
    """Waits until the screen is the active window, with the keyboard focus in it. (Headless
    weston has no keyboard: nothing there is ever active, and the pictures tell what is in
    front.) On sway, the one that sway says has the focus."""
    if compositor == "sway":
        return wait_for(f"{name} focused by sway",
                        lambda: frame_of(name) if sway_focused()[0] == name else None)
    if compositor == "weston":
        return wait_for(f"{name} shown", lambda: (lambda f: f if f is not None and f.getState(
        ).contains(pyatspi.STATE_SHOWING) else None)(frame_of(name)))
    frame = wait_for(f"{name} active, with the keyboard focus",
                     lambda: (lambda f: f if f is not None and f.name == name and
                              focused(f) is not None else None)(active_frame()))
    return frame


# The client area of a window, in its picture: Qt draws the window's frame around it.
def client_area(frame, picture):
    _, _, width, height = extents(frame)
    if compositor == "gnome":
        side = (picture.width - width) // 2
        return picture.crop(side, picture.height - height - side, width, height)
    # weston: a maximised screen fills the output; Qt's title bar is above the client area.
    return picture.crop((picture.width - width) // 2, picture.height - height, width, height)


def look_at(name, frame, expect, maximised=True):
    """Pictures of the screen until it shows what it should: on every picture, nothing of the
    window is transparent or shows the desktop behind it. (On weston, where the picture is of
    the whole output, only a maximised screen's place is known.)"""
    print(f"ok: {name} in front", flush=True)
    if compositor == "weston" and not maximised:
        return
    last = None
    deadline = time.monotonic() + TIMEOUT_S
    while time.monotonic() < deadline:
        picture = picture_of_screen(name)
        check(picture.width > 0, f"no picture of {name}")
        clear = picture.not_opaque()
        check(not clear, f"{name}: {len(clear)} transparent pixels, first at {clear[:3]}")
        client = client_area(frame, picture)
        if compositor in ("weston", "sway"):
            shown = client.count(BACKDROP)
            check(shown == 0, f"{name}: the desktop shows through {shown} pixels")
        last = expect(client)
        if last is None:
            return
        time.sleep(0.1)
    fail(f"{name} does not show what it should: {last}")


def at_least(client, rgb, count, what):
    found = client.count(rgb)
    return None if found >= count else f"{what}: {found} pixels of {rgb}, {count} expected"


def press(frame, name, by_click):
    """Presses the button: on weston through AT-SPI; on GNOME by a click, or with the focus put
    on it and Enter."""
    button = wait_for(f"the button {name!r}",
                      lambda: find(frame, pyatspi.ROLE_PUSH_BUTTON, name))
    if compositor in ("weston", "sway"):
        actions = button.queryAction()
        names = [actions.getName(i) for i in range(actions.nActions)]
        check("Press" in names, f"{name!r} has no action Press, only {names}")
        actions.doAction(names.index("Press"))
    elif by_click:
        # A maximised window on GNOME lies under the top bar, its client area at the bottom.
        x, y, width, height = extents(button)
        _, _, client_width, client_height = extents(frame)
        click_at((WIDTH - client_width) // 2 + x + width // 2,
                 HEIGHT - client_height + y + height // 2)
    else:
        button.queryComponent().grabFocus()
        wait_for(f"the focus on {name!r}",
                 lambda: button.getState().contains(pyatspi.STATE_FOCUSED))
        key(RETURN)


def set_text(box, text):
    if compositor in ("weston", "sway"):
        box.queryEditableText().setTextContents(text)
        return
    box.queryComponent().grabFocus()
    wait_for("the focus on the box", lambda: box.getState().contains(pyatspi.STATE_FOCUSED))
    keys(0xFF57, *([BACKSPACE] * 8))  # End, then all it held
    typed(text)
    wait_for(f"{text!r} in the box", lambda: box.queryText().getText(0, -1) == text)


WHITE, RED = (255, 255, 255), (255, 0, 0)
# The drawings' colours: Form2's figure, Form4's first curve, its second and its third.
DARK_RED, BLUE, GREEN, CYAN = (170, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170)

wait_for("Form1 on the accessibility bus", lambda: frame_of("Form1"))
if compositor == "gnome":
    # Out of the overview GNOME Shell starts in.
    key(ESCAPE)
form1 = in_front("Form1")
look_at("Form1", form1, lambda c: at_least(c, WHITE, 100000, "Form1's document"),
        maximised=False)

# Form2: its figure traced in red; a step of the scroll bar calibrates.
press(form1, "AVANTI", by_click=False)
form2 = in_front("Form2")
look_at("Form2", form2, lambda c: at_least(c, DARK_RED, 300, "Form2's figure"))
scroll = find(form2, pyatspi.ROLE_SCROLL_BAR, None)
if compositor == "gnome":
    scroll.queryComponent().grabFocus()
    wait_for("the focus on the scroll bar",
             lambda: scroll.getState().contains(pyatspi.STATE_FOCUSED))
    key(RIGHT)
else:
    value = scroll.queryValue()
    value.currentValue = value.currentValue + 1
press(form2, "OK, continua", by_click=False)

# Form3: a box that does not hold a number is reported, and turns red after OK.
form3 = in_front("Form3")
look_at("Form3", form3, lambda c: at_least(c, WHITE, 4000, "Form3's boxes"))
box = find(form3, pyatspi.ROLE_TEXT, None)
set_text(box, "x")
avanti = "AVANTI, attendere"
press(form3, avanti, by_click=False)
# The message opens inside Form3's window: a box, an alert for a screen reader, centred over
# the screen on a dimmed cover, modal.
message = wait_for("the message inside Form3", lambda: find(form3, pyatspi.ROLE_ALERT, None))
check(message.name == "Cicloide", f"the message is named {message.name!r}")
ok_button = wait_for("the message's OK", lambda: find(message, pyatspi.ROLE_PUSH_BUTTON, "OK"))
if compositor == "gnome":
    wait_for("the focus on the message's OK",
             lambda: ok_button.getState().contains(pyatspi.STATE_FOCUSED))


def centred(client):
    """The panel the message lies on: every pixel of its colour (the dimmed screen around it has
    none); its centre within a few pixels of the client area's centre."""
    mx, my, _, _ = extents(message)
    x, y = mx + 1, my + 1
    colour = client.pixel(x, y)
    left = right = x
    top = bottom = y
    while left > 0 and client.pixel(left - 1, y) == colour:
        left -= 1
    while right < client.width - 1 and client.pixel(right + 1, y) == colour:
        right += 1
    while top > 0 and client.pixel(x, top - 1) == colour:
        top -= 1
    while bottom < client.height - 1 and client.pixel(x, bottom + 1) == colour:
        bottom += 1
    if right - left > client.width // 2:
        return f"no panel under the message at {mx}, {my}: {colour} from {left} to {right}"
    off_x = (left + right) / 2 - (client.width - 1) / 2
    off_y = (top + bottom) / 2 - (client.height - 1) / 2
    if abs(off_x) > 3 or abs(off_y) > 3:
        return f"the message's panel {left},{top}-{right},{bottom} is off centre by {off_x},{off_y}"
    return None


look_at("the message", form3, centred)
if compositor == "gnome":
    # A click on ESCI, a key typed into a box, Tab: none reaches the screen while it is open.
    x, y, width, height = extents(find(form3, pyatspi.ROLE_PUSH_BUTTON, "ESCI"))
    _, _, client_width, client_height = extents(form3)
    click_at((WIDTH - client_width) // 2 + x + width // 2, HEIGHT - client_height + y + height // 2)
    keys(TAB, TAB, ord("7"))
    quiet()
    check(program.poll() is None, "a click on ESCI behind the message ended the program")
    check(find(form3, pyatspi.ROLE_ALERT, None) is not None, "the message closed on its own")
    check(ok_button.getState().contains(pyatspi.STATE_FOCUSED), "the focus left the message's OK")
    check(box.queryText().getText(0, -1) == "x", "a key typed behind the message reached a box")
    look_at("the message, after input elsewhere", form3, centred)
press(message, "OK", by_click=False)
wait_for("the message closed", lambda: find(form3, pyatspi.ROLE_ALERT, None) is None)
form3 = in_front("Form3")
bx, by, bw, bh = extents(box)
look_at("Form3 after OK", form3,
        lambda c: at_least(c.crop(bx + 3, by + 3, bw - 6, bh - 6), RED, (bw - 6) * (bh - 6) // 2,
                           "the box turned red"))
set_text(box, "30")

# Form4's client area as designed, where a figure drawn before the window had its maximised
# size would lie: its top-left corner.
DESIGNED_FORM4 = (707, 452)
BLACK = (0, 0, 0)


def drawn_at_full_size(client):
    """Every figure drawn for the whole client area: its axis, the black vertical line from the
    top edge, stands at 110 of the 200 units across (at the centre, 10 units to the right), and no
    curve lies in the top-left corner as large as the screen's designed client area."""
    row = client.rows[2]
    axes = [x for x in range(client.width) if row[x * 4:x * 4 + 4] == bytes(BLACK) + b"\xff"]
    if not axes:
        return "no figure's axis at the top of the drawing"
    expected = client.width * 110 / 200
    stray = [x for x in axes if abs(x + 0.5 - expected) > 3]
    if stray:
        return f"an axis at x {stray}, not at {expected:.1f} of a client area {client.width} wide"
    corner = client.crop(0, 0, min(DESIGNED_FORM4[0], client.width),
                         min(DESIGNED_FORM4[1], client.height))
    for colour in (BLUE, GREEN):
        ink = corner.count(colour)
        if ink:
            return f"{ink} pixels of a curve {colour} in the designed-size corner"
    return None


# Form4 draws; RIPRENDI by a click brings Form3 back in front of the drawing.
press(form3, avanti, by_click=False)
form4 = in_front("Form4")
look_at("Form4", form4, lambda c: at_least(c, BLUE, 200, "the first curve") or
        drawn_at_full_size(c))
press(form4, "RIPRENDI", by_click=True)
form3 = in_front("Form3")
look_at("Form3 again", form3, lambda c: at_least(c, WHITE, 4000, "Form3's white boxes") or (
    None if c.count(BLUE) == 0 else "Form4's curve is still shown"))
# Another curve, that does not lie wholly over the first.
r_box = find(form3, pyatspi.ROLE_TEXT, "Erre piccola, raggio della circonferenza che rotola")
set_text(r_box or fail("no box for r"), "3")
press(form3, avanti, by_click=False)
form4 = in_front("Form4")
# Form4's activation runs once a show: a third curve would be cyan.
look_at("Form4, two curves", form4, lambda c: at_least(c, GREEN, 200, "the second curve") or
        at_least(c, BLUE, 200, "the first curve, kept") or
        (None if c.count(CYAN) == 0 else "a third curve, drawn by an activation too many") or
        drawn_at_full_size(c))
press(form4, "Cancella e riprendi", by_click=True)
form3 = in_front("Form3")
look_at("Form3 once more", form3, lambda c: at_least(c, WHITE, 4000, "Form3's white boxes") or (
    None if c.count(GREEN) == 0 else "Form4's curve is still shown"))
press(form3, "ESCI", by_click=compositor == "gnome")
try:
    program.wait(TIMEOUT_S)
except subprocess.TimeoutExpired:
    fail("ESCI did not end the program")
check(program.returncode == 0, f"the program ended with status {program.returncode}")
print(f"{checks} checks passed on {compositor}, {shots} pictures")
end_all()
