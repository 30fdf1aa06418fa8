#pragma once

#include <QString>
#include <QTime>

// The hours of the night in which neither the time chime nor the rest reminder speaks up. Kept in cfg.ini, section
// "settings": quietHours ("yes"/"no"), quietFrom and quietTo ("HH:mm"); on from 23:00 to 07:00 for a new install
// until the user changes it.
struct QuietHours {
    bool on = true;
    QTime from { 23, 0 };
    QTime to { 7, 0 };

    bool operator==(const QuietHours&) const = default;
};

// Whether time lies inside the quiet hours: from their first minute up to, not including, their last, across
// midnight when they end before they start. Seconds do not count. Quiet hours that end where they start, or that are
// off, hold no time at all, and an invalid time is never quiet.
bool IsQuietTime(const QuietHours& quiet, QTime time);

// The quiet hours of a configuration file; a key that is missing or cannot be read keeps its default, but for a file
// of a program that ran before quiet hours were kept (it has "lastSeen" and no "quietHours"), they are off.
QuietHours ReadQuietHours(const QString& configFile);
// Writes all three keys; false when the file could not be written.
bool WriteQuietHours(const QString& configFile, const QuietHours& quiet);
