#pragma once

#include <QByteArrayView>

#include "ical/CalendarFile.h"

// A cheap pass over the raw file before libical parses it, which holds the parser's work in bounds: libical's parser
// recurses into nested components and keeps every one, so a file is refused here when it is too large, not UTF-8,
// nested too deep, has too many components, lines or values, a line libical would take long over, or does not hold
// exactly one VCALENDAR whose components all end. Lines are unfolded as libical unfolds them.
CalendarProblem ScanCalendarText(QByteArrayView bytes);
