#include "platform/ProgramFolder.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

ProgramFolder::ProgramFolder(QString path)
    : m_path(std::move(path))
{
}

ProgramFolder ProgramFolder::OfExecutable()
{
    return ProgramFolder(QCoreApplication::applicationDirPath());
}

QString ProgramFolder::File(QStringView relative) const
{
    return m_path + u'/' + relative.toString();
}

QString ProgramFolder::ConfigFile() const
{
    return File(u"cfg.ini");
}

QString ProgramFolder::DatabaseFile() const
{
    return File(u"velmora.db3");
}

QString ProgramFolder::LanguageTextFile(QStringView code) const
{
    return File(QString(u"language/velmora/"_s + code.toString() + u".ini"_s));
}

QString ProgramFolder::LanguageLibraryFile(QStringView code) const
{
    return File(QString(u"language/velmora/"_s + code.toString() + u".rcc"_s));
}
