#!/usr/bin/env bash
# Run a Windows program under Wine with this build's private prefix and an
# X display. CMake uses it as CMAKE_CROSSCOMPILING_EMULATOR, so ctest (also
# gtest discovery) calls it for every Windows test, often many at once.
#   wine-run.sh PROGRAM.exe [ARGS...]   -> exits with the program's code
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/wine-common.sh"
wine_fixed_layout "$0" "$@"

if (($# < 1)); then
  echo "usage: $0 PROGRAM.exe [ARGS...]" >&2
  exit 2
fi

# Prefix: $QIKO_WINEPREFIX, else <build dir>/wineprefix where the build dir
# is the nearest parent of PROGRAM holding CMakeCache.txt (falls back to
# PROGRAM's own directory outside a CMake build).
prefix=${QIKO_WINEPREFIX:-}
if [[ -z $prefix ]]; then
  build=$(find_build_dir "$1")
  prefix=$build/wineprefix
fi
wine_use_prefix "$prefix"

# Display: the caller's if it answers, else the fixture's (wine-env.sh
# start), else a private Xvfb that lives as long as this script.
fixture_display() {
  local n pid
  n=$(cat "$WINEPREFIX.display" 2>/dev/null) || return 1
  pid=$(cat "$WINEPREFIX.xvfb.pid" 2>/dev/null) || return 1
  xvfb_alive "$pid" && x_alive ":$n" && echo ":$n"
}
fixture=
if [[ -n ${DISPLAY:-} ]] && x_alive "$DISPLAY"; then
  :
elif d=$(fixture_display); then
  export DISPLAY=$d; fixture=1
else
  xvfb_start
  trap 'kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" || true' EXIT
  export DISPLAY=$XVFB_DISPLAY
fi

wine_ensure_prefix
# The fixture keeps a persistent session; otherwise make sure the program
# does not become the process that starts it.
[[ -n $fixture ]] || wine_start_session

# Not exec: the EXIT trap must still stop a private Xvfb afterwards.
rc=0
if [[ -n ${QIKO_WINE_BESIDE:-} ]]; then
  # QIKO_WINE_BESIDE: a shell command run beside the program, on its display and
  # prefix (DISPLAY, WINEPREFIX, WINE, WINESERVER set); the program is waited for
  # afterwards. `make run` takes its screenshot this way on a private display.
  wine_program "$@" &
  program=$!
  export WINE WINESERVER
  bash -c "$QIKO_WINE_BESIDE" || rc=$?
  wait "$program" || rc=$?
  exit "$rc"
fi
wine_program "$@" || rc=$?
exit "$rc"
