#!/usr/bin/env bash
# ctest fixture for the Windows tests: "start" prepares the build's Wine
# prefix, one shared Xvfb and a persistent wineserver (saves Wine's start-up
# for every test); "stop" ends them. Both are idempotent.
#   wine-env.sh start|stop BUILD_DIR
# Prefix is $QIKO_WINEPREFIX or BUILD_DIR/wineprefix, as in wine-run.sh.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/wine-common.sh"

if (($# != 2)) || [[ $1 != start && $1 != stop ]]; then
  echo "usage: $0 start|stop BUILD_DIR" >&2
  exit 2
fi
build=$2
[[ $build == /* ]] || build=$PWD/$build
wine_use_prefix "${QIKO_WINEPREFIX:-$build/wineprefix}"
display_file=$WINEPREFIX.display pid_file=$WINEPREFIX.xvfb.pid
pid=$(cat "$pid_file" 2>/dev/null || true)

case $1 in
start)
  n=$(cat "$display_file" 2>/dev/null || true)
  if [[ -n $n ]] && xvfb_alive "$pid" && x_alive ":$n"; then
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
