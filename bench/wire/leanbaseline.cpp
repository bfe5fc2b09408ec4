/*
 * Two small readers set the floor for the larger program's work. The fetch class owns one
 * read-only connection and one statement from construction to destruction, and each fetch binds,
 * steps and resets that same statement. The decoder is a recursive walk that moves a single cursor
 * through the payload, counting items and throwing as soon as the bytes run out or some are left
 * over.
 */
#include "leanbaseline.h"

#include "modules/programmestore.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string_view>

namespace bench {

LeanFlightsFetch::LeanFlightsFetch(const QString& sqliteFile) {
    const QByteArray statement = appserver::modules::ProgrammeStore::flightsStatement().toUtf8();
    if (sqlite3_open_v2(sqliteFile.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v3(db_, statement.constData(), int(statement.size()),
                           SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) != SQLITE_OK) {
        // Copy the message before closing, because its text belongs to the connection. The close
        // has to happen here too: a constructor that throws never gets its destructor run.
        const std::string reason = sqlite3_errmsg(db_);
        sqlite3_close(db_);
        throw std::runtime_error("lean fetch: " + reason);
    }
}

LeanFlightsFetch::~LeanFlightsFetch() {
    // The statement goes first, since sqlite3_close refuses to close a connection that still has
    // unfinalized statements.
    sqlite3_finalize(statement_);
    sqlite3_close(db_);
}

int LeanFlightsFetch::fetch(const QString& branch, const QString& number) {
    const QByteArray b = branch.toUtf8();
    const QByteArray n = number.toUtf8();
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so b and n must live until the
    // stepping ends. The next call binds new arrays before it steps again.
    sqlite3_bind_text(statement_, 1, b.constData(), int(b.size()), SQLITE_STATIC);
    sqlite3_bind_text(statement_, 2, n.constData(), int(n.size()), SQLITE_STATIC);
    int rows = 0;
    std::size_t bytes = 0;
    const int columns = sqlite3_column_count(statement_);
    while (sqlite3_step(statement_) == SQLITE_ROW) {
        ++rows;
        for (int column = 0; column < columns; ++column) {
            if (sqlite3_column_type(statement_, column) == SQLITE_FLOAT) {
                bytes += sqlite3_column_double(statement_, column) != 0;
            } else {
                // The text call comes first because it converts the value to UTF-8, and the byte
                // count then refers to that form. A NULL column adds 0.
                sqlite3_column_text(statement_, column);
                bytes += std::size_t(sqlite3_column_bytes(statement_, column));
            }
        }
    }
    sqlite3_reset(statement_);
    return bytes > 0 ? rows : 0;
}

namespace {

class Walker {
public:
    explicit Walker(QByteArrayView bytes) : at_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    long items() {
        item();
        if (at_ != end_) {
            malformed();
        }
        return items_;
    }

private:
    [[noreturn]] static void malformed() { throw std::runtime_error("lean decode: malformed"); }

    unsigned char byte() {
        if (at_ == end_) {
            malformed();
        }
        return static_cast<unsigned char>(*at_++);
    }

    quint64 argument(unsigned char info) {
        if (info < 24) {
            return info;
        }
        if (info > 27) {
            malformed();
        }
        quint64 value = 0;
        // The length doubles with info: 24 to 27 mean 1, 2, 4 and 8 bytes, high byte first. For
        // 0x19 0x01 0x00, info is 25, so two bytes are read and give 256.
        for (int i = 0; i < 1 << (info - 24); ++i) {
            value = value << 8 | byte();
        }
        return value;
    }

    std::string_view text(quint64 length) {
        // Compares with what is left instead of advancing first, so a huge declared length cannot
        // carry the pointer past the end.
        if (quint64(end_ - at_) < length) {
            malformed();
        }
        const std::string_view view(at_, std::size_t(length));
        at_ += length;
        return view;
    }

    // An item and everything in it; true when it was the "break" of an indefinite length.
    bool item() {
        const unsigned char initial = byte();
        const int major = initial >> 5;
        const unsigned char info = initial & 0x1f;
        ++items_;
        if (info == 31) {
            if (major == 7) {
                return true;
            }
            // The closing break passes through item() as well, so it is counted like the others.
            while (!item()) {
            }
            return false;
        }
        const quint64 value = argument(info);
        switch (major) {
        case 2:
        case 3:
            text(value);
            break;
        case 4:
            for (quint64 i = 0; i < value; ++i) {
                item();
            }
            break;
        case 5:
            // A map's argument counts pairs, so A1 01 02 reads two nested items and counts three
            // with the map itself.
            for (quint64 i = 0; i < 2 * value; ++i) {
                item();
            }
            break;
        case 6:
            item();
            break;
        default:
            break; // integers, simple values and floats: their argument was read
        }
        return false;
    }

    const char* at_;
    const char* end_;
    long items_ = 0;
};

} // namespace

long leanDecode(QByteArrayView payload) {
    return Walker(payload).items();
}

} // namespace bench
