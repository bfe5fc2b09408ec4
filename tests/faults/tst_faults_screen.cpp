// The screen against the real application server when things go wrong between them: the
// server stopped (not answering), killed while a call waits, the connection cut in the
// middle of an answer, the server down. Each time the operator gets a definite message
// within the call timeout, the busy animation is gone, the filter keeps what was typed,
// and the next call reconnects once the server is back.
#include "cuttingproxy.h"
#include "deskdatabase.h"
#include "screenfixture.h"
#include "serverprocess.h"

#include "velmora/busyanimation.h"
#include "velmora/environment.h"

#include <QElapsedTimer>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>

namespace {

constexpr int callTimeoutMs = 1500;
// From the call reaching the server to the fault, while the desk waits.
constexpr int duringCallMs = 300;

enum class Fault { Stopped, KilledMidCall, CutMidFrame, Down };

struct Desk {
    DeskDatabase db;
    std::unique_ptr<ServerProcess> server = std::make_unique<ServerProcess>();
    std::unique_ptr<CuttingProxy> proxy;
    ScreenFixture f;
    TfrmCanProgServ* form = nullptr;
    bool stopped = false;

    ~Desk() {
        if (stopped) {
            server->resume();
        }
    }

    QString start() {
        if (!server->start(db.url())) {
            return server->failure();
        }
        proxy = std::make_unique<CuttingProxy>(server->port());
        velmora::SetEnvironment({QStringLiteral("0001"), QStringLiteral("Filial Guarulhos"),
                                 QStringLiteral("127.0.0.1"), proxy->port()});
        form = f.open();
        f.enterFilter(QStringLiteral("1"));
        if (!f.messages().isEmpty()) {
            return f.messages().join(QLatin1Char('\n'));
        }
        // Short from here on, for the faults; the programme's loading keeps the defaults,
        // which a busy machine may need.
        form->netCanProgServ->SetCallTimeoutMs(callTimeoutMs);
        form->netCanProgServ->SetConnectTimeoutMs(callTimeoutMs);
        return flights()->model()->rowCount() == 3 ? QString()
                                                   : QStringLiteral("programme did not load");
    }

    QString restart() {
        server = std::make_unique<ServerProcess>();
        if (!server->start(db.url())) {
            return server->failure();
        }
        proxy->setUpstreamPort(server->port());
        return {};
    }

    bool stop() {
        stopped = true;
        return server->suspend();
    }

    void resume() {
        server->resume();
        stopped = false;
    }

    QTableView* flights() const { return form->dbgVooProgServ->View(); }
    QString passengers() const {
        return form->cdsSiglaComp->FieldByName(QStringLiteral("QTTOTPAXCVS"))->AsString();
    }
};

} // namespace

class tst_faults_screen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void faultIsReportedAndTheNextCallReconnects_data() {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("server stopped") << Fault::Stopped
                                        << QStringLiteral("O servidor de aplicação não respondeu à "
                                                          "chamada de GetSiglaComp em 1500 ms");
        QTest::newRow("server killed mid-call")
            << Fault::KilledMidCall
            << QStringLiteral("A conexão com o servidor de aplicação foi interrompida durante a "
                              "chamada de GetSiglaComp.");
        QTest::newRow("connection cut mid-frame")
            << Fault::CutMidFrame
            << QStringLiteral("A conexão com o servidor de aplicação foi interrompida durante a "
                              "chamada de GetSiglaComp.");
        QTest::newRow("server down")
            << Fault::Down << QStringLiteral("Não foi possível conectar ao servidor de aplicação");
    }

    void faultIsReportedAndTheNextCallReconnects() {
        QFETCH(Fault, fault);
        QFETCH(QString, message);
        Desk d;
        const QString failure = d.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(d.passengers(), QStringLiteral("101"));
        const QString company = d.form->edtCia->Text();
        const QString programme = d.form->medProg->Text();

        int busyWhileWaiting = -1;
        // Started once the call has reached the server, so it fires while the desk waits;
        // owned here, so it can never fire into a later case.
        QTimer duringCall;
        duringCall.setSingleShot(true);
        duringCall.setInterval(duringCallMs);
        connect(d.proxy.get(), &CuttingProxy::deskSent, &duringCall, [&] {
            if (busyWhileWaiting < 0 && !duringCall.isActive()) {
                duringCall.start();
            }
        });
        switch (fault) {
        case Fault::Stopped:
            QVERIFY(d.stop());
            connect(&duringCall, &QTimer::timeout,
                    [&] { busyWhileWaiting = velmora::BusyDepth(); });
            break;
        case Fault::KilledMidCall:
            QVERIFY(d.stop());
            connect(&duringCall, &QTimer::timeout, [&] {
                busyWhileWaiting = velmora::BusyDepth();
                d.stopped = false;
                d.server->stop(SIGKILL);
            });
            break;
        case Fault::CutMidFrame:
            d.proxy->cutNextAnswer();
            break;
        case Fault::Down:
            d.server->stop(SIGKILL);
            QTRY_VERIFY(!d.form->netCanProgServ->Connected());
            break;
        }

        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(d.flights(), Qt::Key_Down);
        qInfo("error shown after %lld ms (call timeout %d ms)", clock.elapsed(), callTimeoutMs);

        // The server's state and log and what the proxy saw of each connection, should another
        // fault than the one made here have come first (in full: a failure's message is cut
        // short). A stopped server can only close or answer if something outside resumed or
        // ended it.
        if (d.f.messages().size() != 1 || !d.f.messages().first().contains(message)) {
            qInfo("server: %s\nserver log:\n%s\nproxy:\n%s", qPrintable(d.server->stateText()),
                  qPrintable(d.server->log()), qPrintable(d.proxy->history()));
        }
        QCOMPARE(d.f.messages().size(), 1);
        QVERIFY2(d.f.messages().first().contains(message), qPrintable(d.f.messages().first()));
        if (fault == Fault::Stopped || fault == Fault::KilledMidCall) {
            QVERIFY(busyWhileWaiting > 0);
        }
        QCOMPARE(velmora::BusyDepth(), 0);
        QCOMPARE(d.form->edtCia->Text(), company);
        QCOMPARE(d.form->medProg->Text(), programme);
        QCOMPARE(d.flights()->model()->rowCount(), 3);

        if (fault == Fault::Stopped) {
            d.resume();
        } else if (fault != Fault::CutMidFrame) {
            const QString restarted = d.restart();
            QVERIFY2(restarted.isEmpty(), qPrintable(restarted));
        }
        QTest::keyClick(d.flights(), Qt::Key_Down);
        QCOMPARE(d.f.messages().size(), 1);
        QCOMPARE(d.passengers(), QStringLiteral("103"));
        QCOMPARE(velmora::BusyDepth(), 0);
    }
};

QTEST_MAIN(tst_faults_screen)
#include "tst_faults_screen.moc"
