#include "host/settings.h"

#include "host/error.h"
#include "host/serveraddress.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace host {

namespace {

// One setting in its three places.
struct Source {
    const char* iniKey;
    const char* environmentVariable;
    const char* option;
};

const Source branchSource{"branch", "MAC_BRANCH", "branch"};
const Source serverSource{"server", "MAC_SERVER", "server"};
const Source localDbSource{"localDb", "MAC_LOCAL_DB", "local-db"};

const char* const configOption = "config";
const char* const moduleDirOption = "module-dir";
const char* const openOption = "open";
const char* const initLocalDbOption = "init-local-db";
const char* const screenshotOption = "screenshot";

QString resolve(const Source& source, const QSettings& ini, const QProcessEnvironment& environment,
                const QCommandLineParser& parser, const QString& fallback) {
    QString value = fallback;
    const QString layers[] = {ini.value(source.iniKey).toString(),
                              environment.value(source.environmentVariable),
                              parser.value(source.option)};
    for (const QString& layer : layers) {
        if (!layer.isEmpty()) {
            value = layer;
        }
    }
    return value;
}

// For the settings that have no option: the environment, else the INI file.
QString iniOrEnvironment(const QSettings& ini, const char* iniKey,
                         const QProcessEnvironment& environment, const char* variable) {
    const QString value = environment.value(QString::fromLatin1(variable));
    return value.isEmpty() ? ini.value(QString::fromLatin1(iniKey)).toString() : value;
}

QString configFile(const QCommandLineParser& parser, const SettingsDefaults& defaults) {
    if (!parser.isSet(configOption)) {
        return defaults.configFile;
    }
    const QString file = parser.value(configOption);
    if (!QFileInfo(file).isFile()) {
        throw Error(QStringLiteral("Arquivo de configuração não encontrado: %1").arg(file));
    }
    return file;
}

} // namespace

QString UserSettingsFile() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("MAC"),
                     QStringLiteral("mac-host"))
        .fileName();
}

SettingsDefaults StandardDefaults() {
    return {
        UserSettingsFile(),
        QDir::cleanPath(QCoreApplication::applicationDirPath() +
                        QStringLiteral("/" MAC_HOST_MODULE_DIR)),
        QStringLiteral("sqlite:") +
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
            QStringLiteral("/local.db"),
        QStringLiteral("127.0.0.1:%1").arg(kDefaultServerPort),
    };
}

void DefineOptions(QCommandLineParser& parser, const SettingsDefaults& defaults) {
    parser.setApplicationDescription(
        QStringLiteral("Retaguarda de Comissaria: abre as telas MAC como janelas internas."));
    parser.addHelpOption();
    parser.addOptions({
        {configOption,
         QStringLiteral("Arquivo INI de configuração (padrão: %1).").arg(defaults.configFile),
         QStringLiteral("ARQUIVO")},
        {branchSource.option,
         QStringLiteral("Filial do operador (ambiente MAC_BRANCH, INI branch)."),
         QStringLiteral("CÓDIGO")},
        {serverSource.option,
         QStringLiteral("Servidor de aplicação (ambiente MAC_SERVER, INI server; padrão: %1).")
             .arg(defaults.server),
         QStringLiteral("SERVIDOR:PORTA")},
        {localDbSource.option,
         QStringLiteral("Banco de dados local, sqlite:ARQUIVO ou "
                        "postgresql://usuario@servidor:porta/banco (ambiente MAC_LOCAL_DB, "
                        "INI localDb; padrão: %1). A senha vem de PGPASSWORD ou ~/.pgpass.")
             .arg(defaults.localDb),
         QStringLiteral("URL")},
        {moduleDirOption,
         QStringLiteral("Pasta dos módulos de tela (padrão: %1).").arg(defaults.moduleDir),
         QStringLiteral("PASTA")},
        {openOption, QStringLiteral("Abre a tela ao iniciar, por exemplo MAC07000."),
         QStringLiteral("TELA")},
        {initLocalDbOption,
         QStringLiteral("Cria as tabelas locais que faltam no banco de dados local e sai.")},
        {screenshotOption,
         QStringLiteral("Grava uma imagem PNG da janela em ARQUIVO depois de abrir a tela "
                        "pedida e sai (para a documentação)."),
         QStringLiteral("ARQUIVO")},
    });
}

bool NeedsWindow(const QStringList& arguments) {
    QCommandLineParser parser;
    DefineOptions(parser, {});
    return parser.parse(arguments) && !parser.isSet(QStringLiteral("help")) &&
           !parser.isSet(QStringLiteral("help-all")) && !parser.isSet(initLocalDbOption);
}

HostSettings ResolveSettings(const QCommandLineParser& parser,
                             const QProcessEnvironment& environment,
                             const SettingsDefaults& defaults) {
    const QSettings ini(configFile(parser, defaults), QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        throw Error(QStringLiteral("Arquivo de configuração ilegível: %1").arg(ini.fileName()));
    }
    const ServerAddress server =
        ParseServerAddress(resolve(serverSource, ini, environment, parser, defaults.server));

    HostSettings settings;
    settings.branchCode = resolve(branchSource, ini, environment, parser, {});
    settings.serverHost = server.host;
    settings.serverPort = server.port;
    settings.localDb = resolve(localDbSource, ini, environment, parser, defaults.localDb);
    settings.moduleDir =
        parser.isSet(moduleDirOption) ? parser.value(moduleDirOption) : defaults.moduleDir;
    settings.openScreen = parser.value(openOption);
    settings.initLocalDb = parser.isSet(initLocalDbOption);
    settings.screenshot = parser.value(screenshotOption);
    settings.accessToken = iniOrEnvironment(ini, "token", environment, "MAC_TOKEN");
    settings.tlsCaFile = iniOrEnvironment(ini, "tlsCa", environment, "MAC_TLS_CA");
    return settings;
}

} // namespace host
