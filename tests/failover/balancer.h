#pragma once
// HAProxy (Debian's haproxy package) run by a test in the foreground on a given
// configuration, with a test-only global section: its log on stderr, kept in a file, and
// its statistics socket in a temporary folder, through which the test reads each
// server's state and sessions. Stopped when the object goes away.
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

struct BackendServer {
    QString name;
    QString status;      // "UP", "DOWN", or a transition such as "UP 1/2"
    qint64 sessions = 0; // open now (scur)
    qint64 total = 0;    // since the start (stot)
    qint64 redispatched = 0;
};

class Balancer {
public:
    // The haproxy binary, or "" when it is not installed.
    static QString program();

    Balancer() = default;
    ~Balancer();
    Balancer(const Balancer&) = delete;
    Balancer& operator=(const Balancer&) = delete;

    // Checks the configuration (haproxy -c), starts it and waits until its statistics
    // answer; false with the reason in failure().
    bool start(const QString& config);
    // The servers of the backend, from "show stat"; empty when the socket does not answer.
    QList<BackendServer> servers(const QString& backend);
    // Waits until the server's status is exactly `status`; false on the deadline.
    bool waitForStatus(const QString& backend, const QString& server, const QString& status,
                       int timeoutMs);
    QString log() const;
    QString failure() const { return failure_; }

private:
    QByteArray command(const QByteArray& line);

    QTemporaryDir dir_;
    QProcess process_;
    QString failure_;
};
