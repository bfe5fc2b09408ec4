#include "appserver.h"
#include "preparation.h"
#include "serversettings.h"
#include "terminationsignals.h"
#include "wire/timezone.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

QString addressText(const QHostAddress& address, quint16 port) {
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QStringLiteral("[%1]").arg(address.toString())
                             : address.toString();
    return QStringLiteral("%1:%2").arg(host).arg(port);
}

int serve(QCoreApplication& application, const appserver::ServerSettings& settings) {
    appserver::prepareDatabase(settings);
    if (settings.exportLocal || settings.seedOnly) {
        return 0;
    }
    const appserver::ModuleRegistry registry = appserver::standardModules();
    appserver::ServeSettings serve{settings.host,    settings.port,   settings.database,
                                   settings.workers, settings.limits, settings.maxConnections};
    appserver::AppServer server(serve, registry);
    server.start();
    appserver::quitOnTerminationSignals(application);
    QTextStream(stdout) << "listening on " << addressText(server.address(), server.port())
                        << Qt::endl;
    const int code = QCoreApplication::exec();
    server.stop();
    return code;
}

} // namespace

int main(int argc, char** argv) {
    ds::LoadTimeZoneOnce();
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mac-appserver"));
    const auto parsed = appserver::parseSettings(QCoreApplication::arguments());
    if (const auto* early = std::get_if<appserver::EarlyExit>(&parsed)) {
        QTextStream(early->code == 0 ? stdout : stderr) << early->text << Qt::endl;
        return early->code;
    }
    try {
        return serve(application, std::get<appserver::ServerSettings>(parsed));
    } catch (const std::exception& failure) {
        QTextStream(stderr) << "mac-appserver: " << QString::fromUtf8(failure.what()) << Qt::endl;
        return 1;
    }
}
