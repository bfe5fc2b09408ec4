#include "metricsscrape.h"

#include <QRegularExpression>
#include <QTcpSocket>

HttpAnswer httpGet(quint16 port, const QString& path) {
    return httpRequest(port, QStringLiteral("GET"), path);
}

HttpAnswer httpRequest(quint16 port, const QString& method, const QString& path) {
    const bool head = method == QLatin1String("HEAD");
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000)) {
        return {};
    }
    socket.write(QStringLiteral("%1 %2 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
                     .arg(method, path)
                     .toLatin1());
    // The server may keep the connection open: the answer ends where its length says.
    QByteArray response;
    qsizetype headerEnd = -1;
    qsizetype length = -1;
    // With length at -1 the loop first waits for the headers, then for the whole body: a blank
    // line at 80 and a length of 20 end it at 104 bytes. Without a Content-Length, a failed wait
    // ends it with the empty answer.
    while (length < 0 || response.size() < headerEnd + 4 + length) {
        if (!socket.waitForReadyRead(10000)) {
            return {};
        }
        response += socket.readAll();
        headerEnd = response.indexOf("\r\n\r\n");
        const QRegularExpressionMatch declared =
            QRegularExpression(QStringLiteral("\r\ncontent-length: *(\\d+)"),
                               QRegularExpression::CaseInsensitiveOption)
                .match(QString::fromLatin1(response.left(headerEnd)));
        if (headerEnd >= 0 && declared.hasMatch()) {
            // A HEAD answer may declare the length of a body that is not sent; waiting for it
            // would only fail.
            length = head ? 0 : declared.captured(1).toLongLong();
        }
    }
    const QList<QByteArray> statusLine = response.left(response.indexOf("\r\n")).split(' ');
    return {statusLine.size() < 2 ? 0 : statusLine.at(1).toInt(),
            response.mid(headerEnd + 4, length)};
}

quint16 metricsPortOf(ServerProcess& server) {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("verificação de saúde em http://127\\.0\\.0\\.1:(\\d+)"))
            .match(server.log());
    return match.hasMatch() ? quint16(match.captured(1).toUInt()) : 0;
}

std::optional<double> seriesValue(const QByteArray& exposition, const QString& series) {
    // The space ends the name, so asking for "calls" does not match the line "calls_total 3".
    const QByteArray prefix = series.toUtf8() + ' ';
    for (const QByteArray& line : exposition.split('\n')) {
        if (line.startsWith(prefix)) {
            bool ok = false;
            const double value = line.mid(prefix.size()).toDouble(&ok);
            return ok ? std::optional(value) : std::nullopt;
        }
    }
    return std::nullopt;
}
