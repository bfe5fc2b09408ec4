// The form as it is laid out: window, body, filter rows, grids, data sets, queries, the
// message catalog and the event wiring.
#include "Cli_mac07000/canprogserv_form.h"

#include "common/localtables.h"
#include "contract/canprogserv.h"
#include "velmora/datamodule.h"

#include <QStyle>

#include <array>
#include <stdexcept>

namespace {

using contract::ClassColumn;
using contract::FlightColumn;
using contract::ProgrammeColumn;

// What the screen adds to a column of the contract: its title (none: the column is not
// shown), its width in characters (0: the field's own) and its edit mask.
template <typename Column> struct Look {
    // Ties the row to its contract column: fieldsOf passes it to ColumnOf to fetch the name, type
    // and size, which are therefore not repeated in these tables.
    Column first;
    // Decoded as UTF-8 by fieldsOf, so accented titles such as "Vôo" are fine here.
    const char* title;
    int displayWidth = 0;
    // Read as Latin-1, unlike the title, so keep masks to plain ASCII characters.
    const char* editMask = "";
};

// Row order here is the order of the fields in the data set, since fieldsOf appends them as it
// walks the table; the order on screen is set apart in buildBody. CDFILIAL, CDCIA and NRPROGSERV
// must stay although the grid has no column for them, because sbtConfirmaClick reads them from the
// current row to tell the server what to cancel.
constexpr std::array<Look<FlightColumn>, std::size_t(FlightColumn::Count)> flightLooks{{
    {FlightColumn::NMCIA, "Cia"},
    {FlightColumn::NRVOO, "Vôo"},
    {FlightColumn::CDBASEORI, ""},
    {FlightColumn::CDBASEDES, ""},
    {FlightColumn::SGBASEDES, "Des"},
    {FlightColumn::SGBASEORI, "Ori"},
    {FlightColumn::DTDECOLVOO, "Data de Decolagem"},
    {FlightColumn::VRPEROCUPACAO, "% Ocupação"},
    {FlightColumn::QTDIASPROD, "Dias Produção"},
    {FlightColumn::CDFILIAL, "", 6, ">aaaa;0; "},
    {FlightColumn::SGCIA, "Cia"},
    {FlightColumn::NRPROGSERV, ""},
    {FlightColumn::CDCIA, ""},
    {FlightColumn::CDTRECHO, ""},
}};
// The array is sized by Count, so a surplus row does not compile, but a forgotten one would only
// be filled with default values. This check at compile time guards the table's order against the
// contract's enumeration.
static_assert(contract::IsInEnumOrder<FlightColumn>(flightLooks));

// Stand By precedes Qtde. Pax. here to follow the enumeration, while the grid in buildBody lists
// the total first.
constexpr std::array<Look<ClassColumn>, std::size_t(ClassColumn::Count)> classLooks{{
    {ClassColumn::SGCLASSE, "Classe"},
    {ClassColumn::QTPAXSBYCVS, "Stand By"},
    {ClassColumn::QTTOTPAXCVS, "Qtde. Pax."},
}};
static_assert(contract::IsInEnumOrder<ClassColumn>(classLooks));

// These describe the rows offered by the programme search: buildData puts them in cdsProgServico,
// which btpProg reads through dtsProg.
constexpr std::array<Look<ProgrammeColumn>, std::size_t(ProgrammeColumn::Count)> programmeLooks{{
    {ProgrammeColumn::NRPROGSERV, "Programação"},
    {ProgrammeColumn::DTDECOLINI, "De"},
    {ProgrammeColumn::DTDECOLFIN, "Até"},
}};
static_assert(contract::IsInEnumOrder<ProgrammeColumn>(programmeLooks));

// The data set's fields: the contract's columns with the screen's looks.
template <typename Column, std::size_t N>
QList<datasnap::FieldDef> fieldsOf(const std::array<Look<Column>, N>& looks) {
    // Works for all three tables because Column is deduced from the array passed in, and yields
    // one field for each row, in the same order.
    QList<datasnap::FieldDef> fields;
    for (const Look<Column>& look : looks) {
        // Name, type and size come from the contract alone, so a column changed there reaches the
        // data set without an edit in this file.
        const contract::Column& column = contract::ColumnOf(look.first);
        datasnap::FieldDef def;
        def.name = QString::fromLatin1(column.name);
        def.type = column.type;
        def.size = column.size;
        def.displayLabel = QString::fromUtf8(look.title);
        // Visibility follows from the title instead of having a flag of its own: a row titled
        // "Cia" is visible, and clearing a title is enough to hide its field.
        def.visible = !def.displayLabel.isEmpty();
        def.displayWidth = look.displayWidth;
        def.editMask = QString::fromLatin1(look.editMask);
        fields.append(def);
    }
    return fields;
}

// The lookups read the desk's local copies of the master data: their tables' names, columns
// and sizes are those of common/localtables.h.
const common::LocalTable& localTable(const char* name) {
    // The lookup gives null for a name it does not know. The names passed in are literals in
    // buildQueries, so a miss is a programming error, and the exception leaves the form's
    // constructor with the missing table's name as its text.
    const common::LocalTable* table = common::findLocalTable(QString::fromLatin1(name));
    if (!table) {
        throw std::logic_error(name);
    }
    return *table;
}

// Linear search with an exact, case-sensitive match. A column that is not in the table throws
// instead of giving a size of 0, so a misspelt name cannot quietly declare a field without room.
int sizeOf(const common::LocalTable& table, const char* column) {
    for (const common::LocalColumn& c : table.columns) {
        if (c.name == QLatin1String(column)) {
            return c.size;
        }
    }
    throw std::logic_error(column);
}

// "CDFILIAL, NMFILIAL", or each qualified by its table.
QString selectList(const common::LocalTable& table, bool qualified = false) {
    // Columns come out in the order the local table lists them. The company queries need the
    // qualified form: COMPANHIA and CIAFILI both have a CDCIA, so a bare name would be ambiguous
    // in their join.
    QStringList names;
    for (const common::LocalColumn& column : table.columns) {
        names.append(qualified ? table.name + u'.' + column.name : column.name);
    }
    return names.join(QStringLiteral(", "));
}

// A grid column: the field it shows and its width in pixels (-1: the field's width).
template <typename Column>
vcl::TDBGrid::TColumn gridColumn(Column column, int width, bool visible = true) {
    // Takes the field name from the contract, as fieldsOf does, so a grid column and its data set
    // field cannot drift apart.
    return {contract::NameOf(column), width, visible};
}

} // namespace

