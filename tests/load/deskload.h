#pragma once
// Many desks at once against a running mac-appserver on 127.0.0.1: each desk is a thread
// with its own datasnap::TSocketConnection that asks, for as long as the run lasts, for a
// programme's flights (GetVooProgServ) and one flight's breakdown (GetSiglaComp), as the
// screen does when the operator walks the flights. Measures every call and the server's
// resident memory, for the CI test and the long run of scripts/load alike.
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

#include <sys/types.h>

struct LoadPlan {
    quint16 port = 0;
    pid_t serverPid = 0;
    int clients = 64;
    int seconds = 20;
    QString branch = QStringLiteral("GRU1");
    // Runs every 100 ms while the desks call, on the thread that runs the load.
    std::function<void()> whileRunning{};
};

struct LoadFigures {
    qint64 calls = 0;
    std::map<QString, qint64> callsByMethod;
    qint64 failures = 0;
    QString firstFailure; // the message of the first failure, for the report
    double p50Ms = 0;
    double p99Ms = 0;
    qint64 rssFirstTenthKb = 0; // after a tenth of the run
    qint64 rssEndKb = 0;        // the last sample while every desk still ran
    double growthPercent() const;
    QString summary() const;
};

struct MethodAnswer;

// A flight of a GetVooProgServ answer with rows (the which-th, wrapping round) as
// GetSiglaComp takes it: number, leg, take-off text in the current formats.
QStringList flightKey(const MethodAnswer& flights, qsizetype which);

// The pending programmes of the branch that have flights, among the first numbers; a desk
// walks one of them. Empty when the server cannot be asked.
QStringList programmesWithFlights(quint16 port, const QString& branch);

LoadFigures runLoad(const LoadPlan& plan, const QStringList& programmes);
