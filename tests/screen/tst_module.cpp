// The module as the host uses it: loaded at run time, IniProc called twice, its exported
// state read by name, unloaded and loaded again.
#include "host/screencatalog.h"
#include "packages/loader.h"
#include "scripteddialogs.h"
#include "scriptedserver.h"
#include "vcl/application.h"
#include "vcl/form.h"
#include "velmora/datamodule.h"
#include "velmora/environment.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlDatabase>
#include <QTest>

// Loads the built module from MODULE_PATH and reaches its functions and variables only through
// names given to Resolve, with no unit header included. The main window, MDI area, server and
// dialogs are members, set up once and shared by the tests, while each test loads its own package
// and drops it at the end. What the server records therefore adds up from test to test, and
// pointers obtained from a module are good only while its package is held.
class tst_screen_module : public QObject {
    Q_OBJECT

    support::ScriptedServer server_;
    // No test refers to it; being constructed is enough to have message boxes answered instead of
    // waiting for a user.
    support::ScriptedDialogs dialogs_;
    QMainWindow window_;
    // Declared after window_, which must already exist to become its parent and owner.
    QMdiArea* mdi_ = new QMdiArea(&window_);

    std::unique_ptr<packages::Package> load() {
        return packages::Package::Load(QStringLiteral(MODULE_PATH));
    }

private Q_SLOTS:
    void initTestCase() {
        window_.setCentralWidget(mdi_);
        window_.show();
        vcl::Application()->SetMainForm(&window_);
        vcl::Application()->SetMdiArea(mdi_);
        // The connection stays registered under the name "local" after db goes out of scope, and
        // the in-memory database lasts as long as it is open. The data module is given that name
        // below.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("local"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        velmora::SetDtmDBGeral({QStringLiteral("local")});
        // Filled by position: branch code, branch name, host, port. The port is that of server_,
        // which as a member already exists here.
        velmora::SetEnvironment({QStringLiteral("0001"), QStringLiteral("Filial Guarulhos"),
                                 server_.host(), server_.port()});
    }

    void describesItself() {
        auto module = load();
        const packages::PackageDescription& d = module->Description();
        QVERIFY(d.RunOnly);
        QStringList contains;
        for (int i = 0; i < d.ContainsCount; ++i) {
            contains << QString::fromLatin1(d.Contains[i]);
        }
        // Compared as a list, so the order of the units counts as well as their names.
        QCOMPARE(contains, QStringList({"ModuleStart", "Pkg_mac07000", "Cli_mac07000"}));
        // A lower bound only; the exact names are compared with the JSON description in the next
        // test.
        QVERIFY(d.RequiresCount >= 2);
        for (const char* name : {"IniProc", "Initialize", "Finalize", "GetPackageInfoTable",
                                 "Cli_mac07000.CriaCanProgServ", "Cli_mac07000.frmCanProgServ",
                                 "Cli_mac07000.boIdCriado", "Cli_mac07000.stCdCia"}) {
            QVERIFY2(module->Resolve(name), name);
        }
    }

    // The host reads the description beside the module without loading it; what it says
    // the module requires is what the module itself declares.
    void theHostFindsItByItsDescription() {
        const host::ScreenCatalog catalog =
            host::readScreenCatalog(QFileInfo(QStringLiteral(MODULE_PATH)).path());
        QCOMPARE(catalog.problems, QStringList());
        const host::ScreenEntry* screen = catalog.Find(QStringLiteral("MAC07000"));
        QVERIFY(screen);
        QCOMPARE(screen->caption, "Cancelar Programação de Serviços");
        QCOMPARE(screen->group, "Programação");
        QCOMPARE(screen->modulePath, MODULE_PATH);

        QFile file(QFileInfo(screen->modulePath).path() + "/libPkg_mac07000.json");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList described;
        // Unreadable JSON or a missing "requires" gives an empty array rather than an error, and
        // so shows up as a mismatch with the module's own list.
        for (const QJsonValue& package :
             QJsonDocument::fromJson(file.readAll()).object().value("requires").toArray()) {
            described << package.toString();
        }
        const auto module = load();
        const packages::PackageDescription& d = module->Description();
        QStringList declared;
        for (int i = 0; i < d.RequiresCount; ++i) {
            declared << QString::fromLatin1(d.Requires[i]);
        }
        QCOMPARE(described, declared);
    }

    void iniProcTwiceShowsOneForm() {
        auto module = load();
        auto* created = static_cast<bool*>(module->Resolve("Cli_mac07000.boIdCriado"));
        // The address of the global pointer, not the form itself, so *form can be read again after
        // each call and seen to become null on closing.
        auto** form = static_cast<vcl::TForm**>(module->Resolve("Cli_mac07000.frmCanProgServ"));
        QVERIFY(!*created);
        module->Function<void()>("IniProc")();
        QVERIFY(*created);
        vcl::TForm* first = *form;
        QVERIFY(first);
        module->Function<void()>("IniProc")();
        QCOMPARE(*form, first);
        QCOMPARE(mdi_->subWindowList().size(), 1);
        // Holds because the tests before this one only load and inspect the module; an earlier
        // IniProc would have left its hello in the shared server.
        QCOMPARE(server_.hellos().size(), 1);

        // The form's code lives in the module, so the form must be gone before the package is
        // released at the end of the test. The polling below waits for that.
        first->Close();
        QTRY_VERIFY(!*form);
        QTRY_COMPARE(server_.openConnections(), 0);
    }

    void reloadingStartsOver() {
        {
            // The inner block releases this package before the next load. Were it still held, the
            // second load could share its variables and find the values written here.
            auto module = load();
            *static_cast<bool*>(module->Resolve("Cli_mac07000.boIdCriado")) = true;
            *static_cast<QString*>(module->Resolve("Cli_mac07000.stCdCia")) =
                QStringLiteral("C001");
        }
        auto module = load();
        // Resolved afresh, since addresses from the first load mean nothing after the unload. Both
        // variables had been changed, so a false flag and an empty string can only come from
        // starting over.
        QVERIFY(!*static_cast<bool*>(module->Resolve("Cli_mac07000.boIdCriado")));
        QVERIFY(static_cast<QString*>(module->Resolve("Cli_mac07000.stCdCia"))->isEmpty());
    }
};

QTEST_MAIN(tst_screen_module)
#include "tst_module.moc"
