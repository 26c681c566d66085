#!/usr/bin/env bash
# Builds Cicloide with warnings as errors and runs every test, then builds it again with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs every test once more, then builds the
# libFuzzer targets and replays their checked-in corpus (seconds).
# Then builds the Debian package and checks it (scripts/package.sh). Installs whatever is missing
# first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh --test
jobs=$(nproc)
((jobs > 8)) && jobs=8  # the machine may be shared
for preset in ci asan; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs" >/dev/null
  echo "== $preset tests"
  ctest --preset "$preset" -j"$jobs"
done
echo "== fuzz corpus replay"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs" >/dev/null
ctest --preset fuzz -j"$jobs"
echo "== package"
bash scripts/package.sh
