#include "store/DatabaseErrorText.h"

#include <QFile>

#include "platform/LocalisedText.h"
#include "store/CppSQLite3Exception.h"
#include "store/SqlCipher.h"

using namespace Qt::StringLiterals;

namespace {

struct CauseKeys {
    const char16_t* what;
    const char16_t* advice;
};

CauseKeys KeysOf(DatabaseErrorCause cause)
{
    switch (cause) {
    case DatabaseErrorCause::Busy:
        return { u"busy", u"busy_advice" };
    case DatabaseErrorCause::NotOpened:
        return { u"not_opened", u"move_away_advice" };
    case DatabaseErrorCause::Damaged:
        return { u"damaged", u"move_away_advice" };
    case DatabaseErrorCause::NoAccess:
        return { u"no_access", u"no_access_advice" };
    case DatabaseErrorCause::DiskFull:
        return { u"disk_full", u"disk_full_advice" };
    case DatabaseErrorCause::DiskError:
        return { u"disk_error", u"disk_error_advice" };
    case DatabaseErrorCause::Other:
        break;
    }
    return { u"other", u"other_advice" };
}

QString DatabaseText(QStringView key)
{
    // English texts come with a blank on either side for controls; lines of a message need none.
    return Text(u"Database", key).trimmed();
}

} // namespace

DatabaseErrorCause CauseOfDatabaseError(int code)
{
    if (code == CppSQLite3Exception::kCppSqliteError) {
        return DatabaseErrorCause::Other;
    }
    // Extended codes carry their primary code in the low byte.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DatabaseErrorCause::Busy;
    case SQLITE_NOTADB:
        return DatabaseErrorCause::NotOpened;
    // Every statement of ours is fixed and right for our tables: when one fails as wrong, the tables are not ours.
    case SQLITE_ERROR:
    case SQLITE_CORRUPT:
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
    case SQLITE_FORMAT:
        return DatabaseErrorCause::Damaged;
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
        return DatabaseErrorCause::NoAccess;
    case SQLITE_FULL:
        return DatabaseErrorCause::DiskFull;
    case SQLITE_IOERR:
    case SQLITE_NOLFS:
    case SQLITE_PROTOCOL:
        return DatabaseErrorCause::DiskError;
    default:
        return DatabaseErrorCause::Other;
    }
}

QString DatabaseErrorText(const CppSQLite3Exception& error)
{
    const CauseKeys keys = KeysOf(CauseOfDatabaseError(error.errorCode()));
    QString text = QString::fromStdString(error.errorMessage()) + u"\n\n"_s + DatabaseText(keys.what);
    if (!error.fileName().empty()) {
        text += u'\n' + FillPlaceholders(DatabaseText(u"file"), { QFile::decodeName(error.fileName().c_str()) });
    }
    return text + u"\n\n"_s + DatabaseText(keys.advice);
}
