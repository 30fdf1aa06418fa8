#include "store/OpenKeyedDatabase.h"

#include <QFile>

#include "store/CppSQLite3DB.h"
#include "store/SqlCipher.h"

namespace {

// The key is a fixed text inside the executable, so a slow key derivation would cost every action its time and
// protect nothing. Files are written and read with this same setting.
constexpr const char* kKeyDerivation = "PRAGMA kdf_iter = 4;";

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
    sqlite3_key(db.handle(), kDatabaseKey, 38);
    db.execute(kKeyDerivation);
}
