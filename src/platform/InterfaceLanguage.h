#pragma once

#include <QString>

// Which interface language a run uses, as an index of LanguageIndex (LocalisedText.h).

// The key "language" of section "settings": "eng", "zh_cn", "zh_tw" or "zh_hk" exactly; anything else, a missing
// key or file included, leaves the choice to the system locale.
int LanguageIndexFromConfig(const QString& configFile);
int LanguageFromSystem();
int LanguageIndexFromLocaleId(int localeId);
// The code of a language's files ("eng", "zh_cn", ...); English for an unknown index.
QString LanguageCode(int index);
