#pragma once
// The host's general data module: it opens the desk's local database as one named Qt SQL
// connection and registers that name with _velmora as adcGeral, so the screens' queries
// run on it without opening anything themselves.
#include "common/databaseurl.h"

#include <QString>

class QSqlDatabase;

namespace host {

class TdtmDBGeral {
public:
    enum class OpenMode {
        Existing,       // the database must exist and hold the local tables
        CreateIfMissing // a SQLite file (and its folder) is created when absent
    };

    static constexpr const char* kConnectionName = "dtmDBGeral";

    TdtmDBGeral() = default;
    TdtmDBGeral(const TdtmDBGeral&) = delete;
    TdtmDBGeral& operator=(const TdtmDBGeral&) = delete;
    // Closes the connection and withdraws its registration.
    ~TdtmDBGeral();

    // Opens the database at `url` (see databaseurl.h; `readers` says who may read where it
    // was written) and registers it. Raises host::Error with a Portuguese text naming the
    // database (never its password) and the reason.
    void Open(const QString& url, common::Readers readers, OpenMode mode = OpenMode::Existing);
    bool IsOpen() const { return open_; }
    QSqlDatabase Database() const;

    // FILIAL.NMFILIAL of the branch, empty when there is no such branch. Raises host::Error
    // when the query fails.
    QString BranchName(const QString& branchCode) const;

private:
    void close();

    bool open_ = false;
};

} // namespace host
