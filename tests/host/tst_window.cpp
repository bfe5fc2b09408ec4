// The main window: its menus are made of the screen modules found in the folder, an entry
// opens its module through IniProc, a failure reaches the operator as a message instead of
// ending the host, and the window keeps its geometry.
#include "host/mainwindow.h"
#include "host/screenmodules.h"

#include "recorder.h"
#include "scripteddialogs.h"
#include "vcl/application.h"
#include "vcl/form.h"

#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The main window over the folder of the test modules, shown.
struct TestModulesWindow {
    // Scans inside the member initialiser, because the window builds its menus while it is
    // constructed and needs the catalogue filled by then. Returns the same object, not a copy.
    static host::ScreenModules& scanned(host::ScreenModules& modules) {
        modules.Scan(SCREEN_MODULE_DIR);
        return modules;
    }
    TestModulesWindow() : window(scanned(modules)) { window.show(); }

    // Declared before window on purpose: members are built in this order and destroyed in reverse,
    // so the modules exist before the window uses them and outlast it.
    host::ScreenModules modules;
    host::MainWindow window;
};

} // namespace

// The menu cases use TestModulesWindow and real mouse clicks, while the failure case calls
// OpenScreen directly to test error handling without the menus. What happened is read from the
// recorder, which holds the steps the test module went through, and from the dialogs; init empties
// both before each case and each data row.
class tst_host_window : public QObject {
    Q_OBJECT

    QTemporaryDir config_;
    // A module that is no library, under the recording screen's description.
    QTemporaryDir unloadable_;
    support::ScriptedDialogs dialogs_;

