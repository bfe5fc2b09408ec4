#include "calldispatch.h"

#include "calllog.h"
#include "storageerror.h"

#include "datasnap/wire_error.h"

namespace appserver {

namespace {

ds::CallError errorFor(const ds::CallRequest& call, const char* errorClass,
                       const QString& message) {
    return ds::CallError{call.id, QString::fromLatin1(errorClass), message};
}

} // namespace

ds::Message dispatchCall(RemoteDataModule& module, const ds::CallRequest& call) {
    try {
        QList<ds::Variant> arguments = call.args;
        ds::CallResult result;
        result.id = call.id;
        result.value = module.invoke(call.method, arguments, call.byRef);
        for (int position : call.byRef) {
            result.refs.insert(position, arguments.at(position));
        }
        return result;
    } catch (const CallRefused& refused) {
        return ds::CallError{call.id, refused.errorClass(), QString::fromUtf8(refused.what())};
    } catch (const StorageError& failure) {
        qCWarning(lcServer).noquote() << failure.what();
        return errorFor(call, ds::ErrorClass::Database,
                        QStringLiteral("O banco de dados do servidor de aplicação falhou; "
                                       "nada foi alterado."));
    } catch (const ds::Error& failure) {
        return errorFor(call, ds::ErrorClass::Server, QString::fromUtf8(failure.what()));
    } catch (const std::exception& failure) {
        qCWarning(lcServer).noquote() << "falha inesperada:" << failure.what();
        return errorFor(call, ds::ErrorClass::Server,
                        QStringLiteral("Falha interna do servidor de aplicação."));
    }
}

} // namespace appserver
