"""What the tests that read the program over AT-SPI share: waiting on a condition, and the
program's accessibility tree. Imported once the session bus the tree is on is known."""
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(what, probe, fail, timeout_s):
    """Polls probe() until it returns something true; fails naming what it waited for."""
    deadline = time.monotonic() + timeout_s
    while time.monotonic() < deadline:
        pump()
        try:
            found = probe()
        except Exception:  # an object that went away while the tree changed, a bus not there yet
            found = None
        if found:
            return found
        time.sleep(0.02)
    fail(f"waited {timeout_s} s for {what}")


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Cicloide":
            return app
    return None


def find(frame, role, name=None):
    """The first control in the frame of the role and, given one, the name."""
    for node in walk(frame):
        if node.getRole() == role and (name is None or node.name == name):
            return node
    return None


def focused(frame):
    """The control in the frame that has the keyboard focus."""
    for node in walk(frame):
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return node
    return None
