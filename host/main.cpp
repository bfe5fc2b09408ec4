// mac-host: the back office's host application.
#include "host/error.h"
#include "host/screenmodules.h"
#include "host/settings.h"
#include "host/startup.h"
#include "wire/heapretention.h"
#include "wire/timezone.h"

#include "portuguese/qttexts.h"

#include <QApplication>
#include <QTextStream>

#include <memory>

int main(int argc, char** argv) {
    // Declared before the application object so it is destroyed after it: the forms a
    // module created are destroyed with the application object and run the module's code
    // until then.
    host::ScreenModules modules;
    // Before Qt starts any thread: the desk converts every take-off it shows.
    wire::LoadTimeZoneOnce();
    wire::RetainFreedHeap();

    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    // --help and --init-local-db need no window system.
    const bool needsWindow = host::needsWindow(arguments);
    if (needsWindow &&
        !host::windowSystemNamed(arguments, QProcessEnvironment::systemEnvironment())) {
        QTextStream(stderr) << QStringLiteral(
            "mac-host: não há tela gráfica (DISPLAY e WAYLAND_DISPLAY vazias); sem tela, use "
            "QT_QPA_PLATFORM=offscreen com --screenshot ARQUIVO.\n");
        return 1;
    }
    const std::unique_ptr<QCoreApplication> application =
        needsWindow ? std::make_unique<QApplication>(argc, argv)
                    : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("MAC"));
    QCoreApplication::setApplicationName(QStringLiteral("mac-host"));
    portuguese::installQtTexts();

    const host::SettingsDefaults defaults = host::standardDefaults();
    portuguese::CommandLine commandLine(host::hostDescription(), host::hostOptions(defaults),
                                        host::hostEnvironment());
    if (const auto exit = commandLine.parse(arguments)) {
        return *exit;
    }
    host::HostSettings settings;
    try {
        settings = host::resolveSettings(commandLine.parser(),
                                         QProcessEnvironment::systemEnvironment(), defaults);
        if (!settings.initLocalDb) {
            host::findScreens(settings, modules);
        }
    } catch (const host::Error& e) {
        return portuguese::reportBadUsage(QString::fromUtf8(e.what()));
    }
    return settings.initLocalDb ? host::initLocalDatabase(settings)
                                : host::runHost(settings, modules);
}
