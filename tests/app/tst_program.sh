#!/usr/bin/env bash
# The real program on a real X server, driven through it as a user would: it starts on Form1, a
# normal window; AVANTI brings up Form2 maximised; ESCI on Form2, Form3 and Form4 each end the
# program; Ctrl+P on Form4 shows the print dialog; a click on a screen behind another counts
# after that screen's activation; closing a window through its frame hides it; without a window
# manager, F2 on Form4 opens "Esplora" and Esc gives the keyboard back to Form4.
# usage: tst_program.sh PATH-TO-CICLOIDE [--no-window-manager]   (inside with-desktop.sh)
#   CICLOIDE_WITH_XCB=0: the program was built without its X11 support
# Windows are found by their titles, controls by their designed places in twips.
set -u
program=$1
wm=1
[[ ${2:-} == --no-window-manager ]] && wm=0
# Whether the program was built with its X11 support (CICLOIDE_XCB).
x11_support=${CICLOIDE_WITH_XCB:-1}
passed=0
pid=
fail() {
  echo "FAIL: $*"
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  echo "$passed passed, 1 failed"
  exit 1
}
pass() { echo "PASS: $1"; passed=$((passed + 1)); }

# The screens place their controls at 96 DPI, 15 twips to the pixel.
px() { echo $((($1 + 7) / 15)); }
window() { xdotool search --sync --onlyvisible --name "^$1\$" | head -n1; }
find_window() { timeout 20 bash -c "$(declare -f window); window $1"; }
origin() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'; }
size() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
# Moves the pointer to the middle of a control given in twips (left top width height) from the
# top-left corner of the window's client area. --sync waits for the pointer to move, so it is
# left out when the pointer is there already.
point_at() {
  local id=$1 X Y x y
  read -r X Y < <(origin "$id")
  x=$((X + $(px $(($2 + $4 / 2))))) y=$((Y + $(px $(($3 + $5 / 2)))))
  if [[ $(xdotool getmouselocation --shell | head -n2 | tr '\n' ' ') != "X=$x Y=$y " ]]; then
    xdotool mousemove --sync "$x" "$y"
  fi
}
click() { point_at "$@"; xdotool click 1; }
# A press held for 80 ms, as a person's is.
slow_click() { point_at "$@"; xdotool mousedown 1 sleep 0.08 mouseup 1; }
maximised() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ; }
wait_until() {
  for _ in $(seq 400); do "$@" && return 0; sleep 0.05; done
  return 1
}
ended() { ! kill -0 "$pid" 2>/dev/null; }
# The sizes of the icon a window carries (_NET_WM_ICON: width, height, then the pixels, for each).
icon_sizes() {
  xprop -id "$1" -notype 32c _NET_WM_ICON 2>/dev/null |
    awk '{sub(/^[^=]*= /, ""); n = split($0, v, ", ");
          for (i = 1; i + 1 <= n; i += 2 + v[i] * v[i + 1]) printf "%sx%s ", v[i], v[i + 1]}'
}
# From the title bar's size to the large ones of task switchers.
carries_icon() { local sizes; sizes=" $(icon_sizes "$1")"; [[ $sizes == *" 16x16 "* && $sizes == *" 256x256 "* ]]; }
shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null; }
hidden() { ! shown "$1"; }
active_is() { [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]]; }
focus_is() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]; }
# Asks the window manager to close the window, as the close button of its frame does; the
# request is made again while the window manager may still be busy with the window.
close_window() {
  for _ in $(seq 10); do
    wmctrl -i -c "$1"
    for _ in $(seq 20); do hidden "$2" && return 0; ended && return 0; sleep 0.05; done
  done
  return 1
}

# The controls, in twips: left top width height.
form1_avanti="4320 6240 2895 855"
form2_right_arrow="6120 1080 255 255"  # the right end of the scroll bar at 480 1080 5895 255
form2_ok="3120 2880 1575 615"
form2_esci="360 4080 1695 615"
form3_text1="10320 1320 735 495"
form3_avanti="9000 4560 1935 735"
form3_esci="6120 4560 1935 735"
form4_esci="960 1800 1695 615"

start() {
  "$program" &
  pid=$!
  form1=$(find_window Form1) && [[ -n $form1 ]] || fail "Form1 did not appear"
  if [[ $wm == 1 ]]; then maximised "$form1" && fail "Form1 is maximised"; fi
  click "$form1" $form1_avanti
  form2=$(find_window Form2) && [[ -n $form2 ]] || fail "Form2 did not appear"
  if [[ $wm == 1 ]]; then
    wait_until maximised "$form2" || fail "Form2 is not maximised"
  elif [[ $x11_support == 1 ]]; then
    # Nothing maximises it but the program: it fills the display at once.
    [[ $(size "$form2") == "$(xdpyinfo | awk '/dimensions:/ {print $2}')" ]] ||
      fail "Form2 does not fill the display: $(size "$form2")"
  else
    # Built without X11's support, the program cannot tell that nothing maximises it: it fills
    # the display once it has waited for that in vain.
    fills_display() { [[ $(size "$form2") == "$(xdpyinfo | awk '/dimensions:/ {print $2}')" ]]; }
    wait_until fills_display || fail "Form2 does not fill the display: $(size "$form2")"
  fi
}
to_form3() {
  click "$form2" $form2_right_arrow
  click "$form2" $form2_ok
  form3=$(find_window Form3) && [[ -n $form3 ]] || fail "Form3 did not appear"
}
finish() {
  wait_until ended || fail "$1 did not end the program"
  wait "$pid"
  local rc=$?
  pid=
  [[ $rc -eq 0 ]] || fail "the program ended with status $rc after $1"
  pass "$1"
}

