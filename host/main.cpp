// mac-host: the back office's host application.
#include "host/error.h"
#include "host/screenmodules.h"
#include "host/settings.h"
#include "host/startup.h"
#include "wire/timezone.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTextStream>
#include <QTranslator>

#include <memory>

int main(int argc, char** argv) {
    // Declared before the application object so it is destroyed after it: the forms a
    // module created are destroyed with the application object and run the module's code
    // until then.
    host::ScreenModules modules;
    // Before Qt starts any thread: the desk converts every take-off it shows.
    ds::LoadTimeZoneOnce();

    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    // --help and --init-local-db need no window system.
    const std::unique_ptr<QCoreApplication> application =
        host::NeedsWindow(arguments) ? std::make_unique<QApplication>(argc, argv)
                                     : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("MAC"));
    QCoreApplication::setApplicationName(QStringLiteral("mac-host"));
    // Qt's own texts (command-line help and errors, standard dialogs) in Portuguese too.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_pt_BR"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&qtTexts);
    }

    const host::SettingsDefaults defaults = host::StandardDefaults();
    QCommandLineParser parser;
    host::DefineOptions(parser, defaults);
    parser.process(arguments);

    host::HostSettings settings;
    try {
        settings =
            host::ResolveSettings(parser, QProcessEnvironment::systemEnvironment(), defaults);
        if (!settings.initLocalDb) {
            host::FindScreens(settings, modules);
        }
    } catch (const host::Error& e) {
        QTextStream(stderr) << QString::fromUtf8(e.what()) << '\n';
        return 2;
    }
    return settings.initLocalDb ? host::InitLocalDatabase(settings)
                                : host::RunHost(settings, modules);
}
