#!/usr/bin/env bash
# Start-up cost of the program against the least a Qt Widgets program does to show a window (bench/MinimalWindow.cpp):
# both run RUNS times (7 unless told), in turn, on one virtual display, and each run is timed from launch to the
# moment the X server maps its first top-level window, as a watcher on the root window sees it. Every program run
# gets a fresh copy of the program folder and its own runtime folder, so no run finds another's database or lock.
# Prints every run, the medians and their ratio.
#
# Builds the program (dev preset) and the minimal window (bench preset) first; set CMAKE_BUILD_PARALLEL_LEVEL to
# share the processor.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
program_folder=build/app
minimal=build-bench/bench/minimal_window

cmake --preset dev >/dev/null
cmake --build --preset dev >/dev/null
cmake --preset bench >/dev/null
cmake --build --preset bench --target minimal_window >/dev/null

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x800x24 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do
    grep -q . "$work/display" 2>/dev/null && break
    sleep 0.1
done
grep -q . "$work/display" || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")

# The watcher stamps each map of a top-level window (no window manager runs, so those are the root's children) with
# the time it arrived, to the microsecond, and passes the stamp through a pipe the runs wait on without polling, so
# the measuring takes no processor time from the program measured.
mkfifo "$work/maps"
exec {maps}<>"$work/maps"
stdbuf -oL xev -root -event substructure 2>/dev/null | while IFS= read -r line; do
    case $line in
    MapNotify*) stamp=$EPOCHREALTIME ;;
    *"override NO"*)
        if [ -n "${stamp:-}" ]; then
            echo "$stamp" >"$work/maps"
            stamp=
        fi
        ;;
    *) stamp= ;;
    esac
done &
pids+=($!)
sleep 0.5

# Runs a command in the background and prints the milliseconds from its launch to its first window, then ends it.
time_to_window() {
    local started mapped pid elapsed=""
    # Maps left over from the run before (a second window) must not count for this one.
    while read -r -t 0.05 -u "$maps" _; do :; done
    started=$EPOCHREALTIME
    "$@" >"$work/out.log" 2>&1 &
    pid=$!
    if read -r -t 10 -u "$maps" mapped; then
        elapsed=$(awk -v s="$started" -v m="$mapped" 'BEGIN { printf "%.0f", (m - s) * 1000 }')
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    [ -n "$elapsed" ] || { echo "no window from $1" >&2; cat "$work/out.log" >&2; exit 1; }
    echo "$elapsed"
    # Let the ended program's exit settle before the next launch.
    sleep 0.2
}

run_minimal() {
    time_to_window "$minimal"
}

run_program() {
    local copy="$work/run-$1"
    cp -a "$program_folder" "$copy/"
    mkdir -p "$copy/runtime"
    chmod 700 "$copy/runtime"
    XDG_RUNTIME_DIR="$copy/runtime" time_to_window "$copy/velmora"
    rm -rf "$copy"
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# One unrecorded run of each fills the file cache.
run_minimal >/dev/null
run_program warmup >/dev/null

minimal_ms=()
program_ms=()
for i in $(seq "$runs"); do
    minimal_ms+=("$(run_minimal)")
    program_ms+=("$(run_program "$i")")
done

echo "minimal window, ms to first window: ${minimal_ms[*]}"
echo "velmora, ms to first window:        ${program_ms[*]}"
minimal_median=$(printf '%s\n' "${minimal_ms[@]}" | median)
program_median=$(printf '%s\n' "${program_ms[@]}" | median)
awk -v m="$minimal_median" -v p="$program_median" \
    'BEGIN { printf "median: minimal window %.0f ms, velmora %.0f ms, ratio %.2f\n", m, p, p / m }'
