#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// While it lives, the process runs under a Latin-1 locale (en_US.ISO-8859-1), compiled with localedef into a folder
// of its own: the machine need not have one generated. Active() says whether it could be made.
class Latin1Locale {
public:
    Latin1Locale()
    {
        const char* current = std::setlocale(LC_ALL, nullptr);
        m_previous = current != nullptr ? current : "C";
        const char* path = std::getenv("LOCPATH");
        m_previousPath = path != nullptr ? path : "";
        m_hadPath = path != nullptr;
        const QString locale = m_folder.filePath(QStringLiteral("en_US.ISO-8859-1"));
        if (QProcess::execute(QStringLiteral("localedef"),
                { QStringLiteral("-i"), QStringLiteral("en_US"), QStringLiteral("-f"), QStringLiteral("ISO-8859-1"),
                    locale })
            != 0) {
            return;
        }
        ::setenv("LOCPATH", m_folder.path().toLocal8Bit().constData(), 1);
        m_active = std::setlocale(LC_ALL, "en_US.ISO-8859-1") != nullptr;
    }
    ~Latin1Locale()
    {
        std::setlocale(LC_ALL, m_previous.c_str());
        if (m_hadPath) {
            ::setenv("LOCPATH", m_previousPath.c_str(), 1);
        } else {
            ::unsetenv("LOCPATH");
        }
    }
    Latin1Locale(const Latin1Locale&) = delete;
    Latin1Locale& operator=(const Latin1Locale&) = delete;

    bool Active() const { return m_active; }

private:
    QTemporaryDir m_folder;
    std::string m_previous;
    std::string m_previousPath;
    bool m_hadPath = false;
    bool m_active = false;
};
