// The least a screen module is: the loader's exports and an IniProc that shows one MDI form.
// Built and described here, beside the host's tests, it is a screen the host has never heard
// of.
#include "packages/packageinfo.h"
#include "vcl/form.h"
#include "vcl/label.h"

namespace {

const packages::PackageUnitEntry units[] = {{nullptr, nullptr}};
const char* const unitNames[] = {"Cli_telaminima"};
const packages::PackageInfoTable table = {1, units, unitNames};
const char* const requiredPackages[] = {"vcl"};

} // namespace

PKG_EXPORT_PACKAGE(table, unitNames, requiredPackages)

extern "C" {

PKG_EXPORT void IniProc() {
    auto* form = new vcl::TForm(QStringLiteral("frmTelaMinima"));
    form->SetFormStyle(vcl::TFormStyle::fsMDIChild);
    form->SetCaption(QStringLiteral("Tela mínima"));
    (new vcl::TLabel(form, QStringLiteral("lblAviso")))
        ->SetCaption(QStringLiteral("Uma tela que o sistema não conhecia."));
    form->Show();
}
}
