#pragma once

#include <QString>

// The user's locale name as the environment gives it for messages (LC_ALL, then LC_MESSAGES, then LANG).
QString SystemLocaleName();

// The locale identifier the program's language choice is written in (1033 English, 2052 Simplified Chinese, 1028
// Traditional Chinese of Taiwan, 3076 of Hong Kong, ...), from a POSIX locale name such as "zh_CN.UTF-8". Unknown
// names give 1033.
int LocaleIdFromPosixName(QStringView name);
