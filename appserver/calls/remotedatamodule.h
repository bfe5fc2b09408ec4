#pragma once
// A remote data module: the object a connection talks to once its hello named it. Each
// connection gets its own instance, so an instance may remember what its desk asked.
#include "wire/variant.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace appserver::calls {

// A call the module does not take (unknown method, wrong argument count or type). Its
// class (wire::ErrorClass) goes to the desk as the error's class, its text as the message.
class CallRefused : public std::runtime_error {
public:
    CallRefused(const char* errorClass, const QString& message);
    const QString& errorClass() const { return errorClass_; }

private:
    QString errorClass_;
};

class RemoteDataModule {
public:
    virtual ~RemoteDataModule() = default;

    // Runs a method with positional arguments and returns its value. byRef lists the
    // positions the desk passes by reference; the method may change those in place and
    // the new values go back to the desk. Throws CallRefused, or StorageError when the
    // database fails.
    virtual wire::Variant invoke(const QString& method, QList<wire::Variant>& arguments,
                                 const QList<int>& byRef) = 0;
    // Whether the module has a method of that name (what the metrics may name it by).
    virtual bool offers(const QString& method) const = 0;
    // Whether the method only reads the database (never writes, never begins a transaction
    // of its own): its call may then run inside a read transaction shared with other calls.
    virtual bool readsOnly(const QString& /*method*/) const { return false; }
    // The branches the call's arguments name, which the connection's desk must be granted
    // before the method runs (calldispatch.h); none by default. Arguments of the wrong type
    // name none: the method refuses them.
    virtual QStringList branchesNamed(const QString& /*method*/,
                                      const QList<wire::Variant>& /*arguments*/) const {
        return {};
    }
};

} // namespace appserver::calls
