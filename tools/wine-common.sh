# shellcheck shell=bash disable=SC2034  # variables are used by the callers
# Shared by wine-run.sh and wine-env.sh (sourced, not run): locating Wine,
# the per-build prefix and its one-time creation, and Xvfb handling.

# Debian's /usr/bin/wine comes from the "wine" package; with only wine64
# installed (no recommends) the loader lives in /usr/lib/wine.
WINE=$(command -v wine || echo /usr/lib/wine/wine64)
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver64)

# wine_use_prefix DIR: environment for every Wine command of this build.
# Empty DLL overrides for mscoree/mshtml stop a new prefix from trying to
# download Mono/Gecko (impossible offline; can hang on a dialog).
# QIKO_WINE_DLL_OVERRIDES adds entries of the same form; Wine's child processes
# take the overrides from this environment, not from their Windows one.
wine_use_prefix() {
  export WINEPREFIX=$1 WINEARCH=win64 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=${QIKO_WINE_DLL_OVERRIDES:+;$QIKO_WINE_DLL_OVERRIDES}"
}

# wine_ensure_prefix: create $WINEPREFIX once. ctest starts many tests at
# the same moment, so creation is serialised with flock and marked done by
# a stamp; later callers only test the stamp. Needs DISPLAY already set.
wine_ensure_prefix() {
  local stamp=$WINEPREFIX/.qiko-ready log=$WINEPREFIX.log
  [[ -e $stamp ]] && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    [[ -e $stamp ]] && exit 0
    # Keep stdout clean: gtest discovery parses it. Show the log on failure.
    # Managed=N: with no window manager on Xvfb, hiding or destroying a
    # WM-managed window waits 2 s for a WM reply that never comes.
    if ! { "$WINE" wineboot -i &&
      "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f &&
      "$WINESERVER" -w; } >"$log" 2>&1; then
      cat "$log" >&2
      exit 1
    fi
    touch "$stamp"
  ) 9>"$WINEPREFIX.lock"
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

# xvfb_start: start Xvfb on a free display; sets XVFB_PID and XVFB_DISPLAY
# (":N"). -displayfd lets Xvfb pick the number itself, which is race-free
# when many start at once, and it writes the number only once it accepts
# connections. Own session and no stdio of ours: a caller such as ctest
# must not wait on Xvfb's copy of its pipes, and the fixture's Xvfb has to
# outlive wine-env.sh.
xvfb_start() {
  local dir n
  dir=$(mktemp -d)
  mkfifo "$dir/fd"
  setsid Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp \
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
