#!/usr/bin/env bash
# Runs the desktop benchmark at each screen size in a desktop of its own (Xvfb, openbox and a
# session bus), and prints its tables.
# usage: bench/run_desktop_bench.sh BUILD-DIR [SIZE...] [-- BENCH-OPTIONS...]
#   sizes default to 1920x1080 3840x2160 7680x4320; e.g. run_desktop_bench.sh build -- --runs 21
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: run_desktop_bench.sh BUILD-DIR [SIZE...] [-- BENCH-OPTIONS...]}
shift
sizes=()
while [[ $# -gt 0 && $1 != -- ]]; do sizes+=("$1"); shift; done
[[ ${1:-} == -- ]] && shift
[[ ${#sizes[@]} -eq 0 ]] && sizes=(1920x1080 3840x2160 7680x4320)
for size in "${sizes[@]}"; do
  echo "== $size"
  bash "$root/scripts/with-desktop.sh" -s "$size" "$build/bench/bench_desktop" "$@"
  echo
done
