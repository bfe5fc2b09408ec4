// The form as it is laid out: window, body, filter rows, grids, data sets, queries, the
// message catalog and the event wiring.
#include "Cli_mac07000/canprogserv_form.h"

#include "velmora/datamodule.h"

#include <QStyle>

namespace {

ds::FieldDef field(const QString& name, ds::FieldType type, int size, const QString& label,
                   bool visible = true) {
    ds::FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    def.displayLabel = label;
    def.visible = visible;
    return def;
}

ds::FieldDef stringField(const QString& name, int size, const QString& label = {},
                         bool visible = true) {
    return field(name, ds::FieldType::String, size, label, visible && !label.isEmpty());
}

constexpr auto Float = ds::FieldType::Float;
constexpr auto DateTime = ds::FieldType::DateTime;

} // namespace

TfrmCanProgServ::TfrmCanProgServ()
    : velmora::TfrmRotiGeral(QStringLiteral("frmCanProgServ")),
      netCanProgServ(new velmora::TNetConnection(this, QStringLiteral("netCanProgServ"))),
      remote_(*netCanProgServ) {
    SetCaption(QStringLiteral("Cancelar Programação de Serviços"));
    SetFormStyle(vcl::TFormStyle::fsMDIChild);
    SetBorderStyle(vcl::TFormBorderStyle::bsSingle);
    SetPosition(260, 157);
    SetClientSize(695, 473);

    lblCodTela->SetCaption(QStringLiteral("MAC07000"));
    lblCodTela->SetBounds(1, 452, 53, 13);
    grbDadosRel->SetBounds(0, 0, 640, 473);
    panMenu->SetBounds(640, 0, 55, 473);
    sbtConfirma->SetHint(QStringLiteral("Cancelar Programação de Serviços"));
    sbtConfirma->SetIcon(
        sbtConfirma->Widget()->style()->standardIcon(QStyle::SP_DialogApplyButton));

    netCanProgServ->SetServerName(QString::fromLatin1(srv::RemoteModuleName));
    netCanProgServ->SetThrowException(false);

    buildBody();
    buildFilter();
    buildData();
    buildQueries();
    buildCatalog();
    wireEvents();
}

void TfrmCanProgServ::buildBody() {
    using vcl::TBevel;
    using Align = vcl::TControl::TAlign;

    PanFiltro = new vcl::TPanel(grbDadosRel, QStringLiteral("PanFiltro"));
    PanFiltro->SetAlign(Align::alTop);
    PanFiltro->SetBounds(2, 15, 636, 90);
    PanFiltro->SetBevelInner(TBevel::bvRaised);
    PanFiltro->SetBevelOuter(TBevel::bvLowered);
    PanFiltro->SetTabOrder(0);

    Panel2 = new vcl::TPanel(grbDadosRel, QStringLiteral("Panel2"));
    Panel2->SetAlign(Align::alTop);
    Panel2->SetBounds(2, 105, 636, 24);
    Panel2->SetBevelInner(TBevel::bvNone);
    Panel2->SetBevelOuter(TBevel::bvNone);
    Panel2->SetCaption(QStringLiteral("Vôos da Programação de Serviços"));
    Panel2->SetBold(true);
    Panel2->SetTabOrder(1);

    dbgSiglaComp = new vcl::TDBGrid(grbDadosRel, QStringLiteral("dbgSiglaComp"));
    dbgSiglaComp->SetAlign(Align::alBottom);
    dbgSiglaComp->SetBounds(2, 331, 636, 140);
    dbgSiglaComp->SetTabOrder(4);
    dbgSiglaComp->SetIndicator(true);
    dbgSiglaComp->SetTabsMoveBetweenColumns(true);
    dbgSiglaComp->SetColor(vcl::clInfoBk());
    dbgSiglaComp->SetColumns({{QStringLiteral("SGCLASSE"), 100},
                              {QStringLiteral("QTTOTPAXCVS"), 100},
                              {QStringLiteral("QTPAXSBYCVS"), 100}});

    Panel3 = new vcl::TPanel(grbDadosRel, QStringLiteral("Panel3"));
    Panel3->SetAlign(Align::alBottom);
    Panel3->SetBounds(2, 307, 636, 24);
    Panel3->SetBevelInner(TBevel::bvLowered);
    Panel3->SetBevelOuter(TBevel::bvLowered);
    Panel3->SetColor(vcl::clInfoBk());
    Panel3->SetBold(true);
    Panel3->SetTabOrder(2);
    lblVooTrecho = new vcl::TLabel(Panel3, QStringLiteral("lblVooTrecho"));
    lblVooTrecho->SetBounds(192, 6, 400, 13);
    lblVooTrecho->SetCaption(QStringLiteral("lblVooTrecho"));

    dbgVooProgServ = new vcl::TDBGrid(grbDadosRel, QStringLiteral("dbgVooProgServ"));
    dbgVooProgServ->SetAlign(Align::alClient);
    dbgVooProgServ->SetTabOrder(3);
    dbgVooProgServ->SetRowSelect(true);
    dbgVooProgServ->SetIndicator(false);
    dbgVooProgServ->SetTabsMoveBetweenColumns(true);
    dbgVooProgServ->SetColor(vcl::clInfoBk());
    dbgVooProgServ->SetColumns({{QStringLiteral("SGCIA"), -1, false},
                                {QStringLiteral("NRVOO"), 80},
                                {QStringLiteral("SGBASEORI"), -1},
                                {QStringLiteral("SGBASEDES"), -1},
                                {QStringLiteral("DTDECOLVOO"), 110},
                                {QStringLiteral("VRPEROCUPACAO"), 80},
                                {QStringLiteral("QTDIASPROD"), 80}});
}

