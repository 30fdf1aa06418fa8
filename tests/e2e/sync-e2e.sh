#!/usr/bin/env bash
# Two computers that sync through one CalDAV server, as a user with a desktop and a laptop would: two program folders
# and Debian's radicale on 127.0.0.1 with a password. Each sync is `velmora --sync` without a running program, the
# password typed on standard input (no session bus, so no keyring). Then the server's own files read back by
# python3-icalendar; GNOME Keyring on a session bus of the test's own, which keeps the password typed once, for the
# command line and the running program alike; and a wrong password and a server that is gone, which change nothing.
# usage: sync-e2e.sh APPDIR SOURCEDIR
set -euo pipefail
app=$(cd "${1:?usage: sync-e2e.sh APPDIR SOURCEDIR}" && pwd)
source=$(cd "${2:?usage: sync-e2e.sh APPDIR SOURCEDIR}" && pwd)
work=$(mktemp -d)
server_pid=
cleanup() {
    if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
        kill "$server_pid"
        wait "$server_pid" || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*" >&2
    exit 1
}
# libsecret leaves a D-Bus message behind (suppressed in tests/lsan.supp), found only by a full unwind.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}:fast_unwind_on_malloc=0
# No session bus until the keyring's part: nothing may reach the user's own keyring.
export DBUS_SESSION_BUS_ADDRESS=disabled:
python=/usr/bin/python3
cd "$work"

