/*
 * Turns the build-time address macros, read as UTF-8 bytes, into QStrings.
 */
#include "web/WebAddresses.h"

QString UpdateServerAddress()
{
    return QString::fromUtf8(VELMORA_UPDATE_SERVER);
}

QString HomepageAddress()
{
    return QString::fromUtf8(VELMORA_HOMEPAGE);
}

QString DownloadPageAddress()
{
    return QString::fromUtf8(VELMORA_DOWNLOAD_PAGE);
}
