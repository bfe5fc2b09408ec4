/*
 * Fills the serve settings from the arguments and one environment variable, starts the server,
 * prints its address, and runs the Qt event loop until it ends, then stops the server and returns
 * the loop's exit code.
 */
#include "servemode.h"

#include "administration/serversettings.h"
#include "administration/serversignals.h"
#include "benchdata.h"
#include "emptymodule.h"
#include "network/appserver.h"

#include <QCoreApplication>
#include <QTextStream>

namespace bench {

int runServeMode(const QString& database, int workers, bool metrics) {
    const appserver::modules::ModuleRegistry registry = benchModules();
    appserver::network::ServeSettings settings;
    // Port 0 lets the system pick a free port; the real one is known only after start(), so the
    // line is printed after it.
    settings.port = 0;
    settings.database = databaseOf(database);
    settings.workers =
        workers > 0 ? workers : appserver::administration::defaultWorkers(settings.database.kind);
    // The worker's poll budget as the run asks (MAC_BENCH_POLL_SPIN_US), else the default.
    bool given = false;
    const int spinUs = qEnvironmentVariableIntValue("MAC_BENCH_POLL_SPIN_US", &given);
    // Qt sets the flag only when the variable holds an integer: unset or "abc" keeps the default,
    // while 0 counts as given.
    if (given) {
        settings.limits.pollSpinUs = spinUs;
    }
    if (metrics) {
        settings.metricsListen = std::make_pair(QHostAddress(QHostAddress::LocalHost), quint16(0));
    }
    appserver::network::AppServer server(settings, registry);
    server.start();
    appserver::administration::handleServerSignals(*QCoreApplication::instance(), [] {});
    QTextStream(stdout) << "listening on 127.0.0.1:" << server.port() << Qt::endl;
    const int code = QCoreApplication::exec();
    server.stop();
    return code;
}

} // namespace bench
