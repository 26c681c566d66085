#!/usr/bin/env bash
# The command line of the real program, where no display can be reached: -v/--version and
# -h/--help answer on standard output with status 0 before any window; otherwise the program
# says in one Italian line on standard error that there is no display, and ends with status 1
# (not Qt's abort).
# usage: tst_command_line.sh PATH-TO-CICLOIDE VERSION
set -u
program=$1
version=$2
runtime_dir=$(mktemp -d)
chmod 700 "$runtime_dir"
trap 'rm -rf "$runtime_dir"' EXIT
passed=0
failed=0
version_line="^Cicloide ${version//./\\.}$"
help_lines=$'^Usage: cicloide [^\n]+\n[^\n]+$'
no_display=$'^cicloide: nessun display grafico trovato\\. [^\n]*DISPLAY[^\n]*-platform[^\n]*$'
# check NAME STATUS OUTPUT-REGEX ENVIRONMENT -- ARGUMENTS...: what the program writes (standard
# output and error together) matches OUTPUT-REGEX whole.
check() {
  local name=$1 expected_rc=$2 expected=$3 out rc
  shift 3
  local environment=()
  while [[ $1 != -- ]]; do environment+=("$1"); shift; done
  shift
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$runtime_dir" \
    "${environment[@]}" "$program" "$@" 2>&1)
  rc=$?
  if [[ $rc -eq $expected_rc && $out =~ $expected ]]; then
    echo "PASS: $name"
    passed=$((passed + 1))
  else
    echo "FAIL: $name (status $rc, expected $expected_rc): $out"
    failed=$((failed + 1))
  fi
}
no_x=(DISPLAY=:none QT_QPA_PLATFORM=xcb)
check "--version" 0 "$version_line" "${no_x[@]}" -- --version
check "-v" 0 "$version_line" "${no_x[@]}" -- -v
check "--help, two lines" 0 "$help_lines" "${no_x[@]}" -- --help
check "-h" 0 "$help_lines" "${no_x[@]}" -- -h
check "--version after a Qt option" 0 "$version_line" "${no_x[@]}" -- -style Fusion --version
check "-h after -platform NAME" 0 "$help_lines" "${no_x[@]}" -- -platform wayland -h
check "no DISPLAY, no WAYLAND_DISPLAY" 1 "$no_display" --
check "an X display that cannot be reached" 1 "$no_display" "${no_x[@]}" --
check "an X display that cannot be reached, with -style" 1 "$no_display" "${no_x[@]}" -- \
  -style Fusion
check "QT_QPA_PLATFORM=wayland, no compositor" 1 "$no_display" \
  QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=no-compositor --
check "-platform wayland, no compositor" 1 "$no_display" WAYLAND_DISPLAY=no-compositor -- \
  -platform wayland
check "Wayland then X, neither there" 1 "$no_display" \
  "QT_QPA_PLATFORM=wayland;xcb" WAYLAND_DISPLAY=no-compositor DISPLAY=:none --
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
