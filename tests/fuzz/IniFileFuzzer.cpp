// libFuzzer target for the INI reader and writer, as cfg.ini and the language files use them. For any file:
// - it is read without a crash, a hang or a sanitizer report, and no value read is longer than kMaxIniValueLength
//   units or ends in half a surrogate pair;
// - writing one of the program's settings into it succeeds, a read then gives the value written, and every other
//   value reads as before.
// Built and run by tools/fuzz-ini.sh.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QString>
#include <QTemporaryDir>

#include "platform/IniFile.h"

using namespace Qt::StringLiterals;

namespace {

// The settings the program writes into cfg.ini, each with a value it may write.
struct Setting {
    const char16_t* key;
    const char16_t* value;
};
constexpr std::array<Setting, 5> kSettings = { { { u"language", u"zh_tw" }, { u"showClock", u"yes" },
    { u"clockSkin", u"Station clock" }, { u"noteSkin", u"7" }, { u"lastSeen", u"2026-02-17T08:30:00Z" } } };

void Fail(const char* what, const QString& key)
{
    std::fprintf(stderr, "%s: %s\n", what, qUtf8Printable(QString(key).replace(u'\n', u'/')));
    std::abort();
}

void CheckValues(const QHash<QString, QString>& values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it->size() > kMaxIniValueLength) {
            Fail("value too long", it.key());
        }
        if (!it->isEmpty() && it->back().isHighSurrogate()) {
            Fail("value ends in half a surrogate pair", it.key());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The writer syncs the file to disk each time, which on tmpfs costs nothing.
    static const QTemporaryDir folder(QDir(u"/dev/shm"_s).exists() ? u"/dev/shm/ini-fuzz-XXXXXX"_s : QString());
    const QString path = folder.filePath(u"cfg.ini"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
        std::abort();
    }
    file.close();

    const QHash<QString, QString> before = ReadIniValues(path);
    CheckValues(before);

    const Setting& setting = kSettings[size % kSettings.size()];
    const QString written = IniValueKey(u"settings", setting.key);
    if (!WriteIniValue(path, u"settings", setting.key, setting.value)) {
        Fail("cannot write", written);
    }
    const QHash<QString, QString> after = ReadIniValues(path);
    if (after.value(written) != QStringView(setting.value)) {
        Fail("the value written does not read back", written);
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (it.key() != written && (!before.contains(it.key()) || before.value(it.key()) != *it)) {
            Fail("another value appeared or changed", it.key());
        }
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key())) {
            Fail("a value went missing", it.key());
        }
    }
    return 0;
}
