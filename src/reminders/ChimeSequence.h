#pragma once

#include <QStringList>

// The recordings the time chime plays for hour (0 to 23) and minute (0 to 59), in order, as paths relative to the
// program folder: the bell, "it is now", the part of the day, the hour on a twelve-hour dial, "o'clock", and the
// minutes when they are not zero. Hour 19 is spoken as evening, like 20 to 23.
QStringList ChimeSequence(int hour, int minute);
