#pragma once

#include <memory>

class CppSQLite3DB;

// The keyed connection a store holds for its own lifetime, usually the length of one action. Stores that share one
// connection share its transaction.
class StoreConnection {
public:
    StoreConnection(const StoreConnection&) = delete;
    StoreConnection& operator=(const StoreConnection&) = delete;

protected:
    explicit StoreConnection(std::shared_ptr<CppSQLite3DB> connection);
    ~StoreConnection();

    CppSQLite3DB& Db() const { return *m_db; }

private:
    std::shared_ptr<CppSQLite3DB> m_db;
};
