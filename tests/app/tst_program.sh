#!/usr/bin/env bash
# The real program on a desktop with a window manager: it starts on Form1, a normal window;
# AVANTI brings up Form2 maximised; ESCI on Form2, Form3 and Form4 each end the program.
# usage: tst_program.sh PATH-TO-CICLOIDE   (inside with-desktop.sh)
set -u
program=$1
fail() { echo "FAIL: $*"; kill "$pid" 2>/dev/null; exit 1; }

window() { xdotool search --sync --onlyvisible --name "^$1\$" | head -n1; }
# Clicks at a point given in pixels from the top-left corner of the window's client area.
click() {
  local id=$1 x=$2 y=$3 X Y
  X=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {print $4}')
  Y=$(xwininfo -id "$id" | awk '/Absolute upper-left Y/ {print $4}')
  # --sync waits for the pointer to move, so it is left out when the pointer is there already.
  if [[ $(xdotool getmouselocation --shell | head -n2 | tr '\n' ' ') == "X=$((X + x)) Y=$((Y + y)) " ]]; then
    xdotool click 1
  else
    xdotool mousemove --sync $((X + x)) $((Y + y)) click 1
  fi
}
maximised() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ; }
wait_until() {
  for _ in $(seq 200); do "$@" && return 0; sleep 0.05; done
  return 1
}
ended() { ! kill -0 "$pid" 2>/dev/null; }
hidden() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null; }
# Asks the window manager to close the window, as the close button of its frame does; the
# request is made again while the window manager may still be busy with the window.
close_window() {
  for _ in $(seq 10); do
    wmctrl -i -c "$1"
    for _ in $(seq 20); do hidden "$2" && return 0; ended && return 0; sleep 0.05; done
  done
  return 1
}
start() {
  "$program" &
  pid=$!
  form1=$(timeout 20 bash -c "$(declare -f window); window Form1") || fail "Form1 did not appear"
  [[ -n $form1 ]] || fail "Form1 did not appear"
  maximised "$form1" && fail "Form1 is maximised"
  click "$form1" 384 444  # AVANTI
  form2=$(timeout 20 bash -c "$(declare -f window); window Form2") || fail "Form2 did not appear"
  wait_until maximised "$form2" || fail "Form2 is not maximised"
}
finish() {
  wait_until ended || fail "$1 did not end the program"
  wait "$pid"
  local rc=$?
  [[ $rc -eq 0 ]] || fail "the program ended with status $rc after $1"
  echo "PASS: $1"
}

# ESCI on Form2.
start
click "$form2" 80 292
finish "ESCI on Form2"

# The bar moved once, OK - continua, then ESCI on Form3.
start
click "$form2" 417 80  # the scroll bar's right arrow
click "$form2" 260 212  # OK - continua
form3=$(timeout 20 bash -c "$(declare -f window); window Form3") || fail "Form3 did not appear"
wait_until maximised "$form3" || fail "Form3 is not maximised"
click "$form3" 472 328
finish "ESCI on Form3"

# On to Form4 with the default values, then ESCI there.
start
click "$form2" 417 80
click "$form2" 260 212
form3=$(timeout 20 bash -c "$(declare -f window); window Form3") || fail "Form3 did not appear"
click "$form3" 664 328  # AVANTI
form4=$(timeout 20 bash -c "$(declare -f window); window Form4") || fail "Form4 did not appear"
wait_until maximised "$form4" || fail "Form4 is not maximised"
click "$form4" 120 140
finish "ESCI on Form4"
# Closing a screen through its frame hides it; AVANTI brings it back as it was, and closing the
# last window ends the program.
start
close_window "$form2" Form2 || fail "Form2 did not close"
ended && fail "closing Form2 ended the program"
click "$form1" 384 444
form2=$(timeout 20 bash -c "$(declare -f window); window Form2") || fail "Form2 did not come back"
wait_until maximised "$form2" || fail "Form2 came back not maximised"
close_window "$form2" Form2 || fail "Form2 did not close"
close_window "$form1" Form1 || fail "Form1 did not close"
finish "the frame of the last window"
echo "4 passed, 0 failed"