void TfrmCanProgServ::buildFilter() {
    auto label = [this](const QString& name, const QString& caption, int top) {
        auto* l = new vcl::TLabel(PanFiltro, name);
        l->SetCaption(caption);
        l->SetBold(true);
        l->SetBounds(8, top + 3, 85, 13);
        return l;
    };
    auto codeInput = [](vcl::TCustomEdit* edit, int top, int maxLength, int tabOrder) {
        edit->SetBounds(96, top, 75, 21);
        edit->SetMaxLength(maxLength);
        edit->SetColor(vcl::clInfoBk());
        edit->SetTabOrder(tabOrder);
    };
    // Each search button and name display is told apart by a name a person would say; the
    // hint shows "Pesquisar" as ever.
    auto searchButton = [this](const QString& name, vcl::TWinControl* associate,
                               const QString& title, const QString& emptyError, int top,
                               const QString& spoken) {
        auto* b = new velmora::TBtnPesquisa(PanFiltro, name);
        b->SetBounds(175, top, 21, 21);
        b->SetHint(QStringLiteral("Pesquisar"));
        b->SetAccessibleName(spoken);
        b->Associate = associate;
        b->Title = title;
        b->EmptyError = emptyError;
        return b;
    };
    auto nameDisplay = [this](const QString& name, int top, int tabOrder, const QString& spoken) {
        auto* e = new vcl::TEdit(PanFiltro, name);
        e->SetAccessibleName(spoken);
        e->SetBounds(200, top, 430, 21);
        e->SetColor(vcl::clBtnFace());
        e->SetEnabled(false);
        e->SetTabOrder(tabOrder);
        return e;
    };

    Label1 = label(QStringLiteral("Label1"), QStringLiteral("Filial"), 8);
    medFilial = new vcl::TMaskEdit(PanFiltro, QStringLiteral("medFilial"));
    medFilial->SetEditMask(QStringLiteral(">aaaa;0; "));
    codeInput(medFilial, 8, 4, 0);
    btpFilial = searchButton(QStringLiteral("btpFilial"), medFilial, QStringLiteral("Filial"),
                             QStringLiteral("Não há filial cadastrada."), 8,
                             QStringLiteral("Pesquisar filial"));
    edtFilial = nameDisplay(QStringLiteral("edtFilial"), 8, 1, QStringLiteral("Nome da filial"));
    Label1->SetFocusControl(medFilial);

    Label2 = label(QStringLiteral("Label2"), QStringLiteral("Companhia"), 32);
    edtCia = new vcl::TEdit(PanFiltro, QStringLiteral("edtCia"));
    edtCia->SetCharCase(vcl::TEditCharCase::ecUpperCase);
    codeInput(edtCia, 32, 5, 2);
    btpCia = searchButton(QStringLiteral("btpCia"), edtCia, QStringLiteral("Companhia"),
                          QStringLiteral("Não há Companhia cadastrada para a Filial informada"), 32,
                          QStringLiteral("Pesquisar companhia"));
    edtNmCia = nameDisplay(QStringLiteral("edtNmCia"), 32, 3, QStringLiteral("Nome da companhia"));
    Label2->SetFocusControl(edtCia);

    Label3 = label(QStringLiteral("Label3"), QStringLiteral("Programação"), 56);
    medProg = new vcl::TMaskEdit(PanFiltro, QStringLiteral("medProg"));
    medProg->SetEditMask(QStringLiteral("9999999999;0; "));
    codeInput(medProg, 56, 10, 4);
    btpProg = searchButton(
        QStringLiteral("btpProg"), medProg, QStringLiteral("Programação de Serviços"),
        QStringLiteral("Não há Programação de Serviços pendente para a companhia informada."), 56,
        QStringLiteral("Pesquisar programação"));
    edtProg =
        nameDisplay(QStringLiteral("edtProg"), 56, 5, QStringLiteral("Período da programação"));
    Label3->SetFocusControl(medProg);
}

