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
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("display");
        QTest::newRow("sqlite absolute") << "sqlite:/var/mac/local.db"
                                         << "QSQLITE"
                                         << "/var/mac/local.db"
                                         << "" << -1 << ""
                                         << ""
                                         << "sqlite:/var/mac/local.db";
        QTest::newRow("sqlite relative") << "sqlite:dados/local.db"
                                         << "QSQLITE"
                                         << "dados/local.db"
                                         << "" << -1 << ""
                                         << ""
                                         << "sqlite:dados/local.db";
        QTest::newRow("postgresql full") << "postgresql://mac@dbhost:5433/local"
                                         << "QPSQL"
                                         << ""
                                         << "dbhost" << 5433 << "mac"
                                         << "local"
                                         << "postgresql://mac@dbhost:5433/local";
        QTest::newRow("postgresql default port and user") << "postgresql://dbhost/local"
                                                          << "QPSQL"
                                                          << ""
                                                          << "dbhost" << -1 << ""
                                                          << "local"
                                                          << "postgresql://dbhost/local";
    }
    void acceptsItsForms() {
        QFETCH(QString, text);
        const auto parsed = common::parseDatabaseUrl(text, Readers::Anyone);
        QVERIFY(std::holds_alternative<DatabaseUrl>(parsed));
        const DatabaseUrl& url = std::get<DatabaseUrl>(parsed);
        QTEST(url.driver(), "driver");
        QTEST(url.path, "path");
        QTEST(url.host, "host");
        QTEST(url.port, "port");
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
        QTest::newRow("sqlite") << "sqlite:/tmp/a.db"
                                << "sqlite:/tmp/a.db";
    }
    void displayMasksThePassword() {
        QFETCH(QString, text);
        QTEST(common::displayDatabaseUrl(text), "display");
    }
};

QTEST_GUILESS_MAIN(tst_common_databaseurl)
#include "tst_databaseurl.moc"
