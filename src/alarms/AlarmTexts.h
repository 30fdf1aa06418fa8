#pragma once

#include <QString>

#include "platform/LocalisedText.h"
#include "store/Records.h"

// How an alarm's schedule reads in the alarm list: "Every day at 7:05 (rings once)" and the like, with the texts of
// the list's own section.
QString ScheduleText(const AlarmRecord& alarm, const SectionText& listText);

// The remarks column: "expired", a song path, or the name of the ring action (from the editors' section).
QString RemarksText(const AlarmRecord& alarm, bool expired, const SectionText& listText, const SectionText& editorText);

// The title the edit dialog opens with, from the alarm's kind, days and time.
QString EditDialogTitle(const AlarmRecord& alarm, const SectionText& editorText);