// The connection is created in the initializer list because remote_ is built on a reference to it;
// netCanProgServ is also declared before remote_ in the class, and that declaration order is what
// decides which is initialised first. The other control and data pointers of this class have no
// value until the build methods below have run.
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
    // The two areas fill the client width exactly: 640 for the data group plus 55 for the menu is
    // 695, both 473 high. Change these together with SetClientSize.
    grbDadosRel->SetBounds(0, 0, 640, 473);
    panMenu->SetBounds(640, 0, 55, 473);
    sbtConfirma->SetHint(QStringLiteral("Cancelar Programação de Serviços"));
    sbtConfirma->SetIcon(
        sbtConfirma->Widget()->style()->standardIcon(QStyle::SP_DialogApplyButton));

    // The server is named by the contract's module name, not by a literal of this form.
    netCanProgServ->SetServerName(QString::fromLatin1(contract::ModuleName));
    netCanProgServ->SetThrowException(false);

    // The order matters. buildFilter places its controls in PanFiltro, buildData connects the
    // grids and btpProg, buildQueries connects the other two search buttons, and wireEvents
    // touches objects from all of these, so each step relies on pointers set by the ones before
    // it.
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

    // The bounds stack without gaps: this panel ends at 15 + 90 = 105, where Panel2 starts, and
    // Panel2 ends at 129. From the bottom, Panel3 ends at 307 + 24 = 331, where the class grid
    // starts. A new height for one means moving its neighbours.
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
    // Tab numbers do not follow the order of creation: focus is meant to go from the filter (0) to
    // the flights (3) and then to the classes (4), though this grid is created before the flight
    // grid.
    dbgSiglaComp->SetTabOrder(4);
    dbgSiglaComp->SetIndicator(true);
    dbgSiglaComp->SetTabsMoveBetweenColumns(true);
    dbgSiglaComp->SetColor(vcl::clInfoBk());
    dbgSiglaComp->SetColumns({gridColumn(ClassColumn::SGCLASSE, 100),
                              gridColumn(ClassColumn::QTTOTPAXCVS, 100),
                              gridColumn(ClassColumn::QTPAXSBYCVS, 100)});

    Panel3 = new vcl::TPanel(grbDadosRel, QStringLiteral("Panel3"));
    Panel3->SetAlign(Align::alBottom);
    Panel3->SetBounds(2, 307, 636, 24);
    Panel3->SetBevelInner(TBevel::bvLowered);
    Panel3->SetBevelOuter(TBevel::bvLowered);
    Panel3->SetColor(vcl::clInfoBk());
    Panel3->SetBold(true);
    Panel3->SetTabOrder(2);
    // Carries the route line of the current flight; discardLists blanks it together with the two
    // lists.
    lblVooTrecho = new vcl::TLabel(Panel3, QStringLiteral("lblVooTrecho"));
    lblVooTrecho->SetBounds(192, 6, 400, 13);
    lblVooTrecho->SetCaption(QStringLiteral("lblVooTrecho"));

    // Has no bounds of its own: as the alClient control it takes what the others leave, about 307
    // - 129 = 178 pixels of height at the design size.
    dbgVooProgServ = new vcl::TDBGrid(grbDadosRel, QStringLiteral("dbgVooProgServ"));
    dbgVooProgServ->SetAlign(Align::alClient);
    dbgVooProgServ->SetTabOrder(3);
    // The whole row is selected, which matches how the confirm button works: it acts on the
    // current flight row and not on a cell.
    dbgVooProgServ->SetRowSelect(true);
    dbgVooProgServ->SetIndicator(false);
    dbgVooProgServ->SetTabsMoveBetweenColumns(true);
    dbgVooProgServ->SetColor(vcl::clInfoBk());
    // Origin is listed before destination here, the reverse of their order in flightLooks. SGCIA
    // is kept as a hidden column, and -1 leaves a column at its field's own width.
    dbgVooProgServ->SetColumns(
        {gridColumn(FlightColumn::SGCIA, -1, false), gridColumn(FlightColumn::NRVOO, 80),
         gridColumn(FlightColumn::SGBASEORI, -1), gridColumn(FlightColumn::SGBASEDES, -1),
         gridColumn(FlightColumn::DTDECOLVOO, 110), gridColumn(FlightColumn::VRPEROCUPACAO, 80),
         gridColumn(FlightColumn::QTDIASPROD, 80)});
}

