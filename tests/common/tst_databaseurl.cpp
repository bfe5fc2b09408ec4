// The database URL both programs read: its two forms, what is refused, the password rule
// (never where anyone may read it), and what may be shown of it.
#include "common/databaseurl.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using common::DatabaseUrl;
using common::Readers;

Q_DECLARE_METATYPE(common::Readers)

class tst_common_databaseurl : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void acceptsItsForms_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("hosts");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("display");
        QTest::newRow("sqlite absolute") << "sqlite:/var/mac/local.db"
                                         << "QSQLITE"
                                         << "/var/mac/local.db"
                                         << ""
                                         << ""
                                         << ""
                                         << "sqlite:/var/mac/local.db";
        QTest::newRow("sqlite relative") << "sqlite:dados/local.db"
                                         << "QSQLITE"
                                         << "dados/local.db"
                                         << ""
                                         << ""
                                         << ""
                                         << "sqlite:dados/local.db";
        QTest::newRow("postgresql full") << "postgresql://mac@dbhost:5433/local"
                                         << "QPSQL"
                                         << ""
                                         << "dbhost:5433"
                                         << "mac"
                                         << "local"
                                         << "postgresql://mac@dbhost:5433/local";
        QTest::newRow("postgresql default port and user") << "postgresql://dbhost/local"
                                                          << "QPSQL"
                                                          << ""
                                                          << "dbhost"
                                                          << ""
                                                          << "local"
                                                          << "postgresql://dbhost/local";
        QTest::newRow("several hosts, the primary wanted")
            << "postgresql://mac@h1:5432,h2:5433/mac?target_session_attrs=read-write"
            << "QPSQL"
            << ""
            << "h1:5432,h2:5433"
            << "mac"
            << "mac"
            << "postgresql://mac@h1:5432,h2:5433/mac?target_session_attrs=read-write";
        QTest::newRow("several hosts, default port, IPv6, timeout")
            << "postgresql://mac@[::1],db2/mac?connect_timeout=5&target_session_attrs=primary"
            << "QPSQL"
            << ""
            << "[::1],db2"
            << "mac"
            << "mac"
            << "postgresql://mac@[::1],db2/mac?target_session_attrs=primary&connect_timeout=5";
    }
    void acceptsItsForms() {
        QFETCH(QString, text);
        const auto parsed = common::parseDatabaseUrl(text, Readers::Anyone);
        QVERIFY(std::holds_alternative<DatabaseUrl>(parsed));
        const DatabaseUrl& url = std::get<DatabaseUrl>(parsed);
        QTEST(url.driver(), "driver");
        QTEST(url.path, "path");
        QTEST(url.hostList(), "hosts");
        QTEST(url.user, "user");
        QTEST(url.database, "database");
        QTEST(url.display(), "display");
    }

    void refusesWhatIsNoDatabase_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("sqlite without a path") << "sqlite:"
                                               << "falta o caminho";
        QTest::newRow("other engine") << "mysql://mac@127.0.0.1/mac07000"
                                      << "use sqlite:";
        QTest::newRow("bare path") << "server.db"
                                   << "use sqlite:";
        QTest::newRow("no database") << "postgresql://mac@127.0.0.1:5432/"
                                     << "use sqlite:";
        QTest::newRow("no host") << "postgresql:///mac07000"
                                 << "use sqlite:";
        QTest::newRow("nested path") << "postgresql://h/a/b"
                                     << "use sqlite:";
        QTest::newRow("options") << "postgresql://mac@127.0.0.1/local?sslmode=disable"
                                 << "parâmetros no endereço";
        QTest::newRow("parameter twice")
            << "postgresql://h/local?target_session_attrs=any&target_session_attrs=read-write"
            << "parâmetros no endereço";
        QTest::newRow("unknown session kind") << "postgresql://h1,h2/local?target_session_attrs=rw"
                                              << "target_session_attrs deve ser";
        QTest::newRow("timeout not a number") << "postgresql://h1,h2/local?connect_timeout=5s"
                                              << "connect_timeout deve ser";
        QTest::newRow("timeout too long") << "postgresql://h1,h2/local?connect_timeout=3601"
                                          << "connect_timeout deve ser";
        QTest::newRow("empty host in the list") << "postgresql://mac@h1,,h2/local"
                                                << "endereço malformado";
        QTest::newRow("port zero") << "postgresql://h1:0,h2/local"
                                   << "endereço malformado";
        QTest::newRow("port not a number") << "postgresql://h1:5432,h2:x/local"
                                           << "endereço malformado";
        QTest::newRow("quote in a host") << "postgresql://h1,h'2/local"
                                         << "endereço malformado";
        QTest::newRow("malformed") << "postgresql://mac@[ruim/local"
                                   << "endereço malformado";
    }
    void refusesWhatIsNoDatabase() {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        for (const Readers readers : {Readers::Anyone, Readers::OwnerOnly}) {
            const auto parsed = common::parseDatabaseUrl(text, readers);
            QVERIFY(std::holds_alternative<QString>(parsed));
            QVERIFY2(std::get<QString>(parsed).contains(reason),
                     qPrintable(std::get<QString>(parsed)));
        }
    }

    void takesAPasswordOnlyWhereNoOneElseReads_data() {
        QTest::addColumn<Readers>("readers");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("command line") << Readers::Anyone << false;
        QTest::newRow("environment") << Readers::OwnerOnly << true;
    }
    void takesAPasswordOnlyWhereNoOneElseReads() {
        QFETCH(Readers, readers);
        QFETCH(bool, accepted);
        const auto parsed =
            common::parseDatabaseUrl("postgresql://mac:s3gredo@127.0.0.1:5432/mac07000", readers);
        QCOMPARE(std::holds_alternative<DatabaseUrl>(parsed), accepted);
        if (accepted) {
            QCOMPARE(std::get<DatabaseUrl>(parsed).password, "s3gredo");
            QCOMPARE(std::get<DatabaseUrl>(parsed).display(),
                     "postgresql://mac@127.0.0.1:5432/mac07000");
        } else {
            const QString reason = std::get<QString>(parsed);
            QVERIFY2(reason.contains("PGPASSWORD") && !reason.contains("s3gredo"),
                     qPrintable(reason));
        }
    }

    void filesReadByOthersAreAnyones_data() {
        QTest::addColumn<int>("permissions");
        QTest::addColumn<Readers>("readers");
        QTest::newRow("owner only")
            << int(QFile::ReadOwner | QFile::WriteOwner) << Readers::OwnerOnly;
        QTest::newRow("group reads")
            << int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup) << Readers::Anyone;
        QTest::newRow("others read")
            << int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther) << Readers::Anyone;
    }
    void filesReadByOthersAreAnyones() {
        QFETCH(int, permissions);
        QTemporaryDir dir;
        QFile file(dir.filePath("mac-host.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(file.setPermissions(QFile::Permissions(permissions)));
        QTEST(common::readersOfFile(file.fileName()), "readers");
        QCOMPARE(common::readersOfFile(dir.filePath("ausente.ini")), Readers::Anyone);
    }

    void displayMasksThePassword_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("display");
        QTest::newRow("well formed") << "postgresql://mac:segredo@db/local"
                                     << "postgresql://mac@db/local";
        QTest::newRow("malformed") << "postgresql://mac:segredo@[ruim/local"
                                   << "postgresql://mac:***@[ruim/local";
        QTest::newRow("several hosts") << "postgresql://mac:segredo@h1:1,h2:2/local"
                                       << "postgresql://mac@h1:1,h2:2/local";
        QTest::newRow("several hosts, malformed") << "postgresql://mac:segredo@h1:1,h2:x/local"
                                                  << "postgresql://mac:***@h1:1,h2:x/local";
        QTest::newRow("sqlite") << "sqlite:/tmp/a.db"
                                << "sqlite:/tmp/a.db";
    }
    void displayMasksThePassword() {
        QFETCH(QString, text);
        QTEST(common::displayDatabaseUrl(text), "display");
    }

    // What Qt's driver gets: the host names for it to quote, the ports and parameters as
    // libpq options.
    void givesTheDriverEveryHost_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hostName");
        QTest::addColumn<QString>("options");
        QTest::newRow("one host") << "postgresql://mac@db:5433/mac"
                                  << "db"
                                  << "port=5433";
        QTest::newRow("one host, default port") << "postgresql://mac@db/mac"
                                                << "db"
                                                << "";
        QTest::newRow("several") << "postgresql://mac@h1:5432,h2/mac?target_session_attrs="
                                    "read-write&connect_timeout=3"
                                 << "h1,h2"
                                 << "port=5432,;target_session_attrs=read-write;connect_timeout=3";
    }
    void givesTheDriverEveryHost() {
        QFETCH(QString, text);
        const auto parsed = common::parseDatabaseUrl(text, Readers::Anyone);
        QVERIFY(std::holds_alternative<DatabaseUrl>(parsed));
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        {
            const QSqlDatabase db = common::addDatabase(std::get<DatabaseUrl>(parsed), name);
            QTEST(db.hostName(), "hostName");
            QTEST(db.connectOptions(), "options");
            QCOMPARE(db.port(), -1);
            QCOMPARE(db.databaseName(), "mac");
        }
        QSqlDatabase::removeDatabase(name);
    }
};

QTEST_GUILESS_MAIN(tst_common_databaseurl)
#include "tst_databaseurl.moc"
