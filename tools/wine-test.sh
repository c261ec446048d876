#!/usr/bin/env bash
# Runs a Windows test program under Wine (CMAKE_CROSSCOMPILING_EMULATOR of
# the Windows build: ctest and gtest discovery call it for every test). Tests
# never use the caller's $DISPLAY: they run on this build's virtual displays,
# or all on QIKO_TEST_DISPLAY when a developer asks for that to watch them.
#   wine-test.sh PROGRAM.exe [ARGS...]   -> exits with the program's code
# Where a test runs:
#  - holding a ctest resource slot (type wine_desktop, e2e_desktop,
#    screens_desktop or stacked_desktop, id K):
#    on private desktop K of that pool (see desktop_use in wine-common.sh);
#  - asking for a pool through QIKO_DESKTOP=wine|e2e but given no slot
#    (ctest without the resource spec file): on the first free desktop of it;
#  - otherwise (tests with windows of their own only, test discovery): on the
#    shared prefix BUILD/wineprefix and the wine-env.sh fixture's display.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/wine-common.sh"
wine_fixed_layout "$0" "$@"

if (($# < 1)); then
  echo "usage: $0 PROGRAM.exe [ARGS...]" >&2
  exit 2
fi
build=$(find_build_dir "$1")

if [[ -n ${QIKO_TEST_DISPLAY:-} ]] && ! x_alive "$QIKO_TEST_DISPLAY"; then
  echo "wine-test: no X server answers on QIKO_TEST_DISPLAY=$QIKO_TEST_DISPLAY" >&2
  exit 1
fi

kind= slot=
if ((${CTEST_RESOURCE_GROUP_COUNT:-0} >= 1)); then
  type=${CTEST_RESOURCE_GROUP_0:-}
  case $type in
  wine_desktop) kind=wine ;;
  e2e_desktop) kind=e2e ;;
  screens_desktop) kind=screens ;;
  stacked_desktop) kind=stacked ;;
  esac
  if [[ -n $kind ]]; then
    var=CTEST_RESOURCE_GROUP_0_${type^^}
    slot=${!var:-}     # "id:K,slots:1"
    slot=${slot#id:}
    slot=${slot%%,*}
  fi
elif [[ -n ${QIKO_DESKTOP:-} ]]; then
  kind=$QIKO_DESKTOP
fi

if [[ -z $kind ]]; then
  export QIKO_WINEPREFIX=$build/wineprefix QIKO_WINE_TEMPLATE=$build/desktops/template
  if [[ -n ${QIKO_TEST_DISPLAY:-} ]]; then
    DISPLAY=$QIKO_TEST_DISPLAY exec "$here/wine-run.sh" "$@"
  fi
  exec env -u DISPLAY "$here/wine-run.sh" "$@"
fi

if [[ -n $slot ]]; then
  # A second ctest run of this build may hold the same slot: wait for it.
  desktop_lock "$build" "$kind" "$slot"
else
  count=$(cat "$build/desktops/count" 2>/dev/null || echo 2)
  [[ $kind == screens || $kind == stacked ]] && count=1
  until [[ -n $slot ]]; do
    for ((k = 1; k <= count; k++)); do
      if desktop_lock "$build" "$kind" "$k" -n; then
        slot=$k
        break
      fi
    done
    [[ -n $slot ]] || sleep 0.2
  done
fi
if [[ -n ${QIKO_TEST_DISPLAY:-} ]]; then
  # One display for every desktop: their tests take turns, those of the x64 and the x86 build too.
  exec 8>"${TMPDIR:-/tmp}/qiko-shown-display-${QIKO_TEST_DISPLAY//[^0-9.]/}.lock"
  flock 8
fi
desktop_use "$build" "$kind" "$slot"
desktop_prepare

rc=0
wine_program "$@" 9>&- 8>&- || rc=$?
exit "$rc"