void TfrmCanProgServ::buildData() {
    cdsVooProgServ = new ds::TClientDataSet(this);
    cdsVooProgServ->setObjectName(QStringLiteral("cdsVooProgServ"));
    ds::FieldDef filial = stringField(QStringLiteral("CDFILIAL"), 4);
    filial.displayWidth = 6;
    filial.editMask = QStringLiteral(">aaaa;0; ");
    cdsVooProgServ->DeclareFields({
        stringField(QStringLiteral("NMCIA"), 50, QStringLiteral("Cia")),
        stringField(QStringLiteral("NRVOO"), 5, QStringLiteral("Vôo")),
        stringField(QStringLiteral("CDBASEORI"), 4),
        stringField(QStringLiteral("CDBASEDES"), 4),
        stringField(QStringLiteral("SGBASEDES"), 5, QStringLiteral("Des")),
        stringField(QStringLiteral("SGBASEORI"), 5, QStringLiteral("Ori")),
        field(QStringLiteral("DTDECOLVOO"), DateTime, 0, QStringLiteral("Data de Decolagem")),
        field(QStringLiteral("VRPEROCUPACAO"), Float, 0, QStringLiteral("% Ocupação")),
        field(QStringLiteral("QTDIASPROD"), Float, 0, QStringLiteral("Dias Produção")),
        filial,
        stringField(QStringLiteral("SGCIA"), 5, QStringLiteral("Cia")),
        stringField(QStringLiteral("NRPROGSERV"), 10),
        stringField(QStringLiteral("CDCIA"), 4),
        stringField(QStringLiteral("CDTRECHO"), 4),
    });

    cdsSiglaComp = new ds::TClientDataSet(this);
    cdsSiglaComp->setObjectName(QStringLiteral("cdsSiglaComp"));
    cdsSiglaComp->DeclareFields({
        stringField(QStringLiteral("SGCLASSE"), 5, QStringLiteral("Classe")),
        field(QStringLiteral("QTPAXSBYCVS"), Float, 0, QStringLiteral("Stand By")),
        field(QStringLiteral("QTTOTPAXCVS"), Float, 0, QStringLiteral("Qtde. Pax.")),
    });

    cdsProgServico = new ds::TClientDataSet(this);
    cdsProgServico->setObjectName(QStringLiteral("cdsProgServico"));
    cdsProgServico->DeclareFields({
        stringField(QStringLiteral("NRPROGSERV"), 10, QStringLiteral("Programação")),
        field(QStringLiteral("DTDECOLINI"), DateTime, 0, QStringLiteral("De")),
        field(QStringLiteral("DTDECOLFIN"), DateTime, 0, QStringLiteral("Até")),
    });

    dtsVooProgServ = new ds::TDataSource(cdsVooProgServ, this);
    dtsSiglaComp = new ds::TDataSource(cdsSiglaComp, this);
    dtsProg = new ds::TDataSource(cdsProgServico, this);
    dbgVooProgServ->SetDataSource(dtsVooProgServ);
    dbgSiglaComp->SetDataSource(dtsSiglaComp);
    btpProg->DataSource = dtsProg;
}

