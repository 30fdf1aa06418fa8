/*
 * Keeps an XDG autostart desktop entry for the program in the autostart folder. Set writes the
 * whole entry through QSaveFile, with the executable quoted by DesktopExecValue, or removes the
 * file. IsOn reads keys back with EntryValue and compares the program that DesktopExecProgram
 * recovers from Exec with the stored executable. Quoting and string-value escaping are two layers:
 * on writing they are applied in that order, and on reading they are undone in reverse order.
 */
#include "platform/Autostart.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t kEntryName[] = u"Velmora.desktop";

// Inside a quoted argument these must carry a backslash.
bool NeedsBackslashInQuotes(QChar c)
{
    return c == u'"' || c == u'`' || c == u'$' || c == u'\\';
}

// A value of type string: backslash, line breaks and tabs are written as escapes.
QString EscapeStringValue(const QString& value)
{
    // Spaces are written as they are, even though the reader also accepts \s; for example, a tab
    // becomes the two characters \t.
    QString escaped;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            escaped += u"\\\\"_s;
            break;
        case u'\n':
            escaped += u"\\n"_s;
            break;
        case u'\t':
            escaped += u"\\t"_s;
            break;
        case u'\r':
            escaped += u"\\r"_s;
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QString UnescapeStringValue(const QString& value)
{
    QString plain;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            plain += value[i];
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case u's':
            plain += u' ';
            break;
        case u'n':
            plain += u'\n';
            break;
        case u't':
            plain += u'\t';
            break;
        case u'r':
            plain += u'\r';
            break;
        default:
            plain += next;
        }
    }
    return plain;
}

// The value of a key in the [Desktop Entry] group, string escapes undone; empty when absent.
QString EntryValue(const QString& file, QStringView key)
{
    QFile entry(file);
    if (!entry.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    QTextStream in(&entry);
    bool inMainGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(u'[')) {
            // Each group header decides whether the keys that follow are read, so keys of any
            // other group, such as a desktop action, are skipped.
            inMainGroup = line == u"[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // The whole text before '=' must equal the key, so Hidden[xx] does not count as Hidden;
        // equals > 0 skips lines without a key, and the first match wins.
        if (inMainGroup && equals > 0 && QStringView(line).first(equals).trimmed() == key) {
            return UnescapeStringValue(line.mid(equals + 1).trimmed());
        }
    }
    return {};
}

} // namespace

QString DesktopExecValue(const QString& program)
{
    // Example: the program /a$b becomes "/a\$b" in quotes, and then, with its backslash escaped as
    // a string value, "/a\\$b".
    QString quoted = u"\""_s;
    for (const QChar c : program) {
        if (NeedsBackslashInQuotes(c)) {
            quoted += u'\\';
        }
        // A percent sign would start a field code.
        quoted += c == u'%' ? u"%%"_s : QString(c);
    }
    quoted += u'"';
    return EscapeStringValue(quoted);
}

QString DesktopExecProgram(const QString& execValue)
{
    // Reverses DesktopExecValue: string escapes first, then quoting. For example, "/a\\$b"
    // unescapes to "/a\$b", and the loop drops the backslash before $, giving /a$b.
    const QString value = UnescapeStringValue(execValue).trimmed();
    QString program;
    qsizetype i = 0;
    if (value.startsWith(u'"')) {
        for (i = 1; i < value.size() && value[i] != u'"'; ++i) {
            if (value[i] == u'\\' && i + 1 < value.size()) {
                ++i;
            }
            program += value[i];
        }
        // The closing quote was never found, as for a value made only of one quote, so the value
        // counts as malformed.
        if (i == value.size()) {
            return {};
        }
    } else {
        // An unquoted program runs up to the first blank or tab, with its backslashes kept as they
        // are.
        for (; i < value.size() && value[i] != u' ' && value[i] != u'\t'; ++i) {
            program += value[i];
        }
    }
    // Doubled percent signs are undone last, matching their doubling inside the quotes on writing.
    return program.replace(u"%%"_s, u"%"_s);
}

XdgAutostart::XdgAutostart(QString executable, QString folder)
    : m_executable(std::move(executable))
    , m_folder(std::move(folder))
{
}

QString XdgAutostart::DefaultFolder()
{
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative or empty XDG_CONFIG_HOME is ignored, as the XDG base directory rules require.
    if (QDir::isAbsolutePath(configHome)) {
        return configHome + u"/autostart"_s;
    }
    return QDir::homePath() + u"/.config/autostart"_s;
}

QString XdgAutostart::EntryPath() const
{
    return m_folder + u'/' + QString::fromUtf16(kEntryName);
}

bool XdgAutostart::IsOn() const
{
    const QString entry = EntryPath();
    if (!QFile::exists(entry)) {
        return false;
    }
    // An entry the user switched off in the desktop's own settings, or one left by a program folder that moved, does
    // not start this program.
    if (EntryValue(entry, u"Hidden") == u"true" || EntryValue(entry, u"X-GNOME-Autostart-enabled") == u"false") {
        return false;
    }
    // An entry whose Exec names another path counts as off, so Set(true) would rewrite it for this
    // executable.
    return DesktopExecProgram(EntryValue(entry, u"Exec")) == m_executable;
}

bool XdgAutostart::Set(bool on)
{
    const QString entry = EntryPath();
    if (!on) {
        // A missing entry is already off, so switching off without a file counts as success.
        return !QFile::exists(entry) || QFile::remove(entry);
    }
    // mkpath also creates missing parent folders, such as ~/.config itself.
    if (!QDir().mkpath(m_folder)) {
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failed
    // write leaves any old entry as it was.
    QSaveFile file(entry);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        return false;
    }
    // Writing the whole entry anew also drops any Hidden or X-GNOME-Autostart-enabled=false that a
    // desktop had set, so IsOn reads it as on afterwards.
    const QString text = u"[Desktop Entry]\n"
                         "Type=Application\n"
                         "Name=Velmora\n"
                         "Comment=Alarm clock, notes and reminders\n"
                         "Exec="_s
        + DesktopExecValue(m_executable)
        + u"\n"
          "Icon=org.velmora.Velmora\n"
          "Terminal=false\n"
          "X-GNOME-Autostart-enabled=true\n"_s;
    file.write(text.toUtf8());
    return file.commit();
}
