#!/usr/bin/python3
"""The real program as a screen reader meets it over AT-SPI, driven with the keyboard alone.

Reads the accessibility tree of every screen: the documents are documents with their text, the
drawings are images whose descriptions tell what is drawn and are announced after each drawing
without taking the focus, every control that takes the focus has a short name, and the focus
goes where the keys send it.
usage: tst_atspi.py PATH-TO-CICLOIDE   (inside with-desktop.sh, on a session bus)
"""
import os
import subprocess
import sys

import gi

gi.require_version("Atspi", "2.0")
import pyatspi  # noqa: E402

import atspi_tree  # noqa: E402
from atspi_tree import application, find, focused, pump, walk  # noqa: E402,F401

TIMEOUT_S = 30
checks = 0
announced = []  # (name of the object, new description)


def fail(message):
    print(f"FAIL: {message}")
    program.kill()
    sys.exit(1)


def check(condition, message):
    global checks
    if not condition:
        fail(message)
    checks += 1


def wait_for(what, probe):
    return atspi_tree.wait_for(what, probe, fail, TIMEOUT_S)


def on_description(event):
    # The event names the object whose description changed; the new text is the object's.
    try:
        announced.append((event.source.name, event.source.description))
    except Exception:
        pass


def window(name):
    app = application()
    if app is None:
        return None
    for frame in app:
        if frame is not None and frame.name == name and frame.getState().contains(pyatspi.STATE_ACTIVE):
            return frame
    return None


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "30", *names], check=True)


def typed(text):
    subprocess.run(["xdotool", "type", "--delay", "30", text], check=True)


def focus_is(screen, role, name):
    def probe():
        frame = window(screen)
        node = focused(frame) if frame else None
        return node is not None and node.getRole() == role and node.name == name
    wait_for(f"the focus on {name!r} ({role}) in {screen}", probe)
    global checks
    checks += 1


def description(frame):
    drawing = find(frame, pyatspi.ROLE_IMAGE, "Disegno")
    return drawing.description if drawing else None


def announced_since(count, text):
    return any(text in new for _, new in announced[count:])


# Listening before the program starts: the program asks the registry at start-up which events
# anyone listens to.
pyatspi.Registry.registerEventListener(on_description, "object:property-change:accessible-description")
pump()
env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LANG="it_IT.UTF-8",
           LC_ALL="it_IT.UTF-8")
program = subprocess.Popen([sys.argv[1]], env=env)

# Form1: the intro document, read as soon as the screen opens on it.
form1 = wait_for("Form1 over AT-SPI", lambda: window("Form1"))
document = find(form1, pyatspi.ROLE_DOCUMENT_FRAME, "Equazioni della cicloide classica in assonometria")
check(document is not None, "Form1's document is not a document with a name")
text = document.queryText().getText(0, -1)
check(text.startswith("Equazioni. CICLOIDE CLASSICA IN ASSONOMETRIA"), f"Form1's document reads {text[:60]!r}")
check("erre piccola per beta uno uguale erre grande per beta" in text,
      "Form1's document lacks its formulas in spoken form")
check(document.description == text, "Form1's document is not read whole on focus")
check(document.getState().contains(pyatspi.STATE_READ_ONLY), "Form1's document is not read-only")
focus_is("Form1", pyatspi.ROLE_DOCUMENT_FRAME, "Equazioni della cicloide classica in assonometria")
keys("Tab")
focus_is("Form1", pyatspi.ROLE_PUSH_BUTTON, "AVANTI")

# Form2: the calibration drawing tells the ratio, and tells it anew after each move.
keys("Return")
focus_is("Form2", pyatspi.ROLE_SCROLL_BAR, "Rapporto verticale su orizzontale")
form2 = window("Form2")
check((description(form2) or "").endswith("0,51"), f"Form2's drawing says {description(form2)!r}")
instruction = [n for n in walk(form2) if n.name.startswith("KLICCARE sulla barra")]
check(len(instruction) == 1 and instruction[0].getRole() != pyatspi.ROLE_PUSH_BUTTON,
      "Form2's instruction is read as a button")
check(find(form2, pyatspi.ROLE_TEXT, "Rapporto") is not None, "Form2's ratio box has no name")
before = len(announced)
keys("Right")
wait_for("the new ratio announced", lambda: announced_since(before, "0,55"))
check((description(form2) or "").endswith("0,55"), f"Form2's drawing says {description(form2)!r}")
focus_is("Form2", pyatspi.ROLE_SCROLL_BAR, "Rapporto verticale su orizzontale")
keys("Tab", "Tab")
focus_is("Form2", pyatspi.ROLE_PUSH_BUTTON, "OK, continua")

