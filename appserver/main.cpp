/*
 * Starts the server process, or does one of its smaller jobs, and turns the outcome into an exit
 * code. main sets up the log, the command line and the settings, answers a request for a new desk
 * at once, and leaves the rest to serve. There the port is opened, the database prepared and the
 * event loop run until a stop is asked for; stopServing then drains the calls under way. Errors
 * travel as exceptions up to main, which reports an OperatorError as bad usage and any other
 * failure with exit code 1.
 */
#include "access/desklist.h"
#include "administration/descriptorbudget.h"
#include "administration/preparation.h"
#include "administration/serversettings.h"
#include "administration/serversignals.h"
#include "administration/settingsreloads.h"
#include "logging/calllog.h"
#include "logging/serverlog.h"
#include "network/appserver.h"
#include "wire/heapretention.h"
#include "wire/timezone.h"

#include "portuguese/qttexts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

namespace {

QString addressText(const QHostAddress& address, quint16 port) {
    // An IPv6 address has colons of its own, so it is bracketed to set the port apart: ::1 with
    // port 8080 gives [::1]:8080.
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QStringLiteral("[%1]").arg(address.toString())
                             : address.toString();
    return QStringLiteral("%1:%2").arg(host).arg(port);
}

// The token goes to the administrator once, here; the server keeps only its digest.
void printNewDesk(const QString& name, const QString& branches) {
    QString token;
    // newDeskLine fills token through the pointer, so it has to run before the output below reads
    // it.
    const QString line = appserver::access::newDeskLine(name, branches, &token);
    QTextStream(stdout) << "token da estação " << name << ": " << token << Qt::endl
                        << "linha para a lista de estações: " << line << Qt::endl;
}

// Past the bound a worker may still be inside a database call (waiting for a lock) and
// cannot be joined: the process ends without it, and the database undoes what the call
// had begun.
int stopServing(appserver::network::AppServer& server,
                const appserver::administration::ServerSettings& settings, int code) {
    const QString version = portuguese::programVersion();
    qCInfo(appserver::logging::lcServer).noquote()
        << QStringLiteral("%1: parando; as chamadas em andamento têm até %2 ms para terminar")
               .arg(appserver::administration::stopSignalName())
               .arg(settings.shutdownGraceMs);
    QElapsedTimer clock;
    clock.start();
    // drain waits at most the grace time and returns how many connections are still busy; only 0
    // leads on to the orderly stop below.
    if (const int left = server.drain(settings.shutdownGraceMs); left > 0) {
        qCWarning(appserver::logging::lcServer).noquote()
            << QStringLiteral("mac-appserver %1 encerrado após %2 ms; conexões ainda ocupadas, "
                              "sem resposta: %3")
                   .arg(version)
                   .arg(clock.elapsed())
                   .arg(left);
        // _Exit runs no destructors and no exit handlers and need not flush stdio, so every open
        // output stream is flushed first or the last lines could be lost.
        std::fflush(nullptr);
        std::_Exit(code);
    }
    server.stop();
    qCInfo(appserver::logging::lcServer).noquote()
        << QStringLiteral("mac-appserver %1 encerrado em %2 ms: todas as chamadas respondidas")
               .arg(version)
               .arg(clock.elapsed());
    return code;
}

int serve(QCoreApplication& application,
          const appserver::administration::ServerSettings& settings) {
    // main has already dealt with NewDesk, so any other mode that reaches this point only prepares
    // the database and ends, without opening a port.
    if (settings.mode != appserver::administration::RunMode::Serve) {
        appserver::administration::prepareDatabase(settings);
        return 0;
    }
    // The signal handler below keeps a reference to this object, so it must live as long as the
    // event loop runs; it does, because serve returns only after stopServing.
    appserver::administration::Reloads reloads;
    appserver::administration::addSettingsReloads(reloads, settings);
    appserver::administration::handleServerSignals(application,
                                                   [&reloads] { reloads.reloadAll(); });
    // Declared before the server that is built with it, so it is destroyed after the server.
    const appserver::modules::ModuleRegistry registry = appserver::modules::standardModules();
    appserver::network::AppServer server(settings, registry);
    // Before any database connection: a server that cannot listen opens none.
    server.listen();
    appserver::administration::prepareDatabase(settings);
    server.start();
    qCInfo(appserver::logging::lcServer).noquote()
        << QStringLiteral("mac-appserver %1 iniciado em %2: %3")
               .arg(portuguese::programVersion(), addressText(server.address(), server.port()),
                    appserver::administration::effectiveSettings(settings));
    // A port other than 0 has to mean that metricsListen is set, since it is dereferenced below
    // without a further test.
    if (server.metricsPort() != 0) {
        qCInfo(appserver::logging::lcServer).noquote()
            << "métricas e verificação de saúde em http://" +
                   addressText(settings.metricsListen->first, server.metricsPort());
    }
    // Read by scripts and tests, so in English and in this form whatever the language.
    QTextStream(stdout) << "listening on " << addressText(server.address(), server.port())
                        << Qt::endl;
    // The event loop runs while the arguments are being evaluated: stopServing is entered only
    // after exec returns, and its exit code becomes the process's.
    return stopServing(server, settings, QCoreApplication::exec());
}

} // namespace

int main(int argc, char** argv) {
    wire::LoadTimeZoneOnce();
    wire::RetainFreedHeap();
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mac-appserver"));
    // The log comes before anything that may report an error, because priorityPrefix returns an
    // empty text until the journal has been detected. Priority 3 is the critical level.
    if (appserver::logging::installServerLog()) {
        portuguese::setErrorLinePrefix(appserver::logging::priorityPrefix(3));
    }
    portuguese::installQtTexts();
    portuguese::CommandLine commandLine(appserver::administration::serverDescription(),
                                        appserver::administration::serverOptions(),
                                        appserver::administration::serverEnvironment());
    // A value here is an exit code: the command line has already settled the run, and the process
    // ends before any settings are resolved.
    if (const auto exit = commandLine.parse(
            appserver::administration::withSeedDefault(QCoreApplication::arguments()))) {
        return *exit;
    }
    // Declared outside the try block because the later steps use it; they are reached only if both
    // resolving and fitting the descriptor limit succeeded.
    appserver::administration::ServerSettings settings;
    try {
        settings = appserver::administration::resolveSettings(
            commandLine.parser(), QProcessEnvironment::systemEnvironment());
        appserver::administration::fitDescriptorLimit(settings);
    } catch (const portuguese::OperatorError& bad) {
        return portuguese::reportBadUsage(QString::fromUtf8(bad.what()));
    }
    try {
        // Handled before serve, so making a desk's token opens no port and prepares no database.
        if (settings.mode == appserver::administration::RunMode::NewDesk) {
            printNewDesk(settings.newDesk.first, settings.newDesk.second);
            return 0;
        }
    } catch (const portuguese::OperatorError& bad) {
        return portuguese::reportBadUsage(QString::fromUtf8(bad.what()));
    }
    try {
        return serve(application, settings);
    } catch (const portuguese::OperatorError& bad) {
        // A database this server must not touch (a newer schema): restarting cannot help.
        return portuguese::reportBadUsage(QString::fromUtf8(bad.what()));
    } catch (const std::exception& failure) {
        // Written straight to stderr, past the message handler, so the line has to add its own
        // priority.
        QTextStream(stderr) << appserver::logging::priorityPrefix(3)
                            << "mac-appserver: " << QString::fromUtf8(failure.what()) << Qt::endl;
        return 1;
    }
}
