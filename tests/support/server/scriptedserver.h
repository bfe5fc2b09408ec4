#pragma once
// An application server for tests: listens on 127.0.0.1 on a free port in the test's own
// thread (a client's wait serves it), speaks the real protocol with the real codec,
// records every hello and call in order, and answers each call from a per-method script.
// Calls with no script get EUnknownMethod, as the real server answers unknown methods.
#include "reply.h"

#include "contract/canprogserv.h"
#include "wire/variant.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

class QTcpServer;

namespace support {

struct RecordedHello {
    QString module;
    QString shortDateFormat;
    QString longTimeFormat;
    QString deskHost;
    QString deskUser;
    QString deskBranch;
};

struct RecordedCall {
    QString method;
    QList<wire::Variant> args;
    QList<bool> byRef; // one flag per argument
};

using Handler = std::function<Reply(const RecordedCall&)>;

class ScriptedServer : public QObject {
    Q_OBJECT
public:
    // Hellos naming another module are refused with EUnknownModule. std::runtime_error
    // when it cannot listen.
    explicit ScriptedServer(const QString& module = QString::fromLatin1(contract::ModuleName),
                            QObject* parent = nullptr);
    ~ScriptedServer() override;

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const;

    void on(const QString& method, Handler handler) { handlers_.insert(method, handler); }
    void onOther(Handler handler) { fallback_ = std::move(handler); }

    const QList<RecordedHello>& hellos() const { return hellos_; }
    const QList<RecordedCall>& calls() const { return calls_; }
    QList<RecordedCall> callsTo(const QString& method) const;
    void clearRecords();

    int openConnections() const { return openConnections_; }
    // Closes every client connection at once, as a server that died between calls.
    void dropConnections();
    // Ends the next `connections` connections at their hello without a word, as a
    // balancer does whose server went away in that moment.
    void closeAtHello(int connections) { closingAtHello_ = connections; }

private:
    class Session;
    void accept();
    Reply answer(const RecordedCall& call) const;

    QString module_;
    QTcpServer* listener_;
    QMap<QString, Handler> handlers_;
    Handler fallback_;
    QList<RecordedHello> hellos_;
    QList<RecordedCall> calls_;
    int openConnections_ = 0;
    int closingAtHello_ = 0;
};

} // namespace support
