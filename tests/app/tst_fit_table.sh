#!/usr/bin/env bash
# Runs the fit test on a desktop of each size and scale factor of the table, one after the other.
# usage: tst_fit_table.sh PATH-TO-with-desktop.sh PATH-TO-tst_fit_desktop
set -u
with_desktop=$1
test_binary=$2
# display size in device pixels @ QT_SCALE_FACTOR
rows=(1024x600@1 1366x768@1 1366x768@2 1920x1080@1 1920x1080@2 1920x1080@3)
passed=0
failed=0
for row in "${rows[@]}"; do
  size=${row%@*}
  scale=${row#*@}
  echo "== $size at scale $scale"
  # Status 125: the desktop itself did not come up (the wrapper says what it waited for); the
  # row is tried on a new desktop, at most three times.
  for _ in 1 2 3; do
    QT_SCALE_FACTOR=$scale bash "$with_desktop" -s "$size" "$test_binary"
    rc=$?
    [[ $rc -eq 125 ]] || break
  done
  if [[ $rc -eq 0 ]]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $size at scale $scale"
  fi
done
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
