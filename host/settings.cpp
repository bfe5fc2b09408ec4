/*
 * Works out the host's settings from the command line, the environment, an INI file and built-in
 * defaults, and describes the options and variables for --help. resolveSettings is the centre: it
 * picks the INI file, checks the values that can be judged at once and fills a HostSettings,
 * raising host::Error on a bad one. needsWindow and windowSystemNamed work from the raw arguments,
 * because the kind of application object depends on their answers. standardDefaults, in contrast,
 * needs that object to exist.
 */
#include "host/settings.h"

#include "contract/canprogserv.h"
#include "host/databaseurl.h"
#include "host/deskenvironment.h"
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

// Runs through the layers from weakest to strongest, and the last one that is not empty wins. With
// server=a:1 in the INI, MAC_SERVER=b:2 and no --server, the result is b:2. An empty layer counts
// as not given, so --branch "" does not clear a branch set in the INI.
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

// Who may read the place the winning value of the setting came from, as resolve() picks it.
common::Readers readersOf(const Source& source, const QSettings& ini,
                          const QProcessEnvironment& environment,
                          const QCommandLineParser& parser) {
    // Must test the layers in the same precedence as resolve(), or the password rule would be
    // applied to the wrong place. A command line can be seen by other users in the process list,
    // hence Anyone.
    if (!parser.value(source.option).isEmpty()) {
        return common::Readers::Anyone;
    }
    // The INI value wins only when the environment gives none, and then the file's own permissions
    // decide.
    if (environment.value(source.environmentVariable).isEmpty() &&
        !ini.value(source.iniKey).toString().isEmpty()) {
        return common::readersOfFile(ini.fileName());
    }
    // What remains is a value from the environment or the built-in default.
    return common::Readers::OwnerOnly;
}

// For the settings that have no option: the environment, else the INI file.
QString iniOrEnvironment(const QSettings& ini, const char* iniKey,
                         const QProcessEnvironment& environment, const char* variable) {
    const QString value = environment.value(QString::fromLatin1(variable));
    // An empty variable falls through to the INI file, as in resolve(); with neither set the
    // result is an empty string.
    return value.isEmpty() ? ini.value(QString::fromLatin1(iniKey)).toString() : value;
}

QString configFile(const QCommandLineParser& parser, const SettingsDefaults& defaults) {
    if (!parser.isSet(configOption)) {
        // Returned without a check: a user who has no INI file yet simply gets the defaults.
        return defaults.configFile;
    }
    const QString file = parser.value(configOption);
    // QSettings treats a missing file as an empty one, so without this test a mistyped --config
    // would be ignored silently. A folder is refused too.
    if (!QFileInfo(file).isFile()) {
        throw Error(QStringLiteral("Arquivo de configuração não encontrado: %1").arg(file));
    }
    return file;
}

} // namespace

QString userSettingsFile() {
    // The object is built just to learn the path Qt would use on this machine; no setting is read
    // or written through it.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("MAC"),
                     QStringLiteral("mac-host"))
        .fileName();
}

// Call after the application object exists and its organization and application names are set: the
// program's folder comes from the object, and the data folder is built from the names.
SettingsDefaults standardDefaults() {
    return {
        userSettingsFile(),
        QDir::cleanPath(QCoreApplication::applicationDirPath() +
                        QStringLiteral("/" MAC_HOST_MODULE_DIR)),
        QStringLiteral("sqlite:") +
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
            QStringLiteral("/local.db"),
        QStringLiteral("127.0.0.1:%1").arg(contract::DefaultPort),
    };
}

QString hostDescription() {
    return QStringLiteral("Retaguarda de Comissaria: abre as telas MAC como janelas internas.");
}

// The defaults go into the help texts and are not given to the options as default values. An
// option left out therefore reads as empty, which resolve() and readersOf() rely on to tell that
// it was not given.
QList<QCommandLineOption> hostOptions(const SettingsDefaults& defaults) {
    return {
        {configOption,
         QStringLiteral("Arquivo INI de configuração (padrão: %1).").arg(defaults.configFile),
         QStringLiteral("ARQUIVO")},
        {branchSource.option,
         QStringLiteral("Filial do operador (ambiente MAC_BRANCH, INI branch; padrão: nenhuma)."),
         QStringLiteral("CÓDIGO")},
        {serverSource.option,
         QStringLiteral("Servidor de aplicação (ambiente MAC_SERVER, INI server; padrão: %1).")
             .arg(defaults.server),
         QStringLiteral("SERVIDOR:PORTA")},
        {localDbSource.option,
         QStringLiteral("Banco de dados local, sqlite:ARQUIVO ou "
                        "postgresql://usuario@servidor:porta/banco (ambiente MAC_LOCAL_DB, "
                        "INI localDb; padrão: %1). A senha não vai na linha de comando: use "
                        "PGPASSWORD, ~/.pgpass, MAC_LOCAL_DB ou um INI que só o dono lê.")
             .arg(defaults.localDb),
         QStringLiteral("URL")},
        {moduleDirOption,
         QStringLiteral("Pasta dos módulos de tela (padrão: %1).").arg(defaults.moduleDir),
         QStringLiteral("PASTA")},
        {openOption,
         QStringLiteral("Abre a tela ao iniciar, por exemplo MAC07000 (padrão: nenhuma)."),
         QStringLiteral("TELA")},
        {initLocalDbOption,
         QStringLiteral("Cria as tabelas locais que faltam no banco de dados local e sai "
                        "(padrão: não).")},
        {screenshotOption,
         QStringLiteral("Grava uma imagem PNG da janela em ARQUIVO depois de abrir a tela "
                        "pedida, com a mensagem de erro que ela mostrar, e sai (padrão: não "
                        "grava)."),
         QStringLiteral("ARQUIVO")},
    };
}

