#pragma once
// Reading a server's metrics address as a monitoring system or a balancer does: one
// blocking HTTP GET on 127.0.0.1, and the value of one series in the text format.
#include "serverprocess.h"

#include <QByteArray>
#include <QString>

#include <optional>

struct HttpAnswer {
    int status = 0; // 0: no answer
    QByteArray body;
};

// Usable from any thread. A HEAD's answer has no body to read: its body stays empty.
HttpAnswer httpRequest(quint16 port, const QString& method, const QString& path);
HttpAnswer httpGet(quint16 port, const QString& path);

// The port the server's log names for its metrics address; 0 when it names none.
quint16 metricsPortOf(ServerProcess& server);

// The value of the series, written as the exposition writes it (name and labels, e.g.
// mac_appserver_calls_total{method="GetSiglaComp",outcome="ok"}); nullopt when absent.
std::optional<double> seriesValue(const QByteArray& exposition, const QString& series);
