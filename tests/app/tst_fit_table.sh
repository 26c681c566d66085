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
  if QT_SCALE_FACTOR=$scale bash "$with_desktop" -s "$size" "$test_binary"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $size at scale $scale"
  fi
done
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
