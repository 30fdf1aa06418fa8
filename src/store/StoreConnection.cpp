#include "store/StoreConnection.h"

#include "store/CppSQLite3DB.h"

// The connection is shared: it lives until the last store holding it goes.
StoreConnection::StoreConnection(std::shared_ptr<CppSQLite3DB> connection)
    : m_db(std::move(connection))
{
}

StoreConnection::~StoreConnection() = default;
