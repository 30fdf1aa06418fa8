/*
 * Turns an alarm's content into a program and its arguments, trying the whole trimmed text as a
 * file path before splitting it into words.
 */
#include "reminders/RingProgram.h"

#include <QFileInfo>
#include <QProcess>

std::optional<ProgramCall> ProgramOfAlarm(const QString& content)
{
    const QString whole = content.trimmed();
    if (QFileInfo(whole).isFile()) {
        return ProgramCall { whole, {} };
    }
    QStringList words = QProcess::splitCommand(content);
    if (words.isEmpty()) {
        return std::nullopt;
    }
    // The first word is the program and the rest are its arguments; an empty or all-blank content
    // has returned none above.
    ProgramCall call { words.takeFirst(), {} };
    call.arguments = std::move(words);
    return call;
}
