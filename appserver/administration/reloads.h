#pragma once
// What SIGHUP reloads: each thing an administrator rotates (the token file, the TLS
// certificate and key, ...) registers here once, and one reload runs them all in the
// order added and logs each outcome. A reload that fails keeps what was in force.
#include <QString>

#include <functional>
#include <vector>

namespace appserver::administration {

class Reloads {
public:
    // `reload` reads the thing afresh, puts it in force and says what is now in force (or
    // nothing), never a secret; or it throws portuguese::OperatorError (its text names the
    // file, never a secret) and changes nothing. `what` names it in the log.
    void add(QString what, std::function<QString()> reload);
    // Runs every reload; the number of those that kept the old.
    int reloadAll() const;

private:
    struct Entry {
        QString what;
        std::function<QString()> reload;
    };
    std::vector<Entry> entries_;
};

} // namespace appserver::administration
