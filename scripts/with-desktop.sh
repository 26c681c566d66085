#!/usr/bin/env bash
# Runs a command inside a desktop of its own: Xvfb on a free display at 96 DPI with the openbox
# window manager, so that windows maximise and take the focus as on a real desktop.
# usage: with-desktop.sh [-s WIDTHxHEIGHT] [-n] COMMAND...   (DISPLAY is set for COMMAND)
#   -n: no window manager, a plain X server as in a kiosk
# Fails, naming what it waited for, when the X server or the window manager is not ready.
set -u
size=1920x1080
wm=1
while [[ ${1:-} == -s || ${1:-} == -n ]]; do
  if [[ $1 == -s ]]; then size=$2; shift 2; else wm=0; shift; fi
done
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
pids=()
stop() { [[ ${#pids[@]} -gt 0 ]] && kill "${pids[@]}" 2>/dev/null; wait "${pids[@]}" 2>/dev/null; }
fail() { echo "with-desktop: $*" >&2; stop; exit 125; }
# Waits up to 30 s for a condition.
wait_for() { for _ in $(seq 600); do "$@" && return 0; sleep 0.05; done; return 1; }

fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -dpi 96 3>"$fdfile" >/dev/null 2>&1 &
pids+=($!)
wait_for test -s "$fdfile" || { rm -f "$fdfile"; fail "the X server (Xvfb) did not start"; }
export DISPLAY=:$(head -n1 "$fdfile")
rm -f "$fdfile"
if [[ $wm == 1 ]]; then
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  announced() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id #'; }
  wait_for announced || fail "the window manager (openbox) did not announce itself"
  # The window manager announces itself before it is ready for windows: wait until it has
  # framed a probe window of its own.
  xmessage -name desktop-probe probe >/dev/null 2>&1 &
  probe=$!
  framed() {
    local id
    id=$(xdotool search --name '^desktop-probe$' 2>/dev/null | head -n1)
    [[ -n $id ]] && xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='
  }
  wait_for framed || { kill "$probe" 2>/dev/null; fail "the window manager (openbox) framed no window"; }
  kill "$probe" 2>/dev/null
  wait "$probe" 2>/dev/null
fi
"$@"
rc=$?
stop
exit $rc
