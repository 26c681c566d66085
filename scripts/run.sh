#!/usr/bin/env bash
# Builds Cicloide (installing what is missing) and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
# The configuration says little once done; the build shows its progress.
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCICLOIDE_BENCHMARKS=OFF \
  -DBUILD_TESTING=OFF >/dev/null
echo "Compilazione di Cicloide..." >&2
cmake --build "$root/build" --target cicloide -j"$(nproc)" >&2
exec "$root/build/cicloide" "$@"
