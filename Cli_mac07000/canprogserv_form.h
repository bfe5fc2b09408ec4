#pragma once
// The screen "Cancelar Programação de Serviços": the form, its controls, data sets, queries,
// message catalog and connection, and its handlers. The handlers live in one file per
// behaviour: the filter rows, the filter panel, the flights, the cancellation and the
// change log.
#include "Cli_mac07000/remote/canprogserv_remote.h"
#include "datasnap/clientdataset.h"
#include "datasnap/datasource.h"
#include "vcl/dbgrid.h"
#include "vcl/edit.h"
#include "vcl/maskedit.h"
#include "velmora/adoibquery.h"
#include "velmora/btnpesquisa.h"
#include "velmora/netconnection.h"
#include "velmora/rotigeral.h"

class TfrmCanProgServ : public velmora::TfrmRotiGeral {
public:
    TfrmCanProgServ();

    // Lifecycle
    void FormCreate(QObject* Sender) override;
    void FormClose(QObject* Sender, vcl::TCloseAction& Action) override;
    void netCanProgServBeforeConnect(QObject* Sender);

    // Branch and company
    void Vd_CdFilial();
    void Vd_CdCia();
    void medFilialExit(QObject* Sender);
    void edtCiaExit(QObject* Sender);
    void medFilialChange(QObject* Sender);
    void edtCiaChange(QObject* Sender);
    void btpFilialBeforePesq(QObject* Sender, bool& Continue);
    void btpFilialAfterPesq(QObject* Sender);
    void btpCiaBeforePesq(QObject* Sender, bool& Continue);
    void btpCiaAfterPesq(QObject* Sender);

    // Service programme
    void Vd_CdProg();
    void medProgExit(QObject* Sender);
    void medProgChange(QObject* Sender);
    void btpProgBeforePesq(QObject* Sender, bool& Continue);
    void btpProgAfterPesq(QObject* Sender);

    // Filter panel and reset key
    void PanFiltroEnter(QObject* Sender);
    void PanFiltroExit(QObject* Sender);
    void medFilialKeyDown(QObject* Sender, quint16& Key, vcl::TShiftState Shift);
    void edtCiaKeyDown(QObject* Sender, quint16& Key, vcl::TShiftState Shift);
    void medProgKeyDown(QObject* Sender, quint16& Key, vcl::TShiftState Shift);
    void dbgVooProgServKeyDown(QObject* Sender, quint16& Key, vcl::TShiftState Shift);
    void dbgSiglaCompKeyDown(QObject* Sender, quint16& Key, vcl::TShiftState Shift);

    // Flights and class breakdown
    void cdsVooProgServAfterScroll(datasnap::TDataSet* DataSet);

    // Cancellation
    void sbtConfirmaClick(QObject* Sender);

    // Change log and whole-list reloads
    void cdsVooProgServAfterDelete(datasnap::TDataSet* DataSet);
    void cdsVooProgServAfterPost(datasnap::TDataSet* DataSet);
    void cdsSiglaCompAfterDelete(datasnap::TDataSet* DataSet);
    void cdsSiglaCompAfterPost(datasnap::TDataSet* DataSet);
    void GetVooProgServ();
    void GetSiglaComp();

    // Body
    vcl::TPanel* PanFiltro;
    vcl::TPanel* Panel2;
    vcl::TDBGrid* dbgVooProgServ;
    vcl::TPanel* Panel3;
    vcl::TLabel* lblVooTrecho;
    vcl::TDBGrid* dbgSiglaComp;

    // Filter
    vcl::TLabel* Label1;
    vcl::TLabel* Label2;
    vcl::TLabel* Label3;
    vcl::TMaskEdit* medFilial;
    velmora::TBtnPesquisa* btpFilial;
    vcl::TEdit* edtFilial;
    vcl::TEdit* edtCia;
    velmora::TBtnPesquisa* btpCia;
    vcl::TEdit* edtNmCia;
    vcl::TMaskEdit* medProg;
    velmora::TBtnPesquisa* btpProg;
    vcl::TEdit* edtProg;

    // Data
    datasnap::TClientDataSet* cdsVooProgServ;
    datasnap::TClientDataSet* cdsSiglaComp;
    datasnap::TClientDataSet* cdsProgServico;
    datasnap::TDataSource* dtsVooProgServ;
    datasnap::TDataSource* dtsSiglaComp;
    datasnap::TDataSource* dtsFilial;
    datasnap::TDataSource* dtsCia;
    datasnap::TDataSource* dtsProg;
    velmora::TADOIBQuery* qryFilial;
    velmora::TADOIBQuery* qryCia;
    velmora::TADOIBQuery* qryVdFilial;
    velmora::TADOIBQuery* qryVdCia;

    velmora::TNetConnection* netCanProgServ;

    using velmora::TfrmRotiGeral::lblCodTela;
    using velmora::TfrmRotiGeral::msgPadrao;
    using velmora::TfrmRotiGeral::sbtConfirma;

private:
    void buildBody();
    void buildFilter();
    void buildData();
    void buildQueries();
    void buildCatalog();
    void wireEvents();

    // Shows the catalog text of key as an error and ends the running handler.
    [[noreturn]] void reportKey(const char* key) const;
    // The company validation without its failure's focus move.
    void checkCompany();
    QString periodText() const;
    QString routeLine() const;
    void resetFilter(quint16 key);
    // Empties and closes both lists, clears the route line and disables the confirm button.
    void discardLists();
    void settleChangeLog(datasnap::TClientDataSet* set, const std::function<void()>& send);
    QString flightField(contract::FlightColumn column) const;

    remote::CanProgServRemote remote_;
};
