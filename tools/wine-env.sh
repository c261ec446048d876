#!/usr/bin/env bash
# ctest fixtures for the Windows tests. Both commands are idempotent.
#   wine-env.sh start|stop BUILD_DIR
#     the shared desktop of the tests that only use windows of their own:
#     the prefix BUILD_DIR/wineprefix, one Xvfb and a persistent wineserver
#     (saves Wine's start-up for every test);
#   wine-env.sh start|stop BUILD_DIR wine|e2e|screens|stacked COUNT
#     the private desktops 1..COUNT of that pool (wine-test.sh, wine-common.sh),
#     prepared side by side.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/wine-common.sh"
wine_fixed_layout "$0" "$@"

if { (($# != 2)) && (($# != 4)); } || [[ $1 != start && $1 != stop ]]; then
  echo "usage: $0 start|stop BUILD_DIR [wine|e2e|screens|stacked COUNT]" >&2
  exit 2
fi
build=$2
[[ $build == /* ]] || build=$PWD/$build

if (($# == 4)); then
  kind=$3 count=$4
  pids=()
  for ((k = 1; k <= count; k++)); do
    (
      if [[ $1 == start ]]; then
        desktop_lock "$build" "$kind" "$k"
        desktop_use "$build" "$kind" "$k"
        desktop_prepare
      else
        # A test of another ctest run still on it gets two minutes to end.
        desktop_lock "$build" "$kind" "$k" -w 120 || true
        desktop_use "$build" "$kind" "$k"
        desktop_stop
      fi
    ) &
    pids+=($!)
  done
  rc=0
  for pid in "${pids[@]}"; do wait "$pid" || rc=1; done
  exit "$rc"
fi

export QIKO_WINE_TEMPLATE=$build/desktops/template
wine_use_prefix "$build/wineprefix"
display_file=$WINEPREFIX.display pid_file=$WINEPREFIX.xvfb.pid
pid=$(cat "$pid_file" 2>/dev/null || true)

case $1 in
start)
  n=$(cat "$display_file" 2>/dev/null || true)
  if [[ -n ${QIKO_TEST_DISPLAY:-} ]]; then
    DISPLAY=$QIKO_TEST_DISPLAY
  elif [[ -n $n ]] && xvfb_alive "$pid" && x_alive ":$n"; then
    DISPLAY=:$n
  else
    xvfb_start
    echo "${XVFB_DISPLAY#:}" >"$display_file"
    echo "$XVFB_PID" >"$pid_file"
    DISPLAY=$XVFB_DISPLAY
  fi
  export DISPLAY
  wine_ensure_prefix
  # Starting an already running persistent server is a harmless no-op.
  setsid "$WINESERVER" -p </dev/null >/dev/null 2>&1 || true
  wine_start_session
  ;;
stop)
  # -k fails when no server runs; nothing to do then.
  if [[ -d $WINEPREFIX ]]; then
    "$WINESERVER" -k >/dev/null 2>&1 || true
  fi
  if xvfb_alive "$pid"; then
    kill "$pid" 2>/dev/null || true
  fi
  rm -f "$display_file" "$pid_file"
  ;;
esac
