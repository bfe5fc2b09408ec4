/*
 * Carries out a desk's calls on pending service programmes: listing them, showing their flights
 * and classes, cancelling one and deleting flights. A single table maps each method name to its
 * handler and says whether it only reads; invoke validates a call against the contract before it
 * runs the handler, and the handlers turn the store's answers into packets or refusals. The object
 * also remembers the last flight filter and the last flight asked for, so a later call without
 * arguments depends on the earlier ones made on the same object.
 */
#include "modules/canprogservmodule.h"

#include "calls/methodarguments.h"
#include "calls/methodresult.h"
#include "modules/flightdelta.h"
#include "modules/packets.h"

#include "contract/canprogserv.h"
#include "wire/wire_error.h"

#include <QHash>

#include <array>
#include <utility>

namespace appserver::modules::detail {

using calls::CallRefused;
using calls::refusal;
using calls::requireByRef;
using calls::requireCount;
using calls::stringArgument;
using calls::success;
using storage::DeskOrigin;

namespace {

using Method = wire::Variant (CanProgServModule::*)(const QString&, QList<wire::Variant>&);

const QString listFlag = QStringLiteral("T");

} // namespace

struct CanProgServModule::MethodEntry {
    contract::Method method; // its name, argument counts and by-reference position
    // This is the member-pointer alias declared above, not the contract's enum of the same name.
    Method run;
    bool readsOnly; // its store calls only SELECT
};

const QHash<QString, CanProgServModule::MethodEntry>& CanProgServModule::methods() {
    using contract::Method;
    // Method means the contract's enum inside this function, because the using declaration hides
    // the file's alias.
    static constexpr std::array<MethodEntry, std::size_t(Method::Count)> entries{{
        {Method::GetProgServico, &CanProgServModule::getProgServico, true},
        {Method::GetVooProgServ, &CanProgServModule::getVooProgServ, true},
        {Method::GetSiglaComp, &CanProgServModule::getSiglaComp, true},
        {Method::SetVooProgServ, &CanProgServModule::setVooProgServ, false},
    }};
    // The array takes its size from the enum, so a forgotten row would still compile as a zeroed
    // entry with a null handler. The order check catches it: with four methods and the last row
    // missing, index 3 would hold method 0.
    static_assert(contract::IsInEnumOrder<Method>(
                      entries, [](const MethodEntry& entry) { return entry.method; }),
                  "one entry per method of the contract");
    // Built once, on the first call, and only read afterwards; the language makes that
    // initialization thread-safe, so all instances can share the table.
    static const QHash<QString, MethodEntry> table = [] {
        QHash<QString, MethodEntry> byName;
        for (const MethodEntry& entry : entries) {
            byName.insert(contract::NameOf(entry.method), entry);
        }
        return byName;
    }();
    return table;
}

CanProgServModule::CanProgServModule(QSqlDatabase database, DeskFormats formats, DeskOrigin desk,
                                     std::function<bool()> deskGone)
    : store_(std::move(database), std::move(deskGone)), takeOff_(std::move(formats)),
      desk_(std::move(desk)) {}

wire::Variant CanProgServModule::invoke(const QString& method, QList<wire::Variant>& arguments,
                                        const QList<int>& byRef) {
    const auto found = methods().constFind(method);
    if (found == methods().constEnd()) {
        throw CallRefused(wire::ErrorClass::UnknownMethod,
                          QStringLiteral("O método %1 não existe em %2.")
                              .arg(method, QLatin1String(contract::ModuleName)));
    }
    // Handlers index their arguments without looking at the size, so both checks must come before
    // the dispatch. They also let a handler tell its call forms apart by the argument count alone.
    requireByRef(method, byRef, contract::ShapeOf(found->method).byRefPosition);
    requireCount(method, arguments, contract::ArgumentCounts(found->method));
    return (this->*(found->run))(method, arguments);
}

bool CanProgServModule::offers(const QString& method) const {
    return methods().contains(method);
}

QStringList CanProgServModule::methodNames() {
    return methods().keys();
}

// An unknown name gives false, so it is never reported as a read.
bool CanProgServModule::readsOnly(const QString& method) const {
    const auto found = methods().constFind(method);
    return found != methods().constEnd() && found->readsOnly;
}

QStringList CanProgServModule::branchesNamed(const QString& method,
                                             const QList<wire::Variant>& arguments) const {
    if (!offers(method)) {
        return {};
    }
    // A repeat names the branch of the call it repeats, which the grant may since have lost.
    if (arguments.isEmpty()) {
        if (method == contract::NameOf(contract::Method::GetVooProgServ) && lastFilter_) {
            return {lastFilter_->branch};
        }
        if (method == contract::NameOf(contract::Method::GetSiglaComp) && lastFlight_) {
            return {lastFlight_->key.branch};
        }
        return {};
    }
    // The type of the first argument decides here, not the method: a packet gives the branches in
    // its rows, a string is itself the branch, and other types name none. Nothing throws on a
    // malformed argument; the handlers' own readers do that.
    const wire::Variant& first = arguments.at(0);
    if (first.type() == wire::Variant::Type::Packet) {
        return deltaBranches(first);
    }
    return first.type() == wire::Variant::Type::String ? QStringList{first.toString()}
                                                       : QStringList{};
}

wire::Variant CanProgServModule::getProgServico(const QString& method,
                                                QList<wire::Variant>& arguments) {
    const QString branch = stringArgument(method, arguments, 0);
    const QString acronym = stringArgument(method, arguments, 1);
    const QString number = stringArgument(method, arguments, 2);
    const QString flag = stringArgument(method, arguments, 3);
    // The flag is either empty or "T", and its only other effect is on an empty number: the store
    // receives the same three values in both cases.
    if (!flag.isEmpty() && flag != listFlag) {
        return refusal(QStringLiteral("Indicador de consulta de programações inválido."));
    }
    // A lookup without a number has nothing to find, so it gets an empty packet and the store is
    // not asked. With "T" an empty number goes through to the store.
    if (flag.isEmpty() && number.isEmpty()) {
        return success(programmePacket({}));
    }
    return success(programmePacket(store_.pendingProgrammes(branch, acronym, number)));
}

wire::Variant CanProgServModule::getVooProgServ(const QString& method,
                                                QList<wire::Variant>& arguments) {
    if (arguments.isEmpty()) {
        if (!lastFilter_) {
            return refusal(
                QStringLiteral("Nenhuma programação de serviços foi consultada nesta conexão."));
        }
        // A repeat queries the store again instead of resending the earlier rows. It passes no
        // company to write back, since the call has no argument to receive it.
        return flightsOf(*lastFilter_, nullptr);
    }
    const Filter filter{stringArgument(method, arguments, 0), stringArgument(method, arguments, 1),
                        stringArgument(method, arguments, 2)};
    // Starts as the desk's own value and is replaced only when the programme is found and matches.
    // If the desk sends an empty company and the programme belongs to "05", then "05" goes into
    // both the argument and lastFilter_, and a repeat asks for "05" explicitly. When nothing
    // matches, the value sent is kept.
    QString company = filter.company;
    const wire::Variant result = flightsOf(filter, &company);
    arguments[1] = company;
    // Set after the query, so a call that throws leaves the previous filter in place for the next
    // repeat.
    lastFilter_ = Filter{filter.branch, company, filter.number};
    return result;
}

wire::Variant CanProgServModule::flightsOf(const Filter& filter, QString* companyBack) {
    // An empty company takes the programme's own; a different one finds nothing, so a
    // programme never shows under another company.
    const std::optional<QString> company =
        store_.pendingProgrammeCompany(filter.branch, filter.number);
    // A missing programme and a company mismatch both give a successful empty list, not a refusal,
    // and companyBack is left untouched.
    if (!company || (!filter.company.isEmpty() && filter.company != *company)) {
        return success(flightPacket({}));
    }
    if (companyBack) {
        *companyBack = *company;
    }
    return success(flightPacket(store_.pendingFlights(filter.branch, filter.number)));
}

wire::Variant CanProgServModule::getSiglaComp(const QString& method,
                                              QList<wire::Variant>& arguments) {
    if (arguments.isEmpty()) {
        if (!lastFlight_) {
            return refusal(QStringLiteral("Nenhum voo foi consultado nesta conexão."));
        }
        return success(classPacket(store_.classes(*lastFlight_)));
    }
    // The text is parsed before lastFlight_ changes, so an invalid take-off leaves the earlier
    // flight available to a repeat.
    const std::optional<TakeOffSpan> takeOff = takeOff_.read(stringArgument(method, arguments, 5));
    if (!takeOff) {
        return refusal(QStringLiteral("Data de decolagem do voo inválida."));
    }
    // The desk's text is read as a span of time: the key takes its first instant and the flight
    // carries the last one beside it.
    const ShownFlight flight{
        {stringArgument(method, arguments, 0), stringArgument(method, arguments, 1),
         stringArgument(method, arguments, 2), stringArgument(method, arguments, 3),
         stringArgument(method, arguments, 4), takeOff->first},
        takeOff->last};
    // Remembered before the store is read, so a repeat asks for this flight even if the read below
    // throws.
    lastFlight_ = flight;
    return success(classPacket(store_.classes(flight)));
}

wire::Variant CanProgServModule::setVooProgServ(const QString& method,
                                                QList<wire::Variant>& arguments) {
    // One argument means a delta of deleted flights, three mean a cancellation. The type of the
    // single argument is checked later, by readFlightDelta.
    if (arguments.size() == 1) {
        return deleteFlights(method, arguments.at(0));
    }
    return cancel(stringArgument(method, arguments, 0), stringArgument(method, arguments, 1),
                  stringArgument(method, arguments, 2));
}

wire::Variant CanProgServModule::cancel(const QString& branch, const QString& company,
                                        const QString& number) {
    // The outcomes are listed without a default, so a compiler can warn when a new one is added.
    // NotFound leaves the switch for the refusal at the end.
    switch (store_.cancel(branch, company, number, desk_)) {
    case CancelOutcome::Cancelled:
        return success();
    case CancelOutcome::AlreadyCancelled:
        return refusal(QStringLiteral("A programação de serviços já está cancelada."));
    case CancelOutcome::NotFound:
        break;
    }
    return refusal(QStringLiteral(
        "Programação de serviços não encontrada para a filial e a companhia informadas."));
}

wire::Variant CanProgServModule::deleteFlights(const QString& method, const wire::Variant& delta) {
    const FlightDelta changes = readFlightDelta(method, delta);
    // The desk merges its log once the server accepts it, so a change this server does not
    // keep must be refused rather than dropped.
    if (changes.otherChanges > 0) {
        return refusal(QStringLiteral(
            "Somente a exclusão de voos pode ser gravada; nenhuma alteração foi feita."));
    }
    // One outcome answers for the whole list, and both refusals tell the desk that no flight was
    // deleted. The store must therefore delete all of them or none.
    switch (store_.deleteFlights(changes.deleted, desk_)) {
    case DeleteOutcome::Deleted:
        return success();
    case DeleteOutcome::ProgrammeNotPending:
        return refusal(QStringLiteral("A programação de serviços do voo excluído não está "
                                      "pendente; nenhum voo foi excluído."));
    case DeleteOutcome::FlightNotFound:
        break;
    }
    return refusal(QStringLiteral(
        "Um voo excluído não foi encontrado na programação; nenhum voo foi excluído."));
}

} // namespace appserver::modules::detail
