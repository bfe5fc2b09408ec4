#pragma once
// The screen against a scripted application server and a small local database: branches
// 0001 "Filial Guarulhos", 0002 "Filial Galeão", GRU1 "Filial Aeroporto"; companies C001 ASL
// "Aerovia Sul" and C002 TNB at 0001, C001 and C003 VCA at 0002. The operator works at 0001.
#include "screenhost.h"
#include "screenpackets.h"
#include "scriptedserver.h"

#include <QTemporaryDir>

class ScreenFixture : public ScreenHost {
public:
    ScreenFixture();

    // Answers for the usual calls: a programme's validation and flight list, and a
    // breakdown per flight.
    void scriptProgramme(const QString& nrProg, const QList<fixture::Flight>& flights);
    // Answers every programme the screen asks for: programmes 0000000007 and 0000000008 for
    // every branch and company, two flights of the branch and company asked for, and the
    // cancellations.
    void scriptEveryProgramme();
    // Company "ASL" and programme nrProg, then out of the filter panel.
    void enterFilter(const QString& nrProg) {
        ScreenHost::enterFilter(QStringLiteral("asl"), nrProg);
    }

    support::ScriptedServer server;

private:
    QTemporaryDir dir_;
};
