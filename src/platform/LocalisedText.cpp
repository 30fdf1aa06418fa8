/*
 * Holds the current language index and text file in one process-wide state and serves texts from
 * it. SetCurrentLanguage resets the state, so the next Text call reads the whole file once; each
 * text is then cached after its first look-up.
 */
#include "platform/LocalisedText.h"

#include <optional>

#include <QHash>

#include "platform/IniFile.h"

using namespace Qt::StringLiterals;

namespace {

struct CurrentLanguageState {
    int index = kEnglish;
    QString textFile;
    // The language file does not change while the program runs: it is read whole at the first look-up, and each
    // text is made ready to show once.
    std::optional<QHash<QString, QString>> fileValues;
    QHash<QString, QString> texts;
};

CurrentLanguageState& State()
{
    static CurrentLanguageState state;
    return state;
}

} // namespace

void SetCurrentLanguage(int index, const QString& textFile)
{
    // Clears both caches, so texts read from the previous file are not served after a change.
    State() = { index, textFile, std::nullopt, {} };
}

int CurrentLanguageIndex()
{
    return State().index;
}

const QString& CurrentLanguageTextFile()
{
    return State().textFile;
}

QString GetIniText(QStringView section, QStringView key, const QString& file)
{
    // Only the two characters backslash and n become a line break. Unlike Text, this reads the
    // file on every call.
    return ReadIniValue(file, section, key).replace(u"\\n"_s, u"\n"_s);
}

QString Text(QStringView section, QStringView key)
{
    CurrentLanguageState& state = State();
    const QString cacheKey = IniValueKey(section, key);
    auto cached = state.texts.constFind(cacheKey);
    if (cached == state.texts.constEnd()) {
        if (!state.fileValues) {
            state.fileValues = ReadIniValues(state.textFile);
        }
        const QString text = state.fileValues->value(cacheKey).replace(u"\\n"_s, u"\n"_s);
        // English texts get a space on each side: "Save" is stored as " Save ", and a missing key
        // becomes two spaces.
        cached = state.texts.insert(cacheKey, state.index == kEnglish ? u' ' + text + u' ' : text);
    }
    return *cached;
}

SectionText SectionTexts(QStringView section)
{
    // The section is copied into a QString because the view may not outlive the returned function.
    return [section = section.toString()](QStringView key) { return Text(section, key); };
}

QString FillPlaceholders(QString text, std::initializer_list<QString> values)
{
    qsizetype from = 0;
    for (const QString& value : values) {
        // Each value fills the next "%s", and the search resumes after the inserted value, so a
        // "%s" inside a value is left alone. For example, "%s of %s" with "1" and "2" gives "1 of
        // 2"; extra values are ignored.
        const qsizetype at = text.indexOf(u"%s"_s, from);
        if (at < 0) {
            break;
        }
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}
