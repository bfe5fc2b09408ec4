#pragma once
// A database of its own for one test program, on SQLite (a temporary file) or on the
// PostgreSQL cluster named by MAC_TEST_PG_URL (a database created for the program and
// dropped afterwards), with the server's schema and a small known fixture.
//
// Fixture, branch GRU unless said:
//   0000000001 ATL(0101) pending, 3 flights: 1234/01 10/03/2025 14:35, 1234/01 11/03/2025
//              at midnight, 5678/02 12/03/2025 06:05; 2-3 classes each
//   0000000002 ATL pending, 1 flight 4321/01 11/03/2025 08:30; period 11/03 08:30 - 15/03
//   0000000003 ATL cancelled, 1 flight
//   0000000004 CRZ(0102) pending, 1 flight
//   0000000005 ATL pending at branch GIG, 1 flight
//   0000000006 ATL pending, no flight
#include "storage/databaseconnection.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <optional>

class TestDatabase {
public:
    // backend "sqlite" or "postgresql"; the latter needs MAC_TEST_PG_URL.
    static bool available(const QString& backend);

    TestDatabase(const QString& backend, const QString& programName);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // The URL to name on the server's command line: never with a password.
    QString urlText() const;
    QSqlDatabase& db() { return db_; }

    // Empties every table and loads the fixture.
    void reset();
    // Every row of the programme, flight, class and audit tables, as text: equal snapshots
    // mean nothing changed.
    QString snapshot();
    // IDSITUACAO of a programme, or "" when there is none.
    QString status(const QString& branch, const QString& number);
    int count(const QString& table);

private:
    QString connectionName_;
    QString pgDatabase_;
    QTemporaryDir dir_;
    appserver::storage::DatabaseUrl url_;
    QSqlDatabase db_;
};
