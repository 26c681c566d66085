#!/usr/bin/env bash
# Installs, from Debian's packages, whatever Cicloide needs and is missing.
#   install-deps.sh          what building and running the program needs
#   install-deps.sh --test   also what the tests, benchmarks and the package checks need, and the
#                            locales the tests run the program in
#   install-deps.sh --fresh-root   what check-fresh-install.sh needs besides
# Says nothing when everything is already installed.
set -euo pipefail

packages=(g++ cmake make qt6-base-dev qt6-svg-dev qt6-qpa-plugins libgl-dev libxcb1-dev fonts-liberation2
  fontconfig qt6-translations-l10n)
# The locales the start-up test runs the program in.
locales=(it_IT.UTF-8 en_US.UTF-8)
if [[ ${1:-} == --test ]]; then
  packages+=(libbenchmark-dev xvfb xauth openbox x11-utils xdotool wmctrl adwaita-qt6 locales
    dpkg-dev file lintian desktop-file-utils appstream dbus-daemon at-spi2-core python3-pyatspi)
  # The screen reader test: Orca, speaking through speech-dispatcher's generic module to a
  # recording command, with an audio output that goes nowhere (libao's null driver); pgrep
  # finds another Orca of the user, which Orca will not run beside.
  packages+=(orca speech-dispatcher speech-dispatcher-audio-plugins libao4 procps)
  # The desktop benchmark: xcb's DAMAGE and XTEST extensions, found through pkg-config, and
  # gnuplot as its outside anchor.
  packages+=(pkg-config libxcb-damage0-dev libxcb-xtest0-dev gnuplot-nox)
  # The print test renders the printed PDF page with pdftoppm.
  packages+=(poppler-utils)
  # The native Wayland tests: headless GNOME Shell, weston and sway, Qt's Wayland platform, and
  # what the test script talks to them with (D-Bus, AT-SPI, pictures: grim on sway, over the
  # background swaybg paints).
  packages+=(gnome-shell weston sway swaybg grim qt6-wayland xwayland python3-dbus python3-gi
    gir1.2-atspi-2.0 gir1.2-gdkpixbuf-2.0)
  # The fuzz targets: clang with its libFuzzer and sanitizer runtimes.
  packages+=(clang libclang-rt-14-dev)
else
  locales=()
fi
if [[ ${1:-} == --fresh-root ]]; then
  packages=(debootstrap xvfb xdotool x11-utils imagemagick)
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi

# Generates the locales that the C library does not have yet.
generate_locales() {
  local missing=() l have
  have=$(locale -a 2>/dev/null | tr 'A-Z' 'a-z' | sed 's/utf-8$/utf8/')
  for l in "${locales[@]}"; do
    grep -qx "$(echo "$l" | tr 'A-Z' 'a-z' | sed 's/utf-8$/utf8/')" <<<"$have" || missing+=("$l")
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  echo "Generating locales: ${missing[*]}" >&2
  for l in "${missing[@]}"; do
    if grep -q "^# *$l UTF-8\$" /etc/locale.gen; then
      "${sudo[@]}" sed -i "s/^# *$l UTF-8\$/$l UTF-8/" /etc/locale.gen
    elif ! grep -q "^$l UTF-8\$" /etc/locale.gen; then
      echo "$l UTF-8" | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
    fi
  done
  "${sudo[@]}" locale-gen >&2
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq >&2
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi
generate_locales
