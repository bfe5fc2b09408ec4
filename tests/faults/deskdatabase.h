#pragma once
// A server database that matches the screen fixture's local one (branch 0001, company
// C001 "ASL"): one pending programme, 0000000001, with three flights and their classes,
// in a SQLite file of its own. Enough for the screen to load a programme and walk its
// flights against the real mac-appserver.
#include <QString>
#include <QTemporaryDir>

class DeskDatabase {
public:
    DeskDatabase();
    QString url() const;

private:
    QTemporaryDir dir_;
};
