#!/usr/bin/python3
"""What the real Orca says of the real program, walked with the keyboard alone.

Orca speaks through speech-dispatcher to an output module that only records, one line a text,
what it is asked to say; each step of the walk waits until the record holds what the user needs
to hear. Orca, speech-dispatcher and the program run in Italian, with configurations of their own
in a temporary home, on the accessibility bus of the desktop the test runs in.

usage: tst_orca.py PATH-TO-CICLOIDE before|after   (inside with-desktop.sh)
  before  Orca is started first, then the program
  after   the program is started first, then Orca
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

TIMEOUT_S = 30
program_path, order = sys.argv[1], sys.argv[2]
home = tempfile.mkdtemp(prefix="tst_orca.")
spoken_file = os.path.join(home, "spoken.txt")
processes = []


def finish(status):
    for process in reversed(processes):
        if process.poll() is None:
            process.kill()
            process.wait()
    shutil.rmtree(home, ignore_errors=True)
    sys.exit(status)


def spoken():
    try:
        with open(spoken_file, encoding="utf-8", errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def fail(message):
    print(f"FAIL ({order}): {message}")
    if os.environ.get("TST_ORCA_SHOW_ALL"):
        print("--- everything heard:\n" + spoken())
    log = os.path.join(home, "orca.log")
    if os.path.exists(log):
        with open(log, encoding="utf-8", errors="replace") as f:
            print("--- Orca's output, last lines:\n" + "".join(f.readlines()[-15:]))
    finish(1)


def words(text):
    """The words of a text, lower case, without the signs between them."""
    return " ".join(re.findall(r"\w+", text.lower()))


def wait_for(what, probe):
    deadline = time.monotonic() + TIMEOUT_S
    while time.monotonic() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(0.05)
    fail(f"waited {TIMEOUT_S} s for {what}")


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


# A home of the test's own: nothing of the user's configuration is read or written.
env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=f"{home}/config", XDG_DATA_HOME=f"{home}/data",
           XDG_CACHE_HOME=f"{home}/cache", LANG="it_IT.UTF-8", LC_ALL="it_IT.UTF-8",
           LANGUAGE="it")
env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
# speech-dispatcher: its own symbol dictionaries, as installed, so that signs are spoken by their
# names as a user hears them; the only output module appends each text to the record. Its audio
# goes nowhere (the module plays no sound, but speech-dispatcher opens an output all the same).
write(f"{home}/.libao", "default_driver=null\n")
write(f"{home}/config/speech-dispatcher/speechd.conf", f"""LogLevel 3
LogDir "{home}"
AudioOutputMethod "libao"
DefaultLanguage "it"
SymbolsPreproc "char"
SymbolsPreprocFile "gender-neutral.dic"
SymbolsPreprocFile "font-variants.dic"
SymbolsPreprocFile "symbols.dic"
SymbolsPreprocFile "emojis.dic"
SymbolsPreprocFile "orca.dic"
SymbolsPreprocFile "orca-chars.dic"
AddModule "recorder" "sd_generic" "recorder.conf"
DefaultModule recorder
""")
write(f"{home}/config/speech-dispatcher/modules/recorder.conf",
      "GenericExecuteSynth \"printf '%s\\\\n' \\'$DATA\\' >> " + spoken_file + "\"\n"
      'GenericLanguage "it" "it" "utf-8"\n'
      'AddVoice "it" "MALE1" "it"\n')
# Orca: speech on, signs read as at Orca's usual level, and the keys it echoes.
write(f"{home}/data/orca/user-settings.conf", json.dumps({
    "general": {"enableSpeech": True, "speechServerFactory": "speechdispatcherfactory",
                "verbalizePunctuationStyle": 1, "enableKeyEcho": True,
                "activeProfile": ["Default", "default"], "startingProfile": ["Default", "default"]},
    "profiles": {"default": {"profile": ["Default", "default"]}},
    "pronunciations": {}, "keybindings": {}}, indent=1))
open(spoken_file, "w").close()

# The accessibility bus on, as a desktop with a screen reader has it: applications started
# before the screen reader are already on it.
try:
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, TIMEOUT_S * 1000, None)
except GLib.Error as error:
    fail(f"the accessibility bus (org.a11y.Bus) could not be turned on: {error.message}")


def other_orcas():
    """Orca processes of this user, anywhere on the machine."""
    found = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], capture_output=True,
                           text=True).stdout.split()
    return [pid for pid in found if not any(str(p.pid) == pid for p in processes)]


def start_orca():
    if shutil.which("orca") is None:
        fail("orca is not installed")
    # Orca refuses to start while another Orca of the same user runs, anywhere on the machine:
    # another run of this test, say, is waited for.
    deadline = time.monotonic() + 3 * TIMEOUT_S
    while True:
        while other_orcas():
            if time.monotonic() > deadline:
                fail(f"another Orca of this user runs (pid {' '.join(other_orcas())}) and did not "
                     f"end within {3 * TIMEOUT_S} s")
            time.sleep(0.2)
        log = open(os.path.join(home, "orca.log"), "w")
        orca = subprocess.Popen(["orca"], env=env, stdout=log, stderr=subprocess.STDOUT)
        processes.append(orca)

        def greeted():
            return orca.poll() is not None or spoken().strip()
        wait_for("Orca's first words through speech-dispatcher (its greeting)", greeted)
        if orca.poll() is None:
            return
        # Another Orca that started meanwhile is waited for too.
        if not other_orcas() or time.monotonic() > deadline:
            fail(f"Orca ended with status {orca.returncode} before it spoke")
        processes.remove(orca)


def start_program():
    processes.append(subprocess.Popen([program_path], env=env))


mark = 0


def keys(*names):
    """Presses the keys; what is heard from here on is checked by the next hear()."""
    global mark
    mark = len(spoken())
    for name in names:
        if name.startswith("type:"):
            subprocess.run(["xdotool", "type", "--delay", "60", name[5:]], env=env, check=True)
        else:
            subprocess.run(["xdotool", "key", "--delay", "60", name], env=env, check=True)


def hear(step, *needed):
    """Waits until each needed text has been said, in order, since the keys of the step."""
    def probe():
        said = words(spoken()[mark:])
        at = 0
        for text in needed:
            found = said.find(words(text), at)
            if found < 0:
                return False
            at = found + len(words(text))
        return True
    wait_for(f"{step}: to hear {' / '.join(needed)!r}; heard so far:\n{spoken()[mark:]}", probe)


if order == "before":
    start_orca()
    keys()
    start_program()
    # The intro's document has the focus and is read at once: the equations in words.
    hear("Form1 opening", "Form1", "Equazioni della cicloide classica in assonometria", "documento",
         "Equazioni", "erre piccola per beta uno uguale erre grande per beta",
         "beta uno uguale aperta parentesi erre grande fratto erre piccola chiusa parentesi per "
         "beta",
         "segmento O X per coseno di epsilon uno uguale erre grande per coseno di beta più erre "
         "piccola per coseno di beta uno")
else:
    start_program()
    wait_for("the program's window Form1",
             lambda: subprocess.run(["xdotool", "search", "--name", "^Form1$"], env=env,
                                    capture_output=True).stdout.strip())
    start_orca()
    keys("Tab")
    hear("Tab to AVANTI", "AVANTI", "pulsante")
    keys("shift+Tab")
    hear("back to the document", "Equazioni della cicloide classica in assonometria", "documento")

# The document line by line, and read whole again and again.
last_line = "Segmento O X per coseno di epsilon tre uguale erre piccola per aperta parentesi 1 più " \
            "coseno di beta uno chiusa parentesi"
keys("Down")
hear("Down in the document", "Le due circonferenze sono perpendicolari l’una all’altra")
keys("Down")
hear("Down again", "Il rapporto dei raggi è come nelle cicloidi su piano")
keys("Up")
hear("Up", "Le due circonferenze sono perpendicolari")
keys("ctrl+End")
hear("Ctrl+End", last_line)
keys("ctrl+Home")
hear("Ctrl+Home", "Equazioni", "CICLOIDE CLASSICA IN ASSONOMETRIA")
everything = ("Equazioni", "Le due circonferenze", "Il rapporto dei raggi",
              "erre piccola per beta uno", last_line)
keys("KP_Add")
hear("a say-all", *everything)
# Wherever the say-all left the reading position, the document's start.
keys("ctrl+Home", "Down")
hear("Ctrl+Home and Down after the say-all", "Le due circonferenze")
keys("Up")
hear("Up to the first line", "Equazioni", "CICLOIDE CLASSICA IN ASSONOMETRIA")
keys("KP_Add")
hear("a second say-all", *everything)

# Form2: the ratio at every step, and a step that changes nothing said so.
keys("Tab")
hear("Tab to AVANTI", "AVANTI", "pulsante")
keys("Return")
hear("Form2 opening", "Form2", "Rapporto verticale su orizzontale", "barra di scorrimento")
keys("Left")
hear("Left at the minimum", "Nessun cambiamento, rapporto 0,51")
for ratio in ("0,55", "0,57", "0,59", "0,61"):
    keys("Right")
    hear(f"Right to {ratio}", f"rapporto {ratio}")
keys("Tab", "Tab")
hear("Tab to OK", "OK, continua", "pulsante")

# Form3: each box heard with its own name and its whole value.
keys("Return")
hear("Form3 opening", "Form3", "Parametro erre grande", "30")
keys("Tab")
hear("Tab to r", "Parametro erre piccola", "2")
keys("Tab")
hear("Tab to AVANTI", "AVANTI, attendere", "pulsante")
keys("Tab", "Tab")
hear("Tab to alfa", "Angolo alfa in gradi, longitudine dell'osservatore", "45")
keys("Tab")
hear("Tab to beta", "Angolo beta in gradi, latitudine dell'osservatore", "45")
keys("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab")
hear("back to R", "Parametro erre grande", "30")

# A wrong R: told which box is wrong, and the box heard as not valid and empty.
keys("ctrl+a", "type:abc", "Tab", "Tab", "Return")
hear("AVANTI with R = abc", "Parametro q non è un numero", "OK pulsante")
keys("Return")
hear("OK on the message", "Parametro erre grande non valido, casella vuota")
keys("shift+Tab", "shift+Tab")
hear("back on the red R box", "Parametro erre grande", "non valido, casella vuota")

# Form4: each curve told as it is drawn, and the erasing.
keys("type:30", "Tab", "Tab", "Return")
hear("AVANTI to Form4", "Form4",
     "Curva 1, blu, erre grande 30, erre piccola 2, alfa 45, beta 45")
# The drawing's menu opened from the keyboard says its first item at once, and the same every time
# it opens.
for opening in ("first", "second", "third"):
    keys("shift+F10")
    hear(f"the drawing's menu, {opening} time", "Esplora la curva")
    keys("Escape")
    hear(f"Escape from the drawing's menu, {opening} time", "ESCI", "pulsante")

# Esplora: a step, the read-out, an angle box and the text on the numbers, all in words.
keys("F2")
hear("F2 to Esplora", "Esplora", "Disegno della curva", "theta 0 gradi")
keys("Right")
hear("a step", "theta 1 grado, X")
keys(*["Tab"] * 8)
hear("Tab to the read-out", "Velocità", "1 volta", "theta 1 grado",
     "Beta uno uguale theta per erre grande fratto erre piccola uguale 15 gradi",
     "Posizione su Form4")
keys("Tab")
hear("Tab to alfa", "alfa in gradi", "45")
keys("Tab")
hear("Tab to beta", "beta in gradi", "45")
keys("Tab", "Tab")
hear("Tab to the text on the numbers", "erre grande 30, erre piccola 2",
     "Erre grande fratto erre piccola uguale 15")
keys("Escape")
hear("Escape from Esplora", "ESCI", "pulsante")
keys("shift+Tab")
hear("shift+Tab to RIPRENDI", "RIPRENDI", "pulsante")
keys("Return")
hear("RIPRENDI", "Form3", "AVANTI, attendere")
keys("Tab", "Tab", "ctrl+a", "type:30", "shift+Tab", "shift+Tab", "Return")
hear("alfa 30, AVANTI", "Form4",
     "Curva 2, verde, erre grande 30, erre piccola 2, alfa 30, beta 45")
keys("shift+Tab")
hear("shift+Tab to Cancella e riprendi", "Cancella e riprendi", "pulsante")
keys("Return")
hear("Cancella e riprendi", "Form3", "Disegno cancellato")

# A zero r: its message heard with r told from R, without its parentheses.
keys("shift+Tab", "ctrl+a", "type:0", "Tab", "Return")
hear("AVANTI with r = 0", "Parametro erre piccola non può essere 0", "OK pulsante")
keys("Return")
hear("OK on the message", "AVANTI, attendere", "pulsante")

# No sign read aloud by its name anywhere ("barra di scorrimento" is a scroll bar).
said = spoken()
for sign in (r"\btrattino\b", r"\bdue punti\b", r"\bpunto e virgola\b",
             r"\bbarra\b(?! di scorrimento)", r"aperta parentesi\s*\("):
    if re.search(sign, said):
        fail(f"{sign!r} was read aloud:\n{said}")

keys("Tab", "Return")
program = processes[0] if order == "after" else processes[1]
try:
    program.wait(TIMEOUT_S)
except subprocess.TimeoutExpired:
    fail("ESCI did not end the program")
if os.environ.get("TST_ORCA_SHOW_ALL"):
    print("--- everything heard:\n" + spoken())
print(f"passed ({order})")
finish(0)
