#pragma once
// The real mac-appserver binary, started on 127.0.0.1 with a free port and stopped with
// SIGTERM when the object goes away. With MAC_TEST_SERVER_WRAPPER set, through that
// command (tests/install runs server tests confined as the systemd unit confines it).
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <csignal>
#include <functional>

class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts with --listen 127.0.0.1:port (0 picks a free one) --db dbUrl and the extra
    // arguments, and waits for the "listening on" line; false (with the output in
    // failure()) when it does not come. A stopped server may be started again.
    bool start(const QString& dbUrl, const QStringList& extra = {}, quint16 port = 0);
    // For the next start; the test's own environment otherwise.
    void setEnvironment(const QProcessEnvironment& environment) {
        process_.setProcessEnvironment(environment);
    }
    // For the next start: the descriptors the server may open (RLIMIT_NOFILE, soft and
    // hard); {0, 0} leaves the test's own limit.
    void setDescriptorLimit(rlimit limit) { descriptorLimit_ = limit; }
    quint16 port() const { return port_; }
    bool running() const { return process_.state() == QProcess::Running; }
    // For reading /proc.
    pid_t pid() const { return static_cast<pid_t>(process_.processId()); }
    // Sends SIGSTOP and waits until every thread of the server has stopped: kill() returns
    // before they do, and a thread still running could answer one more call. False when
    // they have not all stopped within a few seconds.
    bool suspend();
    // SIGCONT.
    bool resume();
    // Sends the signal and waits; the exit code, or -1 when it crashed or did not stop.
    int stop(int signal = SIGTERM);
    // What the server wrote to stderr so far (its log). It goes to a file, so a chatty
    // server never blocks on a full pipe.
    QString log();
    // What the process is now, for a failure's report: the state letter of its main thread
    // while it runs (T when stopped), or how it ended.
    QString stateText();
    // The file the log goes to. A file made there before start() stays the same file
    // (start() only empties it), so a test may name it to the server beforehand.
    QString logPath() const { return dir_.filePath(QStringLiteral("server.log")); }
    QString failure() const { return failure_; }

private:
    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
    rlimit descriptorLimit_{0, 0};
    QString failure_;
};

// Makes the process started next by `process` die with the test (SIGKILL when the thread
// that starts it ends, however the test ends), so no server outlives a killed test run;
// with a descriptor limit other than {0, 0}, that is its RLIMIT_NOFILE.
void endWithThisProcess(QProcess& process, rlimit descriptorLimit = {0, 0});

// Runs the binary to completion with these arguments and environment; its exit code, or
// -1. output receives stdout and stderr, a byte-order mark at their start kept. childSetup,
// when given, runs in the child just before the binary starts.
int runServerCommand(
    const QStringList& arguments, QString* output = nullptr,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
    const std::function<void()>& childSetup = {});
