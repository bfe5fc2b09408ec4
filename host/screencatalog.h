#pragma once
// The screens the host can open, found in the module folder without loading any module:
// each screen module libNAME.so has a description libNAME.json beside it, for example
//   {"code": "MAC07000", "caption": "Cancelar Programação de Serviços",
//    "group": "Programação", "requires": ["vcl", "datasnap", "_velmora"]}
// code is what --open takes (letters and digits), caption the menu entry, group the menu it
// sits in, requires the platform packages the module is built on; other keys are ignored.
// A module is left out, with one Portuguese sentence naming its file and the fault, when its
// description is missing, unreadable or incomplete, when it requires a package the host
// does not have, when its code is another module's, or when the module file itself is not
// beside its description.
#include <QList>
#include <QString>
#include <QStringList>

namespace host {

struct ScreenEntry {
    QString code;       // as given to --open
    QString caption;    // the menu entry
    QString group;      // the menu
    QString modulePath; // the module file
};

struct ScreenCatalog {
    QList<ScreenEntry> screens; // by group, then by code
    QStringList problems;       // one sentence per module left out

    // nullptr for a code no screen has.
    const ScreenEntry* Find(const QString& code) const;
};

// The platform packages the host is linked with, which a module may require.
const QStringList& hostPackages();

// Reads every description in the folder. A folder that does not exist has no screens and
// one problem; nothing here raises.
ScreenCatalog readScreenCatalog(const QString& folder);

} // namespace host