// Lays out three rows 24 pixels apart, at tops 8, 32 and 56, each with a label, a code input, a
// search button and a name display. Across a row they end at 93, 171, 196 and 630, which fits the
// panel's width of 636. PanFiltro must already exist, as the controls are created inside it.
void TfrmCanProgServ::buildFilter() {
    auto label = [this](const QString& name, const QString& caption, int top) {
        auto* l = new vcl::TLabel(PanFiltro, name);
        l->SetCaption(caption);
        l->SetBold(true);
        l->SetBounds(8, top + 3, 85, 13);
        return l;
    };
    // Takes the common base class so that one helper serves both the masked inputs and the plain
    // company input. The mask or letter case is set by the caller.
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
        // The button's DataSource is not set here, because the sources do not exist yet: btpProg
        // gets its own in buildData, the other two in buildQueries.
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
        // Disabled because the text is a result and not an input: the validations and the search
        // picks fill it, and the change handlers clear it.
        e->SetEnabled(false);
        e->SetTabOrder(tabOrder);
        return e;
    };

    Label1 = label(QStringLiteral("Label1"), QStringLiteral("Filial"), 8);
    medFilial = new vcl::TMaskEdit(PanFiltro, QStringLiteral("medFilial"));
    // In Delphi's mask syntax, > turns letters to upper case, each a allows but does not require a
    // letter or digit, 0 leaves literals out of the text and the last character is the blank. The
    // four positions agree with the maximum length of 4 and with the width Vd_CdFilial passes to
    // Ajusta.
    medFilial->SetEditMask(QStringLiteral(">aaaa;0; "));
    codeInput(medFilial, 8, 4, 0);
    btpFilial = searchButton(QStringLiteral("btpFilial"), medFilial, QStringLiteral("Filial"),
                             QStringLiteral("Não há filial cadastrada."), 8,
                             QStringLiteral("Pesquisar filial"));
    edtFilial = nameDisplay(QStringLiteral("edtFilial"), 8, 1, QStringLiteral("Nome da filial"));
    Label1->SetFocusControl(medFilial);

    Label2 = label(QStringLiteral("Label2"), QStringLiteral("Companhia"), 32);
    edtCia = new vcl::TEdit(PanFiltro, QStringLiteral("edtCia"));
    // This input has no mask to raise the case, so it is done here; the text is later compared
    // with COMPANHIA.SGCIA in qryVdCia.
    edtCia->SetCharCase(vcl::TEditCharCase::ecUpperCase);
    codeInput(edtCia, 32, 5, 2);
    btpCia = searchButton(QStringLiteral("btpCia"), edtCia, QStringLiteral("Companhia"),
                          QStringLiteral("Não há Companhia cadastrada para a Filial informada"), 32,
                          QStringLiteral("Pesquisar companhia"));
    edtNmCia = nameDisplay(QStringLiteral("edtNmCia"), 32, 3, QStringLiteral("Nome da companhia"));
    Label2->SetFocusControl(edtCia);

    Label3 = label(QStringLiteral("Label3"), QStringLiteral("Programação"), 56);
    medProg = new vcl::TMaskEdit(PanFiltro, QStringLiteral("medProg"));
    // Ten optional digits, matching the maximum length of 10 below. Since none is required, the
    // input can be left empty, and PanFiltroExit is what insists on a value.
    medProg->SetEditMask(QStringLiteral("9999999999;0; "));
    codeInput(medProg, 56, 10, 4);
    // The empty-list text is the same as Prog_Empty in buildCatalog, so reword both together.
    btpProg = searchButton(
        QStringLiteral("btpProg"), medProg, QStringLiteral("Programação de Serviços"),
        QStringLiteral("Não há Programação de Serviços pendente para a companhia informada."), 56,
        QStringLiteral("Pesquisar programação"));
    edtProg =
        nameDisplay(QStringLiteral("edtProg"), 56, 5, QStringLiteral("Período da programação"));
    Label3->SetFocusControl(medProg);
}

