#!/usr/bin/env bash
# The real program's windows as a desktop sees them: their class (WM_CLASS) is the one the
# desktop entry names in StartupWMClass, so that the menu's entry and the running windows go
# together, and each carries the program's icon (_NET_WM_ICON).
# usage: tst_window_identity.sh PATH-TO-CICLOIDE PATH-TO-DESKTOP-ENTRY   (inside with-desktop.sh)
set -u
program=$1
entry=$2
passed=0
failed=0
result() {
  if [[ $1 == ok ]]; then echo "PASS: $2"; passed=$((passed + 1)); else echo "FAIL: $2"; failed=$((failed + 1)); fi
}
window() { xdotool search --sync --onlyvisible --name "^$1\$" | head -n1; }

wmclass=$(sed -n 's/^StartupWMClass=//p' "$entry")
"$program" &
pid=$!
form1=$(timeout 20 bash -c "$(declare -f window); window Form1")
if [[ -z $form1 ]]; then
  echo "FAIL: Form1 did not appear"
  kill "$pid" 2>/dev/null
  exit 1
fi
# Form2, a window of its own, opened through AVANTI.
X=$(xwininfo -id "$form1" | awk '/Absolute upper-left X/ {print $4}')
Y=$(xwininfo -id "$form1" | awk '/Absolute upper-left Y/ {print $4}')
xdotool mousemove --sync $((X + 384)) $((Y + 444)) click 1
form2=$(timeout 20 bash -c "$(declare -f window); window Form2")
for name in Form1 Form2; do
  id=$form1
  [[ $name == Form2 ]] && id=$form2
  class=$(xprop -id "$id" WM_CLASS 2>/dev/null | sed -n 's/.*= "[^"]*", "\([^"]*\)".*/\1/p')
  [[ -n $wmclass && $class == "$wmclass" ]] && r=ok || r=no
  result $r "$name: window class \"$class\" is the desktop entry's StartupWMClass \"$wmclass\""
  xprop -id "$id" _NET_WM_ICON 2>/dev/null | grep -q 'Icon (16 x 16)' && r=ok || r=no
  result $r "$name: carries the program's icon"
done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
