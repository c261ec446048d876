#!/usr/bin/env bash
# Counts the wineserver requests a click on the bar (or its hotkey) makes before the started
# program's process is made: runs the click benchmark's probe for a few rounds under a wineserver
# that traces every request (Wine's +server trace), then counts, per click, the requests of the
# bar's thread from the reply that hands it the mouse-up (WM_LBUTTONUP, or WM_HOTKEY) up to its
# new_process request, the one CreateProcessW sends.
#   tools/count-click-requests.sh [QIKO_DIR] [click|hotkey] [ROUNDS]
# QIKO_DIR holds qiko.exe and Qiko.dll (default build/windows, which also holds the probe and
# the target). Prints one count per click, then the median.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
. "$here/wine-common.sh"
windows=$root/build/windows
qiko_dir=$(cd "${1:-$windows}" && pwd)
mode=${2:-click}
rounds=${3:-3}
for f in "$windows/bench_click_probe.exe" "$windows/bench_launch_target.exe" "$qiko_dir/qiko.exe"; do
  [[ -e $f ]] || { echo "missing $f: build the Windows build first" >&2; exit 1; }
done
winpath() { local p=${1//\//\\}; echo "Z:$p"; }
prefix=$root/build/bench/wineprefix-trace
trace=$root/build/bench/server-trace-$mode.log
mkdir -p "$root/build/bench"

# A prefix of its own, made (or found) by one ordinary run.
env -u DISPLAY QIKO_WINEPREFIX="$prefix" "$here/wine-run.sh" cmd /c exit >/dev/null 2>&1 || true
wine_use_prefix "$prefix"
"$WINESERVER" -k 2>/dev/null || true
"$WINESERVER" -w 2>/dev/null || true
# The server traces when it is started with -d; clients then need no debug channel of their own.
"$WINESERVER" -f -d1 2>"$trace" &
server=$!
sleep 1
env -u DISPLAY QIKO_WINEPREFIX="$prefix" "$here/wine-run.sh" "$windows/bench_click_probe.exe" \
  "$(winpath "$qiko_dir/qiko.exe")" "$(winpath "$windows/bench_launch_target.exe")" "$rounds" "$mode" >/dev/null ||
  echo "the probe failed; counting what the trace holds" >&2
"$WINESERVER" -k 2>/dev/null || true
wait "$server" 2>/dev/null || true

python3 - "$trace" "$mode" <<'PY'
import re, statistics, sys
path, mode = sys.argv[1], sys.argv[2]
trigger = "msg=00000202" if mode == "click" else "msg=00000312"
line_re = re.compile(r"^([0-9a-f]{4,8}): (\w+)(\(.*)$")
since = {}  # thread -> requests counted since its trigger, or absent
counts = []
with open(path, errors="replace") as trace:
    for line in trace:
        m = line_re.match(line)
        if not m:
            continue
        thread, name, rest = m.groups()
        reply = rest.startswith("() = ")
        if reply:
            if name == "get_message" and trigger in rest and rest.startswith("() = 0 "):
                since[thread] = 0
            continue
        if thread in since:
            if name == "new_process":
                counts.append(since.pop(thread))
            else:
                since[thread] += 1
if not counts:
    sys.exit("no %s followed by a process start in %s" % (mode, path))
print("requests per %s before new_process: %s" % (mode, " ".join(map(str, counts))))
print("median %g" % statistics.median(counts))
PY
