#include "appserver.h"
#include "calllog.h"
#include "descriptorbudget.h"
#include "desklist.h"
#include "preparation.h"
#include "serversettings.h"
#include "terminationsignals.h"
#include "wire/heapretention.h"
#include "wire/timezone.h"

#include "portuguese/qttexts.h"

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

// The token goes to the administrator once, here; the server keeps only its digest.
void printNewDesk(const QString& name, const QString& branches) {
    QString token;
    const QString line = appserver::newDeskLine(name, branches, &token);
    QTextStream(stdout) << "token da estação " << name << ": " << token << Qt::endl
                        << "linha para a lista de estações: " << line << Qt::endl;
}

int serve(QCoreApplication& application, const appserver::ServerSettings& settings) {
    appserver::prepareDatabase(settings);
    if (settings.exportLocal || settings.seedOnly || settings.audit) {
        return 0;
    }
    const appserver::ModuleRegistry registry = appserver::standardModules();
    appserver::ServeSettings serve{settings.host,
                                   settings.port,
                                   settings.database,
                                   settings.workers,
                                   settings.limits,
                                   settings.maxConnections,
                                   settings.maxAwaitingHello,
                                   settings.metricsListen};
    appserver::AppServer server(serve, registry);
    server.start();
    appserver::quitOnTerminationSignals(application);
    if (server.metricsPort() != 0) {
        qCInfo(appserver::lcServer).noquote()
            << "métricas e verificação de saúde em http://" +
                   addressText(settings.metricsListen->first, server.metricsPort());
    }
    // Read by scripts and tests, so in English and in this form whatever the language.
    QTextStream(stdout) << "listening on " << addressText(server.address(), server.port())
                        << Qt::endl;
    const int code = QCoreApplication::exec();
    server.stop();
    return code;
}

} // namespace

int main(int argc, char** argv) {
    ds::LoadTimeZoneOnce();
    ds::RetainFreedHeap();
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mac-appserver"));
    portuguese::installQtTexts();
    portuguese::CommandLine commandLine(appserver::serverDescription(), appserver::serverOptions(),
                                        appserver::serverEnvironment());
    if (const auto exit =
            commandLine.parse(appserver::withSeedDefault(QCoreApplication::arguments()))) {
        return *exit;
    }
    appserver::ServerSettings settings;
    try {
        settings = appserver::resolveSettings(commandLine.parser(),
                                              QProcessEnvironment::systemEnvironment());
        appserver::fitDescriptorLimit(settings);
    } catch (const portuguese::OperatorError& bad) {
        return portuguese::reportBadUsage(QString::fromUtf8(bad.what()));
    }
    try {
        if (settings.newDesk) {
            printNewDesk(settings.newDesk->first, settings.newDesk->second);
            return 0;
        }
    } catch (const portuguese::OperatorError& bad) {
        return portuguese::reportBadUsage(QString::fromUtf8(bad.what()));
    }
    try {
        return serve(application, settings);
    } catch (const std::exception& failure) {
        QTextStream(stderr) << "mac-appserver: " << QString::fromUtf8(failure.what()) << Qt::endl;
        return 1;
    }
}
