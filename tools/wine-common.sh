# shellcheck shell=bash disable=SC2034  # variables are used by the callers
# Shared by wine-run.sh and wine-env.sh (sourced, not run): locating Wine,
# the per-build prefix and its one-time creation, and Xvfb handling.

# Debian's 64-bit loader, /usr/lib/wine/wine64, for every program: it hands a 32-bit one
# to the 32-bit loader beside it (/usr/lib/wine/wine, package wine32:i386), and the prefixes
# are 64-bit ones (WoW64) that run both. /usr/bin/wine would pick the 32-bit loader whenever
# wine32 is installed, which then starts wine64 again for each 64-bit program. WINELOADER
# names it to the programs' children, as /usr/bin/wine does without wine32; Wine drops the
# "64" for a 32-bit child.
if [[ -x /usr/lib/wine/wine64 ]]; then
  WINE=/usr/lib/wine/wine64
  export WINELOADER=$WINE
else
  WINE=$(command -v wine || echo /usr/lib/wine/wine64)
fi
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver64)

# wine_program PROGRAM [ARGS...]: runs a Windows program with the loader of its kind. The
# 64-bit loader hands a 32-bit program over to the 32-bit one, which costs about 50 ms a start;
# an i386 image (machine 0x14c in its PE header) is given to /usr/lib/wine/wine at once, with
# WINELOADER naming that loader, so that Wine finds wine64 beside it for a 64-bit child.
wine_program() {
  local offset machine
  if [[ $WINE == /usr/lib/wine/wine64 && -x /usr/lib/wine/wine && -f $1 ]] &&
    offset=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null) && [[ -n ${offset// /} ]] &&
    machine=$(od -An -tx2 -j$((offset + 4)) -N2 "$1" 2>/dev/null) && [[ ${machine// /} == 014c ]]; then
    WINELOADER=/usr/lib/wine/wine /usr/lib/wine/wine "$@"
  else
    "$WINE" "$@"
  fi
}

# wine_fixed_layout "$0" "$@": runs the calling script again, once, without address
# randomisation, which every Wine process it starts inherits. Wine's loader here (wine64
# without a preloader) sits at 0x7d000000, and the kernel puts its heap anywhere up to 1 GB
# above it; Wine later has to map Windows' shared user data at the fixed 0x7ffe0000, and about
# one start in a few thousand finds the heap there ("failed to map the shared user data"; the
# program never runs). Without randomisation the heap starts right above the loader, always
# clear of it. Where the system does not allow that, the script runs as it is.
wine_fixed_layout() {
  [[ -n ${QIKO_WINE_FIXED_LAYOUT:-} ]] && return 0
  export QIKO_WINE_FIXED_LAYOUT=1
  local arch
  arch=$(uname -m)
  if setarch "$arch" -R true 2>/dev/null; then
    exec setarch "$arch" -R "$@"
  fi
}

# wine_use_prefix DIR: environment for every Wine command of this build.
# Empty DLL overrides for mscoree/mshtml stop a new prefix from trying to
# download Mono/Gecko (impossible offline; can hang on a dialog).
# QIKO_WINE_DLL_OVERRIDES adds entries of the same form; Wine's child processes
# take the overrides from this environment, not from their Windows one.
# Wine's log is off unless QIKO_WINEDEBUG names channels (e.g. err+all,+x11drv).
wine_use_prefix() {
  export WINEPREFIX=$1 WINEARCH=win64 WINEDEBUG=${QIKO_WINEDEBUG:--all}
  export WINEDLLOVERRIDES="mscoree,mshtml=${QIKO_WINE_DLL_OVERRIDES:+;$QIKO_WINE_DLL_OVERRIDES}"
}

# wine_ensure_prefix: create $WINEPREFIX once. ctest starts many tests at
# the same moment, so creation is serialised with flock and marked done by
# a stamp; later callers only test the stamp. Needs DISPLAY already set.
# With QIKO_WINE_TEMPLATE naming another prefix, that one is made this way
# and copied instead (a copy takes a second, wineboot about twenty).
wine_ensure_prefix() {
  local stamp=$WINEPREFIX/.qiko-ready log=$WINEPREFIX.log
  local template=${QIKO_WINE_TEMPLATE:-}
  [[ -e $stamp ]] && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    [[ -e $stamp ]] && exit 0
    if [[ -n $template && $template != "$WINEPREFIX" ]]; then
      (WINEPREFIX=$template wine_ensure_prefix) || exit 1
      wine_copy_prefix "$template" "$WINEPREFIX" 9>&-
      exit
    fi
    # Keep stdout clean: gtest discovery parses it. Show the log on failure.
    # Managed=N: with no window manager on Xvfb, hiding or destroying a
    # WM-managed window waits 2 s for a WM reply that never comes.
    if ! { "$WINE" wineboot -i 9>&- &&
      "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f &&
      "$WINESERVER" -w; } >"$log" 2>&1; then
      cat "$log" >&2
      exit 1
    fi
    touch "$stamp"
  ) 9>"$WINEPREFIX.lock"
}

# wine_copy_prefix FROM TO: a ready prefix copied (stamp included). The
# program files, most of a prefix's 700 MB, are hard links: Wine only reads
# them. Everything else (registry, win.ini, ...) is written in place and is
# copied. Built beside TO and moved in, so TO never exists half-made.
wine_copy_prefix() {
  local from=$1 to=$2 part=$2.part.$$
  rm -rf "$part" "$to"
  cp -al "$from" "$part" &&
    find "$part" -type f ! \( -iname '*.dll' -o -iname '*.exe' -o -iname '*.sys' -o -iname '*.drv' \
      -o -iname '*.ocx' -o -iname '*.cpl' -o -iname '*.acm' -o -iname '*.ax' -o -iname '*.tlb' \
      -o -iname '*.ttf' -o -iname '*.nls' \) -exec sh -c 'for f; do cp -p "$f" "$f.c" && mv -f "$f.c" "$f"; done' sh {} + &&
    mv "$part" "$to"
}

# wine_start_session: start Wine's background processes (services.exe,
# explorer.exe for the desktop window, ...) from a throwaway process with
# null stdio. They keep the stderr of whichever process started them, and
# ctest waits for every holder of a test's output pipe to exit; an explorer
# left on a stopped Xvfb also prints "X connection broken" there. Asking for
# the desktop window (re)starts explorer if it is gone. Costs about 0.2 s
# when everything already runs.
wine_start_session() {
  "$WINE" rundll32 user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1 || true
}

# x_alive DISPLAY: true if an X server answers there.
x_alive() {
  if command -v xdpyinfo >/dev/null; then
    xdpyinfo -display "$1" >/dev/null 2>&1
  else
    local n=${1#*:}
    [[ -S /tmp/.X11-unix/X${n%%.*} ]]
  fi
}

# xvfb_alive PID: true if PID is still a running Xvfb (not a reused pid).
xvfb_alive() {
  [[ -n $1 && $(cat "/proc/$1/comm" 2>/dev/null) == Xvfb ]]
}

# xvfb_start [SIZE]: start Xvfb on a free display; sets XVFB_PID and XVFB_DISPLAY
# (":N"). -displayfd lets Xvfb pick the number itself, which is race-free
# when many start at once, and it writes the number only once it accepts
# connections. Own session and no stdio of ours: a caller such as ctest
# must not wait on Xvfb's copy of its pipes, and the fixture's Xvfb has to
# outlive wine-env.sh.
xvfb_start() {
  local dir n
  dir=$(mktemp -d)
  mkfifo "$dir/fd"
  setsid Xvfb -displayfd 3 -screen 0 "${1:-1280x800}x24" -nolisten tcp \
    </dev/null >/dev/null 2>&1 3>"$dir/fd" &
  XVFB_PID=$!
  # Read end: returns when Xvfb writes the number, or EOF if it dies.
  read -r n <"$dir/fd" || n=
  rm -rf "$dir"
  if [[ -z $n ]]; then
    echo "wine: Xvfb failed to start" >&2
    return 1
  fi
  XVFB_DISPLAY=:$n
}

# xephyr_alive PID: true if PID is still a running Xephyr.
xephyr_alive() {
  [[ -n $1 && $(cat "/proc/$1/comm" 2>/dev/null) == Xephyr ]]
}

# xephyr_start HOST [LAYOUT]: two screens as one Xinerama display nested in the
# X server HOST; sets XEPHYR_PID and XEPHYR_DISPLAY. Xvfb alone puts all its
# screens at 0,0. LAYOUT "side" (the default): 1280x800 at 0,0 and 1024x768 at
# 1280,0. "stacked": the primary 1024x768 with a 1280x800 screen directly above
# it; -origin places each screen in the Xinerama layout, and Wine puts its
# primary (Xinerama's first head) at 0,0, so the upper one lies at 0,-800. The
# host windows sit the same way (upper at +0+0), so that a capture of HOST
# shows the desk as it is.
xephyr_start() {
  local dir n
  local -a screens
  case ${2:-side} in
  stacked) screens=(-origin 0,800 -screen 1024x768+0+800 -origin 0,0 -screen 1280x800+0+0) ;;
  *) screens=(-screen 1280x800+0+0 -screen 1024x768+1280+0) ;;
  esac
  dir=$(mktemp -d)
  mkfifo "$dir/fd"
  DISPLAY=$1 setsid Xephyr -displayfd 3 "${screens[@]}" +xinerama \
    -nolisten tcp </dev/null >/dev/null 2>&1 3>"$dir/fd" &
  XEPHYR_PID=$!
  read -r n <"$dir/fd" || n=
  rm -rf "$dir"
  if [[ -z $n ]]; then
    echo "wine: Xephyr failed to start" >&2
    return 1
  fi
  XEPHYR_DISPLAY=:$n
}

# Private desktops for the tests that need a screen to themselves (they move
# the pointer, press keys, read pixels or need the front window): pools
# "wine" (in-process tests) and "e2e" (tests starting qiko.exe, which closes
# every bar window it finds) of desktops 1..N, each an Xvfb, a prefix copied
# from one template and a persistent wineserver, under BUILD/desktops/.
# The caller of desktop_prepare holds the desktop's lock on fd 9
# (desktop_lock), so nothing else prepares or uses it meanwhile; no process
# started from here keeps that descriptor.

# The pool "screens" has desktops of two screens side by side, the pool
# "stacked" of two screens one above the other (xephyr_start); their prefixes
# let Wine read the screens from Xinerama (UseXRandR=N).

# desktop_use BUILD KIND K: DESKTOP_DIR and the Wine environment of desktop K.
desktop_use() {
  DESKTOP_DIR=$1/desktops/$2-$3 DESKTOP_KIND=$2
  QIKO_WINE_TEMPLATE=$1/desktops/template
  export QIKO_WINE_TEMPLATE
  wine_use_prefix "$DESKTOP_DIR/prefix"
}

# desktop_lock BUILD KIND K [flock options]: take desktop K's lock on fd 9.
desktop_lock() {
  mkdir -p "$1/desktops"
  exec 9>"$1/desktops/$2-$3.lock"
  flock "${@:4}" 9
}

# desktop_prepare: the display (QIKO_TEST_DISPLAY when set, else the
# desktop's own Xvfb, started if it is not running; for the pool "screens" an
# Xephyr of two screens nested in either), the prefix, the server
# and Wine's session; exports DISPLAY. About 0.2 s once it is all running.
desktop_prepare() {
  local n pid
  mkdir -p "$DESKTOP_DIR"
  if [[ $DESKTOP_KIND == screens || $DESKTOP_KIND == stacked ]]; then
    # Nested in the display to watch when one is named, else in an Xvfb of its own.
    n=$(cat "$DESKTOP_DIR/display" 2>/dev/null || true)
    pid=$(cat "$DESKTOP_DIR/xephyr.pid" 2>/dev/null || true)
    if [[ -n $n ]] && xephyr_alive "$pid" && x_alive ":$n"; then
      DISPLAY=:$n
    else
      desktop_stop_x
      local host=${QIKO_TEST_DISPLAY:-}
      local layout=side size=2304x800
      [[ $DESKTOP_KIND == stacked ]] && layout=stacked size=1280x1568
      if [[ -z $host ]]; then
        xvfb_start $size 9>&- || return 1
        echo "$XVFB_PID" >"$DESKTOP_DIR/xvfb.pid"
        echo "${XVFB_DISPLAY#:}" >"$DESKTOP_DIR/host-display"
        host=$XVFB_DISPLAY
      fi
      xephyr_start "$host" $layout 9>&- || return 1
      echo "$XEPHYR_PID" >"$DESKTOP_DIR/xephyr.pid"
      echo "${XEPHYR_DISPLAY#:}" >"$DESKTOP_DIR/display"
      DISPLAY=$XEPHYR_DISPLAY
    fi
  elif [[ -n ${QIKO_TEST_DISPLAY:-} ]]; then
    DISPLAY=$QIKO_TEST_DISPLAY pid=shown
  else
    n=$(cat "$DESKTOP_DIR/display" 2>/dev/null || true)
    pid=$(cat "$DESKTOP_DIR/xvfb.pid" 2>/dev/null || true)
    if [[ -n $n ]] && xvfb_alive "$pid" && x_alive ":$n"; then
      DISPLAY=:$n
    else
      xvfb_start 9>&- || return 1
      echo "${XVFB_DISPLAY#:}" >"$DESKTOP_DIR/display"
      echo "$XVFB_PID" >"$DESKTOP_DIR/xvfb.pid"
      DISPLAY=$XVFB_DISPLAY pid=$XVFB_PID
    fi
  fi
  export DISPLAY
  wine_ensure_prefix 9>&- || return 1
  if [[ ($DESKTOP_KIND == screens || $DESKTOP_KIND == stacked) && ! -e $WINEPREFIX/.qiko-xinerama ]]; then
    # Before Wine's session starts: its desktop process reads the screens once.
    { "$WINESERVER" -k || true
      "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /d N /f &&
      "$WINESERVER" -w; } >/dev/null 2>&1 9>&- 8>&- || return 1
    touch "$WINEPREFIX/.qiko-xinerama"
  fi
  # Every time, not once per display: a test that ends the server (or a session
  # process that dies) would otherwise leave the next test's program to start
  # them, holding that test's output open so that ctest waits on it until the
  # time-out. Both are no-ops costing about 0.2 s when everything runs.
  setsid "$WINESERVER" -p </dev/null >/dev/null 2>&1 9>&- 8>&- || true
  wine_start_session 9>&- 8>&-
}

# desktop_stop: ends the desktop's wineserver (and with it its programs)
# and its Xvfb.
desktop_stop() {
  local pid
  if [[ -d $WINEPREFIX ]]; then
    "$WINESERVER" -k >/dev/null 2>&1 9>&- || true
  fi
  desktop_stop_x
  rm -f "$DESKTOP_DIR/display" "$DESKTOP_DIR/session"
}

# desktop_stop_x: ends the desktop's X servers.
desktop_stop_x() {
  local pid
  pid=$(cat "$DESKTOP_DIR/xephyr.pid" 2>/dev/null || true)
  if xephyr_alive "$pid"; then
    kill "$pid" 2>/dev/null || true
  fi
  pid=$(cat "$DESKTOP_DIR/xvfb.pid" 2>/dev/null || true)
  if xvfb_alive "$pid"; then
    kill "$pid" 2>/dev/null || true
  fi
  rm -f "$DESKTOP_DIR/xephyr.pid" "$DESKTOP_DIR/xvfb.pid" "$DESKTOP_DIR/host-display"
}

# find_build_dir PROGRAM: the nearest parent of PROGRAM holding
# CMakeCache.txt, else PROGRAM's own directory.
find_build_dir() {
  local dir build
  dir=$(cd "$(dirname "$1")" && pwd -P)
  build=$dir
  while [[ ! -e $build/CMakeCache.txt && $build != / ]]; do
    build=$(dirname "$build")
  done
  [[ -e $build/CMakeCache.txt ]] || build=$dir
  echo "$build"
}
