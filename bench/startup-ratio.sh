#!/usr/bin/env bash
# Start-up cost of the program against the least a Qt Widgets program does to show a window (bench/MinimalWindow.cpp):
# both run RUNS times (15 unless told), in turn, on one virtual display, and each run is timed from launch to the
# moment the X server maps its first top-level window, as a watcher on the root window sees it. Every program run
# gets a fresh copy of the program folder and its own runtime folder, so no run finds another's database or lock.
# Prints every run, the medians and their ratio, and beside them the processor time each program had used by then
# (all its threads), which a busy machine disturbs less than the wall-clock time.
#
# Builds the program (dev preset) and the minimal window (bench preset) first; set CMAKE_BUILD_PARALLEL_LEVEL to
# share the processor. VELMORA_PROGRAM_FOLDER times another build's program folder instead of build/app.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
program_folder=${VELMORA_PROGRAM_FOLDER:-build/app}
minimal=build-bench/bench/minimal_window

if [ -z "${VELMORA_PROGRAM_FOLDER:-}" ]; then
    cmake --preset dev >/dev/null
    cmake --build --preset dev >/dev/null
fi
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
mkfifo "$work/events"
stdbuf -oL xev -root -event substructure >"$work/events" 2>/dev/null &
pids+=($!)
while IFS= read -r line; do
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
done <"$work/events" &
pids+=($!)
sleep 0.5

# Milliseconds on a processor, summed over the threads of a process.
cpu_ms() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ ns += $1 } END { printf "%.0f", ns / 1e6 }'
}

# Runs a command in the background and prints the milliseconds from its launch to its first window and the
# processor milliseconds it had used by then, then ends it.
time_to_window() {
    local started mapped pid elapsed="" cpu
    # Maps left over from the run before (a second window) must not count for this one.
    while read -r -t 0.05 -u "$maps" _; do :; done
    started=$EPOCHREALTIME
    "$@" >"$work/out.log" 2>&1 &
    pid=$!
    if read -r -t 10 -u "$maps" mapped; then
        cpu=$(cpu_ms "$pid")
        elapsed=$(awk -v s="$started" -v m="$mapped" 'BEGIN { printf "%.0f", (m - s) * 1000 }')
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    [ -n "$elapsed" ] || { echo "no window from $1" >&2; cat "$work/out.log" >&2; exit 1; }
    echo "$elapsed $cpu"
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

: >"$work/minimal"
: >"$work/program"
for i in $(seq "$runs"); do
    run_minimal >>"$work/minimal"
    run_program "$i" >>"$work/program"
done

column() { cut -d' ' -f"$2" "$work/$1" | tr '\n' ' '; }
echo "minimal window, ms to first window: $(column minimal 1)"
echo "velmora, ms to first window:        $(column program 1)"
echo "minimal window, processor ms by it: $(column minimal 2)"
echo "velmora, processor ms by it:        $(column program 2)"
for figure in 1 2; do
    minimal_median=$(cut -d' ' -f$figure "$work/minimal" | median)
    program_median=$(cut -d' ' -f$figure "$work/program" | median)
    [ "$figure" = 1 ] && what="to first window" || what="processor time"
    awk -v m="$minimal_median" -v p="$program_median" -v what="$what" \
        'BEGIN { printf "median %-15s minimal window %4.0f ms, velmora %4.0f ms, ratio %.2f\n", what, m, p, p / m }'
done
