#!/usr/bin/env bash
# Measures the processor time the idle program takes: starts build/app/velmora (or $VELMORA_PROGRAM) on its own
# virtual display, lets it settle, then reads its user and system time from /proc over SECONDS (default 60) and
# prints the share of one core.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
program=${VELMORA_PROGRAM:-build/app/velmora}
[ -x "$program" ] || { echo "build the program first (cmake --build --preset dev)" >&2; exit 2; }

runtime=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
    for pid in $program_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$runtime"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$runtime/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 300); do
    [ -s "$runtime/display" ] && break
    sleep 0.1
done
[ -s "$runtime/display" ] || { echo "Xvfb did not start" >&2; exit 1; }

# Started straight from this shell, so $! is the program itself.
DISPLAY=":$(cat "$runtime/display")" XDG_RUNTIME_DIR=$runtime "$program" &
program_pid=$!
sleep 5
kill -0 "$program_pid" 2>/dev/null || { echo "the program ended while starting" >&2; exit 1; }

# utime and stime, counted after the ")" that ends the command name.
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
start=$(cpu_ticks "$program_pid")
sleep "$seconds"
end=$(cpu_ticks "$program_pid")
hz=$(getconf CLK_TCK)
awk -v t=$((end - start)) -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "idle: %.3f s of processor time in %d s = %.3f %% of one core\n", t / hz, s, 100 * t / hz / s }'
