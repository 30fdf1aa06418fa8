#!/usr/bin/env bash
# Processor time and wake-ups of the idle program, first with its main window shown, then hidden through the close
# box: runs a fresh copy of the program folder on its own virtual display and, over SECONDS (60 unless told) in each
# state, adds up the run time of all its threads to the nanosecond (/proc/PID/task/*/schedstat; the clock-tick
# counts of /proc/PID/stat are too coarse for hundredths of a percent) and their voluntary context switches, each of
# which is the end of a sleep; and the processor time of the display's X server (Xvfb), which does the drawing the
# program asks of it. Beside it, over the same seconds, `xclock -update 1` (x11-apps), which redraws an analogue
# face with a second hand every second, runs on a display of its own and is measured the same way, as a yardstick
# of what a window that changes every second need cost. VERBOSE=1 also prints each thread; VELMORA_PROGRAM_FOLDER
# measures another build's program folder instead of build/app. With --clock first, the program starts with its
# desktop clock shown ("showClock" set to "yes" in the copy's cfg.ini), which stays shown while the main window is
# hidden.
set -euo pipefail
cd "$(dirname "$0")/.."
show_clock=""
if [ "${1:-}" = "--clock" ]; then
    show_clock=yes
    shift
fi
seconds=${1:-60}
program_folder=${VELMORA_PROGRAM_FOLDER:-build/app}
[ -x "$program_folder/velmora" ] || { echo "build the program first (cmake --build --preset dev)" >&2; exit 2; }
# xclock comes with x11-apps, which tools/debian-packages.txt lists.
command -v xclock >/dev/null || tools/install-deps.sh

work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# Starts Xvfb on a free display; sets server_pid and server_display.
start_server() {
    local file="$work/display-$1"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$file" 2>/dev/null &
    server_pid=$!
    pids+=("$server_pid")
    for _ in $(seq 300); do
        [ -s "$file" ] && break
        sleep 0.1
    done
    [ -s "$file" ] || { echo "Xvfb did not start" >&2; exit 1; }
    server_display=":$(cat "$file")"
}

start_server program
program_server_pid=$server_pid
export DISPLAY=$server_display
# A notification area to hide into: without one the program minimises its window instead of hiding it.
trayer --edge bottom --align right --widthtype request --height 24 >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    xdotool search --class trayer >/dev/null 2>&1 && break
    sleep 0.1
done

start_server xclock
xclock_server_pid=$server_pid
DISPLAY=$server_display xclock -update 1 >/dev/null 2>&1 &
xclock_pid=$!
pids+=("$xclock_pid")

cp -a "$program_folder" "$work/program"
if [ -n "$show_clock" ]; then
    printf '[settings]\nshowClock=yes\n' >"$work/program/cfg.ini"
fi
mkdir -m 700 "$work/runtime"
XDG_RUNTIME_DIR="$work/runtime" "$work/program/velmora" >"$work/program.log" 2>&1 &
program_pid=$!
pids=("$program_pid" "${pids[@]}")
# The main window by its title: the desktop clock is a window of the program too.
window=$(timeout 20 xdotool search --all --sync --onlyvisible --pid "$program_pid" --name '^Velmora$' | head -n1)
[ -n "$window" ] || { echo "the program showed no window" >&2; exit 1; }
sleep 5

# Per thread of the processes, one line each: the process's label, the thread's id and name, its nanoseconds on a
# processor and its voluntary context switches. A thread that ends while it is read is left out.
usage() {
    local label pid task line
    for label in velmora velmora-server xclock xclock-server; do
        case $label in
        velmora) pid=$program_pid ;;
        velmora-server) pid=$program_server_pid ;;
        xclock) pid=$xclock_pid ;;
        xclock-server) pid=$xclock_server_pid ;;
        esac
        for task in /proc/"$pid"/task/*; do
            line="$label ${task##*/} $(tr ' ' '_' <"$task/comm" 2>/dev/null) $(cut -d' ' -f1 "$task/schedstat" 2>/dev/null)"
            line+=" $(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status" 2>/dev/null)"
            echo "$line"
        done
    done
}

# Threads that end meanwhile (Qt's pooled threads end after half a minute idle) drop out; new ones count from zero,
# and so does an id that a new thread took over (its counts are below the old one's).
measure() {
    usage >"$work/before"
    sleep "$seconds"
    usage >"$work/after"
    awk -v state="$1" -v s="$seconds" -v verbose="${VERBOSE:-}" '
        NF < 5 { next }
        NR == FNR { ns[$1, $2] = $4; sw[$1, $2] = $5; next }
        {
            key = $1 SUBSEP $2
            if (!(key in ns) || $4 < ns[key] || $5 < sw[key]) { ns[key] = 0; sw[key] = 0 }
            dns = $4 - ns[key]; dsw = $5 - sw[key]; total[$1] += dns; wakes[$1] += dsw
            if (verbose && $1 !~ /server$/) printf "  %-8s %-20s %8.3f ms %6.1f wake-ups a second\n", $1, $3, dns / 1e6, dsw / s
        }
        END {
            for (i = 1; i <= 2; ++i) {
                client = i == 1 ? "velmora" : "xclock"
                printf "%-6s %-7s %8.3f ms of processor time in %d s = %.4f %% of one core, %.1f wake-ups a second;" \
                    " its X server %.3f ms\n", i == 1 ? state : "", client, total[client] / 1e6, s,
                    100 * total[client] / 1e9 / s, wakes[client] / s, total[client "-server"] / 1e6
            }
        }' "$work/before" "$work/after"
}

# What a window manager sends when the close box is clicked: WM_PROTOCOLS with WM_DELETE_WINDOW.
close_window() {
    python3 - "$1" <<'EOF'
import ctypes, sys

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]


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
event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x11.XSendEvent(display, event.xclient.window, 0, 0, ctypes.byref(event))
x11.XFlush(display)
x11.XCloseDisplay(display)
EOF
}

measure shown
close_window "$window"
sleep 2
if xwininfo -id "$window" | grep -q 'Map State: IsViewable'; then
    echo "the main window did not hide" >&2
    exit 1
fi
kill -0 "$program_pid" 2>/dev/null || { echo "the program ended instead of hiding" >&2; exit 1; }
# The first hide shows a message by the icon for ten seconds; the idle program is the one after it.
sleep 11
measure hidden
