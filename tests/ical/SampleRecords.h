#pragma once

#include "ical/CalendarFile.h"

// Records of every kind the calendar file carries: each alarm kind, with and without interval, each ring type,
// texts beyond ASCII, a note and memos with real RTF.
CalendarRecords SampleRecords();

// Stand-ins for the program's RTF reader and writer, which need Qt GUI.
RtfConversion FakeRtfConversion();
