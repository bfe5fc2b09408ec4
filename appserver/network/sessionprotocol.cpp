/*
 * Turns a connection's bytes into answers: received() feeds the frame reader, and answerNext()
 * takes one whole frame, decodes it and sends it to the hello or the call path. The module created
 * for the hello doubles as the welcomed state, so until it exists a hello is the sole message
 * accepted, and afterwards only calls are. Faults of the connection end in fail(), which sets
 * closing_; from then on no bytes are taken and no message is answered. A transport calls
 * received(), then answerNext() until it is false, and must still send `out` after that false,
 * since the closing error may be in it.
 */
#include "network/sessionprotocol.h"

#include "calls/calldispatch.h"
#include "logging/calllog.h"
#include "storage/databaseconnection.h"

#include "wire/wire_error.h"

#include "network/worker.h"

#include <QElapsedTimer>
#include <QScopeGuard>

#include <algorithm>

#include <utility>

namespace appserver::network {

using access::AccessCause;
using access::AccessRefusal;
using access::causeLabel;
using access::ProvenDesk;
using calls::dispatchCall;
using logging::lcCalls;
using logging::lcConnections;
using logging::lcServer;
using modules::DeskFormats;
using storage::DeskOrigin;
using storage::noteDatabaseChange;
using storage::ReadTurn;
using storage::reopenIfLost;
using storage::reviveBeforeCall;

namespace {

// Used when the hello leaves a format empty; each is replaced on its own, so a desk may give one
// and take the default for the other.
const QString defaultShortDate = QStringLiteral("dd/MM/yyyy");
const QString defaultLongTime = QStringLiteral("HH:mm:ss");

QString protocolClass() {
    return QString::fromLatin1(wire::ErrorClass::Protocol);
}

} // namespace

// The smaller of the two limits holds until the hello is accepted, so a configured limit below the
// hello's own stays in force from the start.
SessionProtocol::SessionProtocol(const SessionEnvironment& environment)
    : environment_(environment),
      reader_(std::min(environment.limits.maxFrameBytes, wire::kMaxHelloFrameBytes)) {}

SessionProtocol::~SessionProtocol() = default;

bool SessionProtocol::received(QByteArrayView bytes) {
    if (bytes.isEmpty() || closing_) {
        return false;
    }
    reader_.feed(bytes);
    // True only when the flag turns from false to true, so later pieces do not restart the
    // deadline: a call arriving in three reads gives true, false, false. Before the welcome the
    // flag is left alone.
    return welcomed() && !std::exchange(awaitingMessage_, true);
}

bool SessionProtocol::answerNext(QByteArray& out) {
    if (closing_) {
        return false;
    }
    try {
        const std::optional<QByteArray> payload = reader_.next();
        if (!payload) {
            return false;
        }
        // Set before the message is handled, so wait() is right once the answer is out. If the
        // next message has already begun, received() returns false for its remaining bytes, and
        // wait() is what puts it under the message limit.
        awaitingMessage_ = reader_.holdsPartialFrame();
        handle(*payload, out);
    } catch (const wire::WireError& fault) {
        fail(fault.errorClass(), QString::fromUtf8(fault.what()), out);
    } catch (const std::exception& failure) {
        // Nothing may leave a connection's turn: it would end the whole server.
        qCWarning(lcServer).noquote() << "falha na conexão:" << failure.what();
        fail(QString::fromLatin1(wire::ErrorClass::Server),
             QStringLiteral("Falha interna do servidor de aplicação."), out);
    }
    // False also for the message that closed the connection, although its error has just been put
    // in `out`.
    return !closing_;
}

SessionProtocol::Wait SessionProtocol::wait() const {
    // Tested first because awaitingMessage_ starts out true and would otherwise report a message
    // wait before the hello.
    if (!welcomed()) {
        return Wait::Hello;
    }
    return awaitingMessage_ ? Wait::Message : Wait::Idle;
}

void SessionProtocol::expire(Wait wait, QByteArray& out) {
    if (wait == Wait::Hello) {
        fail(protocolClass(), QStringLiteral("Tempo esgotado à espera da saudação (hello)."), out);
    } else if (wait == Wait::Message) {
        fail(protocolClass(), QStringLiteral("Tempo esgotado à espera da mensagem."), out);
    } else {
        fail(QLatin1String(wire::ErrorClass::IdleTimeout),
             QStringLiteral("Conexão encerrada pelo servidor de aplicação por inatividade."), out);
    }
}

void SessionProtocol::handle(QByteArrayView payload, QByteArray& out) {
    const wire::Message message = wire::DecodeMessage(payload);
    if (!module_) {
        if (const auto* hello = std::get_if<wire::Hello>(&message)) {
            handleHello(*hello, out);
            return;
        }
        fail(protocolClass(), QStringLiteral("A conexão deve começar pela saudação (hello)."), out);
        return;
    }
    if (const auto* call = std::get_if<wire::CallRequest>(&message)) {
        handleCall(*call, out);
        return;
    }
    fail(protocolClass(), QStringLiteral("Mensagem fora de ordem: só chamadas são aceitas."), out);
}

void SessionProtocol::handleHello(const wire::Hello& hello, QByteArray& out) {
    // Host, user and branch are the desk's own claims; the address comes from the environment, not
    // from the hello.
    const DeskOrigin declared{hello.deskHost, hello.deskUser, hello.deskBranch,
                              environment_.peerAddress};
    auto admitted = environment_.limits.access->admit(hello.token, certificate_, declared);
    if (const auto* refused = std::get_if<AccessRefusal>(&admitted)) {
        refuse(*refused, out);
        return;
    }
    desk_ = std::get<ProvenDesk>(std::move(admitted));
    const DeskFormats formats{
        hello.shortDateFormat.isEmpty() ? defaultShortDate : hello.shortDateFormat,
        hello.longTimeFormat.isEmpty() ? defaultLongTime : hello.longTimeFormat};
    module_ = environment_.registry->create(
        hello.module, {environment_.database, formats, desk_.origin, environment_.deskGone});
    // With module_ still null the connection stays unwelcomed, so fail() counts this as a refusal.
    if (!module_) {
        fail(QString::fromLatin1(wire::ErrorClass::UnknownModule),
             QStringLiteral("O servidor de aplicação não tem o módulo %1.").arg(hello.module), out);
        return;
    }
    reader_.setMaxFrameBytes(environment_.limits.maxFrameBytes);
    send(wire::Welcome{}, out);
}

void SessionProtocol::handleCall(const wire::CallRequest& call, QByteArray& out) {
    QElapsedTimer clock;
    clock.start();
    // Checked on every call, so a desk whose access is withdrawn while connected is refused at its
    // next call, before the module runs, and its connection closes.
    if (const auto revoked = environment_.limits.access->refresh(desk_)) {
        refuse(*revoked, out);
        return;
    }
    QAtomicInteger<qint64>* const inCall = environment_.inCallSince;
    if (inCall) {
        inCall->storeRelaxed(steadyMs());
    }
    // Clears the mark on every way out, an exception included; otherwise the worker would appear
    // to be still in this call.
    const auto callEnded = qScopeGuard([inCall] {
        if (inCall) {
            inCall->storeRelaxed(0);
        }
    });
    reviveBeforeCall(environment_.database, databaseChecked_);
    ReadTurn* const turn = environment_.readTurn;
    if (turn) {
        turn->beforeCall(module_->readsOnly(call.method));
    }
    const wire::Message answer = dispatchCall(*module_, call, desk_);
    // An answer that cannot be encoded becomes an error carrying the call's id, and the connection
    // stays open. send() encodes before touching `out`, so no part of the failed answer is left
    // there.
    try {
        send(answer, out);
    } catch (const wire::WireError& tooLarge) {
        send(wire::CallError{call.id, tooLarge.errorClass(), QString::fromUtf8(tooLarge.what())},
             out);
    } catch (const wire::Error& unencodable) {
        send(wire::CallError{call.id, QString::fromLatin1(wire::ErrorClass::Server),
                             QString::fromUtf8(unencodable.what())},
             out);
    }
    const auto* error = std::get_if<wire::CallError>(&answer);
    const QString outcome = error ? error->errorClass : QStringLiteral("ok");
    if (error && turn) {
        turn->end(); // the calls after it read on a transaction of their own
    }
    if (outcome == QLatin1String(wire::ErrorClass::Database)) {
        noteDatabaseChange();
        reopenIfLost(environment_.database);
    }
    // Refusals that end the connection go through refuse() and never get here; this one is the
    // call's own answer, and the desk may go on calling.
    if (environment_.metrics && outcome == QLatin1String(wire::ErrorClass::AccessDenied)) {
        environment_.metrics->countAccessRefusal(causeLabel(AccessCause::BranchNotGranted));
    }
    if (environment_.metrics) {
        // The time runs from before the access check and includes encoding the answer and any
        // reopening of the database.
        environment_.metrics->countCall(*module_, call.method, outcome, clock.nsecsElapsed());
    }
    qCDebug(lcCalls) << call.method << clock.elapsed() << "ms" << outcome;
}

void SessionProtocol::send(const wire::Message& message, QByteArray& out) {
    QByteArray frame = wire::EncodeMessageFrame(message, environment_.limits.maxFrameBytes);
    if (out.isEmpty()) {
        out = std::move(frame);
    } else {
        out += frame;
    }
}

void SessionProtocol::fail(const QString& errorClass, const QString& message, QByteArray& out) {
    // The first fault wins: a later one adds neither a second error nor a second count.
    if (closing_) {
        return;
    }
    closing_ = true;
    if (!module_ && environment_.metrics) {
        environment_.metrics->countRefusal(errorClass);
    }
    qCDebug(lcConnections) << "conexão encerrada por" << errorClass;
    send(wire::CallError{std::nullopt, errorClass, message}, out);
}

void SessionProtocol::refuse(const AccessRefusal& refusal, QByteArray& out) {
    // A refusal at the hello is counted here by cause and again in fail() by error class; one
    // during a call is counted only here, as the module already exists.
    if (environment_.metrics) {
        environment_.metrics->countAccessRefusal(causeLabel(refusal.cause));
    }
    fail(QString::fromLatin1(wire::ErrorClass::AccessDenied), refusal.message, out);
}

// With the default limits: 5000 ms for the hello, 30000 ms for a message and 1800000 ms (30
// minutes) when idle.
int timeoutOf(SessionProtocol::Wait wait, const SessionLimits& limits) {
    switch (wait) {
    case SessionProtocol::Wait::Hello:
        return limits.helloTimeoutMs;
    case SessionProtocol::Wait::Message:
        return limits.messageTimeoutMs;
    case SessionProtocol::Wait::Idle:
        break;
    }
    return limits.idleTimeoutMs;
}

} // namespace appserver::network
