/*
 * Makes one SetVooProgServ call on a worker thread and keeps its outcome. run() alone writes
 * told_, and told() waits for the thread to end before handing it out, so no lock is needed.
 */
#include "lonedesk.h"

#include "methodanswer.h"

#include "contract/canprogserv.h"
#include "datasnap/socketconnection.h"
#include "wire/error.h"
#include "wire/wire_error.h"

LoneDesk::LoneDesk(quint16 port, const Programme& programme, int callTimeoutMs)
    : thread_(QThread::create(
          [this, port, programme, callTimeoutMs] { run(port, programme, callTimeoutMs); })) {
    thread_->start();
}

LoneDesk::~LoneDesk() {
    // run() writes into this object, so it must have ended before the members go.
    thread_->wait();
}

const LoneDesk::Told& LoneDesk::told() {
    thread_->wait();
    return told_;
}

void LoneDesk::run(quint16 port, const Programme& programme, int callTimeoutMs) {
    QElapsedTimer clock;
    clock.start();
    datasnap::TSocketConnection connection;
    connection.SetServerName(QString::fromLatin1(contract::ModuleName));
    connection.SetHost(QStringLiteral("127.0.0.1"));
    connection.SetPort(port);
    connection.SetCallTimeoutMs(callTimeoutMs);
    try {
        const MethodAnswer answer = answerOf(
            connection.AppServer().Call(QStringLiteral("SetVooProgServ"),
                                        {programme.branch, programme.company, programme.number}));
        told_.succeeded = answer.succeeded();
        told_.refused = answer.refused();
        told_.text = answer.message;
    } catch (const wire::RemoteError& error) {
        told_.errorClass = error.errorClass();
        told_.text = QString::fromUtf8(error.what());
    } catch (const wire::Error& failure) {
        told_.text = QString::fromUtf8(failure.what());
    }
    // Set after the catches, so a failed call is timed too; the time includes connecting.
    told_.tookMs = clock.elapsed();
}
