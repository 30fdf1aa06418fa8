#include "store/OpenKeyedDatabase.h"

#include <QFile>

#include "store/CppSQLite3DB.h"

namespace {

// Every setting that decides how a keyed file is laid out, set on each connection before its first statement, so that
// the files do not depend on the defaults of the SQLCipher at hand. The values are the defaults of the SQLCipher 3.4
// that wrote the files so far, except the key derivation: the key is a fixed text inside the executable, so a slow
// derivation would cost every action its time and protect nothing. SQLCipher 3.4 fixes both hash functions at SHA-1
// and has no plain-text header, so it ignores those three lines; they hold SQLCipher 4, whose defaults differ, to the
// same layout.
constexpr const char* kFileFormat = "PRAGMA cipher_page_size = 1024;"
                                    "PRAGMA kdf_iter = 4;"
                                    "PRAGMA cipher_use_hmac = ON;"
                                    "PRAGMA cipher_hmac_algorithm = HMAC_SHA1;"
                                    "PRAGMA cipher_kdf_algorithm = PBKDF2_HMAC_SHA1;"
                                    "PRAGMA cipher_plaintext_header_size = 0;";

} // namespace

std::unique_ptr<CppSQLite3DB> OpenKeyedDatabase(const QString& databaseFile)
{
    auto db = std::make_unique<CppSQLite3DB>();
    db->open(QFile::encodeName(databaseFile).toStdString(), true);
    KeyDatabase(*db);
    return db;
}

void KeyDatabase(CppSQLite3DB& db)
{
    db.setKey(kDatabaseKey);
    db.execute(kFileFormat);
}
