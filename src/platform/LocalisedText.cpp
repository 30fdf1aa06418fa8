#include "platform/LocalisedText.h"

#include <QHash>

#include "platform/IniFile.h"

namespace {

struct CurrentLanguageState {
    int index = kEnglish;
    QString textFile;
    // The language file does not change while the program runs; a list of hundreds of rows asks for the same few
    // texts again and again, so each is read from the file once.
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
    State() = { index, textFile, {} };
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
    return ReadIniValue(file, section, key).replace(u"\\n"_qs, u"\n"_qs);
}

QString Text(QStringView section, QStringView key)
{
    CurrentLanguageState& state = State();
    const QString cacheKey = section.toString().toLower() + u'\n' + key.toString().toLower();
    auto cached = state.texts.constFind(cacheKey);
    if (cached == state.texts.constEnd()) {
        const QString text = GetIniText(section, key, state.textFile);
        cached = state.texts.insert(cacheKey, state.index == kEnglish ? u' ' + text + u' ' : text);
    }
    return *cached;
}

SectionText SectionTexts(QStringView section)
{
    return [section = section.toString()](QStringView key) { return Text(section, key); };
}

QString FillPlaceholders(QString text, std::initializer_list<QString> values)
{
    qsizetype from = 0;
    for (const QString& value : values) {
        const qsizetype at = text.indexOf(u"%s"_qs, from);
        if (at < 0) {
            break;
        }
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}
