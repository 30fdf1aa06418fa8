#!/usr/bin/env bash
# Resident memory of the real program over many rings, run the way a user meets them: a fresh copy of the program
# folder (English, its own runtime, data and configuration folders) on its own virtual display with openbox as the
# window manager and a session bus, alarms added from the command line while it runs, and every ringing window closed
# by the window manager's close button (_NET_CLOSE_WINDOW, which openbox turns into WM_DELETE_WINDOW) CLOSE_AFTER
# seconds after it opened. After each ring it prints the program's resident memory, threads, open descriptors and
# windows; at the end the growth per ring after the first WARM_UP rings, and the resident memory once glibc has given
# back its free pages (malloc_trim through gdb), which tells memory that is held from memory that is only fragmented.
#
#     bench/ring-memory.sh [RINGS] [options]      (30 rings unless told)
#       --per-minute N    alarms added for each minute, which ring together (1 unless told): a quicker run; 0
#                         adds none and counts minutes instead, for what the passing time alone costs
#       --silent          silent alarms (imported from a calendar file) instead of ones with the first system song
#       --hidden          the main window closed (hidden to the notification area) before the first ring
#       --no-tray         no notification area on the display (then the main window stays shown)
#       --heaptrack FILE  runs the program under heaptrack and writes its record to FILE; `heaptrack_print -f
#                         FILE.zst -M massif.out` turns it into the heap's size over time, whose low points between
#                         the rings show whether the live heap grows
#
# CLOSE_AFTER (20 unless set), WARM_UP (5 unless set); VELMORA_PROGRAM_FOLDER measures another build's program folder
# instead of build/app.
set -euo pipefail
cd "$(dirname "$0")/.."
rings=30
per_minute=1
hidden=""
silent=""
tray=yes
heaptrack_file=""
while [ $# -gt 0 ]; do
    case $1 in
    --per-minute) per_minute=$2; shift ;;
    --hidden) hidden=yes ;;
    --silent) silent=yes ;;
    --no-tray) tray="" ;;
    --heaptrack) heaptrack_file=$(realpath -m "$2"); shift ;;
    *) rings=$1 ;;
    esac
    shift
done
close_after=${CLOSE_AFTER:-20}
warm_up=${WARM_UP:-5}
program_folder=${VELMORA_PROGRAM_FOLDER:-build/app}
[ -x "$program_folder/velmora" ] || { echo "build the program first (cmake --build --preset dev)" >&2; exit 2; }
# openbox, trayer, gdb and heaptrack come with tools/debian-packages.txt.
command -v openbox >/dev/null && command -v gdb >/dev/null && command -v heaptrack >/dev/null || tools/install-deps.sh

if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] || [ -z "${RING_MEMORY_OWN_BUS:-}" ]; then
    # A private session bus, so the command line reaches this copy and no other.
    exec env RING_MEMORY_OWN_BUS=1 dbus-run-session -- "$0" "$rings" --per-minute "$per_minute" ${hidden:+--hidden} \
        ${silent:+--silent} $([ -n "$tray" ] || echo --no-tray) ${heaptrack_file:+--heaptrack "$heaptrack_file"}
fi

work=$(mktemp -d)
pids=()
program_pid=""
cleanup() {
    local pid
    # The program itself first: under heaptrack the first process is heaptrack's, which then writes its record.
    if [ -n "$program_pid" ]; then
        kill "$program_pid" 2>/dev/null || true
        for _ in $(seq 50); do
            kill -0 "$program_pid" 2>/dev/null || break
            sleep 0.2
        done
        kill -KILL "$program_pid" 2>/dev/null || true
    fi
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 300); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
openbox >/dev/null 2>&1 &
pids+=($!)
if [ -n "$tray" ]; then
    trayer --edge bottom --align right --widthtype request --height 24 >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        xdotool search --class trayer >/dev/null 2>&1 && break
        sleep 0.1
    done
fi

cp -a "$program_folder" "$work/program"
rm -f "$work/program/velmora.db3" "$work/program/cfg.ini"
printf '[settings]\nlanguage=eng\n' >"$work/program/cfg.ini"
mkdir -m 700 "$work/runtime" "$work/data" "$work/config"
export XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
launcher=()
if [ -n "$heaptrack_file" ]; then
    launcher=(heaptrack -o "$heaptrack_file")
fi
"${launcher[@]}" "$work/program/velmora" >"$work/program.log" 2>&1 &
pids=($! "${pids[@]}")
for _ in $(seq 300); do
    program_pid=$(pgrep -n -f "^$work/program/velmora" || true)
    [ -n "$program_pid" ] && xdotool search --onlyvisible --pid "$program_pid" --name '^Velmora$' >/dev/null 2>&1 && break
    sleep 0.1
done
main_window=$(xdotool search --onlyvisible --pid "$program_pid" --name '^Velmora$' | head -n1)
[ -n "$main_window" ] || { echo "the program showed no window" >&2; exit 1; }

# A client message to the root window, as wmctrl sends it: _NET_CLOSE_WINDOW asks the window manager to close the
# window as its close button does.
close_window() {
    python3 - "$1" <<'EOF'
import ctypes, sys

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(None)
event = Event()
event.xclient.type = 33  # ClientMessage
event.xclient.window = int(sys.argv[1])
event.xclient.message_type = x11.XInternAtom(display, b"_NET_CLOSE_WINDOW", 0)
event.xclient.format = 32
event.xclient.data[1] = 2  # from a pager or a user's tool
substructure = (1 << 19) | (1 << 20)
x11.XSendEvent(display, x11.XDefaultRootWindow(display), 0, substructure, ctypes.byref(event))
x11.XFlush(display)
x11.XCloseDisplay(display)
EOF
}

