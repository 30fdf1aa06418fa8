#!/usr/bin/env bash
# What desktop notes cost: runs a fresh copy of the program folder on its own virtual display, once with no notes and
# once with COUNT stored notes (20 unless told) standing on the desktop, and prints for each run the resident and the
# proportional memory (/proc/PID/status, smaps_rollup) once the windows are up, and the processor time of all its
# threads (to the nanosecond) and their wake-ups over SECONDS idle (30 unless told); then the difference per note.
# COMPOSITOR=1 runs xcompmgr on the display (translucent notes); VELMORA_PROGRAM_FOLDER measures another build's
# program folder instead of build/app; NOTE_SKIN picks the skin (0 unless told).
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-20}
seconds=${2:-30}
program_folder=${VELMORA_PROGRAM_FOLDER:-build/app}
[ -x "$program_folder/velmora" ] || { echo "build the program first (cmake --build --preset dev)" >&2; exit 2; }
command -v sqlcipher >/dev/null || { echo "sqlcipher is needed (tools/install-deps.sh installs it)" >&2; exit 2; }

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 300); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
if [ -n "${COMPOSITOR:-}" ]; then
    xcompmgr >/dev/null 2>&1 &
    pids+=($!)
fi

# Stores n notes of a few lines each through the database's own key.
seed() {
    local database=$1 n=$2 i sql=""
    for i in $(seq "$n"); do
        sql+="insert into note values('{$(printf '%08X' "$i")-0000-4000-8000-000000000000}',"
        sql+="'Note $i'||char(10)||'Buy milk and bread.'||char(10)||'Call the dentist at 10:30.',"
        sql+="1,'2026-12-01 10:00:00',1,'2026-12-01 10:00:00');"
    done
    printf "PRAGMA key='{5E2C91B4-0A7D-4C3E-9F18-B6D47A20C3E5}';\nPRAGMA kdf_iter=4;\n%s\n" "$sql" |
        sqlcipher "$database" >/dev/null
}

# Per thread of the process: its id, nanoseconds on a processor and voluntary context switches.
usage() {
    local pid=$1 task
    for task in /proc/"$pid"/task/*; do
        echo "${task##*/} $(cut -d' ' -f1 "$task/schedstat" 2>/dev/null)" \
            "$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status" 2>/dev/null)"
    done
}

# The processor time and wake-ups between two readings of usage, "cpu_ns wakes", matched by thread id as
# bench/idle-cpu.sh does: threads that end meanwhile (Qt's pooled threads end after half a minute idle) drop out, new
# ones count from zero, and so does an id that a new thread took over (its counts are below the old one's). A thread
# that ended while it was read has no counts and is left out.
difference() {
    awk '
        NF < 3 { next }
        NR == FNR { ns[$1] = $2; sw[$1] = $3; next }
        {
            if (!($1 in ns) || $2 < ns[$1] || $3 < sw[$1]) { ns[$1] = 0; sw[$1] = 0 }
            total += $2 - ns[$1]; wakes += $3 - sw[$1]
        }
        END { printf "%.0f %.0f\n", total, wakes }' "$1" "$2"
}

# Runs the program with n notes; prints "n rss_kb pss_kb cpu_ns wakes".
run() {
    local n=$1 folder="$work/program-$1" pid windows
    cp -a "$program_folder" "$folder"
    mkdir -m 700 "$folder/run"
    printf '[settings]\nnoteSkin=%s\n' "${NOTE_SKIN:-0}" >"$folder/cfg.ini"
    [ "$n" -gt 0 ] && seed "$folder/velmora.db3" "$n"
    XDG_RUNTIME_DIR="$folder/run" "$folder/velmora" >"$folder/log" 2>&1 &
    pid=$!
    pids+=("$pid")
    for _ in $(seq 300); do
        windows=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)
        [ "$windows" -ge $((n + 1)) ] && break
        sleep 0.2
    done
    [ "$windows" -ge $((n + 1)) ] || { echo "the program showed $windows of $((n + 1)) windows" >&2; exit 1; }
    sleep 5
    local rss pss
    rss=$(awk '/^VmRSS/ { print $2 }' /proc/"$pid"/status)
    pss=$(awk '/^Pss:/ { print $2 }' /proc/"$pid"/smaps_rollup)
    usage "$pid" >"$folder/before"
    sleep "$seconds"
    usage "$pid" >"$folder/after"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$n $rss $pss $(difference "$folder/before" "$folder/after")"
}

none=$(run 0)
some=$(run "$count")
printf '%s\n%s\n' "$none" "$some" | awk -v s="$seconds" -v count="$count" '
    {
        n[NR] = $1; rss[NR] = $2; pss[NR] = $3; cpu[NR] = $4; wakes[NR] = $5
        printf "%2d notes: resident %7.1f MB, proportional %7.1f MB; idle %8.3f ms of processor time in %d s = %.4f %% of one core, %.2f wake-ups a second\n",
            $1, $2 / 1024, $3 / 1024, cpu[NR] / 1e6, s, 100 * cpu[NR] / 1e9 / s, wakes[NR] / s
    }
    END {
        printf "per note: resident %.0f KB, proportional %.0f KB; idle %.4f ms of processor time a second, %.3f wake-ups a second\n",
            (rss[2] - rss[1]) / count, (pss[2] - pss[1]) / count, (cpu[2] - cpu[1]) / 1e6 / s / count,
            (wakes[2] - wakes[1]) / s / count
    }'
