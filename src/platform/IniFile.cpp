/*
 * Reads and rewrites INI files line by line. The file is split into raw lines that keep their
 * terminators, and each line is parsed as a section header, a key=value entry or anything else.
 * Look-ups use a hash keyed by the case-folded section and key. Reading walks the lines once and
 * tracks the current section. Writing edits the raw line list in place and writes it back through
 * a save file, so untouched lines keep their bytes and a leading byte order mark is put back.
 */
#include "platform/IniFile.h"

#include <QFile>
#include <QList>
#include <QSaveFile>

namespace {

// Other covers blank lines, comments, headers without a ']' and lines with no name before '='.
struct IniLine {
    enum class Kind { Other, Section, Entry };
    Kind kind = Kind::Other;
    QString name;
    QString value;
};

// Strips one pair of matching outer quotes, single or double: 'a' gives a, while 'a" and a lone
// quote are left as they are.
QString Unquote(QString value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front()) {
        return value.mid(1, value.size() - 2);
    }
    return value;
}

IniLine ParseLine(QByteArrayView bytes)
{
    const QString line = QString::fromUtf8(bytes).trimmed();
    IniLine parsed;
    // A comment starts only at the line's first non-blank character, so "a=b ;c" keeps ";c" in its
    // value.
    if (line.isEmpty() || line.front() == u';' || line.front() == u'#') {
        return parsed;
    }
    if (line.front() == u'[') {
        const qsizetype close = line.indexOf(u']');
        // "[]" has close at 1 and gives a section with an empty name; "[abc" has no ']' and stays
        // Other; text after the ']' is ignored.
        if (close > 0) {
            parsed.kind = IniLine::Kind::Section;
            parsed.name = line.mid(1, close - 1).trimmed();
        }
        return parsed;
    }
    // The split is at the first '=', so "a=b=c" gives key a and value "b=c"; "=x" has equals at 0
    // and is not an entry.
    const qsizetype equals = line.indexOf(u'=');
    if (equals > 0) {
        parsed.kind = IniLine::Kind::Entry;
        parsed.name = line.left(equals).trimmed();
        parsed.value = Unquote(line.mid(equals + 1).trimmed());
    }
    return parsed;
}

bool SameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Lines keep their own terminators, so joining them gives back the file byte for byte.
QList<QByteArray> SplitLines(const QByteArray& content)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    // Only '\n' ends a line; a '\r' before it stays in the line for WithoutTerminator to remove. A
    // last line without '\n' is kept as it is, and empty content gives no lines.
    while (start < content.size()) {
        qsizetype end = content.indexOf('\n', start);
        end = end < 0 ? content.size() : end + 1;
        lines.append(content.mid(start, end - start));
        start = end;
    }
    return lines;
}

QByteArray WithoutTerminator(const QByteArray& line)
{
    qsizetype size = line.size();
    // Strips every trailing '\r' and '\n', so "a\r\r\n" gives "a".
    while (size > 0 && (line[size - 1] == '\n' || line[size - 1] == '\r')) {
        --size;
    }
    return line.left(size);
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty. ReadIniValues then returns an empty hash, and
    // WriteIniValue creates the file.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QByteArray content = file.readAll();
    // The byte order mark is dropped so it does not become part of the first line's name.
    // WriteIniValue notes it separately to restore it.
    if (content.startsWith("\xEF\xBB\xBF")) {
        content.remove(0, 3);
    }
    return content;
}

} // namespace

QString IniValueKey(QStringView section, QStringView key)
{
    // The newline separator keeps section "a" with key "bc" apart from section "ab" with key "c",
    // since parsed names never contain '\n'.
    return section.toString().toCaseFolded() + u'\n' + key.toString().toCaseFolded();
}

QHash<QString, QString> ReadIniValues(const QString& path)
{
    QHash<QString, QString> values;
    // Entries before any header belong to the section with the empty name.
    QString section;
    for (const QByteArray& raw : SplitLines(ReadAll(path))) {
        const IniLine line = ParseLine(WithoutTerminator(raw));
        if (line.kind == IniLine::Kind::Section) {
            section = line.name;
        } else if (line.kind == IniLine::Kind::Entry) {
            // A 1000-unit value is cut to 999 units; if unit 999 is a high surrogate, it is cut to
            // 998.
            QString value = line.value.left(kMaxIniValueLength);
            // Never hand out half of a surrogate pair.
            if (!value.isEmpty() && value.back().isHighSurrogate()) {
                value.chop(1);
            }
            // The first of two equal names wins.
            const QString key = IniValueKey(section, line.name);
            if (!values.contains(key)) {
                values.insert(key, value);
            }
        }
    }
    return values;
}

QString ReadIniValue(const QString& path, QStringView section, QStringView key)
{
    // Parses the whole file for one value.
    return ReadIniValues(path).value(IniValueKey(section, key));
}

bool WriteIniValue(const QString& path, QStringView section, QStringView key, QStringView value)
{
    QFile existing(path);
    // The mark is checked on the raw file because ReadAll strips it; a missing file gives false.
    const bool hadBom = existing.open(QIODevice::ReadOnly) && existing.peek(3) == "\xEF\xBB\xBF";
    existing.close();
    QList<QByteArray> lines = SplitLines(ReadAll(path));

    // The newline style comes from the first line only. A "\r\n" there makes added lines end in
    // "\r\n"; otherwise, and for an empty file, they end in "\n".
    const QByteArray newline = !lines.isEmpty() && lines.front().endsWith("\r\n") ? "\r\n" : "\n";
    const QByteArray entry = key.toUtf8() + '=' + value.toUtf8();

    qsizetype sectionLine = -1;
    qsizetype insertAt = -1;
    bool replaced = false;
    // Only the first section of that name is searched. Entries before the first header never
    // match, since sectionLine is set only by a header.
    for (qsizetype i = 0; i < lines.size() && !replaced; ++i) {
        const IniLine line = ParseLine(WithoutTerminator(lines[i]));
        if (line.kind == IniLine::Kind::Section) {
            if (sectionLine >= 0) {
                break;
            }
            if (SameName(line.name, section)) {
                sectionLine = i;
                // insertAt moves past each entry of the section, so a new key goes right after the
                // section's last entry, ahead of trailing blank or comment lines.
                insertAt = i + 1;
            }
        } else if (sectionLine >= 0 && line.kind == IniLine::Kind::Entry) {
            if (SameName(line.name, key)) {
                // Keep the key as the file spells it and the line's own terminator.
                const QByteArray raw = WithoutTerminator(lines[i]);
                const QByteArray keyText = raw.left(raw.indexOf('=')).trimmed();
                // For example, "  Name = old\r\n" set to "new" becomes "Name=new\r\n": the spacing
                // around '=' is not kept.
                lines[i] = keyText + '=' + value.toUtf8() + lines[i].mid(raw.size());
                replaced = true;
            }
            insertAt = i + 1;
        }
    }

    if (!replaced) {
        // Without this, a line appended after a last line lacking '\n' would be joined to it.
        if (!lines.isEmpty() && !lines.back().endsWith('\n')) {
            lines.back().append(newline);
        }
        if (sectionLine < 0) {
            lines.append('[' + section.toUtf8() + ']' + newline);
            lines.append(entry + newline);
        } else {
            lines.insert(insertAt, entry + newline);
        }
    }

    // QSaveFile replaces the target only on commit, so a failed write leaves the old file in
    // place. False means the open or the commit failed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (hadBom) {
        file.write("\xEF\xBB\xBF");
    }
    for (const QByteArray& line : lines) {
        file.write(line);
    }
    return file.commit();
}