void TfrmCanProgServ::buildQueries() {
    using velmora::TADOIBStringField;
    auto query = [this](const QString& name, const QStringList& sql) {
        auto* q = new velmora::TADOIBQuery(this, name);
        q->SetConnection(velmora::dtmDBGeral().adcGeral);
        q->SQL = sql;
        return q;
    };
    const QList<ds::FieldDef> filialFields{
        TADOIBStringField(QStringLiteral("CDFILIAL"), 4, QStringLiteral("Código"), true, 6,
                          QStringLiteral(">aaaa;0; ")),
        TADOIBStringField(QStringLiteral("NMFILIAL"), 30, QStringLiteral("Nome")),
    };
    const QList<ds::FieldDef> ciaFields{
        TADOIBStringField(QStringLiteral("CDCIA"), 4, {}, false, 0, {}, true),
        TADOIBStringField(QStringLiteral("SGCIA"), 5, QStringLiteral("Sigla"), true, 7),
        TADOIBStringField(QStringLiteral("NMCIA"), 50, QStringLiteral("Nome")),
    };
    const QStringList ciaSelect{
        QStringLiteral("SELECT DISTINCT COMPANHIA.CDCIA, COMPANHIA.SGCIA, COMPANHIA.NMCIA"),
        QStringLiteral("FROM COMPANHIA"),
        QStringLiteral("INNER JOIN CIAFILI ON (COMPANHIA.CDCIA = CIAFILI.CDCIA)"),
    };

    qryFilial = query(QStringLiteral("qryFilial"),
                      {QStringLiteral("SELECT CDFILIAL, NMFILIAL"), QStringLiteral("FROM FILIAL"),
                       QStringLiteral("ORDER BY CDFILIAL")});
    qryFilial->DeclareFields(filialFields);

    qryCia = query(QStringLiteral("qryCia"),
                   ciaSelect + QStringList{QStringLiteral("WHERE (CIAFILI.CDFILIAL = :P_CDFILIAL)"),
                                           QStringLiteral("ORDER BY COMPANHIA.SGCIA")});
    qryCia->DeclareFields(ciaFields);

    qryVdFilial = query(QStringLiteral("qryVdFilial"),
                        {QStringLiteral("SELECT CDFILIAL, NMFILIAL"), QStringLiteral("FROM FILIAL"),
                         QStringLiteral("WHERE (CDFILIAL = :P_CDFILIAL)"),
                         QStringLiteral("ORDER BY CDFILIAL")});
    qryVdFilial->DeclareFields(filialFields);

    qryVdCia =
        query(QStringLiteral("qryVdCia"),
              ciaSelect + QStringList{QStringLiteral("WHERE (CIAFILI.CDFILIAL = :P_CDFILIAL)"),
                                      QStringLiteral("AND (COMPANHIA.SGCIA = :P_SGCIA)"),
                                      QStringLiteral("ORDER BY COMPANHIA.SGCIA")});
    qryVdCia->DeclareFields(ciaFields);

    dtsFilial = new ds::TDataSource(qryFilial->Query(), this);
    dtsCia = new ds::TDataSource(qryCia->Query(), this);
    btpFilial->DataSource = dtsFilial;
    btpCia->DataSource = dtsCia;
}

