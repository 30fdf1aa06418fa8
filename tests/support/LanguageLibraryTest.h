#pragma once

// A test that runs once for every language library the build makes and once for the resources built into the
// program, with the library under test registered under a root of the test's own. The including test target defines
// VELMORA_LANGUAGE_DIR, the build's language folder.

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include <QResource>
#include <QString>

#include "platform/ResourceSource.h"

struct LanguageLibrary {
    const char* name;
    // The resource library file in the program's language folder; none for the resources built into the program.
    const char* file;
};

inline void PrintTo(const LanguageLibrary& library, std::ostream* out)
{
    *out << library.name;
}

inline constexpr LanguageLibrary kLanguageLibraries[] = {
    { "builtin", nullptr },
    { "eng", "eng.rcc" },
    { "zh_cn", "zh_cn.rcc" },
    { "zh_tw", "zh_tw.rcc" },
    { "zh_hk", "zh_hk.rcc" },
};

inline std::string LanguageLibraryName(const ::testing::TestParamInfo<LanguageLibrary>& info)
{
    return info.param.name;
}

class LanguageLibraryTest : public ::testing::TestWithParam<LanguageLibrary> {
protected:
    void SetUp() override
    {
        InitBuiltInResources();
        if (GetParam().file == nullptr) {
            m_prefix = QString::fromUtf16(u":/builtin/");
            return;
        }
        m_libraryFile = QString::fromUtf8(VELMORA_LANGUAGE_DIR "/") + QString::fromLatin1(GetParam().file);
        ASSERT_TRUE(QResource::registerResource(m_libraryFile, kCheckRoot)) << m_libraryFile.toStdString();
        m_prefix = u':' + kCheckRoot + u'/';
    }

    void TearDown() override
    {
        if (!m_libraryFile.isEmpty()) {
            QResource::unregisterResource(m_libraryFile, kCheckRoot);
        }
    }

    // Where the library's files are found: ":/<root>/".
    const QString& Prefix() const { return m_prefix; }

private:
    // Our own root, apart from the one the program loads its library under.
    inline static const QString kCheckRoot = QString::fromUtf16(u"/language-library-check");
    QString m_libraryFile;
    QString m_prefix;
};
