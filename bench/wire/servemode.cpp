#include "servemode.h"

#include "appserver.h"
#include "datasnap/timezone.h"
#include "emptymodule.h"
#include "terminationsignals.h"

#include <QCoreApplication>
#include <QTextStream>

namespace bench {

int runServeMode(const QString& sqliteFile, int workers) {
    ds::LoadTimeZoneOnce(); // as mac-appserver's main does
    const appserver::ModuleRegistry registry = benchModules();
    appserver::ServeSettings settings;
    settings.database = *appserver::parseDatabaseUrl(QStringLiteral("sqlite:") + sqliteFile);
    settings.workers = workers;
    appserver::AppServer server(settings, registry);
    server.start();
    appserver::quitOnTerminationSignals(*QCoreApplication::instance());
    QTextStream(stdout) << "listening on 127.0.0.1:" << server.port() << Qt::endl;
    const int code = QCoreApplication::exec();
    server.stop();
    return code;
}

} // namespace bench