// The three client data sets hold what comes from the server, with their fields declared up front
// from the look tables. Needs the grids of buildBody and the btpProg of buildFilter.
void TfrmCanProgServ::buildData() {
    cdsVooProgServ = new datasnap::TClientDataSet(this);
    cdsVooProgServ->setObjectName(QStringLiteral("cdsVooProgServ"));
    cdsVooProgServ->DeclareFields(fieldsOf(flightLooks));

    cdsSiglaComp = new datasnap::TClientDataSet(this);
    cdsSiglaComp->setObjectName(QStringLiteral("cdsSiglaComp"));
    cdsSiglaComp->DeclareFields(fieldsOf(classLooks));

    cdsProgServico = new datasnap::TClientDataSet(this);
    cdsProgServico->setObjectName(QStringLiteral("cdsProgServico"));
    cdsProgServico->DeclareFields(fieldsOf(programmeLooks));

    dtsVooProgServ = new datasnap::TDataSource(cdsVooProgServ, this);
    dtsSiglaComp = new datasnap::TDataSource(cdsSiglaComp, this);
    dtsProg = new datasnap::TDataSource(cdsProgServico, this);
    dbgVooProgServ->SetDataSource(dtsVooProgServ);
    dbgSiglaComp->SetDataSource(dtsSiglaComp);
    // Only the programme search reads a client data set; the branch and company searches read
    // local queries and are connected in buildQueries.
    btpProg->DataSource = dtsProg;
}