QList<portuguese::EnvironmentVariable> hostEnvironment() {
    // The texts hold accented letters and are decoded as UTF-8; the names are plain ASCII, for
    // which Latin-1 is enough.
    const auto variable = [](const char* name, const char* meaning) {
        return portuguese::EnvironmentVariable{QString::fromLatin1(name),
                                               QString::fromUtf8(meaning)};
    };
    QList<portuguese::EnvironmentVariable> variables{
        variable(branchSource.environmentVariable, "Como --branch."),
        variable(serverSource.environmentVariable, "Como --server."),
        variable(localDbSource.environmentVariable, "Como --local-db."),
        variable("MAC_TOKEN",
                 "O token de acesso ao servidor de aplicação (ou INI token; padrão: nenhum)."),
        variable("MAC_TLS_CA",
                 "Arquivo PEM das autoridades em que confiar para falar TLS com o servidor "
                 "(ou INI tlsCa; padrão: nenhum, TCP sem TLS)."),
        variable("MAC_TLS_CERT",
                 "Arquivo PEM do certificado da estação, mostrado ao servidor por TLS (ou INI "
                 "tlsCert; padrão: nenhum)."),
        variable("MAC_TLS_KEY",
                 "Arquivo PEM da chave privada do certificado da estação (ou INI tlsKey; "
                 "padrão: nenhum)."),
    };
    variables += deskEnvironment();
    // These are documented for the operator but not checked by checkDeskEnvironment. Some entries
    // join two names in one string, so the list suits display and not lookup by name.
    variables += {
        variable("MAC_SHORT_DATE", "Formato de data curta (padrão: o do idioma do sistema)."),
        variable("MAC_LONG_TIME", "Formato de hora longa (padrão: o do idioma do sistema)."),
        variable("PGPASSWORD, PGPASSFILE",
                 "A senha de um banco local PostgreSQL, ou o arquivo de senhas (padrão: "
                 "~/.pgpass)."),
        variable("TZ", "O fuso horário das datas (padrão: o da máquina, /etc/localtime)."),
        variable("XDG_CONFIG_HOME, XDG_DATA_HOME",
                 "Onde ficam o arquivo INI e o banco local padrão (padrão: ~/.config e "
                 "~/.local/share)."),
        variable("QT_QPA_PLATFORM",
                 "A plataforma de janelas, por exemplo offscreen para --screenshot sem tela."),
    };
    return variables;
}

bool needsWindow(const QStringList& arguments) {
    // Parses with empty defaults because the real ones need the application object, which main
    // creates after this answer. They would change nothing but the help texts, so the outcome is
    // the same.
    portuguese::CommandLine commandLine({}, hostOptions({}), {});
    return !commandLine.endsEarly(arguments) && !commandLine.parser().isSet(initLocalDbOption);
}

bool windowSystemNamed(const QStringList& arguments, const QProcessEnvironment& environment) {
    // QApplication ends the process when it finds no usable window system, so main asks first and
    // can print a clear message. One sign is enough, and a variable that is set but empty does not
    // count. This shows that a system is named, not that it can be reached.
    return arguments.contains(QStringLiteral("-platform")) ||
           !environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty() ||
           !environment.value(QStringLiteral("DISPLAY")).isEmpty() ||
           !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
}

HostSettings resolveSettings(const QCommandLineParser& parser,
                             const QProcessEnvironment& environment,
                             const SettingsDefaults& defaults) {
    // A default file that does not exist is no error here and reads as empty; the status below
    // reports a file that cannot be read or parsed.
    const QSettings ini(configFile(parser, defaults), QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        throw Error(QStringLiteral("Arquivo de configuração ilegível: %1").arg(ini.fileName()));
    }
    // Done while settings are resolved, so a bad timeout or separator stops the host before any
    // screen or connection uses it.
    checkDeskEnvironment(environment);
    const ServerAddress server =
        parseServerAddress(resolve(serverSource, ini, environment, parser, defaults.server));

    HostSettings settings;
    // May stay empty, since no branch is a valid state.
    settings.branchCode = resolve(branchSource, ini, environment, parser, {});
    settings.serverHost = server.host;
    settings.serverPort = server.port;
    settings.localDb = resolve(localDbSource, ini, environment, parser, defaults.localDb);
    // Takes the same source and layers as the line above, so it describes the place that value
    // really came from.
    settings.localDbReaders = readersOf(localDbSource, ini, environment, parser);
    // Empty only when the defaults hold no URL either. The parsed address is dropped: this call is
    // for its checks, and opening the database parses the URL again.
    if (!settings.localDb.isEmpty()) {
        // A malformed URL, or a password where others read it, is a bad setting, found at once.
        parseLocalDatabaseUrl(settings.localDb, settings.localDbReaders);
    }
    settings.moduleDir =
        parser.isSet(moduleDirOption) ? parser.value(moduleDirOption) : defaults.moduleDir;
    // Empty when the option is left out, which stands for opening no screen; screenshot below
    // follows the same rule.
    settings.openScreen = parser.value(openOption);
    settings.initLocalDb = parser.isSet(initLocalDbOption);
    settings.screenshot = parser.value(screenshotOption);
    settings.accessToken = iniOrEnvironment(ini, "token", environment, "MAC_TOKEN");
    settings.tlsCaFile = iniOrEnvironment(ini, "tlsCa", environment, "MAC_TLS_CA");
    settings.tlsCertFile = iniOrEnvironment(ini, "tlsCert", environment, "MAC_TLS_CERT");
    settings.tlsKeyFile = iniOrEnvironment(ini, "tlsKey", environment, "MAC_TLS_KEY");
    return settings;
}

} // namespace host
