#pragma once
// A server database that matches the screen fixture's local one (branch 0001, company
// C001 "ASL"): one pending programme, 0000000001, with three flights and their classes,
// in a SQLite file of its own. Enough for the screen to load a programme and walk its
// flights against the real mac-appserver.
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

// Writes those rows into a database that has the server's schema and none of them.
void insertDeskRows(QSqlDatabase& db);

class DeskDatabase {
public:
    DeskDatabase();
    QString url() const;

private:
    QTemporaryDir dir_;
};
