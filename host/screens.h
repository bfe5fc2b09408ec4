#pragma once
// The screens the host can open: each one a run-time module with the entry IniProc.
#include <QList>
#include <QString>

namespace host {

struct ScreenEntry {
    QString code;       // as given to --open
    QString caption;    // the menu entry
    QString moduleFile; // in the module folder
};

const QList<ScreenEntry>& Screens();
// nullptr for an unknown code.
const ScreenEntry* FindScreen(const QString& code);

} // namespace host
