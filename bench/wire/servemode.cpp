#include "servemode.h"

#include "appserver.h"
#include "benchdata.h"
#include "emptymodule.h"
#include "terminationsignals.h"

#include <QCoreApplication>
#include <QTextStream>

namespace bench {

int runServeMode(const QString& database, int workers, bool metrics) {
    const appserver::ModuleRegistry registry = benchModules();
    appserver::ServeSettings settings;
    settings.database = databaseOf(database);
    settings.workers = workers;
    if (metrics) {
        settings.metricsListen = std::make_pair(QHostAddress(QHostAddress::LocalHost), quint16(0));
    }
    appserver::AppServer server(settings, registry);
    server.start();
    appserver::quitOnTerminationSignals(*QCoreApplication::instance());
    QTextStream(stdout) << "listening on 127.0.0.1:" << server.port() << Qt::endl;
    const int code = QCoreApplication::exec();
    server.stop();
    return code;
}

} // namespace bench
