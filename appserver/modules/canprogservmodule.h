#pragma once
// MAC07000.rdmCanProgServ: the remote data module of the programme cancellation screen.
//
//   GetProgServico(branch, acronym, number, flag)  pending programmes: flag "T" lists the
//       branch's and company's pending programmes (just the given number when there is
//       one); an empty flag looks up the given number alone
//   GetVooProgServ(branch, var company, number)     flights of a pending programme; writes
//       the programme's company code back; with no argument, repeats this connection's
//       last such call
//   GetSiglaComp(branch, company, number, flight, leg, takeOff)  a flight's classes, the
//       take-off as the desk shows it in its formats; with no argument, the last flight
//       asked for
//   SetVooProgServ(branch, company, number)         cancels a pending programme
//   SetVooProgServ(delta)                           deletes the flights the desk deleted
//
// Every method returns the array of methodresult.h. Only GetVooProgServ's company may be
// passed by reference.
#include "calls/remotedatamodule.h"
#include "modules/programmestore.h"
#include "modules/takeofftext.h"

#include <QHash>

#include <optional>

namespace appserver::modules::detail {

class CanProgServModule : public calls::RemoteDataModule {
public:
    // desk: who is connected, for the audit records of its changes.
    // deskGone: asked before a change commits (programmestore.h).
    CanProgServModule(QSqlDatabase database, DeskFormats formats, storage::DeskOrigin desk,
                      std::function<bool()> deskGone = {});

    wire::Variant invoke(const QString& method, QList<wire::Variant>& arguments,
                         const QList<int>& byRef) override;
    bool offers(const QString& method) const override;
    bool readsOnly(const QString& method) const override;
    // Argument 0 of every method called with arguments, the delta's CDFILIAL, and for a
    // repeat without arguments the branch of the call it repeats.
    QStringList branchesNamed(const QString& method,
                              const QList<wire::Variant>& arguments) const override;
    // The names offers() takes.
    static QStringList methodNames();

private:
    struct MethodEntry;
    static const QHash<QString, MethodEntry>& methods();

    struct Filter {
        QString branch;
        QString company;
        QString number;
    };

    wire::Variant getProgServico(const QString& method, QList<wire::Variant>& arguments);
    wire::Variant getVooProgServ(const QString& method, QList<wire::Variant>& arguments);
    wire::Variant getSiglaComp(const QString& method, QList<wire::Variant>& arguments);
    wire::Variant setVooProgServ(const QString& method, QList<wire::Variant>& arguments);

    wire::Variant flightsOf(const Filter& filter, QString* companyBack);
    wire::Variant cancel(const QString& branch, const QString& company, const QString& number);
    wire::Variant deleteFlights(const QString& method, const wire::Variant& delta);

    ProgrammeStore store_;
    TakeOffReader takeOff_;
    std::optional<Filter> lastFilter_;
    std::optional<ShownFlight> lastFlight_;
    storage::DeskOrigin desk_;
};

} // namespace appserver::modules::detail
