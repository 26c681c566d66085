#!/usr/bin/env bash
# The whole flow with the keyboard alone, on the real program under a window manager:
# Form1 -> Form2 (arrow keys) -> Form3 (typing, Tab, Enter) -> Form4 -> F2, "Esplora" -> Esc ->
# Form4 -> RIPRENDI -> Form3 ->
# Form4 -> "Cancella e riprendi" -> Form3 -> Form4 -> ESCI.
# usage: tst_keyboard.sh PATH-TO-CICLOIDE   (inside with-desktop.sh)
set -u
program=$1
fail() { echo "FAIL: $*"; kill "$pid" 2>/dev/null; exit 1; }
wait_until() {
  for _ in $(seq 400); do "$@" && return 0; sleep 0.05; done
  return 1
}
active() { [[ $(xdotool getactivewindow getwindowname 2>/dev/null) == "$1" ]]; }
ended() { ! kill -0 "$pid" 2>/dev/null; }
# Keys go to the window that has the focus, as a person's typing does.
keys() { xdotool key --delay 30 "$@"; }
step() {
  local screen=$1
  shift
  keys "$@"
  wait_until active "$screen" || fail "after '$*' $screen is not the active window"
  echo "ok: $* -> $screen"
}

"$program" &
pid=$!
wait_until active Form1 || fail "Form1 did not become the active window"
# The document has the focus; Tab reaches AVANTI and Enter presses it.
step Form2 Tab Return
# The scroll bar has the focus: Right calibrates, Tab Tab reaches "OK - continua".
step Form3 Right Tab Tab Return
# R, Tab, r, Tab to AVANTI: the keypad's Enter presses it.
keys ctrl+a
xdotool type --delay 30 25
keys Tab ctrl+a
xdotool type --delay 30 3
step Form4 Tab KP_Enter
# F2 explores the curve in a window of its own, worked by the keys; Esc goes back to Form4.
step Esplora F2
keys Right Right ctrl+Right space space End Home
step Form4 Escape
# Form4 opens on ESCI; Tab Tab reaches RIPRENDI.
step Form3 Tab Tab Return
# Back on AVANTI, where the focus was.
step Form4 Return
# From RIPRENDI, Shift+Tab reaches "Cancella e riprendi".
step Form3 shift+Tab Return
step Form4 Return
# From "Cancella e riprendi", Shift+Tab reaches ESCI.
keys shift+Tab Return
wait_until ended || fail "ESCI did not end the program"
wait "$pid"
rc=$?
[[ $rc -eq 0 ]] || fail "the program ended with status $rc"
echo "1 passed, 0 failed"