# Form3: the boxes are named and tied to their labels; the document is read.
keys("Return")
focus_is("Form3", pyatspi.ROLE_TEXT, "Erre grande, raggio della circonferenza base")
form3 = window("Form3")
box = find(form3, pyatspi.ROLE_TEXT, "Erre grande, raggio della circonferenza base")
labels = [target.name for relation in box.getRelationSet()
          if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
          for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
check("Parametro erre grande" in labels, f"R's box is labelled by {labels}")
notes = find(form3, pyatspi.ROLE_DOCUMENT_FRAME, "Note sui valori prospettici e sulle costanti")
check(notes is not None and "Essi sono 45 e 45." in notes.queryText().getText(0, -1),
      "Form3's document is not read")
check(find(form3, pyatspi.ROLE_PUSH_BUTTON, "AVANTI, attendere") is not None,
      "Form3's AVANTI keeps its blanks in its name")
keys("ctrl+a")
typed("25")
keys("Tab", "ctrl+a")
typed("3")
keys("Tab")
focus_is("Form3", pyatspi.ROLE_PUSH_BUTTON, "AVANTI, attendere")

# Form4: the drawing tells the curves since the last erase; the focus stays on ESCI.
before = len(announced)
keys("Return")
focus_is("Form4", pyatspi.ROLE_PUSH_BUTTON, "ESCI")
first = "Curva 1, blu, erre grande 25, erre piccola 3, alfa 45, beta 45"
wait_for("the first curve announced", lambda: announced_since(before, first))
check(first in (description(window("Form4")) or ""), "Form4's drawing does not tell the curve")

# Esplora: every control has an Italian name, the read-out and the text beside the drawing are
# read, a step is told; Esc goes back to Form4, the focus where it was.
keys("F2")
explorer = wait_for("Esplora with the focus on its drawing",
                    lambda: window("Esplora") if (focused(window("Esplora")) or window("Esplora")).name
                    == "Disegno della curva" else None)
unnamed = [n.getRoleName() for n in walk(explorer)
           if n.getState().contains(pyatspi.STATE_FOCUSABLE) and not n.name]
check(not unnamed, f"Esplora's controls without a name: {unnamed}")
for name in ("Avvia", "Un grado indietro", "Un grado avanti", "Inizio", "Fine", "Velocità",
             "Angolo theta", "alfa, in gradi", "beta, in gradi", "Angoli di Form3", "Giri completi",
             "Spessore delle linee", "Carattere grande", "Chiudi"):
    check(any(n.name == name for n in walk(explorer)), f"Esplora has no control named {name!r}")
labels = [n.name for n in walk(explorer) if n.getRole() == pyatspi.ROLE_LABEL]
check(any(name.startswith("theta 0 gradi.") and "Z 6." in name for name in labels),
      f"Esplora's read-out is not read: {labels}")
check(any("erre grande 25, erre piccola 3. Erre grande fratto erre piccola uguale 25 fratto 3, "
          "cioè 8,3333." in name and "si chiude dopo 3 giri" in name for name in labels),
      f"Esplora's text on the numbers is not read: {labels}")
before = len(announced)
keys("Right")
wait_for("a step announced", lambda: announced_since(before, "theta 1 grado,"))
keys("Escape")
focus_is("Form4", pyatspi.ROLE_PUSH_BUTTON, "ESCI")
keys("Tab", "Tab")
focus_is("Form4", pyatspi.ROLE_PUSH_BUTTON, "RIPRENDI")
keys("Return")
focus_is("Form3", pyatspi.ROLE_PUSH_BUTTON, "AVANTI, attendere")
keys("Return")
focus_is("Form4", pyatspi.ROLE_PUSH_BUTTON, "RIPRENDI")
both = wait_for("the second curve told", lambda: "Curva 2, verde" in (description(window("Form4")) or "")
                and description(window("Form4")))
check(first in both, f"Form4's drawing forgot the first curve: {both!r}")
keys("shift+Tab")
focus_is("Form4", pyatspi.ROLE_PUSH_BUTTON, "Cancella e riprendi")
keys("Return")
focus_is("Form3", pyatspi.ROLE_PUSH_BUTTON, "AVANTI, attendere")
keys("Return")
focus_is("Form4", pyatspi.ROLE_PUSH_BUTTON, "Cancella e riprendi")
after = wait_for("the curve after the erase told",
                 lambda: "Curva 1, ciano" in (description(window("Form4")) or "")
                 and description(window("Form4")))
check("Curva 2" not in after, f"Form4's drawing still tells erased curves: {after!r}")
keys("shift+Tab")
focus_is("Form4", pyatspi.ROLE_PUSH_BUTTON, "ESCI")
keys("Return")
try:
    rc = program.wait(TIMEOUT_S)
except subprocess.TimeoutExpired:
    fail("ESCI did not end the program")
check(rc == 0, f"the program ended with status {rc}")
print(f"{checks} passed, 0 failed")