port=$($python -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -p server
printf 'ann:s3cret\n' >server/users
cat >server/config <<CONFIG
[server]
hosts = 127.0.0.1:$port
[auth]
type = htpasswd
htpasswd_filename = $work/server/users
htpasswd_encryption = plain
delay = 0
[rights]
type = owner_only
[storage]
filesystem_folder = $work/server/collections
[logging]
level = warning
CONFIG
radicale --config server/config >server/log 2>&1 &
server_pid=$!
for _ in $(seq 1 100); do
    $python -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null && break
    sleep 0.1
done

# A computer: a program folder of its own (its data beside the executable) set up for the server.
computer() {
    mkdir -p "$work/$1/language/velmora" "$work/$1/run"
    chmod 700 "$work/$1/run"
    cp "$app/velmora" "$work/$1/"
    cp "$app/language/velmora/eng.ini" "$work/$1/language/velmora/"
    printf '[settings]\nlanguage=eng\n[sync]\nserver=http://127.0.0.1:%s/\nuser=ann\n' "$port" >"$work/$1/cfg.ini"
}
# on COMPUTER ARGS...: the program of that computer, with its own runtime folder.
on() {
    local name=$1
    shift
    XDG_RUNTIME_DIR=$work/$name/run "$work/$name/velmora" "$@"
}
sync() { echo s3cret | on "$1" --sync; }
alarms() { on "$1" --list-alarms | cut -f1,3,4 | sort; }
computer desktop
computer laptop

echo "== an alarm, a note and a memo set on the desktop reach the laptop"
stand_up=$(on desktop --add-alarm 07:30 --every-day "Stand-up")
on desktop --import "$source/tests/ical/fixtures/python-icalendar.ics" >/dev/null
sync desktop >out.txt || fail "the first sync failed: $(cat out.txt)"
grep -Eq '^[1-9][0-9]* sent' out.txt || fail "the desktop sent nothing: $(cat out.txt)"
sync laptop >out.txt || fail "the laptop's sync failed: $(cat out.txt)"
grep -Eq ' [1-9][0-9]* received' out.txt || fail "the laptop received nothing: $(cat out.txt)"
[ "$(alarms desktop)" = "$(alarms laptop)" ] || fail "the alarms differ: $(alarms desktop) / $(alarms laptop)"
on desktop --export "$work/desktop.ics" >/dev/null
on laptop --export "$work/laptop.ics" >/dev/null
$python - "$work/desktop.ics" "$work/laptop.ics" <<'PY' || fail "the records differ between the computers"
import sys
from icalendar import Calendar
def records(path):
    cal = Calendar.from_ical(open(path, "rb").read())
    return sorted((c.name, str(c["UID"]), str(c.get("SUMMARY", "")), str(c.get("DESCRIPTION", "")))
                  for c in cal.walk() if c.name in ("VEVENT", "VJOURNAL"))
a, b = records(sys.argv[1]), records(sys.argv[2])
assert a == b and any(r[0] == "VJOURNAL" for r in a), (a, b)
PY

echo "== a sync with nothing changed changes nothing"
sync laptop >out.txt
grep -q '^0 sent, 0 received, 0 removed here, 0 removed on the server, 0 conflicts' out.txt \
    || fail "an idle sync did something: $(cat out.txt)"

echo "== both change the alarm while apart: the server's version wins, the other is kept as a marked copy"
for side in desktop laptop; do
    on $side --export "$work/$side.ics" >/dev/null
    sed -i "s/^SUMMARY:Stand-up\r\?$/SUMMARY:Stand-up ($side)\r/" "$work/$side.ics"
    on $side --import "$work/$side.ics" >/dev/null
done
sync desktop >/dev/null
sync laptop >out.txt
grep -q ' 1 conflicts' out.txt || fail "no conflict was found: $(cat out.txt)"
sync desktop >/dev/null
[ "$(alarms desktop)" = "$(alarms laptop)" ] || fail "after the conflict: $(alarms desktop) / $(alarms laptop)"
alarms laptop | grep -q "^$stand_up	daily	Stand-up (desktop)$" || fail "the desktop's change lost: $(alarms laptop)"
alarms laptop | grep -q "	daily	Stand-up (laptop) (conflict, from .*)$" || fail "no copy kept: $(alarms laptop)"

echo "== a removal on the laptop reaches the desktop"
on laptop --remove-alarm "$stand_up"
sync laptop >/dev/null
sync desktop >out.txt
grep -q ' 1 removed here' out.txt || fail "the desktop removed nothing: $(cat out.txt)"
alarms desktop | grep -q "^$stand_up	" && fail "the alarm stayed on the desktop"

echo "== the server's own files read back by python3-icalendar"
$python - "$work/server/collections" "$(alarms desktop | wc -l)" <<'PY' || fail "the server's files"
import glob, sys
from icalendar import Calendar
files = [f for f in glob.glob(sys.argv[1] + "/collection-root/ann/*/*.ics")]
events = journals = 0
for path in files:
    cal = Calendar.from_ical(open(path, "rb").read())
    events += sum(1 for c in cal.walk("VEVENT"))
    journals += sum(1 for c in cal.walk("VJOURNAL"))
assert events == int(sys.argv[2]) and journals > 0, (len(files), events, journals, sys.argv[2])
PY

echo "== with a keyring: the password typed once is kept, and the running program finds it there"
mkdir -p "$work/home"
cat >keyring.sh <<'KEYRING'
set -euo pipefail
printf %s keyring-password | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
keyring=$!
for _ in $(seq 1 100); do
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner org.freedesktop.secrets 2>/dev/null | grep -q true && break
    sleep 0.1
done
on() { local name=$1; shift; XDG_RUNTIME_DIR=$work/$name/run "$work/$name/velmora" "$@"; }
echo s3cret | on laptop --sync >out.txt || { echo "typed: $(cat out.txt)"; exit 1; }
on laptop --sync </dev/null >out.txt || { echo "from the keyring: $(cat out.txt)"; exit 1; }
on laptop -platform xcb >program.log 2>&1 &
program=$!
for _ in $(seq 1 600); do
    gdbus introspect --session --dest org.velmora.Velmora --object-path /org/velmora/Velmora >/dev/null 2>&1 && break
    sleep 0.2
done
status=0
on laptop --sync </dev/null >out.txt 2>err.txt || status=$?
kill $program $keyring
wait $program || true
[ "$status" = 0 ] && grep -q '0 conflicts' out.txt || { echo "the running program: $status $(cat out.txt err.txt)"; exit 1; }
KEYRING
HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_CONFIG_HOME=$work/home/config XDG_CACHE_HOME=$work/home/cache \
    work=$work DBUS_SESSION_BUS_ADDRESS= dbus-run-session -- xvfb-run -a bash keyring.sh \
    || fail "the keyring's part"

echo "== a wrong password and a server that is gone change nothing here"
before=$(alarms desktop)
status=0
echo wrong | on desktop --sync >out.txt 2>err.txt || status=$?
[ "$status" = 1 ] && grep -q '401' err.txt || fail "a wrong password gave $status: $(cat err.txt)"
kill "$server_pid"
wait "$server_pid" || true
server_pid=
status=0
sync desktop >out.txt 2>err.txt || status=$?
[ "$status" = 1 ] && [ -s err.txt ] || fail "a server that is gone gave $status: $(cat out.txt err.txt)"
[ "$(alarms desktop)" = "$before" ] || fail "a failed sync changed the alarms"
echo "sync-e2e: all passed"
