#pragma once
// Packets as the application server sends them for the screen's three lists.
#include "wire/datapacket.h"

#include <QDateTime>

namespace fixture {

struct Flight {
    QString nrVoo;
    QString sgBaseOri;
    QString sgBaseDes;
    QDateTime takeoff;
    QString cdTrecho = QStringLiteral("T001");
    double occupancy = 80.5;
    double productionDays = 2;
};

wire::DataPacket Programmes(const QList<std::tuple<QString, QDateTime, QDateTime>>& rows);
// Whose programme a flights packet lists.
struct Owner {
    QString cdFilial = QStringLiteral("0001");
    QString cdCia = QStringLiteral("C001");
    QString sgCia = QStringLiteral("ASL");
    QString nmCia = QStringLiteral("Aerovia Sul");
};

wire::DataPacket Flights(const QString& nrProg, const QList<Flight>& flights,
                         const Owner& owner = {});
wire::DataPacket Breakdown(const QList<std::tuple<QString, double, double>>& classes);

} // namespace fixture
