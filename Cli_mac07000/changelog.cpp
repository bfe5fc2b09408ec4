// Settling the lists' change logs at once, and reloading either list whole.
#include "Cli_mac07000/canprogserv_form.h"

#include "Cli_mac07000/remote/callpattern.h"
#include "velmora/busyanimation.h"
#include "velmora/localcache.h"

// Runs send, then accepts the pending changes into the set. With an empty log nothing is sent;
// after any failure the changes are undone and the exception goes on to the caller.
void TfrmCanProgServ::settleChangeLog(datasnap::TClientDataSet* set,
                                      const std::function<void()>& send) {
    try {
        if (set->ChangeCount() <= 0) {
            return;
        }
        remote::RunCall(remote::BusyUpdate, send);
        // Merge only after the call has returned: merging empties the log, and CancelUpdates could
        // then no longer undo a refused change.
        set->MergeChangeLog();
        velmora::AtualizaLocalCache(wire::Variant::Array(0, {wire::Variant(QString())}));
    } catch (...) {
        velmora::DeactiveShowAvi();
        set->CancelUpdates();
        throw;
    }
}

void TfrmCanProgServ::cdsVooProgServAfterDelete(datasnap::TDataSet*) {
    // Delta is read when the call runs, while the log still holds the deletion.
    settleChangeLog(cdsVooProgServ, [this] { remote_.SetVooProgServ(cdsVooProgServ->Delta()); });
}

void TfrmCanProgServ::cdsVooProgServAfterPost(datasnap::TDataSet*) {
    settleChangeLog(cdsVooProgServ, [] {});
}

void TfrmCanProgServ::cdsSiglaCompAfterDelete(datasnap::TDataSet*) {
    settleChangeLog(cdsSiglaComp, [] {});
}

void TfrmCanProgServ::cdsSiglaCompAfterPost(datasnap::TDataSet*) {
    settleChangeLog(cdsSiglaComp, [] {});
}

void TfrmCanProgServ::GetVooProgServ() {
    // Replaces the whole list with the server's answer, without the filter arguments PanFiltroExit
    // passes.
    remote::RunCall(remote::BusyUpdate,
                    [this] { cdsVooProgServ->SetData(remote_.GetVooProgServ()); });
}

void TfrmCanProgServ::GetSiglaComp() {
    remote::RunCall(remote::BusyUpdate, [this] { cdsSiglaComp->SetData(remote_.GetSiglaComp()); });
}
