#pragma once
// The host as a test stands it up around the screen: a main window with its MDI area,
// scripted dialogs, fixed date formats, the desk's local database and the operator's
// environment; and the screen opened as IniProc opens it.
#include "Cli_mac07000/canprogserv_form.h"
#include "scripteddialogs.h"

#include <QMainWindow>

class QMdiArea;

class ScreenHost {
public:
    ScreenHost();
    ~ScreenHost();
    ScreenHost(const ScreenHost&) = delete;
    ScreenHost& operator=(const ScreenHost&) = delete;

    // The desk's local database: an SQLite file, registered as the host registers it.
    void useLocalDatabase(const QString& path);
    void useServer(const QString& host, int port, const QString& branch, const QString& name);

    // CriaCanProgServ, as IniProc runs it; the form it leaves in frmCanProgServ.
    TfrmCanProgServ* open();
    // Types the company acronym and the programme number and tabs out of the filter panel.
    void enterFilter(const QString& company, const QString& nrProg);

    // The texts of the message boxes shown so far.
    QStringList messages() const { return dialogs.texts(); }
    QWidget* focusWidget() const;

    support::ScriptedDialogs dialogs;
    QMainWindow window;
    QMdiArea* mdi;
    TfrmCanProgServ* form = nullptr;
};
