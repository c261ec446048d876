#!/usr/bin/env bash
# Make sure the tools for building and testing Qiko are installed (Debian 12).
# Checks use command -v and file tests (fast); as root, whatever is missing
# is installed with apt-get, otherwise the needed apt-get line is printed.
set -euo pipefail

missing=()
# need PACKAGE CHECK...: remember PACKAGE unless CHECK succeeds.
need() {
  local pkg=$1
  shift
  "$@" >/dev/null 2>&1 || missing+=("$pkg")
}
have() { command -v "$1"; }
# any GLOB: true if some file matches (library names differ by arch/version).
any() { compgen -G "$1"; }

check() {
  missing=()
  need cmake have cmake
  need g++ have g++
  need clang have clang++
  # libFuzzer ships apart from clang; name the package for the installed
  # clang (libclang-rt-14-dev on Debian 12) or the default one.
  local rt=libclang-rt-dev res=
  if have clang++ >/dev/null; then
    rt=libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev
    res=$(clang++ -print-resource-dir)
  fi
  need "$rt" any "$res/lib/*/libclang_rt.fuzzer*.a"
  need ninja-build have ninja
  need googletest test -f /usr/src/googletest/CMakeLists.txt
  need libgtest-dev test -f /usr/include/gtest/gtest.h
  need libgmock-dev test -f /usr/include/gmock/gmock.h
  need libbenchmark-dev test -f /usr/include/benchmark/benchmark.h
  need mingw-w64 have x86_64-w64-mingw32-g++-posix
  need mingw-w64 have x86_64-w64-mingw32-windres
  # The 32-bit release build (make dist); the same package brings it.
  need mingw-w64 have i686-w64-mingw32-g++-posix
  need mingw-w64 have i686-w64-mingw32-windres
  need wine64 test -x /usr/lib/wine/wine64
  need wine have wine
  # Without --no-install-recommends these come with Wine; tests depend on
  # them: Wine's own fonts (Tahoma) and the X extensions winex11 loads at
  # run time (alpha blending, clipboard notices, input, monitors).
  need fonts-wine test -f /usr/share/wine/fonts/tahoma.ttf
  # The x86 build's tests run under Wine's 32-bit loader (the i386 architecture's package).
  need wine32:i386 test -x /usr/lib/wine/wine
  local lib
  for lib in xrender1:Xrender.so.1 xfixes3:Xfixes.so.3 xi6:Xi.so.6 \
    xrandr2:Xrandr.so.2 xinerama1:Xinerama.so.1 xcursor1:Xcursor.so.1 \
    xcomposite1:Xcomposite.so.1; do
    need "lib${lib%%:*}" any "/usr/lib/x86_64-linux-gnu/lib${lib#*:}"
    # The 32-bit side loads its own copies; without them it quietly draws without them.
    need "lib${lib%%:*}:i386" any "/usr/lib/i386-linux-gnu/lib${lib#*:}"
  done
  need xvfb have Xvfb
  # Two screens side by side for the tests of the bar's screen (nested in an Xvfb display).
  need xserver-xephyr have Xephyr
  need x11-utils have xdpyinfo
  need xdotool have xdotool
  need imagemagick have import
  need imagemagick have compare
  need util-linux have flock
  need util-linux have setsid
  # The layer check and the help pages' check.
  need python3 have python3
  # Unique, in order.
  mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk 'NF && !seen[$0]++')
}

check
if ((${#missing[@]} == 0)); then
  echo "install-deps: all build and test tools present"
  exit 0
fi
# Packages of the i386 architecture install once dpkg knows it.
add_i386=
if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  add_i386=1
fi
if ((EUID != 0)); then
  echo "install-deps: missing packages: ${missing[*]}" >&2
  if [[ -n $add_i386 ]]; then
    echo "  install them with: sudo dpkg --add-architecture i386 && sudo apt-get update &&" >&2
    echo "    sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  else
    echo "  install them with: sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  fi
  exit 1
fi
echo "install-deps: installing ${missing[*]}"
[[ -z $add_i386 ]] || dpkg --add-architecture i386
apt-get update -q
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
check
if ((${#missing[@]} != 0)); then
  echo "install-deps: still missing after install: ${missing[*]}" >&2
  exit 1
fi
