/*
 * Parses the desk list, makes new lines for it and holds the table in force. Text goes line by
 * line through the name, branch and credential checks, and a single bad line rejects the whole
 * file, so a partial table never comes into use. DeskList reads and parses first and swaps the
 * table afterwards; readers take a shared_ptr from current() and may go on using the old table
 * while a new one comes in. newDeskLine() applies the same name and branch checks as the parser.
 */
#include "access/desklist.h"

#include "access/accesstoken.h"
#include "logging/calllog.h"

#include "portuguese/operatorerror.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace appserver::access {

namespace {

const QString allBranches = QStringLiteral("*");
const QString certificateOnly = QStringLiteral("-");
const QString digestPrefix = QStringLiteral("sha256:");

// Names go into log lines and the audit trail: no blanks or control characters.
bool validName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9._-]{1,64}$"));
    return pattern.match(name).hasMatch();
}

bool validBranch(const QString& branch) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9]{1,16}$"));
    return pattern.match(branch).hasMatch();
}

// The branches field, or nullopt when it is neither * nor a list of codes.
std::optional<DeskEntry> grantOf(const QString& field) {
    DeskEntry entry;
    if (field == allBranches) {
        entry.allBranches = true;
        return entry;
    }
    // split keeps empty parts, so "GRU1,,GRU2" yields an empty code that validBranch refuses; a
    // trailing comma fails the same way.
    entry.branches = field.split(QLatin1Char(','));
    for (const QString& branch : std::as_const(entry.branches)) {
        if (!validBranch(branch)) {
            return std::nullopt;
        }
    }
    return entry;
}

// Two empty outcomes must be kept apart: an empty QByteArray is the valid "-" credential, while
// nullopt means the field is malformed. A valid digest turns 64 hexadecimal digits into 32 bytes,
// so upper and lower case give the same value.
std::optional<QByteArray> digestOf(const QString& field) {
    if (field == certificateOnly) {
        return QByteArray();
    }
    if (!field.startsWith(digestPrefix)) {
        return std::nullopt;
    }
    const QString hex = field.mid(digestPrefix.size());
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-fA-F]{64}$"));
    if (!pattern.match(hex).hasMatch()) {
        return std::nullopt;
    }
    return QByteArray::fromHex(hex.toLatin1());
}

} // namespace

const DeskEntry* DeskTable::byTokenDigest(const QByteArray& digest) const {
    const DeskEntry* found = nullptr;
    // Without this return an empty digest would equal the empty one of a "-" entry, as
    // sameDigest() finds no difference between two empty arrays.
    if (digest.isEmpty()) {
        return found; // a certificate-only desk has no token to match
    }
    // The loop goes on after a match. parseDeskList() refuses repeated digests, so a parsed table
    // has at most one entry to find.
    for (const DeskEntry& entry : entries_) {
        if (sameDigest(entry.tokenDigest, digest)) {
            found = &entry;
        }
    }
    return found;
}

