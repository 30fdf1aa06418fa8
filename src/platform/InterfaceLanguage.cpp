/*
 * Picks the interface language index. An exact code in the configuration wins; otherwise the
 * system locale's name is turned into a locale id and mapped to one of four indexes.
 */
#include "platform/InterfaceLanguage.h"

#include <array>

#include "platform/IniFile.h"
#include "platform/LocalisedText.h"
#include "platform/SystemLocale.h"

namespace {

// A code's position is its language index, so the order must follow the index constants.
constexpr std::array<const char16_t*, 4> kLanguageCodes = { u"eng", u"zh_cn", u"zh_tw", u"zh_hk" };

} // namespace

int LanguageIndexFromConfig(const QString& configFile)
{
    const QString value = ReadIniValue(configFile, u"settings", u"language");
    for (int index = 0; index < int(kLanguageCodes.size()); ++index) {
        // The comparison is exact, so "ENG" falls back to the system locale.
        if (value == QStringView(kLanguageCodes[index])) {
            return index;
        }
    }
    return LanguageFromSystem();
}

int LanguageFromSystem()
{
    return LanguageIndexFromLocaleId(LocaleIdFromPosixName(SystemLocaleName()));
}

int LanguageIndexFromLocaleId(int localeId)
{
    switch (localeId) {
    case 2052:
        return kSimplifiedChinese;
    case 1028:
        return kTraditionalChineseTaiwan;
    case 3076:
        return kTraditionalChineseHongKong;
    // Any other id gives English.
    default:
        return kEnglish;
    }
}

QString LanguageCode(int index)
{
    const bool known = index >= 0 && index < int(kLanguageCodes.size());
    return QString::fromUtf16(known ? kLanguageCodes[index] : kLanguageCodes[kEnglish]);
}
