/*
 * Takes mac-host from resolved settings to an exit code along two separate paths. One creates the
 * local tables and returns; the other fills the screen catalog, then builds the data module, the
 * environment and the main window and enters the event loop. findScreens has to run before
 * runHost, which reads the catalog for the problems to show and the screen to open. A host::Error
 * from the local database ends the first path with code 1, while the second keeps it as text and
 * carries on.
 */
#include "host/startup.h"

#include "host/databaseurl.h"
#include "host/dtmdbgeral.h"
#include "host/error.h"
#include "host/localcacherefresh.h"
#include "host/localschema.h"
#include "host/mainwindow.h"
#include "host/screenmodules.h"
#include "host/screenshot.h"

#include "vcl/dialogs.h"
#include "velmora/environment.h"

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTextStream>
#include <QTimer>

#include <optional>

namespace host {

namespace {

// The name is joined to the code only when there is one: code 01 with name Centro reads "01 —
// Centro", and without the name, as after a failed open, just "01".
QString environmentLine(const velmora::Environment& environment) {
    const QString branch =
        environment.branchName.isEmpty()
            ? environment.branchCode
            : environment.branchCode + QStringLiteral(" — ") + environment.branchName;
    return QStringLiteral("Filial: %1    Servidor: %2:%3")
        .arg(branch.isEmpty() ? QStringLiteral("(não definida)") : branch, environment.serverHost)
        .arg(environment.serverPort);
}

void tellOperator(const QString& text, vcl::TMsgDlgType type) {
    vcl::MessageDlg(text, type, vcl::TMsgDlgBtn::mbOK, 0);
}

} // namespace

int initLocalDatabase(const HostSettings& settings) {
    try {
        TdtmDBGeral module;
        // Only this path asks for CreateIfMissing; runHost opens with the default mode. The schema
        // step needs the open connection, so it comes second.
        module.Open(settings.localDb, settings.localDbReaders,
                    TdtmDBGeral::OpenMode::CreateIfMissing);
        createLocalSchema(module.Database());
    } catch (const Error& e) {
        QTextStream(stderr) << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }
    // The URL goes through displayDatabaseUrl because it may hold a password and stdout may be
    // logged.
    QTextStream(stdout) << QStringLiteral("Banco de dados local pronto: %1")
                               .arg(displayDatabaseUrl(settings.localDb))
                        << '\n';
    return 0;
}

void findScreens(const HostSettings& settings, ScreenModules& modules) {
    modules.Scan(settings.moduleDir);
    const ScreenCatalog& catalog = modules.Catalog();
    QTextStream err(stderr);
    for (const QString& problem : catalog.problems) {
        err << problem << '\n';
    }
    // Modules that failed to load are only reported; the one fatal case is a screen asked for by
    // code and not found. An empty code means none was asked for and skips the check.
    if (!settings.openScreen.isEmpty() && !catalog.Find(settings.openScreen)) {
        QStringList known;
        for (const ScreenEntry& screen : catalog.screens) {
            known << screen.code;
        }
        throw Error(QStringLiteral("Tela desconhecida: %1 (telas disponíveis em %2: %3)")
                        .arg(settings.openScreen, settings.moduleDir,
                             known.isEmpty() ? QStringLiteral("nenhuma")
                                             : known.join(QStringLiteral(", "))));
    }
}

int runHost(const HostSettings& settings, ScreenModules& modules) {
    TdtmDBGeral dataModule;
    // Declared after dataModule, so it is destroyed first and never outlives the module it was
    // given.
    const LocalCacheRegistration localCache(dataModule);
    velmora::Environment environment{settings.branchCode,  {},
                                     settings.serverHost,  settings.serverPort,
                                     settings.accessToken, settings.tlsCaFile,
                                     settings.tlsCertFile, settings.tlsKeyFile};
    // Kept until the event loop runs, since there is no window yet to show the message over.
    std::optional<QString> databaseFailure;
    try {
        // Both calls share the try: if either throws, branchName stays empty and the environment
        // is still handed over below.
        dataModule.Open(settings.localDb, settings.localDbReaders);
        environment.branchName = dataModule.BranchName(settings.branchCode);
    } catch (const Error& e) {
        databaseFailure = QString::fromUtf8(e.what());
    }
    // Set before the window exists, and so before any screen can be opened from it.
    velmora::SetEnvironment(environment);

    MainWindow window(modules);
    window.statusBar()->addPermanentWidget(new QLabel(environmentLine(environment)));
    window.show();

    ScreenshotTaker* screenshot =
        settings.screenshot.isEmpty() ? nullptr : new ScreenshotTaker(window, settings.screenshot);
    // After the event loop starts, so the window is up behind the message and the screen.
    QTimer::singleShot(0, &window, [&] {
        // The locals captured by reference are still alive here, because exec() runs inside this
        // function and returns before they are destroyed.
        if (databaseFailure) {
            tellOperator(*databaseFailure +
                             QStringLiteral("\n\nO sistema continua aberto, mas as consultas ao "
                                            "banco de dados local não funcionarão."),
                         vcl::TMsgDlgType::mtError);
        }
        if (!modules.Catalog().problems.isEmpty()) {
            tellOperator(modules.Catalog().problems.join(QLatin1Char('\n')) +
                             QStringLiteral("\n\nAs outras telas estão no menu. Avise o suporte."),
                         vcl::TMsgDlgType::mtWarning);
        }
        if (const ScreenEntry* screen = modules.Catalog().Find(settings.openScreen)) {
            window.OpenScreen(*screen);
        }
        // Told last, after the messages and the attempt to open a screen, and also when no screen
        // was opened.
        if (screenshot) {
            screenshot->screenOpened();
        }
    });
    return QApplication::exec();
}

} // namespace host
