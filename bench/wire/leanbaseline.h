#pragma once
// The lean way to do the big programme's job, the baseline it is compared with: the SQLite
// C API stepping the flights list's own SELECT on a statement prepared once, every column
// read as the engine holds it, and a minimal CBOR walk over the answer's bytes that reads
// every item (texts as views into the bytes, numbers as numbers) and builds nothing else.
#include <QByteArrayView>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace bench {

class LeanFlightsFetch {
public:
    explicit LeanFlightsFetch(const QString& sqliteFile); // throws std::runtime_error
    ~LeanFlightsFetch();
    LeanFlightsFetch(const LeanFlightsFetch&) = delete;
    LeanFlightsFetch& operator=(const LeanFlightsFetch&) = delete;

    // The rows the statement gives for that programme.
    int fetch(const QString& branch, const QString& number);

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
};

// The items in a message payload; std::runtime_error when the bytes are not well-formed.
long leanDecode(QByteArrayView payload);

} // namespace bench
