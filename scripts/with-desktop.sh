#!/usr/bin/env bash
# Runs a command inside a desktop of its own: Xvfb on a free display at 96 DPI, the openbox window
# manager (so that windows maximise and take the focus as on a real desktop) and a D-Bus session
# bus, all in a runtime folder of their own. Whatever was started inside, the command's own
# children included, is ended when the command ends.
#
# usage: with-desktop.sh [-s WIDTHxHEIGHT] [-n] COMMAND...
#   -s  the screen's size (default 1920x1080)
#   -n  no window manager: a plain X server, as in a kiosk
# DISPLAY, DBUS_SESSION_BUS_ADDRESS and XDG_RUNTIME_DIR are set for COMMAND; its exit status is
# the script's. When the X server, the window manager or the bus is not ready in time, the script
# says what it waited for and exits with status 125 without running COMMAND.
# WITH_DESKTOP_TIMEOUT (seconds, default 30) bounds each of those waits.
set -u

size=1920x1080
window_manager=openbox
while [[ $# -gt 0 ]]; do
  case $1 in
    -s) size=${2:?with-desktop: -s needs WIDTHxHEIGHT}; shift 2 ;;
    -n) window_manager=; shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done
if [[ $# -eq 0 ]]; then
  echo "usage: with-desktop.sh [-s WIDTHxHEIGHT] [-n] COMMAND..." >&2
  exit 2
fi
timeout_s=${WITH_DESKTOP_TIMEOUT:-30}

unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
export QT_QPA_PLATFORM=xcb
runtime_dir=$(mktemp -d "${TMPDIR:-/tmp}/with-desktop.XXXXXX")
chmod 700 "$runtime_dir"
export XDG_RUNTIME_DIR=$runtime_dir
# Every process started from here on carries this mark in its environment, even those that are
# re-parented to init or started by the bus: that is how they are all found at the end.
export WITH_DESKTOP_MARK=$runtime_dir

# The processes carrying the mark. grep runs without it, so that it does not find itself.
marked() {
  local file
  while IFS= read -r file; do
    file=${file#/proc/}
    echo "${file%/environ}"
  done < <(env -u WITH_DESKTOP_MARK grep -lsxzF "WITH_DESKTOP_MARK=$runtime_dir" /proc/[0-9]*/environ)
}

cleanup() {
  local pids pid signal _
  trap - EXIT INT TERM HUP
  # Ask politely first, then make sure.
  for signal in TERM KILL; do
    pids=$(marked)
    [[ -z $pids ]] && break
    kill "-$signal" $pids 2>/dev/null
    for _ in $(seq 50); do
      pids=$(marked)
      [[ -z $pids ]] && break
      sleep 0.02
    done
  done
  for pid in $(jobs -p); do wait "$pid" 2>/dev/null; done
  rm -rf "$runtime_dir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# What to show, besides, when a wait gives up.
show_logs=()

# Waits until COMMAND succeeds, up to the time limit; on time-out, names what it waited for and
# ends the script.
wait_for() {
  local what=$1
  shift
  local deadline=$((SECONDS + timeout_s))
  until "$@"; do
    if ((SECONDS >= deadline)); then
      echo "with-desktop: gave up after ${timeout_s} s waiting for $what" >&2
      local log
      for log in "${show_logs[@]}"; do
        [[ -s $log ]] && { echo "--- $log" && tail -n 5 "$log"; } >&2
      done
      exit 125
    fi
    sleep 0.02
  done
}

# The X server, which writes its display number once it accepts connections.
display_file=$runtime_dir/display
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -dpi 96 3>"$display_file" \
  >"$runtime_dir/xvfb.log" 2>&1 &
xvfb_pid=$!
xvfb_ready() {
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "with-desktop: Xvfb (screen ${size}) exited before it was ready:" >&2
    tail -n 5 "$runtime_dir/xvfb.log" >&2
    exit 125
  fi
  [[ -s $display_file ]]
}
show_logs=("$runtime_dir/xvfb.log")
wait_for "Xvfb to report its display number (screen ${size})" xvfb_ready
show_logs=()
export DISPLAY=:$(head -n1 "$display_file")

# The session bus, at a socket in the runtime folder.
bus_file=$runtime_dir/bus-address
dbus-daemon --session --nofork --nopidfile --address="unix:path=$runtime_dir/bus" \
  --print-address=3 3>"$bus_file" >/dev/null 2>&1 &
bus_ready() { [[ -s $bus_file ]]; }
wait_for "the D-Bus session bus to print its address" bus_ready
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$bus_file")
export DBUS_SESSION_BUS_ADDRESS

if [[ -n $window_manager ]]; then
  openbox --sm-disable >"$runtime_dir/openbox.log" 2>&1 &
  wm_announced() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id #'; }
  show_logs=("$runtime_dir/openbox.log")
  wait_for "openbox to announce itself (_NET_SUPPORTING_WM_CHECK on the root window)" wm_announced
  # The window manager announces itself before it is ready for windows: wait until it has
  # framed a probe window of its own.
  probe_pid=
  probe_started=0
  probe_framed() {
    local id
    # A probe that could not start, that the window manager closed, or that it has not framed
    # within a few seconds (a window mapped while it was still starting can be missed) is
    # started again.
    if [[ -n $probe_pid ]] && ((SECONDS - probe_started >= 3)); then
      kill "$probe_pid" 2>/dev/null
      wait "$probe_pid" 2>/dev/null
      probe_pid=
    fi
    if [[ -z $probe_pid ]] || ! kill -0 "$probe_pid" 2>/dev/null; then
      xmessage -name with-desktop-probe -title with-desktop-probe probe \
        >>"$runtime_dir/probe.log" 2>&1 &
      probe_pid=$!
      probe_started=$SECONDS
    fi
    id=$(xdotool search --name '^with-desktop-probe$' 2>/dev/null | head -n1)
    [[ -n $id ]] && xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='
  }
  show_logs=("$runtime_dir/probe.log" "$runtime_dir/openbox.log")
  wait_for "openbox to frame a probe window (_NET_FRAME_EXTENTS on it)" probe_framed
  show_logs=()
  kill "$probe_pid" 2>/dev/null
  wait "$probe_pid" 2>/dev/null
fi

"$@"
exit $?
