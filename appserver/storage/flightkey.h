#pragma once
// What names one flight of one company's programme.
#include <QDateTime>
#include <QString>

namespace appserver::storage {

struct FlightKey {
    QString branch;
    QString company;
    QString programme;
    QString flight;
    QString leg;
    QDateTime takeOff;
};

} // namespace appserver::storage
