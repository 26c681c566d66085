#!/usr/bin/env bash
# Runs a command inside a desktop of its own: Xvfb on a free display at 96 DPI with the openbox
# window manager, so that windows maximise and take the focus as on a real desktop.
# usage: with-desktop.sh [-s WIDTHxHEIGHT] COMMAND...   (DISPLAY is set for COMMAND)
set -u
size=1920x1080
if [[ ${1:-} == -s ]]; then size=$2; shift 2; fi
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -dpi 96 3>"$fdfile" >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 200); do [[ -s $fdfile ]] && break; sleep 0.05; done
if [[ ! -s $fdfile ]]; then echo "with-desktop: Xvfb did not start" >&2; kill $xpid 2>/dev/null; exit 1; fi
export DISPLAY=:$(head -n1 "$fdfile")
rm -f "$fdfile"
openbox --sm-disable >/dev/null 2>&1 &
wmpid=$!
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id #' && break
  sleep 0.05
done
# The window manager announces itself before it is ready for windows: wait until it has framed
# a probe window of its own.
xmessage -name desktop-probe probe >/dev/null 2>&1 &
probe=$!
for _ in $(seq 200); do
  id=$(xdotool search --name '^desktop-probe$' 2>/dev/null | head -n1)
  [[ -n $id ]] && xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '=' && break
  sleep 0.05
done
kill "$probe" 2>/dev/null
wait "$probe" 2>/dev/null
"$@"
rc=$?
kill "$wmpid" 2>/dev/null
kill "$xpid" 2>/dev/null
wait "$wmpid" "$xpid" 2>/dev/null
exit $rc
