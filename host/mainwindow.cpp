/*
 * Builds the main window around its MDI area, fills the menu bar from the screen catalog and hands
 * window and area to the vcl application object. The menus are built once, in the constructor, so
 * the catalog must be scanned before the window is created.
 */
#include "host/mainwindow.h"

#include "host/screenmodules.h"
#include "host/settings.h"

#include "vcl/application.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QSettings>

namespace host {

namespace {
const QString geometryKey = QStringLiteral("janela/geometria");
}

MainWindow::MainWindow(ScreenModules& modules) : modules_(modules), mdiArea_(new QMdiArea(this)) {
    setWindowTitle(QStringLiteral("MAC — Retaguarda de Comissaria"));
    setObjectName(QStringLiteral("frmPrincipal"));
    mdiArea_->setObjectName(QStringLiteral("mdiTelas"));
    setCentralWidget(mdiArea_);

    addScreenMenus();

    vcl::Application()->SetMainForm(this);
    vcl::Application()->SetMdiArea(mdiArea_);

    // This size holds when no geometry is stored: restoreGeometry() then gets an empty array and
    // changes nothing.
    resize(1024, 700);
    restoreGeometry(
        QSettings(userSettingsFile(), QSettings::IniFormat).value(geometryKey).toByteArray());
}

void MainWindow::addScreenMenus() {
    QMenu* menu = nullptr;
    QString group;
    for (const ScreenEntry& screen : modules_.Catalog().screens) {
        // A menu starts whenever the group changes from the previous screen's, which gives one
        // menu per group only because the catalog is sorted by group.
        if (!menu || screen.group != group) {
            group = screen.group;
            menu = menuBar()->addMenu(QLatin1Char('&') + group);
        }
        QAction* action =
            menu->addAction(QStringLiteral("%1 (%2)").arg(screen.caption, screen.code));
        action->setObjectName(screen.code);
        // The entry is captured by value, so the action still works if a later Scan() replaces the
        // catalog.
        connect(action, &QAction::triggered, this, [this, screen] { OpenScreen(screen); });
    }
}

void MainWindow::OpenScreen(const ScreenEntry& screen) {
    vcl::Guard([&] { modules_.Open(screen); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    QSettings(userSettingsFile(), QSettings::IniFormat).setValue(geometryKey, saveGeometry());
    QMainWindow::closeEvent(event);
}

} // namespace host
