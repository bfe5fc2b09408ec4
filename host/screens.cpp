/*
 * Holds a fixed list of screens and finds one by exact code.
 */
#include "host/screens.h"

namespace host {

// Built on the first call and kept until the program ends, so pointers from FindScreen() stay
// valid.
const QList<ScreenEntry>& Screens() {
    static const QList<ScreenEntry> screens = {
        {QStringLiteral("MAC07000"), QStringLiteral("Cancelar Programação de Serviços (MAC07000)"),
         QStringLiteral("libPkg_mac07000.so")},
    };
    return screens;
}

const ScreenEntry* FindScreen(const QString& code) {
    for (const ScreenEntry& screen : Screens()) {
        if (screen.code == code) {
            return &screen;
        }
    }
    return nullptr;
}

} // namespace host
