#!/usr/bin/env bash
# Installs, from Debian's packages, whatever Cicloide needs and is missing.
#   install-deps.sh          what building and running the program needs
#   install-deps.sh --test   also what the tests and benchmarks need
# Says nothing when everything is already installed.
set -euo pipefail

packages=(g++ cmake make qt6-base-dev qt6-qpa-plugins libgl-dev libxcb1-dev fonts-liberation2 fontconfig)
if [[ ${1:-} == --test ]]; then
  packages+=(libbenchmark-dev xvfb xauth openbox x11-utils xdotool wmctrl)
  # The fuzz targets: clang with its libFuzzer and sanitizer runtimes.
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq >&2
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