    // The operator's way in: the menu bar, the screen's group, then the screen's entry.
    static void chooseFromMenu(host::MainWindow& window, const QString& group,
                               const QString& code) {
        QMenuBar* bar = window.menuBar();
        const QList<QAction*> menus = bar->actions();
        const auto menuAction = std::find_if(menus.begin(), menus.end(), [&](QAction* action) {
            // The title carries the mnemonic mark, so the group "Testes" is looked for as
            // "&Testes".
            return action->text() == "&" + group;
        });
        QVERIFY(menuAction != menus.end());
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(*menuAction).center());
        QMenu* menu = (*menuAction)->menu();
        // The click opens the popup, and the entry's position is asked for once the popup is on
        // the screen.
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // Entries are found by object name, which is the screen code, and not by the visible "Tela
        // mínima (TST00002)".
        QAction* entry = menu->findChild<QAction*>(code);
        QVERIFY(entry);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        // Waits for the popup to go away, so that a following choice starts from a closed menu.
        QTRY_VERIFY(!menu->isVisible());
    }

    static QStringList texts(const QList<QAction*>& actions) {
        QStringList texts;
        for (const QAction* action : actions) {
            texts << action->text();
        }
        return texts;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(config_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
        const QDir unloadable(unloadable_.path());
        // The copied description still announces TST00001, so the scan lists the screen and the
        // failure comes later, when the library is loaded.
        QVERIFY(QFile::copy(QDir(SCREEN_MODULE_DIR).filePath("libhosttest_recordingscreen.json"),
                            unloadable.filePath("libPkg_ruim.json")));
        QFile notALibrary(unloadable.filePath("libPkg_ruim.so"));
        QVERIFY(notALibrary.open(QIODevice::WriteOnly));
        QVERIFY(notALibrary.write("not a library") > 0);
    }
    void init() {
        dialogs_.clear();
        recorder::Reset();
    }

    void isTheApplicationsMainForm() {
        host::ScreenModules modules;
        host::MainWindow window(modules);
        QCOMPARE(window.windowTitle(), "MAC — Retaguarda de Comissaria");
        QCOMPARE(vcl::Application()->MainForm(), &window);
        QCOMPARE(vcl::Application()->MdiArea(), window.MdiArea());
        QCOMPARE(window.centralWidget(), window.MdiArea());
        // Nothing was scanned, so there are no groups and the bar stays empty.
        QCOMPARE(window.menuBar()->actions().size(), 0);
    }

    void menusAreTheGroupsOfTheModulesFound() {
        const TestModulesWindow shown;
        const QList<QAction*> menus = shown.window.menuBar()->actions();
        // Each group gives one menu, and each entry reads as the screen's title followed by its
        // code in brackets.
        QCOMPARE(texts(menus), (QStringList{"&Exemplos", "&Testes"}));
        QCOMPARE(texts(menus[0]->menu()->actions()), QStringList{"Tela mínima (TST00002)"});
        QCOMPARE(texts(menus[1]->menu()->actions()),
                 QStringList{"Tela que registra seus passos (TST00001)"});
    }

    void aScreenTheHostNeverHeardOfOpensFromItsMenu() {
        TestModulesWindow shown;
        host::MainWindow& window = shown.window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        chooseFromMenu(window, "Exemplos", "TST00002");
        const QList<QMdiSubWindow*> opened = window.MdiArea()->subWindowList();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0]->windowTitle(), "Tela mínima");
        // Activation can arrive after the subwindow has been added, so it is polled instead of
        // compared at once.
        QTRY_COMPARE(window.MdiArea()->activeSubWindow(), opened[0]);
        auto* label = opened[0]->findChild<QLabel*>();
        QVERIFY(label && label->isVisible());
        QCOMPARE(label->text(), "Uma tela que o sistema não conhecia.");
        QVERIFY(dialogs_.requests().empty());
        // Removes the form before the window goes. It is looked up by object name among the
        // descendants of vcl::Application().
        delete vcl::Application()->findChild<vcl::TForm*>("frmTelaMinima");
    }

    void menuLoadsTheModuleOnceAndCallsIniProcEachTime() {
        TestModulesWindow shown;
        host::MainWindow& window = shown.window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        chooseFromMenu(window, "Testes", "TST00001");
        QCOMPARE(recorder::Recorded(), (QStringList{"UnitA.init", "UnitB.init", "IniProc"}));
        // The second choice adds one more "IniProc" and no unit start, which shows that the loaded
        // module is reused.
        chooseFromMenu(window, "Testes", "TST00001");
        QCOMPARE(recorder::Recorded(),
                 (QStringList{"UnitA.init", "UnitB.init", "IniProc", "IniProc"}));
        QVERIFY(dialogs_.requests().empty());
    }

    // failingStep names the recorder step that is made to fail, and steps is the exact record
    // expected after the first try.
    void failuresAreShownAndTheNextTryStartsAfresh_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("failingStep");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("steps");
        // No step is made to fail: the file itself cannot be loaded, so no unit runs and the
        // record stays empty.
        QTest::newRow("module cannot be loaded")
            << unloadable_.path() << ""
            << "Não foi possível carregar o módulo libPkg_ruim.so" << QStringList{};
        // UnitB.init is recorded and then fails. UnitA, which had started, is finalised; UnitB,
        // which had not, gets no finit.
        QTest::newRow("module fails to start")
            << SCREEN_MODULE_DIR << "UnitB.init"
            << "UnitB.init" << QStringList{"UnitA.init", "UnitB.init", "UnitA.finit"};
        // Both units started properly, so a failure in IniProc leaves them running and no finit is
        // recorded.
        QTest::newRow("IniProc raises")
            << SCREEN_MODULE_DIR << "IniProc"
            << "IniProc" << QStringList{"UnitA.init", "UnitB.init", "IniProc"};
    }
    void failuresAreShownAndTheNextTryStartsAfresh() {
        QFETCH(QString, folder);
        QFETCH(QString, failingStep);
        QFETCH(QString, message);
        QFETCH(QStringList, steps);
        recorder::FailingStep() = failingStep.toStdString();
        host::ScreenModules modules;
        modules.Scan(folder);
        host::MainWindow window(modules);

        window.OpenScreen(*modules.Catalog().Find("TST00001"));
        QCOMPARE(dialogs_.requests().size(), 1u);
        QVERIFY2(dialogs_.texts()[0].contains(message), qPrintable(dialogs_.texts()[0]));
        QCOMPARE(dialogs_.requests()[0].type, vcl::TMsgDlgType::mtError);
        QCOMPARE(recorder::Recorded(), steps);

        // Clears the record and the failing step, while the dialogs are kept: the count of 1 at
        // the end shows that the second try added no message.
        recorder::Reset();
        // In the first row this swaps the unloadable folder for the good one. The screen is then
        // looked up again rather than reused from before the scan.
        modules.Scan(SCREEN_MODULE_DIR);
        window.OpenScreen(*modules.Catalog().Find("TST00001"));
        // Just the last step is compared, because the steps before it may depend on how far the
        // first try got.
        QCOMPARE(recorder::Recorded().last(), "IniProc");
        QCOMPARE(dialogs_.requests().size(), 1u);
    }

    void remembersItsGeometry() {
        host::ScreenModules modules;
        const QRect placed(40, 50, 700, 500);
        {
            host::MainWindow window(modules);
            window.show();
            window.setGeometry(placed);
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.close();
        }
        // This window is not shown, so the size 700 by 500 and the corner 40, 50 must already be
        // restored by its constructor.
        host::MainWindow again(modules);
        QCOMPARE(again.geometry().size(), placed.size());
        QCOMPARE(again.geometry().topLeft(), placed.topLeft());
    }
};

QTEST_MAIN(tst_host_window)
#include "tst_window.moc"
