// The failover desks share their plan's lists with each other and with the test: a desk
// thread that detached one (a non-const access copies shared Qt data) would race the other
// desks doing the same and corrupt the heap under load. Here the desks run their calls
// against a port where nothing listens, and the lists they were given must still share
// their data with the test's afterwards.
#include "failoverdesks.h"

#include <QTcpServer>
#include <QTest>

namespace {

// A loopback port nothing listens on at this moment: every call is refused at once.
quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

Programme programme(const QString& number) {
    return {
        QStringLiteral("GRU1"),
        QStringLiteral("XX"),
        number,
        {{QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("2026-12-18 10:00:00"), 2},
         {QStringLiteral("1002"), QStringLiteral("1"), QStringLiteral("2026-12-18 12:00:00"), 1}}};
}

} // namespace

class tst_failover_desks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void desksLeaveThePlanTheyShareUnchanged() {
        const QList<Programme> readOnly{programme(QStringLiteral("1")),
                                        programme(QStringLiteral("2"))};
        const QList<Programme> changed{programme(QStringLiteral("3")),
                                       programme(QStringLiteral("4"))};
        QRandomGenerator random(1);
        // The plan is a temporary: afterwards only the desks share the lists with the test.
        FailoverDesks desks({closedPort(), 12, 4, readOnly, changed, 50, 0}, random);
        QVERIFY(!desks.connect(300)); // every call is refused
        desks.finish();

        // Each desk called at least once: its opening read.
        QVERIFY(desks.figures().calls >= 16);
        QVERIFY(!readOnly.isDetached());
        QVERIFY(!changed.isDetached());
        QVERIFY(!changed.constFirst().flights.isDetached());
    }
};

QTEST_GUILESS_MAIN(tst_failover_desks)
#include "tst_failover_desks.moc"
