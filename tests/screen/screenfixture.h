#pragma once
// Everything a screen test stands on: a main window with its MDI area, the desk's local
// database (a small SQLite file), the operator's environment pointing at a scripted
// application server, scripted dialogs, and the screen opened as the host opens it.
#include "Cli_mac07000/canprogserv_form.h"
#include "packets.h"
#include "scripteddialogs.h"
#include "scriptedserver.h"

#include <QMainWindow>
#include <QTemporaryDir>

class QMdiArea;

class ScreenFixture {
public:
    ScreenFixture();
    ~ScreenFixture();

    // CriaCanProgServ, as IniProc runs it; the form it leaves in frmCanProgServ.
    TfrmCanProgServ* open();

    // Answers for the usual calls: a programme's validation and flight list, and a
    // breakdown per flight.
    void scriptProgramme(const QString& nrProg, const QList<fixture::Flight>& flights);
    // Types company "ASL" and programme nrProg and tabs out of the filter panel.
    void enterFilter(const QString& nrProg);

    // The texts of the message boxes shown so far.
    QStringList messages() const;
    QWidget* focusWidget() const;

    support::ScriptedServer server;
    support::ScriptedDialogs dialogs;
    QMainWindow window;
    QMdiArea* mdi;
    TfrmCanProgServ* form = nullptr;

private:
    QTemporaryDir dir_;
};
