// Settling the lists' change logs at once, and reloading either list whole.
#include "Cli_mac07000/canprogserv_form.h"

#include "Cli_mac07000/remote/callpattern.h"
#include "velmora/busyanimation.h"
#include "velmora/localcache.h"

void TfrmCanProgServ::settleChangeLog(ds::TClientDataSet* set, const std::function<void()>& send) {
    try {
        if (set->ChangeCount() <= 0) {
            return;
        }
        remote::RunCall(remote::BusyUpdate, send);
        set->MergeChangeLog();
        velmora::AtualizaLocalCache(ds::Variant::Array(0, {ds::Variant(QString())}));
    } catch (...) {
        velmora::DeactiveShowAvi();
        set->CancelUpdates();
        throw;
    }
}

void TfrmCanProgServ::cdsVooProgServAfterDelete(ds::TDataSet*) {
    settleChangeLog(cdsVooProgServ, [this] { remote_.SetVooProgServ(cdsVooProgServ->Delta()); });
}

void TfrmCanProgServ::cdsVooProgServAfterPost(ds::TDataSet*) {
    settleChangeLog(cdsVooProgServ, [] {});
}

void TfrmCanProgServ::cdsSiglaCompAfterDelete(ds::TDataSet*) {
    settleChangeLog(cdsSiglaComp, [] {});
}

void TfrmCanProgServ::cdsSiglaCompAfterPost(ds::TDataSet*) {
    settleChangeLog(cdsSiglaComp, [] {});
}

void TfrmCanProgServ::GetVooProgServ() {
    remote::RunCall(remote::BusyUpdate,
                    [this] { cdsVooProgServ->SetData(remote_.GetVooProgServ()); });
}

void TfrmCanProgServ::GetSiglaComp() {
    remote::RunCall(remote::BusyUpdate, [this] { cdsSiglaComp->SetData(remote_.GetSiglaComp()); });
}
