#include "platform/PictureNames.h"

using namespace Qt::StringLiterals;

QString DoublePixelsName(QStringView file)
{
    const qsizetype nameStart = file.lastIndexOf(u'/') + 1;
    const qsizetype dot = file.lastIndexOf(u'.');
    // A dot that begins the name (".png") or sits in a folder's name marks no suffix.
    const qsizetype at = dot > nameStart ? dot : file.size();
    return file.left(at).toString() + u"@2x"_s + file.mid(at).toString();
}