// Builds two pairs of queries on the local database: qryFilial and qryCia list the choices for the
// search buttons, while qryVdFilial and qryVdCia look up the one code that was typed. Each pair
// shares its select text and field list, so a pick and a validation read the same columns.
void TfrmCanProgServ::buildQueries() {
    using velmora::TADOIBStringField;
    auto query = [this](const QString& name, const QStringList& sql) {
        auto* q = new velmora::TADOIBQuery(this, name);
        // All four queries share the data module's connection, which must therefore be available
        // when the form is constructed.
        q->SetConnection(velmora::dtmDBGeral().adcGeral);
        q->SQL = sql;
        return q;
    };
    const common::LocalTable& branches = localTable("FILIAL");
    const common::LocalTable& companies = localTable("COMPANHIA");
    const QList<datasnap::FieldDef> filialFields{
        TADOIBStringField(QStringLiteral("CDFILIAL"), sizeOf(branches, "CDFILIAL"),
                          QStringLiteral("Código"), true, 6, QStringLiteral(">aaaa;0; ")),
        TADOIBStringField(QStringLiteral("NMFILIAL"), sizeOf(branches, "NMFILIAL"),
                          QStringLiteral("Nome")),
    };
    // The operator types and sees SGCIA, but CDCIA has to be selected as well: checkCompany and
    // btpCiaAfterPesq copy it to stCdCia, the value later sent to the server.
    const QList<datasnap::FieldDef> ciaFields{
        TADOIBStringField(QStringLiteral("CDCIA"), sizeOf(companies, "CDCIA"), {}, false, 0, {},
                          true),
        TADOIBStringField(QStringLiteral("SGCIA"), sizeOf(companies, "SGCIA"),
                          QStringLiteral("Sigla"), true, 7),
        TADOIBStringField(QStringLiteral("NMCIA"), sizeOf(companies, "NMCIA"),
                          QStringLiteral("Nome")),
    };
    const QString branchSelect = QStringLiteral("SELECT ") + selectList(branches);
    const QString branchFrom = QStringLiteral("FROM ") + branches.name;
    // DISTINCT keeps a company to one line even when several CIAFILI rows match it. The ON and
    // WHERE clauses spell out COMPANHIA and CIAFILI, so the table names in common/localtables.h
    // must stay equal to those words.
    const QStringList ciaSelect{
        QStringLiteral("SELECT DISTINCT ") + selectList(companies, true),
        QStringLiteral("FROM ") + companies.name,
        QStringLiteral("INNER JOIN %1 ON (COMPANHIA.CDCIA = %1.CDCIA)")
            .arg(localTable("CIAFILI").name),
    };

    qryFilial = query(QStringLiteral("qryFilial"),
                      {branchSelect, branchFrom, QStringLiteral("ORDER BY CDFILIAL")});
    qryFilial->DeclareFields(filialFields);

    // P_CDFILIAL is filled by btpCiaBeforePesq just before opening, so the list holds only
    // companies linked to the branch on screen.
    qryCia = query(QStringLiteral("qryCia"),
                   ciaSelect + QStringList{QStringLiteral("WHERE (CIAFILI.CDFILIAL = :P_CDFILIAL)"),
                                           QStringLiteral("ORDER BY COMPANHIA.SGCIA")});
    qryCia->DeclareFields(ciaFields);

    // An empty result is the answer "not registered": Vd_CdFilial turns it into Filial_NCad.
    qryVdFilial = query(QStringLiteral("qryVdFilial"),
                        {branchSelect, branchFrom, QStringLiteral("WHERE (CDFILIAL = :P_CDFILIAL)"),
                         QStringLiteral("ORDER BY CDFILIAL")});
    qryVdFilial->DeclareFields(filialFields);

    // Asks for both branch and company, so a company that exists but is not linked to the branch
    // gives no row and is reported as Cia_NCad.
    qryVdCia =
        query(QStringLiteral("qryVdCia"),
              ciaSelect + QStringList{QStringLiteral("WHERE (CIAFILI.CDFILIAL = :P_CDFILIAL)"),
                                      QStringLiteral("AND (COMPANHIA.SGCIA = :P_SGCIA)"),
                                      QStringLiteral("ORDER BY COMPANHIA.SGCIA")});
    qryVdCia->DeclareFields(ciaFields);

    dtsFilial = new datasnap::TDataSource(qryFilial->Query(), this);
    dtsCia = new datasnap::TDataSource(qryCia->Query(), this);
    btpFilial->DataSource = dtsFilial;
    btpCia->DataSource = dtsCia;
}

