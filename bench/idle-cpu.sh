#!/usr/bin/env bash
# Measures the processor time the idle program takes: starts build/app/velmora on its own virtual display, lets it
# settle, then reads its user and system time from /proc over SECONDS (default 60) and prints the share of one core.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
program=build/app/velmora
[ -x "$program" ] || { echo "build the program first (cmake --build --preset dev)" >&2; exit 2; }

runtime=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$runtime"' EXIT
XDG_RUNTIME_DIR=$runtime xvfb-run -a -s "-screen 0 1280x800x24" "$program" &
sleep 5
pid=$(pgrep -n -f "^$program" || pgrep -n velmora)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
start=$(cpu_ticks "$pid")
sleep "$seconds"
end=$(cpu_ticks "$pid")
hz=$(getconf CLK_TCK)
awk -v t=$((end - start)) -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "idle: %.3f s of processor time in %d s = %.3f %% of one core\n", t / hz, s, 100 * t / hz / s }'
