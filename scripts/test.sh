#!/usr/bin/env bash
# Builds Cicloide with warnings as errors and runs every test, then builds it again with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs every test once more.
# Then builds the Debian package and checks it (scripts/package.sh). Installs whatever is missing
# first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh --test
jobs=$(nproc)
for preset in ci asan; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs" >/dev/null
  echo "== $preset tests"
  ctest --preset "$preset" -j"$jobs"
done
echo "== package"
bash scripts/package.sh
