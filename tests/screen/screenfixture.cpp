#include "screenfixture.h"

#include "Cli_mac07000/unit.h"
#include "datasnap/formats.h"
#include "vcl/application.h"
#include "velmora/datamodule.h"
#include "velmora/environment.h"

#include <QApplication>
#include <QMdiArea>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

const QString connectionName = QStringLiteral("dtmDBGeral");

void createLocalDatabase(const QString& path) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    if (!db.open()) {
        qFatal("local fixture database did not open");
    }
    QSqlQuery sql(db);
    const char* statements[] = {
        "CREATE TABLE FILIAL (CDFILIAL VARCHAR(4) PRIMARY KEY, NMFILIAL VARCHAR(30))",
        "CREATE TABLE COMPANHIA (CDCIA VARCHAR(4) PRIMARY KEY, SGCIA VARCHAR(5), NMCIA "
        "VARCHAR(50))",
        "CREATE TABLE CIAFILI (CDCIA VARCHAR(4), CDFILIAL VARCHAR(4), PRIMARY KEY (CDCIA, "
        "CDFILIAL))",
        "INSERT INTO FILIAL VALUES ('0001', 'Filial Guarulhos'), ('0002', 'Filial Galeão'), "
        "('GRU', 'Filial Aeroporto')",
        "INSERT INTO COMPANHIA VALUES ('C001', 'ASL', 'Aerovia Sul'), "
        "('C002', 'TNB', 'Transnorte Brasil'), ('C003', 'VCA', 'Voa Centro Aérea')",
        "INSERT INTO CIAFILI VALUES ('C001', '0001'), ('C002', '0001'), ('C001', '0002'), "
        "('C003', '0002')",
    };
    for (const char* statement : statements) {
        if (!sql.exec(QString::fromUtf8(statement))) {
            qFatal("local fixture statement failed: %s", statement);
        }
    }
}

} // namespace

ScreenFixture::ScreenFixture() : mdi(new QMdiArea(&window)) {
    window.setCentralWidget(mdi);
    window.resize(1000, 700);
    window.show();
    vcl::Application()->SetMainForm(&window);
    vcl::Application()->SetMdiArea(mdi);

    createLocalDatabase(dir_.filePath(QStringLiteral("local.db")));
    velmora::SetDtmDBGeral({connectionName, connectionName, connectionName});
    velmora::SetEnvironment(
        {QStringLiteral("0001"), QStringLiteral("Filial Guarulhos"), server.host(), server.port()});
    ds::FormatSettings::Current() = {QStringLiteral("dd/MM/yyyy"), QStringLiteral("HH:mm:ss"),
                                     QLatin1Char(',')};
    Cli_mac07000_Initialization();
}

ScreenFixture::~ScreenFixture() {
    delete frmCanProgServ;
    Cli_mac07000_Finalization();
    QSqlDatabase::removeDatabase(connectionName);
}

TfrmCanProgServ* ScreenFixture::open() {
    CriaCanProgServ();
    form = frmCanProgServ;
    return form;
}

void ScreenFixture::scriptProgramme(const QString& nrProg, const QList<fixture::Flight>& flights) {
    const QDateTime first = flights.isEmpty() ? QDateTime() : flights.first().takeoff;
    const QDateTime last = flights.isEmpty() ? QDateTime() : flights.last().takeoff;
    server.on(QStringLiteral("GetProgServico"), [=](const support::RecordedCall& call) {
        return call.args.value(2).toString() == nrProg
                   ? support::Reply::Ok(fixture::Programmes({{nrProg, first, last}}))
                   : support::Reply::Ok(fixture::Programmes({}));
    });
    server.on(QStringLiteral("GetVooProgServ"), [=](const support::RecordedCall&) {
        return support::Reply::Ok(fixture::Flights(nrProg, flights));
    });
    server.on(QStringLiteral("GetSiglaComp"), [](const support::RecordedCall& call) {
        const double base = call.args.value(3).toString().right(1).toInt();
        return support::Reply::Ok(fixture::Breakdown(
            {{QStringLiteral("Y"), base, 100 + base}, {QStringLiteral("C"), 0, 12}}));
    });
}

void ScreenFixture::enterFilter(const QString& nrProg) {
    form->edtCia->SetFocus();
    QTest::keyClicks(form->edtCia->Widget(), QStringLiteral("asl"));
    QTest::keyClick(form->edtCia->Widget(), Qt::Key_Tab);
    QTest::keyClicks(form->medProg->Widget(), nrProg);
    QTest::keyClick(form->medProg->Widget(), Qt::Key_Tab);
}

QStringList ScreenFixture::messages() const {
    return dialogs.texts();
}

QWidget* ScreenFixture::focusWidget() const {
    return QApplication::focusWidget();
}