void TfrmCanProgServ::buildCatalog() {
    // Each entry is a key, a bar and the text. Handlers pass the key to msgPadrao->Msg, so it must
    // match their literals exactly, down to the question mark in "Canc_Conf?". The two %s in
    // periodo stand for the start and the end of the period, in that order.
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

// Runs last because handlers reach across the whole form: medFilialChange, for one, calls
// discardLists, which uses both data sets and the confirm button. An event wired earlier could
// fire while those pointers are still unset.
void TfrmCanProgServ::wireEvents() {
    using namespace std::placeholders;
    netCanProgServ->BeforeConnect =
        std::bind(&TfrmCanProgServ::netCanProgServBeforeConnect, this, _1);
    medFilial->OnChange = std::bind(&TfrmCanProgServ::medFilialChange, this, _1);
    medFilial->OnExit = std::bind(&TfrmCanProgServ::medFilialExit, this, _1);
    // The placeholders pass arguments on as references, so the handler receives the caller's own
    // Key and not a copy; the same holds for Continue in the OnBeforePesq handlers below.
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
    // Enter and exit work as a pair: entering discards the lists, and leaving checks the filter
    // and loads the flights again.
    PanFiltro->OnEnter = std::bind(&TfrmCanProgServ::PanFiltroEnter, this, _1);
    PanFiltro->OnExit = std::bind(&TfrmCanProgServ::PanFiltroExit, this, _1);
    dbgVooProgServ->OnKeyDown =
        std::bind(&TfrmCanProgServ::dbgVooProgServKeyDown, this, _1, _2, _3);
    dbgSiglaComp->OnKeyDown = std::bind(&TfrmCanProgServ::dbgSiglaCompKeyDown, this, _1, _2, _3);
    cdsVooProgServ->AfterScroll = std::bind(&TfrmCanProgServ::cdsVooProgServAfterScroll, this, _1);
    // Post and delete on either list lead to settleChangeLog, so changes are settled one at a time
    // and do not pile up for a later save.
    cdsVooProgServ->AfterPost = std::bind(&TfrmCanProgServ::cdsVooProgServAfterPost, this, _1);
    cdsVooProgServ->AfterDelete = std::bind(&TfrmCanProgServ::cdsVooProgServAfterDelete, this, _1);
    cdsSiglaComp->AfterPost = std::bind(&TfrmCanProgServ::cdsSiglaCompAfterPost, this, _1);
    cdsSiglaComp->AfterDelete = std::bind(&TfrmCanProgServ::cdsSiglaCompAfterDelete, this, _1);
    sbtConfirma->OnClick = std::bind(&TfrmCanProgServ::sbtConfirmaClick, this, _1);
}
