#!/usr/bin/env bash
# Memory of the real program on a desktop: the peak resident set after the whole flow to Form4 and
# after six more rounds of RIPRENDI and AVANTI, what a window resized far beyond the display
# costs, on Form2 and on Form4, and what opening and closing the "Esplora" window 100 times (F2,
# then Esc) leaves.
# usage: with-desktop.sh -s 3840x2160 bash memory_desktop.sh PATH-TO-CICLOIDE
# Prints one line per figure, in kilobytes.
set -u
program=$1
fail() { echo "FAIL: $*" >&2; kill "$pid" 2>/dev/null; exit 1; }

window() { xdotool search --sync --onlyvisible --name "^$1\$" | head -n1; }
click() {
  local id=$1 x=$2 y=$3 X Y
  X=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {print $4}')
  Y=$(xwininfo -id "$id" | awk '/Absolute upper-left Y/ {print $4}')
  xdotool mousemove --sync $((X + x)) $((Y + y)) click 1
}
maximised() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ; }
wait_until() {
  for _ in $(seq 400); do "$@" && return 0; sleep 0.05; done
  return 1
}
status() { awk -v k="$1:" '$1 == k {print $2}' "/proc/$pid/status"; }
# Resident memory once it has stopped changing for half a second.
settled_rss() {
  local last=-1 now
  for _ in $(seq 100); do
    now=$(status VmRSS)
    [[ $now == "$last" ]] && break
    last=$now
    sleep 0.5
  done
  echo "$now"
}
width_of() { xwininfo -id "$1" | awk '/^  Width:/ {print $2}'; }
# Asks for a huge size, then for the window's own size again, as a user dragging a frame would.
huge_resize() {
  local id=$1 name=$2 before after w h
  w=$(width_of "$id")
  h=$(xwininfo -id "$id" | awk '/^  Height:/ {print $2}')
  before=$(settled_rss)
  # A window manager keeps a maximised window at its size: restore it first.
  wmctrl -i -r "$id" -b remove,maximized_vert,maximized_horz
  sleep 0.5
  xdotool windowsize "$id" 32767 32767
  sleep 1
  local huge
  huge=$(width_of "$id")
  xdotool windowsize "$id" "$w" "$h"
  after=$(settled_rss)
  echo "$name huge resize: rss before $before kB, after $after kB, growth $((after - before)) kB, width after the huge request $huge"
}

"$program" &
pid=$!
form1=$(timeout 20 bash -c "$(declare -f window); window Form1") || fail "Form1 did not appear"
click "$form1" 384 444  # AVANTI
form2=$(timeout 20 bash -c "$(declare -f window); window Form2") || fail "Form2 did not appear"
wait_until maximised "$form2" || fail "Form2 is not maximised"
sleep 1
huge_resize "$form2" Form2
click "$form2" 417 80   # the scroll bar's right arrow
click "$form2" 260 212  # OK - continua
form3=$(timeout 20 bash -c "$(declare -f window); window Form3") || fail "Form3 did not appear"
wait_until maximised "$form3" || fail "Form3 is not maximised"
sleep 1
click "$form3" 664 328  # AVANTI
form4=$(timeout 20 bash -c "$(declare -f window); window Form4") || fail "Form4 did not appear"
wait_until maximised "$form4" || fail "Form4 is not maximised"
rss=$(settled_rss)
echo "flow to Form4 at $(xdpyinfo | awk '/dimensions/ {print $2}'): peak rss $(status VmHWM) kB, rss $rss kB"
# Back and forth as the desktop benchmark goes: RIPRENDI, then AVANTI again, six times.
active() { [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]]; }
for _ in 1 2 3 4 5 6; do
  click "$form4" 120 68   # RIPRENDI
  wait_until active "$form3" || fail "Form3 did not come back"
  sleep 0.5
  click "$form3" 664 328  # AVANTI
  wait_until active "$form4" || fail "Form4 did not come back"
  sleep 0.5
done
echo "six RIPRENDI and AVANTI: peak rss $(status VmHWM) kB, rss $(settled_rss) kB"
huge_resize "$form4" Form4
shown() { xdotool search --onlyvisible --name '^Esplora$' >/dev/null; }
hidden() { ! shown; }
before=$(settled_rss)
for i in $(seq 100); do
  xdotool key F2
  wait_until shown || fail "Esplora did not open the ${i}th time"
  xdotool key Escape
  wait_until hidden || fail "Esplora did not close the ${i}th time"
  # The first time, as the window was made: the start of the cycles that follow.
  [[ $i == 1 ]] && first=$(settled_rss)
done
after=$(settled_rss)
echo "Esplora opened and closed 100 times: rss before $before kB, after the first $first kB, after the 100th $after kB, growth $((after - before)) kB (from the first: $((after - first)) kB)"
echo "peak rss at the end $(status VmHWM) kB"
kill "$pid"
wait "$pid" 2>/dev/null
exit 0
