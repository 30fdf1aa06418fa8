/*
 * Maps the environment's message locale to a numeric locale identifier through a fixed table. The
 * name loses its codeset and modifier and becomes a lower-case language with an upper-case
 * territory. It is then matched whole, then by language alone, with US English for anything
 * unmatched.
 */
#include "platform/SystemLocale.h"

#include <array>

namespace {

// One table row: a normalised name, either language_TERRITORY or a bare language, and its
// identifier.
struct LocaleId {
    const char16_t* name;
    int id;
};

// Language with territory first, then a language alone (its most common territory).
constexpr std::array kLocaleIds = {
    LocaleId { u"en_US", 1033 },
    LocaleId { u"en_GB", 2057 },
    LocaleId { u"en_AU", 3081 },
    LocaleId { u"en_CA", 4105 },
    LocaleId { u"zh_CN", 2052 },
    LocaleId { u"zh_TW", 1028 },
    LocaleId { u"zh_HK", 3076 },
    LocaleId { u"zh_SG", 4100 },
    LocaleId { u"zh_MO", 5124 },
    LocaleId { u"ja_JP", 1041 },
    LocaleId { u"ko_KR", 1042 },
    LocaleId { u"de_DE", 1031 },
    LocaleId { u"fr_FR", 1036 },
    LocaleId { u"es_ES", 3082 },
    LocaleId { u"it_IT", 1040 },
    LocaleId { u"ru_RU", 1049 },
    LocaleId { u"pt_BR", 1046 },
    LocaleId { u"en", 1033 },
    LocaleId { u"zh", 2052 },
    LocaleId { u"ja", 1041 },
    LocaleId { u"ko", 1042 },
    LocaleId { u"de", 1031 },
    LocaleId { u"fr", 1036 },
    LocaleId { u"es", 3082 },
    LocaleId { u"it", 1040 },
    LocaleId { u"ru", 1049 },
    LocaleId { u"pt", 2070 },
};

constexpr int kEnglishUnitedStates = 1033;

} // namespace

QString SystemLocaleName()
{
    // The first non-empty variable wins, so an empty LC_ALL falls through to LC_MESSAGES.
    for (const char* variable : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty()) {
            return value;
        }
    }
    return {};
}

int LocaleIdFromPosixName(QStringView name)
{
    // "zh_CN.UTF-8@variant": the codeset and modifier do not change the language.
    qsizetype end = name.size();
    // The name is cut at whichever of '.' or '@' comes first: "zh_CN.UTF-8" and "de_DE@euro" both
    // give end 5.
    for (char16_t stop : { u'.', u'@' }) {
        const qsizetype at = name.indexOf(stop);
        if (at >= 0 && at < end) {
            end = at;
        }
    }
    // Hyphens count as underscores, so "zh-tw" gives language "zh" and territory "TW", matching
    // "zh_TW" (1028).
    const QString base = name.left(end).toString().replace(u'-', u'_');
    const QString language = base.section(u'_', 0, 0).toLower();
    const QString territory = base.section(u'_', 1, 1).toUpper();
    const QString normalised = territory.isEmpty() ? language : language + u'_' + territory;
    // "pt_PT" is not in the table, so the second pass matches "pt" and gives 2070.
    for (const QString& candidate : { normalised, language }) {
        for (const LocaleId& entry : kLocaleIds) {
            if (candidate == QStringView(entry.name)) {
                return entry.id;
            }
        }
    }
    return kEnglishUnitedStates;
}