if [[ $wm == 0 ]]; then
  # After its message box closes, the keyboard is back on the screen that opened it.
  start
  click "$form2" $form2_ok
  box=$(find_window Cicloide) && [[ -n $box ]] || fail "no message for OK before calibration"
  wait_until focus_is "$box" || fail "the message box has not the keyboard"
  xdotool key Return
  wait_until hidden Cicloide || fail "the message box did not close"
  wait_until focus_is "$form2" || fail "the keyboard did not come back to Form2"
  pass "the keyboard back on Form2 after its message"
  click "$form2" $form2_esci
  finish "ESCI on Form2"
  # F2 on Form4 opens "Esplora" with the keyboard; Esc hands the keyboard back to Form4, which
  # nothing else would do without a window manager.
  start
  to_form3
  click "$form3" $form3_avanti
  form4=$(find_window Form4) && [[ -n $form4 ]] || fail "Form4 did not appear"
  wait_until focus_is "$form4" || fail "Form4 has not the keyboard"
  xdotool key F2
  explorer=$(find_window Esplora) && [[ -n $explorer ]] || fail "F2 on Form4 did not open Esplora"
  wait_until focus_is "$explorer" || fail "Esplora has not the keyboard"
  xdotool key Escape
  wait_until hidden Esplora || fail "Esc did not close Esplora"
  wait_until focus_is "$form4" || fail "the keyboard did not come back to Form4"
  pass "F2 to Esplora and Esc back to Form4"
  click "$form4" $form4_esci
  finish "ESCI on Form4"
  echo "$passed passed, 0 failed"
  exit 0
fi

# ESCI on Form2; the windows carry the program's icon.
start
for w in "$form1" "$form2"; do
  wait_until carries_icon "$w" || fail "a window carries the icon at $(icon_sizes "$w")only"
done
pass "the windows carry the icon"
click "$form2" $form2_esci
finish "ESCI on Form2"

# The bar moved once, OK - continua, then ESCI on Form3.
start
to_form3
wait_until maximised "$form3" || fail "Form3 is not maximised"
click "$form3" $form3_esci
finish "ESCI on Form3"

# On to Form4 with the default values; Ctrl+P brings up the print dialog, whose libraries the
# program loads only then; Escape closes it; then ESCI there.
loads_print_support() { grep -q libQt6PrintSupport "/proc/$pid/maps"; }
start
to_form3
click "$form3" $form3_avanti
form4=$(find_window Form4) && [[ -n $form4 ]] || fail "Form4 did not appear"
wait_until maximised "$form4" || fail "Form4 is not maximised"
loads_print_support && fail "Qt's print support is loaded before anything is printed"
xdotool key ctrl+p
dialog=$(find_window Stampa) && [[ -n $dialog ]] || fail "Ctrl+P on Form4 showed no print dialog"
loads_print_support || fail "the print dialog is up without Qt's print support"
xdotool key Escape
wait_until hidden Stampa || fail "Escape did not close the print dialog"
pass "Ctrl+P on Form4 loads the print dialog then"
click "$form4" $form4_esci
finish "ESCI on Form4"

# Switched away to Form1 by the window manager, then a click on Form2's right arrow: Form2's
# activation runs first and the click moves the bar, so that OK goes on to Form3.
start
wmctrl -a Form1
wait_until active_is "$form1" || fail "Form1 did not become active"
slow_click "$form2" $form2_right_arrow
click "$form2" $form2_ok
wait_until shown Form3 || fail "OK after a click that brought Form2 back did not go on to Form3"
shown Cicloide && fail "OK after a click that brought Form2 back showed a message"
form3=$(window Form3)
pass "a click on a screen behind another counts after its activation"

# The same on Form3: a wrong R, Form1 brought to the front, then AVANTI on Form3. The message
# stands over Form3, and after OK the focus is back on Form3.
click "$form3" $form3_text1
xdotool key ctrl+a type x
# Form1 to the front, in a corner where it leaves Form3's AVANTI to be seen.
wmctrl -i -r "$form1" -e 0,1200,560,-1,-1
wmctrl -a Form1
wait_until active_is "$form1" || fail "Form1 did not become active"
click "$form3" $form3_avanti
box=$(find_window Cicloide) && [[ -n $box ]] || fail "no message for a wrong R"
xprop -id "$box" WM_TRANSIENT_FOR | grep -q "$(printf '0x%x' "$form3")" ||
  fail "the message does not stand over Form3: $(xprop -id "$box" WM_TRANSIENT_FOR)"
wait_until active_is "$box" || fail "the message is not active"
xdotool key Return
wait_until hidden Cicloide || fail "the message did not close"
wait_until active_is "$form3" || fail "the focus did not come back to Form3"
pass "a message after a click that brought Form3 back"
click "$form3" $form3_esci
finish "ESCI on Form3 after its message"

# Closing a screen through its frame hides it; AVANTI brings it back as it was, at its designed
# size once restored, and closing the last window ends the program.
start
close_window "$form2" Form2 || fail "Form2 did not close"
ended && fail "closing Form2 ended the program"
click "$form1" $form1_avanti
form2=$(find_window Form2) && [[ -n $form2 ]] || fail "Form2 did not come back"
wait_until maximised "$form2" || fail "Form2 came back not maximised"
wmctrl -i -r "$form2" -b remove,maximized_vert,maximized_horz
designed="$(px 9855)x$(px 6840)"
designed_size() { [[ $(size "$form2") == "$designed" ]]; }
wait_until designed_size || fail "Form2 restored to $(size "$form2"), not $designed"
close_window "$form2" Form2 || fail "Form2 did not close"
close_window "$form1" Form1 || fail "Form1 did not close"
finish "the frame of the last window"
echo "$passed passed, 0 failed"
