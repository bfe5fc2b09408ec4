// The long load run (scripts/load): starts the real server on demo data, runs the desks
// for as long as asked and prints the figures. Exit code 1 when a call failed or the
// server's memory grew more than 5 % from the first tenth of the run to its end.
#include "deskload.h"
#include "serverprocess.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Carga: muitas estações chamando GetVooProgServ e GetSiglaComp."));
    parser.addHelpOption();
    parser.addOptions({
        {"clients", QStringLiteral("Estações simultâneas (padrão 128)."), "N", "128"},
        {"seconds", QStringLiteral("Duração em segundos (padrão 600)."), "S", "600"},
        {"flights", QStringLiteral("Voos por programação nos dados de demonstração."), "F", "12"},
        {"workers", QStringLiteral("Threads de atendimento do servidor."), "N", "4"},
    });
    parser.process(application);
    QTextStream out(stdout);
    qputenv("QT_LOGGING_RULES", "mac.appserver.calls=false");

    QTemporaryDir dir;
    ServerProcess server;
    if (!server.start(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("load.db")),
                      {QStringLiteral("--seed-demo=") + parser.value("flights"), "--workers",
                       parser.value("workers")})) {
        out << "o servidor não iniciou: " << server.failure() << Qt::endl;
        return 2;
    }
    LoadPlan plan;
    plan.port = server.port();
    plan.serverPid = server.pid();
    plan.clients = std::max(1, parser.value("clients").toInt());
    plan.seconds = std::max(1, parser.value("seconds").toInt());
    const QStringList programmes = programmesWithFlights(plan.port, plan.branch);
    if (programmes.isEmpty() || plan.serverPid == 0) {
        out << "sem programações para a carga" << Qt::endl;
        return 2;
    }
    const LoadFigures figures = runLoad(plan, programmes);
    out << "clients=" << plan.clients << " seconds=" << plan.seconds
        << " workers=" << parser.value("workers") << " " << figures.summary() << Qt::endl;
    if (!figures.firstFailure.isEmpty()) {
        out << "first failure: " << figures.firstFailure << Qt::endl;
    }
    return figures.failures == 0 && figures.growthPercent() <= 5 ? 0 : 1;
}