// The pointer leads into this table's own list, so the caller must keep the table alive while
// using it. Names match exactly, including case.
const DeskEntry* DeskTable::byName(const QString& name) const {
    for (const DeskEntry& entry : entries_) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

std::variant<DeskTable, QString> parseDeskList(const QByteArray& text) {
    QList<DeskEntry> entries;
    const QList<QByteArray> lines = text.split('\n');
    // Counts from 1 and includes blank and comment lines, so the number in a message is the one an
    // editor shows.
    for (qsizetype number = 1; number <= lines.size(); ++number) {
        const QString line = QString::fromUtf8(lines.at(number - 1)).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const auto refuse = [number](const QString& why) {
            return QStringLiteral("linha %1: %2").arg(number).arg(why);
        };
        // Any run of blanks separates fields, so a blank inside the branch list breaks it: "GRU1,
        // GRU2" makes four fields with name and credential, and the line is refused.
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")));
        if (fields.size() != 3) {
            return refuse(QStringLiteral("esperava nome, filiais e credencial"));
        }
        if (!validName(fields[0])) {
            return refuse(QStringLiteral("nome de estação inválido (letras, dígitos, . _ -)"));
        }
        std::optional<DeskEntry> entry = grantOf(fields[1]);
        if (!entry) {
            return refuse(QStringLiteral("filiais inválidas (* ou códigos separados por vírgula)"));
        }
        const std::optional<QByteArray> digest = digestOf(fields[2]);
        if (!digest) {
            return refuse(QStringLiteral("credencial inválida (sha256:<64 dígitos hexadecimais> "
                                         "ou - para certificado)"));
        }
        entry->name = fields[0];
        entry->tokenDigest = *digest;
        for (const DeskEntry& other : std::as_const(entries)) {
            if (other.name == entry->name) {
                return refuse(QStringLiteral("estação %1 repetida").arg(entry->name));
            }
            // Two desks may both have "-", since their names tell them apart. A shared token
            // digest would leave it open which desk a token proves, so it is refused.
            if (!digest->isEmpty() && other.tokenDigest == *digest) {
                return refuse(QStringLiteral("a credencial de %1 é a mesma de %2")
                                  .arg(entry->name, other.name));
            }
        }
        entries.append(std::move(*entry));
    }
    return DeskTable(std::move(entries));
}

QString newDeskLine(const QString& name, const QString& branches, QString* token) {
    if (!validName(name)) {
        throw portuguese::OperatorError(
            QStringLiteral("nome de estação inválido em --new-desk: %1 (letras, dígitos, . _ -)")
                .arg(name));
    }
    if (!grantOf(branches)) {
        throw portuguese::OperatorError(
            QStringLiteral("filiais inválidas em --branches: %1 (* ou códigos separados por "
                           "vírgula)")
                .arg(branches));
    }
    // 32 bytes are filled as 8 values of 4 bytes each. The length must stay a multiple of 4, or
    // the division would leave the last bytes unset.
    QByteArray random(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(random.data()),
                                          random.size() / qsizetype(sizeof(quint32)));
    *token = QString::fromLatin1(
        random.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    // The digest is taken over the token's text, 43 Base64 characters, and not over the 32 random
    // bytes, because tokenDigest() hashes the text a desk sends.
    return QStringLiteral("%1 %2 %3%4")
        .arg(name, branches, digestPrefix, QString::fromLatin1(tokenDigest(*token).toHex()));
}

// A list that cannot be used at startup raises, so a constructed DeskList has a table and
// current() does not return null.
DeskList::DeskList(QString path) : path_(std::move(path)) {
    auto table = read();
    if (const auto* reason = std::get_if<QString>(&table)) {
        throw portuguese::OperatorError(*reason);
    }
    table_ = std::make_shared<const DeskTable>(std::get<DeskTable>(std::move(table)));
}

std::variant<DeskTable, QString> DeskList::read() const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("lista de estações ilegível: %1").arg(path_);
    }
    auto table = parseDeskList(file.readAll());
    if (const auto* reason = std::get_if<QString>(&table)) {
        return QStringLiteral("lista de estações %1, %2").arg(path_, *reason);
    }
    return table;
}

// read() works outside the lock, so callers of current() do not wait for the file, and a failure
// throws before anything has changed.
QString DeskList::reload() {
    auto table = read();
    if (const auto* reason = std::get_if<QString>(&table)) {
        throw portuguese::OperatorError(*reason);
    }
    auto fresh = std::make_shared<const DeskTable>(std::get<DeskTable>(std::move(table)));
    // The count is taken here because fresh is moved from below and is null afterwards.
    const QString inForce = QStringLiteral("%1 estação(ões)").arg(fresh->size());
    const std::lock_guard lock(mutex_);
    table_ = std::move(fresh);
    // The number rises after the table is in place: a reader who sees the new generation and then
    // calls current() gets this table or a later one. It rises even if the file's content is
    // unchanged.
    generation_.fetch_add(1, std::memory_order_release);
    return inForce;
}

std::shared_ptr<const DeskTable> DeskList::current() const {
    const std::lock_guard lock(mutex_);
    return table_;
}

} // namespace appserver::access
