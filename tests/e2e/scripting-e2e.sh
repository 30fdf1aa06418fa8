#!/usr/bin/env bash
# The program scripted as a user would: the command line without a running program (on the data directly), then a
# running program on a virtual display and a session bus of their own, reached with gdbus and the same command line;
# an export read by python3-icalendar, everything removed and imported back, and a hostile file that changes nothing.
# usage: scripting-e2e.sh APPDIR SOURCEDIR   (runs itself again under dbus-run-session and xvfb-run)
set -euo pipefail
app=${1:?usage: scripting-e2e.sh APPDIR SOURCEDIR}
source=${2:?usage: scripting-e2e.sh APPDIR SOURCEDIR}
if [ -z "${VELMORA_SCRIPTING_INNER:-}" ]; then
    export VELMORA_SCRIPTING_INNER=1
    exec dbus-run-session -- xvfb-run -a -s '-screen 0 1280x800x24' bash "$0" "$@"
fi

app=$(cd "$app" && pwd)
source=$(cd "$source" && pwd)
work=$(mktemp -d)
program_pid=
cleanup() {
    if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
        kill "$program_pid"
        wait "$program_pid" || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*" >&2
    exit 1
}

mkdir -p "$work/app/language/velmora" "$work/run"
chmod 700 "$work/run"
cp "$app/velmora" "$work/app/"
cp "$app/language/velmora/eng.ini" "$work/app/language/velmora/"
printf '[settings]\nlanguage=eng\n' >"$work/app/cfg.ini"
export XDG_RUNTIME_DIR=$work/run
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
velmora=$work/app/velmora
python=/usr/bin/python3
cd "$work"

# Lists the alarms as "id<TAB>next<TAB>kind<TAB>text" lines, sorted.
list() { "$velmora" --list-alarms | sort; }

echo "== without a running program"
# Alarms and journal entries written by another program (python3-icalendar) to begin with.
"$velmora" --import "$source/tests/ical/fixtures/python-icalendar.ics" >import.txt
grep -q 'entries imported from' import.txt || fail "the fixture was not imported: $(cat import.txt)"
stand_up=$("$velmora" --add-alarm 07:30 --every-day "Stand-up")
[[ $stand_up =~ ^\{[0-9A-Fa-f-]{36}\}$ ]] || fail "--add-alarm printed '$stand_up'"
list | grep -q "^$stand_up	.*	daily	Stand-up$" || fail "the alarm is not listed: $(list)"
status=0
"$velmora" --add-alarm 25:00 "Never" 2>err.txt || status=$?
[ "$status" = 2 ] && grep -q 'no such time' err.txt || fail "a bad time gave status $status: $(cat err.txt)"

echo "== the running program"
"$velmora" -platform xcb >program.log 2>&1 &
program_pid=$!
for _ in $(seq 1 600); do
    gdbus introspect --session --dest org.velmora.Velmora --object-path /org/velmora/Velmora >introspect.txt 2>/dev/null \
        && break
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended: $(cat program.log)"
    sleep 0.2
done
grep -q 'interface org.velmora.Velmora1' introspect.txt || fail "the interface is not on the bus"
# Every method of the description is served with the same arguments.
"$python" - "$source/resources/dbus/org.velmora.Velmora1.xml" introspect.txt <<'PY'
import re, sys, xml.etree.ElementTree as ET
served = open(sys.argv[2]).read()
for method in ET.parse(sys.argv[1]).getroot().find('interface').findall('method'):
    args = ', '.join(f"{a.get('direction')} {a.get('type')} {a.get('name')}" for a in method.findall('arg'))
    wanted = f"{method.get('name')}({args});"
    if wanted.replace(' ', '') not in re.sub(r'\s', '', served):
        sys.exit(f"not served as described: {wanted}")
PY

