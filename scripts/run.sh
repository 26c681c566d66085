#!/usr/bin/env bash
# Builds Cicloide (installing what is missing) and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCICLOIDE_BENCHMARKS=OFF \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$root/build" --target cicloide -j"$(nproc)" >/dev/null
exec "$root/build/cicloide" "$@"
