/*
 * Sets up the global state the screen runs on and drives its filter panel with simulated keys. The
 * constructor hands the window and MDI area to the VCL application before initialising the unit;
 * the local database and environment are set by separate calls. open() keeps the form that
 * enterFilter() types into, so it must come first.
 */
#include "screenhost.h"

#include "Cli_mac07000/unit.h"
#include "datasnap/formats.h"
#include "vcl/application.h"
#include "velmora/datamodule.h"
#include "velmora/environment.h"

#include <QApplication>
#include <QMdiArea>
#include <QSqlDatabase>
#include <QTest>

namespace {
const QString connectionName = QStringLiteral("dtmDBGeral");
}

ScreenHost::ScreenHost() : mdi(new QMdiArea(&window)) {
    window.setCentralWidget(mdi);
    window.resize(1000, 700);
    window.show();
    vcl::Application()->SetMainForm(&window);
    vcl::Application()->SetMdiArea(mdi);
    datasnap::FormatSettings::Current() = {QStringLiteral("dd/MM/yyyy"), QStringLiteral("HH:mm:ss"),
                                           QLatin1Char(',')};
    Cli_mac07000_Initialization();
}

ScreenHost::~ScreenHost() {
    // Teardown runs from the user to the used: the form, then its unit, then the connection, which
    // Qt expects to be out of use when removed.
    delete frmCanProgServ;
    Cli_mac07000_Finalization();
    QSqlDatabase::removeDatabase(connectionName);
}

void ScreenHost::useLocalDatabase(const QString& path) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    if (!db.open()) {
        // qFatal ends the test program.
        qFatal("the local test database did not open");
    }
    velmora::SetDtmDBGeral({connectionName});
}

void ScreenHost::useServer(const QString& host, int port, const QString& branch,
                           const QString& name) {
    velmora::SetEnvironment({branch, name, host, port});
}

TfrmCanProgServ* ScreenHost::open() {
    CriaCanProgServ();
    form = frmCanProgServ;
    return form;
}

void ScreenHost::enterFilter(const QString& company, const QString& nrProg) {
    form->edtCia->SetFocus();
    QTest::keyClicks(form->edtCia->Widget(), company);
    QTest::keyClick(form->edtCia->Widget(), Qt::Key_Tab);
    QTest::keyClicks(form->medProg->Widget(), nrProg);
    QTest::keyClick(form->medProg->Widget(), Qt::Key_Tab);
}

QWidget* ScreenHost::focusWidget() const {
    return QApplication::focusWidget();
}