if [ -n "$hidden" ]; then
    sleep 3
    close_window "$main_window"
fi
sleep 5

# A silent alarm at HH:MM today, in a calendar file of the program's own that the running program imports.
add_silent_alarm() {
    local at
    at="$(date +%Y-%m-%d) $1:00"
    cat >"$work/alarm.ics" <<EOF
BEGIN:VCALENDAR
PRODID:-//Velmora//Velmora//EN
VERSION:2.0
BEGIN:VEVENT
UID:{$(tr a-f A-F </proc/sys/kernel/random/uuid)}
DTSTAMP:$(date -u +%Y%m%dT%H%M%SZ)
DTSTART:$(date -u -d "$at" +%Y%m%dT%H%M%SZ)
SUMMARY:$2
X-VELMORA-KIND:ONCE
X-VELMORA-TIME:$at
X-VELMORA-RINGS:TRUE
X-VELMORA-RING-TYPE:3
X-VELMORA-RING:0
X-VELMORA-REPEAT:FALSE
X-VELMORA-INTERVAL:0
END:VEVENT
END:VCALENDAR
EOF
    "$work/program/velmora" --import "$work/alarm.ics" >/dev/null
}

# The ringing windows shown, by their title in English.
ring_windows() {
    xdotool search --onlyvisible --name '^Alarm time reached$' 2>/dev/null || true
}

# Resident KiB (all, anonymous, shared memory), threads, open descriptors, windows of the program.
figures() {
    local rss threads fds
    rss=$(awk '/^(VmRSS|RssAnon|RssShmem)/ { printf "%s ", $2 }' "/proc/$program_pid/status")
    threads=$(awk '/^Threads/ { print $2 }' "/proc/$program_pid/status")
    fds=$(find "/proc/$program_pid/fd" -mindepth 1 -maxdepth 1 | wc -l)
    echo "$rss $threads $fds $(xdotool search --class '^Velmora$' 2>/dev/null | wc -l)"
}

echo "rings: $rings, $per_minute a minute, closed after $close_after s;${silent:+ silent;} main window $([ -n "$hidden" ] && echo hidden || echo shown);" \
    "notification area ${tray:-none}${heaptrack_file:+; under heaptrack}"
echo "start: $(figures | awk '{ printf "%d KiB resident, %d threads, %d descriptors, %d windows", $1, $4, $5, $6 }')"
printf '%6s %10s %10s %10s %8s %12s %8s\n' ring 'RSS KiB' anonymous shmem threads descriptors windows
rung=0
: >"$work/rss"
while [ "$rung" -lt "$rings" ]; do
    if [ "$per_minute" -eq 0 ]; then
        # No alarms: the same minutes with nothing ringing, for what time alone costs.
        minute=$(date -d '+1 minute' +%H:%M)
        while [ "$(date +%H:%M)" != "$minute" ]; do sleep 0.5; done
        sleep $((close_after + 2))
        rung=$((rung + 1))
        read -r rss anonymous shmem threads fds windows <<<"$(figures)"
        echo "$rung $rss" >>"$work/rss"
        printf '%6d %10d %10d %10d %8d %12d %8d\n' "$rung" "$rss" "$anonymous" "$shmem" "$threads" "$fds" "$windows"
        continue
    fi
    # Alarms for the next minute, added while at least 15 s of this one are left.
    while [ "$(date +%-S)" -gt 45 ]; do sleep 1; done
    minute=$(date -d '+1 minute' +%H:%M)
    batch=$((rings - rung < per_minute ? rings - rung : per_minute))
    for n in $(seq "$batch"); do
        if [ -n "$silent" ]; then
            add_silent_alarm "$minute" "Ring $((rung + n))"
        else
            "$work/program/velmora" --add-alarm "$minute" "Ring $((rung + n))" >/dev/null
        fi
    done
    # Wait for the minute and its windows.
    while [ "$(date +%H:%M)" != "$minute" ]; do sleep 0.5; done
    for _ in $(seq 40); do
        [ "$(ring_windows | wc -l)" -ge "$batch" ] && break
        sleep 0.5
    done
    opened=$(ring_windows)
    [ -n "$opened" ] || { echo "no ringing window opened at $minute" >&2; exit 1; }
    sleep "$close_after"
    for window in $opened; do
        close_window "$window"
        rung=$((rung + 1))
    done
    sleep 2
    [ -z "$(ring_windows)" ] || { echo "a ringing window stayed open after the close button" >&2; exit 1; }
    read -r rss anonymous shmem threads fds windows <<<"$(figures)"
    echo "$rung $rss" >>"$work/rss"
    printf '%6d %10d %10d %10d %8d %12d %8d\n' "$rung" "$rss" "$anonymous" "$shmem" "$threads" "$fds" "$windows"
done

# Least squares over the rings after the warm-up.
awk -v warm="$warm_up" '$1 > warm { n++; sx += $1; sy += $2; sxx += $1 * $1; sxy += $1 * $2 }
    END {
        if (n < 2) { print "too few rings after the warm-up for a slope"; exit }
        printf "growth after ring %d: %.1f KiB a ring (least squares over %d points)\n", warm,
            (n * sxy - sx * sy) / (n * sxx - sx * sx), n
    }' "$work/rss"
if command -v gdb >/dev/null && [ -z "$heaptrack_file" ]; then
    before=$(awk '/^VmRSS/ { print $2 }' "/proc/$program_pid/status")
    gdb -p "$program_pid" -batch -ex 'call (int) malloc_trim(0)' >/dev/null 2>&1 || true
    after=$(awk '/^VmRSS/ { print $2 }' "/proc/$program_pid/status")
    echo "malloc_trim(0): $before KiB -> $after KiB resident"
fi
