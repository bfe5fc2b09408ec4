/*
 * Keeps a list of named callbacks and runs them one after another, so that a failing reload is
 * counted and logged while the rest still run.
 */
#include "administration/reloads.h"

#include "logging/calllog.h"

#include "portuguese/operatorerror.h"

namespace appserver::administration {

using logging::lcServer;

void Reloads::add(QString what, std::function<QString()> reload) {
    entries_.push_back({std::move(what), std::move(reload)});
}

int Reloads::reloadAll() const {
    if (entries_.empty()) {
        qCInfo(lcServer) << "SIGHUP: nada a recarregar";
        return 0;
    }
    int kept = 0;
    for (const Entry& entry : entries_) {
        // Each entry has its own try, and OperatorError is the one type caught: a reload must
        // report failure with it, or the entries after it are skipped.
        try {
            const QString inForce = entry.reload();
            qCInfo(lcServer).noquote()
                << "recarregado:" << entry.what << (inForce.isEmpty() ? QString() : "- " + inForce);
        } catch (const portuguese::OperatorError& failure) {
            ++kept;
            qCWarning(lcServer).noquote()
                << "mantido o anterior:" << entry.what << "-" << failure.what();
        }
    }
    return kept;
}

} // namespace appserver::administration
