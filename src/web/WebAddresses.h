#pragma once

#include <QString>

// The web addresses the program is built with (CMake settings VELMORA_UPDATE_SERVER, VELMORA_HOMEPAGE and
// VELMORA_DOWNLOAD_PAGE).

// The update server's root, "https://host[:port]", where the update information lies.
QString UpdateServerAddress();
// The maker's web site.
QString HomepageAddress();
// Where a newer version is offered for download.
QString DownloadPageAddress();
