#include "platform/LocalisedText.h"

#include "platform/IniFile.h"

namespace {

struct CurrentLanguageState {
    int index = kEnglish;
    QString textFile;
};

CurrentLanguageState& State()
{
    static CurrentLanguageState state;
    return state;
}

} // namespace

void SetCurrentLanguage(int index, const QString& textFile)
{
    State() = { index, textFile };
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
    const QString text = GetIniText(section, key, State().textFile);
    return State().index == kEnglish ? u' ' + text + u' ' : text;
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