void TfrmCanProgServ::buildCatalog() {
    msgPadrao->Messages = {
        QStringLiteral("Filial_Inf|Filial deve ser informada."),
        QStringLiteral("Filial_NCad|Filial não cadastrada."),
        QStringLiteral("Cia_Inf|Companhia deve ser informada."),
        QStringLiteral("Cia_NCad|Companhia não cadastrada para Filial informada"),
        QStringLiteral("Prog_Inf|Programação de serviços deve ser informada."),
        QStringLiteral("Prog_NCad|Programação de serviços não cadastrada."),
        QStringLiteral("Cancelado|Programação de serviços cancelada com sucesso."),
        QStringLiteral("NCancelado|Não foi possível cancelar a programação de serviço."),
        QStringLiteral("Cancelado_Inf|Programação de serviços a ser cancelada deve ser informada."),
        QStringLiteral("Canc_Conf?|Deseja cancelar a programação de serviços?"),
        QStringLiteral("periodo|De %s até %s"),
        QStringLiteral("Prog_Empty|Não há Programação de Serviços pendente para a companhia "
                       "informada."),
    };
}

void TfrmCanProgServ::wireEvents() {
    using namespace std::placeholders;
    netCanProgServ->BeforeConnect =
        std::bind(&TfrmCanProgServ::netCanProgServBeforeConnect, this, _1);
    medFilial->OnChange = std::bind(&TfrmCanProgServ::medFilialChange, this, _1);
    medFilial->OnExit = std::bind(&TfrmCanProgServ::medFilialExit, this, _1);
    medFilial->OnKeyDown = std::bind(&TfrmCanProgServ::medFilialKeyDown, this, _1, _2, _3);
    edtCia->OnChange = std::bind(&TfrmCanProgServ::edtCiaChange, this, _1);
    edtCia->OnExit = std::bind(&TfrmCanProgServ::edtCiaExit, this, _1);
    edtCia->OnKeyDown = std::bind(&TfrmCanProgServ::edtCiaKeyDown, this, _1, _2, _3);
    medProg->OnChange = std::bind(&TfrmCanProgServ::medProgChange, this, _1);
    medProg->OnExit = std::bind(&TfrmCanProgServ::medProgExit, this, _1);
    medProg->OnKeyDown = std::bind(&TfrmCanProgServ::medProgKeyDown, this, _1, _2, _3);
    btpFilial->OnBeforePesq = std::bind(&TfrmCanProgServ::btpFilialBeforePesq, this, _1, _2);
    btpFilial->OnAfterPesq = std::bind(&TfrmCanProgServ::btpFilialAfterPesq, this, _1);
    btpCia->OnBeforePesq = std::bind(&TfrmCanProgServ::btpCiaBeforePesq, this, _1, _2);
    btpCia->OnAfterPesq = std::bind(&TfrmCanProgServ::btpCiaAfterPesq, this, _1);
    btpProg->OnBeforePesq = std::bind(&TfrmCanProgServ::btpProgBeforePesq, this, _1, _2);
    btpProg->OnAfterPesq = std::bind(&TfrmCanProgServ::btpProgAfterPesq, this, _1);
    PanFiltro->OnEnter = std::bind(&TfrmCanProgServ::PanFiltroEnter, this, _1);
    PanFiltro->OnExit = std::bind(&TfrmCanProgServ::PanFiltroExit, this, _1);
    dbgVooProgServ->OnKeyDown =
        std::bind(&TfrmCanProgServ::dbgVooProgServKeyDown, this, _1, _2, _3);
    dbgSiglaComp->OnKeyDown = std::bind(&TfrmCanProgServ::dbgSiglaCompKeyDown, this, _1, _2, _3);
    cdsVooProgServ->AfterScroll = std::bind(&TfrmCanProgServ::cdsVooProgServAfterScroll, this, _1);
    cdsVooProgServ->AfterPost = std::bind(&TfrmCanProgServ::cdsVooProgServAfterPost, this, _1);
    cdsVooProgServ->AfterDelete = std::bind(&TfrmCanProgServ::cdsVooProgServAfterDelete, this, _1);
    cdsSiglaComp->AfterPost = std::bind(&TfrmCanProgServ::cdsSiglaCompAfterPost, this, _1);
    cdsSiglaComp->AfterDelete = std::bind(&TfrmCanProgServ::cdsSiglaCompAfterDelete, this, _1);
    sbtConfirma->OnClick = std::bind(&TfrmCanProgServ::sbtConfirmaClick, this, _1);
}
