#pragma once
// The host's main window: the application's main form, with the MDI area that the screens
// open in and, for the screens found in the module folder, one menu per group with an
// entry per screen. It keeps its geometry in the user's settings between runs. Opening a screen
// never lets a failure escape: it is shown to the operator through the application object.
#include "host/screencatalog.h"

#include <QMainWindow>

class QMdiArea;

namespace host {

class ScreenModules;

class MainWindow : public QMainWindow {
public:
    explicit MainWindow(ScreenModules& modules);

    QMdiArea* MdiArea() const { return mdiArea_; }
    void OpenScreen(const ScreenEntry& screen);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void addScreenMenus();

    ScreenModules& modules_;
    QMdiArea* mdiArea_;
};

} // namespace host
