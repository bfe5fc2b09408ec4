// The screens' connection: a failed connect is an error told to the operator. With
// ThrowException off it is shown and the handler goes on; on, it is raised as it is.
#include "scripteddialogs.h"

#include "portuguese/operatorerror.h"
#include "velmora/netconnection.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTest>

class tst_velmora_netconnection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aFailedConnectIsShownOrRaised_data() {
        QTest::addColumn<bool>("throwException");
        QTest::newRow("shown") << false;
        QTest::newRow("raised") << true;
    }

    void aFailedConnectIsShownOrRaised() {
        QFETCH(bool, throwException);
        // A port nothing listens on any more.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();

        support::ScriptedDialogs dialogs;
        velmora::TNetConnection connection(nullptr, QStringLiteral("netTeste"));
        connection.SetHost(QStringLiteral("127.0.0.1"));
        connection.SetPort(port);
        connection.SetServerName(QStringLiteral("Modulo.rdmTeste"));
        connection.SetThrowException(throwException);
        QString raised;
        try {
            connection.SetConnected(true);
        } catch (const portuguese::OperatorError& error) {
            raised = QString::fromUtf8(error.what());
        }

        QVERIFY(!connection.Connected());
        const QString reason =
            QStringLiteral("Não foi possível conectar ao servidor de aplicação em 127.0.0.1:%1")
                .arg(port);
        if (throwException) {
            QVERIFY2(raised.startsWith(reason), qPrintable(raised));
            QCOMPARE(dialogs.texts(), QStringList());
        } else {
            QCOMPARE(raised, QString());
            QCOMPARE(dialogs.texts().size(), 1);
            QVERIFY2(dialogs.texts().first().startsWith(reason),
                     qPrintable(dialogs.texts().first()));
        }
    }
};

QTEST_MAIN(tst_velmora_netconnection)
#include "tst_netconnection.moc"
