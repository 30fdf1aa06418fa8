/*
 * Tests how the interface language is chosen and how its files are loaded. The language value in
 * cfg.ini, or failing that the locale in LC_ALL, gives a language index. SelectLanguage turns the
 * index into a text file and a resource library under language/velmora. LanguageLibrary::Use loads
 * a library only when it is intact and a .sha256 file sits beside it. The fixture restores LC_ALL
 * when it ends, sets the language back to English and releases any loaded library, so each test
 * starts from the built-in resources.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QFile>

#include "app/LanguageSelection.h"
#include "platform/LanguageLibrary.h"
#include "platform/LocalisedText.h"
#include "platform/ResourceSource.h"
#include "support/TempProgramFolder.h"

using namespace Qt::StringLiterals;

namespace {

// An unreadable file gives an empty array, which the size assertion in the damaged-library test
// would catch.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LanguageSelectionTest : public ::testing::Test {
protected:
    LanguageSelectionTest()
        : m_savedLcAll(qgetenv("LC_ALL"))
    {
    }
    ~LanguageSelectionTest() override
    {
        // qputenv of a null saved value leaves LC_ALL set but empty rather than unset.
        qputenv("LC_ALL", m_savedLcAll);
        SetCurrentLanguage(kEnglish, QString());
        LanguageLibrary::Release();
    }

    // Each call rewrites cfg.ini whole, so one case's language line never lingers into the next.
    // An empty argument leaves no language key at all.
    void Configure(const QByteArray& language)
    {
        m_folder.WriteFile(u"cfg.ini"_s, "[settings]\nshowClock=no\n" + language);
    }

    TempProgramFolder m_folder;
    QByteArray m_savedLcAll;
};

TEST_F(LanguageSelectionTest, ConfigurationOrSystemLocaleDecides)
{
    struct Case {
        const char* config;
        const char* systemLocale;
        int expected;
    };
    // Each row gives the config line, the LC_ALL locale and the expected index. The key matches in
    // any case (Language=), an empty or unknown value falls back to the locale, and a locale of
    // none of the four languages, such as zh_SG, gives English.
    const Case cases[] = {
        { "language=eng\n", "zh_CN.UTF-8", kEnglish },
        { "language=zh_cn\n", "en_US.UTF-8", kSimplifiedChinese },
        { "language=zh_tw\n", "en_US.UTF-8", kTraditionalChineseTaiwan },
        { "language=zh_hk\n", "en_US.UTF-8", kTraditionalChineseHongKong },
        { "Language=zh_cn\n", "en_US.UTF-8", kSimplifiedChinese },
        // Values are compared exactly: capitals or anything else fall back to the system locale.
        { "language=ZH_CN\n", "ja_JP.UTF-8", kEnglish },
        { "language=ZH_CN\n", "zh_HK.UTF-8", kTraditionalChineseHongKong },
        { "language=\n", "zh_TW.UTF-8", kTraditionalChineseTaiwan },
        { "", "zh_HK.UTF-8", kTraditionalChineseHongKong },
        { "", "zh_SG.UTF-8", kEnglish },
        { "language=fr\n", "zh_CN.UTF-8", kSimplifiedChinese },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.config) + " / " + c.systemLocale);
        Configure(c.config);
        // LC_ALL is set for each case because it takes precedence over the other locale variables.
        qputenv("LC_ALL", c.systemLocale);
        EXPECT_EQ(LanguageIndexFromConfig(m_folder.Folder().ConfigFile()), c.expected);
    }
}

TEST_F(LanguageSelectionTest, MissingConfigurationUsesTheSystemLocale)
{
    qputenv("LC_ALL", "zh_CN.UTF-8");
    // No cfg.ini was written, so the missing file counts as no choice and the locale decides.
    EXPECT_EQ(LanguageIndexFromConfig(m_folder.Folder().ConfigFile()), kSimplifiedChinese);
}

TEST_F(LanguageSelectionTest, LocaleIdsMapToLanguages)
{
    // Each numeric id is checked against the index it must give, and the last id expects English.
    // LanguageCode turns an index back into a file code.
    EXPECT_EQ(LanguageIndexFromLocaleId(1033), kEnglish);
    EXPECT_EQ(LanguageIndexFromLocaleId(2052), kSimplifiedChinese);
    EXPECT_EQ(LanguageIndexFromLocaleId(1028), kTraditionalChineseTaiwan);
    EXPECT_EQ(LanguageIndexFromLocaleId(3076), kTraditionalChineseHongKong);
    EXPECT_EQ(LanguageIndexFromLocaleId(1041), kEnglish);
    EXPECT_EQ(LanguageCode(7), u"eng"_s);
}

TEST_F(LanguageSelectionTest, SelectsTextFileAndFallsBackToBuiltInResources)
{
    Configure("language=zh_tw\n");
    // The section and key are written here as Main and hello and read below as main and HELLO, so
    // the lookup ignores case.
    m_folder.WriteFile(u"language/velmora/zh_tw.ini"_s, "[Main]\nhello=\xE4\xBD\xA0\xE5\xA5\xBD\n");
    const LanguageChoice choice = SelectLanguage(m_folder.Folder());
    EXPECT_EQ(choice.index, kTraditionalChineseTaiwan);
    EXPECT_EQ(choice.textFile, m_folder.Path() + u"/language/velmora/zh_tw.ini"_s);
    // The library path comes from the text file's path: the same folder and code, with .rcc in
    // place of .ini.
    EXPECT_EQ(choice.libraryFile, m_folder.Path() + u"/language/velmora/zh_tw.rcc"_s);
    // No resource library in the folder: the built-in resources stay, nothing is reported.
    EXPECT_FALSE(choice.libraryLoaded);
    // With no library loaded, ResourceSource::Path maps a name under the :/builtin prefix.
    EXPECT_FALSE(LanguageLibrary::InUse());
    EXPECT_EQ(ResourceSource::Path(u"dialog_144.ui"), u":/builtin/dialog_144.ui"_s);
    EXPECT_EQ(Text(u"main", u"HELLO"), u"你好"_s);
}

TEST_F(LanguageSelectionTest, LoadsTheLanguageResourceLibrary)
{
    Configure("language=eng\n");
    const QString built = QString::fromUtf8(VELMORA_LANGUAGE_DIR) + u"/eng.rcc"_s;
    // The built library and its checksum file are copied in together, so the checksum matches the
    // copy.
    m_folder.WriteFile(u"language/velmora/eng.rcc"_s, ReadFile(built));
    m_folder.WriteFile(u"language/velmora/eng.rcc.sha256"_s, ReadFile(built + u".sha256"_s));
    const LanguageChoice choice = SelectLanguage(m_folder.Folder());
    EXPECT_TRUE(choice.libraryLoaded);
    // A loaded library answers for the names it holds under the :/library prefix.
    EXPECT_EQ(ResourceSource::Path(u"menu_134.xml"), u":/library/menu_134.xml"_s);
    // Items the library lacks still come from the executable.
    EXPECT_EQ(ResourceSource::Path(u"no_such_item.png"), u":/builtin/no_such_item.png"_s);
}

TEST_F(LanguageSelectionTest, ADamagedLibraryIsNeverLoaded)
{
    // Qt reads a resource file's offsets as they stand, so a damaged library used to crash every start.
    const QString built = QString::fromUtf8(VELMORA_LANGUAGE_DIR) + u"/eng.rcc"_s;
    const QByteArray library = ReadFile(built);
    const QByteArray checksum = ReadFile(built + u".sha256"_s);
    // The library must exceed 4096 bytes so every overwrite in the loop below lands inside the
    // file.
    ASSERT_GT(library.size(), 4096);
    const QString copy = m_folder.Path() + u"/eng.rcc"_s;
    std::vector<std::pair<std::string, QByteArray>> variants
        = { { "empty", {} }, { "truncated", library.left(library.size() / 2) } };
    // Every four-byte field of the header and the start of the tree, overwritten.
    for (qsizetype at = 0; at < 4096; at += 4) {
        // Worked example: for at = 8, bytes 8 to 11 are replaced and the size stays the same. That
        // makes 1024 overwritten variants beside the empty and truncated ones, each paired below
        // with the intact library's checksum.
        QByteArray damaged = library;
        damaged.replace(at, 4, "\xff\x7f\x00\x01", 4);
        variants.emplace_back("field at " + std::to_string(at), damaged);
    }
    for (const auto& [name, content] : variants) {
        SCOPED_TRACE(name);
        m_folder.WriteFile(u"eng.rcc"_s, content);
        m_folder.WriteFile(u"eng.rcc.sha256"_s, checksum);
        // Every damaged copy must be refused, and the built-in resources stay in use.
        EXPECT_FALSE(LanguageLibrary::Use(copy));
        EXPECT_EQ(ResourceSource::Path(u"dialog_144.ui"), u":/builtin/dialog_144.ui"_s);
    }
    // Nor is an intact one without its checksum.
    m_folder.WriteFile(u"eng.rcc"_s, library);
    QFile::remove(copy + u".sha256"_s);
    // The same intact bytes are refused without a .sha256 file and accepted once it is back, which
    // ties the refusals above to the damage.
    EXPECT_FALSE(LanguageLibrary::Use(copy));
    m_folder.WriteFile(u"eng.rcc.sha256"_s, checksum);
    EXPECT_TRUE(LanguageLibrary::Use(copy));
}

} // namespace
