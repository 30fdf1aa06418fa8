#!/usr/bin/python3
"""Reads an export of the sample records (export.ics, written by velmora_ical_sample_export) with python3-icalendar
and checks every field against the records it was written from (records.json). Local time is UTC (TZ=UTC).

    read-export.py FOLDER
"""
import base64
import json
import os
import sys
from datetime import datetime, timedelta

import pytz
from icalendar import Calendar

folder = sys.argv[1]
with open(os.path.join(folder, "export.ics"), "rb") as f:
    calendar = Calendar.from_ical(f.read())
with open(os.path.join(folder, "records.json"), encoding="utf-8") as f:
    records = json.load(f)

failures = []


def check(what, got, want):
    if got != want:
        failures.append(f"{what}: got {got!r}, want {want!r}")


def stored_time(text):
    """A stored time stamp ("2027-1-2 3:04:05" too) as a moment in UTC, the tests' local time."""
    day, time = text.split(" ")
    return pytz.utc.localize(datetime(*map(int, day.split("-")), *map(int, time.split(":"))))


def value_text(text):
    """Text as a property value carries it: without control characters but tab and line feed."""
    return "".join(c for c in text if c >= " " or c in "\t\n")


def flag(value):
    return "TRUE" if value else "FALSE"


def components(name):
    return {str(c["UID"]): c for c in calendar.walk(name)}


zones = [str(z["TZID"]) for z in calendar.walk("VTIMEZONE")]
check("VTIMEZONE", zones, ["Europe/Berlin"])

events = components("VEVENT")
check("events", sorted(events), sorted(a["id"] for a in records["alarms"]))
weekday_names = {"1": "MO", "2": "TU", "3": "WE", "4": "TH", "5": "FR", "6": "SA", "7": "SU"}
for alarm in records["alarms"]:
    event = events.get(alarm["id"])
    if event is None:
        continue
    what = alarm["id"]
    check(what + " SUMMARY", str(event["SUMMARY"]), alarm["content"])
    start = event["DTSTART"]
    check(what + " DTSTART TZID", start.params.get("TZID"), "Europe/Berlin")
    check(what + " DTSTART", start.dt.astimezone(pytz.utc), stored_time(alarm["alarmTime"]))
    if alarm["addTime"]:
        check(what + " CREATED", event["CREATED"].dt, stored_time(alarm["addTime"]))
    rule = event.get("RRULE")
    rule = {k: list(v) for k, v in rule.items()} if rule else None
    if alarm["isRepeat"]:
        want = {"FREQ": ["MINUTELY"], "INTERVAL": [alarm["repeatInterval"]]}
        if not (alarm["isEveryday"] or alarm["isPerWeek"] or alarm["isPerMonth"]):
            day = stored_time(alarm["alarmTime"]).date()
            want["UNTIL"] = [pytz.utc.localize(datetime(day.year, day.month, day.day, 23, 59, 59))]
    elif alarm["isEveryday"]:
        want = {"FREQ": ["DAILY"]}
    elif alarm["isPerWeek"]:
        want = {"FREQ": ["WEEKLY"]}
    elif alarm["isPerMonth"]:
        want = {"FREQ": ["MONTHLY"]}
    else:
        want = None
    if want is not None and not alarm["isEveryday"] and alarm["isPerWeek"]:
        want["BYDAY"] = [weekday_names[d] for d in alarm["weekDays"].split(",")]
    if want is not None and not alarm["isEveryday"] and alarm["isPerMonth"]:
        want["BYMONTHDAY"] = [int(d) for d in alarm["monthDays"].split(",")]
    check(what + " RRULE", rule, want)
    valarms = event.walk("VALARM")
    if alarm["isRing"]:
        check(what + " VALARMs", len(valarms), 1)
        for valarm in valarms:
            check(what + " ACTION", str(valarm["ACTION"]), "DISPLAY")
            check(what + " VALARM DESCRIPTION", str(valarm["DESCRIPTION"]), alarm["content"])
            check(what + " TRIGGER", valarm["TRIGGER"].dt, timedelta(0))
    else:
        check(what + " VALARMs", len(valarms), 0)
    kind = ("EVERYDAY" if alarm["isEveryday"] else "WEEKLY" if alarm["isPerWeek"]
            else "MONTHLY" if alarm["isPerMonth"] else "ONCE")
    for name, value in [("X-VELMORA-KIND", kind), ("X-VELMORA-TIME", alarm["alarmTime"]),
                        ("X-VELMORA-RINGS", flag(alarm["isRing"])),
                        ("X-VELMORA-RING-TYPE", str(alarm["ringType"])), ("X-VELMORA-RING", alarm["ring"]),
                        ("X-VELMORA-REPEAT", flag(alarm["isRepeat"])),
                        ("X-VELMORA-INTERVAL", str(alarm["repeatInterval"])),
                        ("X-VELMORA-WEEKDAYS", alarm["weekDays"]), ("X-VELMORA-MONTHDAYS", alarm["monthDays"]),
                        ("X-VELMORA-ADDED", alarm["addTime"])]:
        check(what + " " + name, str(event.get(name)), value)

journals = components("VJOURNAL")
check("journals", sorted(journals), sorted([n["id"] for n in records["notes"]] + [m["id"] for m in records["memos"]]))
for note in records["notes"]:
    journal = journals.get(note["id"])
    if journal is None:
        continue
    what = note["id"]
    check(what + " DESCRIPTION", str(journal["DESCRIPTION"]), note["content"])
    check(what + " CREATED", journal["CREATED"].dt, stored_time(note["addTime"]))
    for name, value in [("X-VELMORA-KIND", "NOTE"), ("X-VELMORA-RINGS", flag(note["isRing"])),
                        ("X-VELMORA-RING-TIME", note["ringTime"]),
                        ("X-VELMORA-ON-DESKTOP", flag(note["isShowOnDesktop"])),
                        ("X-VELMORA-ADDED", note["addTime"])]:
        check(what + " " + name, str(journal.get(name)), value)
for memo in records["memos"]:
    journal = journals.get(memo["id"])
    if journal is None:
        continue
    what = memo["id"]
    check(what + " SUMMARY", str(journal["SUMMARY"]), memo["title"])
    check(what + " DESCRIPTION", str(journal["DESCRIPTION"]), value_text(memo["plainText"]))
    rtf = journal["X-VELMORA-RTF"]
    check(what + " X-VELMORA-RTF ENCODING", rtf.params.get("ENCODING"), "BASE64")
    check(what + " X-VELMORA-RTF", base64.b64decode(str(rtf)), base64.b64decode(memo["rtfBase64"]))
    check(what + " CREATED", journal["CREATED"].dt, stored_time(memo["addTime"]))
    if memo["lastUpdateTime"]:
        check(what + " LAST-MODIFIED", journal["LAST-MODIFIED"].dt, stored_time(memo["lastUpdateTime"]))
    else:
        check(what + " LAST-MODIFIED", journal.get("LAST-MODIFIED"), None)
    check(what + " X-VELMORA-UPDATED", str(journal.get("X-VELMORA-UPDATED")), memo["lastUpdateTime"])

for failure in failures:
    print(failure)
print(f"{len(events)} events, {len(journals)} journal entries read; {len(failures)} differences")
sys.exit(1 if failures else 0)
