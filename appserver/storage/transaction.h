#pragma once
// One database transaction: begun on construction, rolled back on destruction unless
// committed, so a refusal or an exception leaves nothing behind. A SQLite commit is refused
// when the database file has left its path (databasefile.h).
#include <QSqlDatabase>

namespace appserver::storage {

class Transaction {
public:
    explicit Transaction(QSqlDatabase& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    QSqlDatabase& db_;
    bool open_ = true;
};

} // namespace appserver::storage
