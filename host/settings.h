#pragma once
// mac-host's settings: its command line and where each setting comes from. The operator's
// branch, the application server and the local database are read from the INI file, then
// from the environment (MAC_BRANCH, MAC_SERVER, MAC_LOCAL_DB), then from the options; the
// last one given wins, an empty value counting as not given. The access token for the
// application server comes only from the INI file (key token) or MAC_TOKEN, never from an
// option, since every user of the machine can read a command line. TLS to the server,
// trusting the authorities of a PEM file, is the INI key tlsCa or MAC_TLS_CA; the desk's
// own certificate and key for it, tlsCert and tlsKey or MAC_TLS_CERT and MAC_TLS_KEY. A local
// database URL may carry a password only from the environment or from an INI file no one
// but its owner may read (common/databaseurl.h). Kept apart from any window so it can be
// checked alone.
#include "common/databaseurl.h"
#include "portuguese/commandline.h"

#include <QCommandLineParser>
#include <QProcessEnvironment>
#include <QString>

namespace host {

struct HostSettings {
    QString branchCode;
    QString serverHost;
    int serverPort = 0;
    QString localDb;
    common::Readers localDbReaders = common::Readers::OwnerOnly; // who may read where it came from
    QString moduleDir;
    QString openScreen; // a screen code, empty for none
    bool initLocalDb = false;
    QString screenshot;  // a PNG to write once the screen is open, then quit; empty for none
    QString accessToken; // never shown or logged
    QString tlsCaFile;   // empty: plain TCP
    QString tlsCertFile; // the desk's certificate for TLS; empty: none
    QString tlsKeyFile;  // its private key
};

// What holds when nothing else is said.
struct SettingsDefaults {
    QString configFile;
    QString moduleDir;
    QString localDb;
    QString server;
};

// The user's own INI file (organization "MAC", application "mac-host"): the default
// configuration, and where the host keeps its window state.
QString userSettingsFile();

// The installation's defaults: the user's INI file; the modules in their folder relative to
// the executable (the same in the build tree and installed); the local database in the
// application's data folder; the server on loopback. Needs the application object.
SettingsDefaults standardDefaults();

QString hostDescription();
// The options, each with its default; --help and --version come from CommandLine.
QList<QCommandLineOption> hostOptions(const SettingsDefaults& defaults);
// Every environment variable the host reads, for --help.
QList<portuguese::EnvironmentVariable> hostEnvironment();

// Whether these arguments run the main window, rather than only print help, the version
// or an error, or prepare the local database.
bool needsWindow(const QStringList& arguments);

// Whether Qt is told of a window system to reach: a platform (QT_QPA_PLATFORM, -platform)
// or a display (DISPLAY, WAYLAND_DISPLAY). Without one Qt would stop with its own English
// message.
bool windowSystemNamed(const QStringList& arguments, const QProcessEnvironment& environment);

// Raises host::Error for a config file given but absent or unreadable, a malformed server
// address or local database URL, or a bad value of a variable the desk's libraries read
// (deskenvironment.h). The screen code is checked against the module
// folder (findScreens).
HostSettings resolveSettings(const QCommandLineParser& parser,
                             const QProcessEnvironment& environment,
                             const SettingsDefaults& defaults);

} // namespace host
