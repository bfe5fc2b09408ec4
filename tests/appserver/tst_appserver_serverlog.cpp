// The server's log lines as journald reads them: each with its priority when stderr is the
// journal, bare otherwise; Qt's own messages under the server's category, in Portuguese.
#include "logging/serverlog.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

// The category is copied into a QByteArray because the context lends its pointer only for the
// duration of the handler's call.
struct Captured {
    QtMsgType type = QtDebugMsg;
    QByteArray category;
    QString message;
};

// A global, since a Qt message handler is a plain function pointer and cannot carry state. Each
// message overwrites the one before, so only the last is kept.
Captured captured;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    captured = {type, context.category, message};
}

// Runs logLines on a context with no source file, line or function, so the result depends on type,
// category, text and the journal flag alone. The bytes are decoded as UTF-8 to keep the accents
// comparable.
QString lines(QtMsgType type, const char* category, const QString& message, bool journal) {
    const QMessageLogContext context(nullptr, 0, nullptr, category);
    return QString::fromUtf8(appserver::logging::logLines(type, context, message, journal));
}

} // namespace

class tst_appserver_serverlog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected texts in the table are written in this pattern: category, colon, message.
    void initTestCase() { qSetMessagePattern(QStringLiteral("%{category}: %{message}")); }

    void eachLineCarriesItsPriority_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("category");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("journal");
        QTest::addColumn<QString>("written");
        const auto row = [](const char* name, QtMsgType type, const char* category,
                            const QString& message, bool journal, const QString& written) {
            QTest::newRow(name) << int(type) << QByteArray(category) << message << journal
                                << written;
        };
        row("news", QtInfoMsg, "mac.appserver", "iniciado", true, "<6>mac.appserver: iniciado\n");
        // Same Qt type as the row above, yet priority 5 instead of 6: the category decides here.
        row("audit record", QtInfoMsg, "mac.appserver.audit", "cancelamento", true,
            "<5>mac.appserver.audit: cancelamento\n");
        row("call", QtDebugMsg, "mac.appserver.calls", "GetSiglaComp 0 ms ok", true,
            "<7>mac.appserver.calls: GetSiglaComp 0 ms ok\n");
        row("warning", QtWarningMsg, "mac.appserver", "mantido o anterior", true,
            "<4>mac.appserver: mantido o anterior\n");
        row("critical", QtCriticalMsg, "mac.appserver", "falha", true, "<3>mac.appserver: falha\n");
        // A newline starts a new journal entry, so the second line needs a prefix of its own; the
        // category is written once.
        row("two lines", QtWarningMsg, "mac.appserver", "a\nb", true,
            "<4>mac.appserver: a\n<4>b\n");
        row("not the journal", QtWarningMsg, "mac.appserver", "mantido o anterior", false,
            "mac.appserver: mantido o anterior\n");
        row("Qt's, known", QtWarningMsg, "default", "QSqlQuery::exec: database not open", true,
            "<4>mac.appserver: consulta (exec) numa conexão com o banco de dados que não está "
            "aberta\n");
        // The connection's name must survive from the English text into the Portuguese one.
        row("Qt's, with a name", QtWarningMsg, "default",
            "QSqlDatabasePrivate::removeDatabase: connection 'mac-appserver-worker-2' is still in "
            "use, all queries will cease to work.",
            true,
            "<4>mac.appserver: a conexão com o banco de dados mac-appserver-worker-2 foi removida "
            "ainda em uso; suas consultas deixam de funcionar\n");
        // A text with no translation is kept as it came, behind a notice, and the server's
        // category replaces Qt's.
        row("Qt's, unknown", QtWarningMsg, "qt.network.ssl", "something odd", false,
            "mac.appserver: aviso do Qt (em inglês): something odd\n");
    }

    void eachLineCarriesItsPriority() {
        QFETCH(int, type);
        QFETCH(QByteArray, category);
        QFETCH(QString, message);
        QFETCH(bool, journal);
        QFETCH(QString, written);
        QCOMPARE(lines(QtMsgType(type), category.constData(), message, journal), written);
    }

    // What Qt really writes for a query on a closed connection is in the table.
    void qtsOwnWarningComesInPortuguese() {
        // The handler is put back before the first QCOMPARE: a failing one returns from the
        // function at once and would leave capture installed, swallowing later messages.
        const QtMessageHandler previous = qInstallMessageHandler(capture);
        {
            // A default-constructed QSqlDatabase is invalid, so prepare warns without needing a
            // driver or a file.
            QSqlQuery query{QSqlDatabase()};
            query.prepare(QStringLiteral("SELECT 1"));
        }
        qInstallMessageHandler(previous);
        QCOMPARE(captured.type, QtWarningMsg);
        // Feeds Qt's actual wording through the translation, so a Qt release that rewords it fails
        // here.
        QCOMPARE(lines(captured.type, captured.category.constData(), captured.message, true),
                 QStringLiteral("<4>mac.appserver: consulta (prepare) numa conexão com o banco de "
                                "dados que não está aberta\n"));
    }
};

QTEST_MAIN(tst_appserver_serverlog)
#include "tst_appserver_serverlog.moc"
