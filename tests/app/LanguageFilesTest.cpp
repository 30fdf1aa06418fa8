// The four language text files must give every section and key the program looks up a real text; a missing key
// would show up as an empty caption, title or message.

#include "app/CodeBindings.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace {

QString LanguageFilePath(const char* code)
{
    return QString::fromUtf8(VELMORA_LANGUAGE_SOURCE_DIR) + u'/' + QString::fromUtf8(code) + QStringLiteral(".ini");
}

std::string Trace(QStringView section, QStringView key)
{
    return (u'[' + section.toString() + QStringLiteral("] ") + key.toString()).toStdString();
}

class LanguageFile : public ::testing::TestWithParam<const char*> { };

TEST_P(LanguageFile, IsValidUtf8)
{
    QFile file(LanguageFilePath(GetParam()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QByteArray content = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(content);
    EXPECT_FALSE(decoder.hasError()) << file.fileName().toStdString();
    EXPECT_FALSE(text.isEmpty());
}

// Every key the code looks up, as the collector finds it in the sources (Text() calls, section helpers, key tables),
// must have a text; every missing or empty one is reported with the source line the key comes from.
TEST_P(LanguageFile, HasATextForEveryKeyTheCodeUses)
{
    const CodeBindings& bindings = CollectedBindings();
    ASSERT_TRUE(bindings.errors.isEmpty()) << bindings.errors.toStdString();
    const QString path = LanguageFilePath(GetParam());
    ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
    for (const UsedText& used : bindings.texts) {
        SCOPED_TRACE(Trace(used.section, used.key) + " used at " + used.where.toStdString());
        EXPECT_FALSE(ReadIniValue(path, used.section, used.key).isEmpty());
    }
}

// These texts are formats that the program fills with one text (a note identifier, a skin folder name); without the
// placeholder the filled-in part would be lost.
TEST_P(LanguageFile, FormatTextsHoldOnePlaceholder)
{
    const QString path = LanguageFilePath(GetParam());
    const std::initializer_list<std::pair<const char16_t*, const char16_t*>> formats {
        { u"EditNote", u"title" },
        { u"DesktopClock", u"useSkin" },
    };
    for (const auto& [section, key] : formats) {
        SCOPED_TRACE(Trace(QStringView(section), QStringView(key)));
        const QString text = ReadIniValue(path, QStringView(section), QStringView(key));
        EXPECT_EQ(text.count(QStringLiteral("%s")), 1) << text.toStdString();
        EXPECT_EQ(text.count(u'%'), 1) << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, LanguageFile, ::testing::Values("eng", "zh_cn", "zh_tw", "zh_hk"),
    [](const ::testing::TestParamInfo<const char*>& paramInfo) { return std::string(paramInfo.param); });

} // namespace
