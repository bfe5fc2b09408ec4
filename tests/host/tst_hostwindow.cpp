// The main window: its menu opens a screen module through IniProc, a failure reaches the
// operator as a message instead of ending the host, and the window keeps its geometry.
#include "host/mainwindow.h"
#include "host/screenmodules.h"

#include "recorder.h"
#include "scripteddialogs.h"
#include "vcl/application.h"

#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

class HostWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir config_;
    support::ScriptedDialogs dialogs_;

    // The operator's way in: the menu bar, then the screen's entry.
    static void chooseFromMenu(host::MainWindow& window, const QString& code) {
        QMenuBar* bar = window.menuBar();
        QAction* menuAction = bar->actions().first();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menuAction).center());
        QMenu* menu = menuAction->menu();
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QAction* entry = menu->findChild<QAction*>(code);
        QVERIFY(entry);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        QTRY_VERIFY(!menu->isVisible());
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(config_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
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
        QCOMPARE(window.menuBar()->actions().first()->text(), "&Programação");
    }

    void menuLoadsTheModuleOnceAndCallsIniProcEachTime() {
        host::ScreenModules modules;
        modules.SetFolder(SCREEN_MODULE_DIR);
        host::MainWindow window(modules);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        chooseFromMenu(window, "MAC07000");
        QCOMPARE(recorder::Recorded(), (QStringList{"UnitA.init", "UnitB.init", "IniProc"}));
        chooseFromMenu(window, "MAC07000");
        QCOMPARE(recorder::Recorded(),
                 (QStringList{"UnitA.init", "UnitB.init", "IniProc", "IniProc"}));
        QVERIFY(dialogs_.requests().empty());
    }

    void failuresAreShownAndTheNextTryStartsAfresh_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("failingStep");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("no module in the folder")
            << config_.path() << ""
            << "Não foi possível carregar o módulo libPkg_mac07000.so" << QStringList{};
        QTest::newRow("module fails to start")
            << SCREEN_MODULE_DIR << "UnitB.init"
            << "UnitB.init" << QStringList{"UnitA.init", "UnitB.init", "UnitA.finit"};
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
        modules.SetFolder(folder);
        host::MainWindow window(modules);

        window.OpenScreen(*host::FindScreen("MAC07000"));
        QCOMPARE(dialogs_.requests().size(), 1u);
        QVERIFY2(dialogs_.texts()[0].contains(message), qPrintable(dialogs_.texts()[0]));
        QCOMPARE(dialogs_.requests()[0].type, vcl::TMsgDlgType::mtError);
        QCOMPARE(recorder::Recorded(), steps);

        recorder::Reset();
        modules.SetFolder(SCREEN_MODULE_DIR);
        window.OpenScreen(*host::FindScreen("MAC07000"));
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
        host::MainWindow again(modules);
        QCOMPARE(again.geometry().size(), placed.size());
        QCOMPARE(again.geometry().topLeft(), placed.topLeft());
    }
};

QTEST_MAIN(HostWindowTest)
#include "tst_hostwindow.moc"
