#include "calls/calldispatch.h"

#include "logging/calllog.h"
#include "storage/storageerror.h"

#include "wire/datapacket.h"
#include "wire/wire_error.h"

#include <algorithm>

namespace appserver::calls {

using access::AccessPolicy;
using access::ProvenDesk;
using logging::lcServer;
using storage::StorageError;

namespace {

wire::CallError errorFor(const wire::CallRequest& call, const char* errorClass,
                         const QString& message) {
    return wire::CallError{call.id, QString::fromLatin1(errorClass), message};
}

bool holdsNul(const wire::Variant& value) {
    switch (value.type()) {
    case wire::Variant::Type::String:
        return value.toString().contains(QChar(0));
    case wire::Variant::Type::Array:
        return std::any_of(value.arrayElements().begin(), value.arrayElements().end(), holdsNul);
    case wire::Variant::Type::Packet:
        for (const wire::PacketRow& row : value.toPacket().rows) {
            if (std::any_of(row.values.begin(), row.values.end(), holdsNul) ||
                std::any_of(row.original.begin(), row.original.end(), holdsNul)) {
                return true;
            }
        }
        return false;
    default:
        return false;
    }
}

// No code or name holds a NUL character, and some databases refuse it outright: such a
// text is a bad argument, not a database failure.
void refuseNulTexts(const wire::CallRequest& call) {
    if (std::any_of(call.args.begin(), call.args.end(), holdsNul)) {
        throw CallRefused(wire::ErrorClass::ArgumentType,
                          QStringLiteral("%1: um texto dos argumentos contém o caractere nulo, "
                                         "que nenhum código admite.")
                              .arg(call.method));
    }
}

// What the desk is told: never that nothing changed when the change may stand.
QString databaseFailureText(StorageError::Cause cause) {
    switch (cause) {
    case StorageError::Cause::Locked:
        return QStringLiteral("A programação está sendo alterada por outra estação; tente de "
                              "novo. Nada foi alterado.");
    case StorageError::Cause::TimedOut:
        return QStringLiteral("O banco de dados do servidor de aplicação não respondeu a tempo; "
                              "tente de novo. Nada foi alterado.");
    case StorageError::Cause::ReadOnly:
        return QStringLiteral("O banco de dados do servidor de aplicação só aceita leituras "
                              "agora (um servidor em espera, ou uma promoção em andamento); "
                              "nada foi alterado.");
    case StorageError::Cause::OutcomeUnknown:
        return QStringLiteral("Não foi possível confirmar se a alteração foi gravada: a conexão "
                              "com o banco de dados caiu durante a confirmação; confira a "
                              "programação, a próxima consulta mostra como ela ficou.");
    case StorageError::Cause::Failure:
        break;
    }
    return QStringLiteral("O banco de dados do servidor de aplicação falhou; nada foi alterado.");
}

} // namespace

wire::Message dispatchCall(RemoteDataModule& module, const wire::CallRequest& call,
                           const ProvenDesk& desk) {
    try {
        refuseNulTexts(call);
        // A desk of every branch (the default) has nothing to check.
        const auto refused =
            desk.grant.allBranches
                ? std::nullopt
                : AccessPolicy::checkBranches(desk, module.branchesNamed(call.method, call.args));
        if (refused) {
            return errorFor(call, wire::ErrorClass::AccessDenied, refused->message);
        }
        QList<wire::Variant> arguments = call.args;
        wire::CallResult result;
        result.id = call.id;
        result.value = module.invoke(call.method, arguments, call.byRef);
        for (int position : call.byRef) {
            result.refs.insert(position, arguments.at(position));
        }
        return result;
    } catch (const CallRefused& refused) {
        return wire::CallError{call.id, refused.errorClass(), QString::fromUtf8(refused.what())};
    } catch (const StorageError& failure) {
        qCWarning(lcServer).noquote() << failure.what();
        return errorFor(call, wire::ErrorClass::Database,
                        failure.deskText().isEmpty() ? databaseFailureText(failure.cause())
                                                     : failure.deskText());
    } catch (const wire::Error& failure) {
        return errorFor(call, wire::ErrorClass::Server, QString::fromUtf8(failure.what()));
    } catch (const std::exception& failure) {
        qCWarning(lcServer).noquote() << "falha inesperada:" << failure.what();
        return errorFor(call, wire::ErrorClass::Server,
                        QStringLiteral("Falha interna do servidor de aplicação."));
    }
}

} // namespace appserver::calls
