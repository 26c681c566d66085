#!/usr/bin/env bash
# --version and --help answer on standard output and end with status 0 before any window: the
# program is given an X display that does not exist, where opening a window would fail.
# usage: tst_command_line.sh PATH-TO-CICLOIDE VERSION
set -u
program=$1
version=$2
passed=0
failed=0
check() {
  local name=$1 expected=$2 out rc
  shift 2
  out=$(DISPLAY=:none QT_QPA_PLATFORM=xcb "$program" "$@" 2>&1)
  rc=$?
  if [[ $rc -eq 0 && $out =~ $expected ]]; then
    echo "PASS: $name"
    passed=$((passed + 1))
  else
    echo "FAIL: $name (status $rc): $out"
    failed=$((failed + 1))
  fi
}
check "--version" "^Cicloide ${version//./\\.}$" --version
check "--help, two lines" $'^Usage: cicloide [^\n]+\n[^\n]+$' --help
check "--version after a Qt option" "^Cicloide ${version//./\\.}$" -style Fusion --version
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