call() { gdbus call --session --dest org.velmora.Velmora --object-path /org/velmora/Velmora --method "org.velmora.Velmora1.$@"; }
call_id=$("$velmora" --add-alarm "2099-05-01 09:15" "Call the bank")
list | grep -q "^$call_id	2099-05-01T09:15:00.*	once	Call the bank$" || fail "the added alarm is not listed: $(list)"
call ListAlarms | grep -q "'$call_id'" || fail "ListAlarms does not list $call_id"
dbus_id=$(call AddAlarm "'12:00'" false "'Lunch'" | sed -E "s/^\('(.*)',\)$/\1/")
list | grep -q "^$dbus_id	.*	once	Lunch$" || fail "AddAlarm over D-Bus: $(list)"
[ "$(call RemoveAlarm "'$dbus_id'")" = "(true,)" ] || fail "RemoveAlarm did not remove $dbus_id"
[ "$(call RemoveAlarm "'$dbus_id'")" = "(false,)" ] || fail "RemoveAlarm removed $dbus_id twice"
call AddAlarm "'99:99'" false "'x'" 2>err.txt && fail "AddAlarm took 99:99"
grep -q 'org.velmora.Velmora1.Refused' err.txt || fail "AddAlarm's refusal: $(cat err.txt)"
call Show >/dev/null

echo "== export, read by python3-icalendar"
"$velmora" --export all.ics | grep -qE '^[0-9]+ entries written to all.ics$' || fail "--export"
"$python" - all.ics "$stand_up" "$call_id" $(list | cut -f1) <<'PY'
import sys
from icalendar import Calendar
calendar = Calendar.from_ical(open(sys.argv[1], 'rb').read())
events = {str(e['UID']): e for e in calendar.walk('VEVENT')}
assert set(events) == set(sys.argv[4:]), (events.keys(), sys.argv[4:])
journals = calendar.walk('VJOURNAL')
assert journals, 'the imported journal entries are not exported'
for journal in journals:
    assert 'X-VELMORA-RTF' in journal and 'DESCRIPTION' in journal, journal
stand_up, call = events[sys.argv[2]], events[sys.argv[3]]
assert str(stand_up['SUMMARY']) == 'Stand-up' and stand_up['RRULE']['FREQ'] == ['DAILY'], stand_up
start = call['DTSTART'].dt
assert (start.year, start.month, start.day, start.hour, start.minute) == (2099, 5, 1, 9, 15), start
assert 'RRULE' not in call and str(call['SUMMARY']) == 'Call the bank'
for event in (stand_up, call):
    alarms = event.walk('VALARM')
    assert len(alarms) == 1 and str(alarms[0]['ACTION']) == 'DISPLAY', alarms
PY
list >before.txt

echo "== everything removed and imported back"
for id in $(cut -f1 before.txt); do "$velmora" --remove-alarm "$id"; done
[ -z "$(list)" ] || fail "alarms left: $(list)"
"$velmora" --import all.ics | grep -qE '^[0-9]+ entries imported from all.ics$' || fail "--import"
list >after.txt
diff before.txt after.txt || fail "the import brought back other alarms"
# A second import updates rather than duplicates.
"$velmora" --import all.ics >/dev/null
list | diff before.txt - || fail "a second import changed the alarms"

echo "== a hostile file changes nothing"
{ printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\n'; for _ in $(seq 1 3000); do printf 'BEGIN:VEVENT\r\n'; done; } >deep.ics
status=0
"$velmora" --import deep.ics 2>err.txt || status=$?
[ "$status" = 2 ] || fail "the deep file gave status $status: $(cat err.txt)"
list | diff before.txt - || fail "the deep file changed the alarms"
kill -0 "$program_pid" || fail "the program ended: $(cat program.log)"

echo "== the program ends cleanly"
kill "$program_pid"
wait "$program_pid" || fail "the program ended with status $?"
program_pid=
"$velmora" --list-alarms | diff before.txt <(sort) || fail "the list without the program differs"

echo "== another computer takes the file whole"
mkdir -p "$work/other/language/velmora" "$work/other-run"
chmod 700 "$work/other-run"
cp "$velmora" "$work/other/"
cp "$work/app/language/velmora/eng.ini" "$work/app/cfg.ini" "$work/other/language/velmora/"
mv "$work/other/language/velmora/cfg.ini" "$work/other/"
XDG_RUNTIME_DIR=$work/other-run "$work/other/velmora" --import all.ics >/dev/null
XDG_RUNTIME_DIR=$work/other-run "$work/other/velmora" --export again.ics >/dev/null
# Every alarm, note and memo, field by field, in the same order.
cmp all.ics again.ics || fail "the other computer's export differs: $(diff all.ics again.ics | head)"
echo "all passed"
