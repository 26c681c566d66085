#!/usr/bin/env bash
# Runs the whole test suite several times while every core is kept busy, as on a loaded machine.
# usage: stress-tests.sh [RUNS]   (5 by default; builds the ci preset first)
# Prints one line per run and a summary; exits non-zero if any run failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
runs=${1:-5}
bash scripts/install-deps.sh --test
cmake --preset ci >/dev/null
cmake --build --preset ci -j"$(nproc)" >/dev/null

busy=()
stop() { [[ ${#busy[@]} -gt 0 ]] && kill "${busy[@]}" 2>/dev/null; wait "${busy[@]}" 2>/dev/null || true; }
trap stop EXIT
for _ in $(seq "$(nproc)"); do
  bash -c 'while :; do :; done' &
  busy+=($!)
done

failed=0
for run in $(seq "$runs"); do
  start=$(date +%s)
  log=$(mktemp)
  if ctest --preset ci -j"$(nproc)" >"$log" 2>&1; then
    echo "run $run: passed in $(($(date +%s) - start)) s"
  else
    failed=$((failed + 1))
    echo "run $run: FAILED in $(($(date +%s) - start)) s"
    grep -E '^\s+[0-9]+ - |FAIL' "$log" | head -n 20
  fi
  rm -f "$log"
done
echo "$((runs - failed)) passed, $failed failed (runs of the whole suite, $(nproc) busy loops)"
[[ $failed -eq 0 ]]
