/*
 * Turns audit records into text, either a padded table or CSV. Both forms take their columns from
 * headers and cells(), so a column is added or moved in the two together. The table goes over its
 * rows twice, first to measure and then to pad, while the CSV is built line by line, each value
 * passing through csvCell().
 */
#include "administration/auditreport.h"

#include "storage/storeddatetime.h"

#include <QStringList>

#include <algorithm>

namespace appserver::administration {

using storage::actionName;
using storage::AuditAction;
using storage::AuditRecord;
using storage::orUnknown;
using storage::toStored;

namespace {

// Thirteen titles in the order of the values in cells(). auditTable() sizes its widths by this
// list, so a longer row would index past them.
const QStringList headers{
    QStringLiteral("Data/hora"), QStringLiteral("Ação"),        QStringLiteral("Filial"),
    QStringLiteral("Companhia"), QStringLiteral("Programação"), QStringLiteral("Voo"),
    QStringLiteral("Trecho"),    QStringLiteral("Decolagem"),   QStringLiteral("Credencial"),
    QStringLiteral("Estação"),   QStringLiteral("Usuário"),     QStringLiteral("Filial da estação"),
    QStringLiteral("Endereço")};

QStringList cells(const AuditRecord& record) {
    // Only a flight deletion has a take-off to show; for other actions the cell stays empty.
    const bool deletion = record.action == AuditAction::FlightDeletion;
    return {toStored(record.time),
            actionName(record.action),
            record.subject.branch,
            record.subject.company,
            record.subject.programme,
            record.subject.flight,
            record.subject.leg,
            deletion ? toStored(record.subject.takeOff) : QString(),
            orUnknown(record.desk.proven),
            orUnknown(record.desk.host),
            orUnknown(record.desk.user),
            orUnknown(record.desk.branch),
            orUnknown(record.desk.address)};
}

// A spreadsheet runs a cell that starts like a formula, also after blanks; a leading
// apostrophe keeps it text.
QString csvCell(QString value, QChar separator) {
    const auto first =
        std::find_if_not(value.cbegin(), value.cend(), [](QChar c) { return c.isSpace(); });
    // This comes before the quoting, which would hide the formula's first character behind a
    // quote. With a comma as separator, =SUM(1,2) becomes '=SUM(1,2) and is then wrapped whole in
    // quotes.
    if (first != value.cend() && QStringLiteral("=+-@").contains(*first)) {
        value.prepend(QLatin1Char('\''));
    }
    if (value.contains(QLatin1Char('"')) || value.contains(separator) ||
        value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))) {
        // Inner quotes are doubled before the outer ones are added, or those would be doubled too:
        // a"b becomes "a""b".
        value.replace(QLatin1String("\""), QLatin1String("\"\""));
        value = QLatin1Char('"') + value + QLatin1Char('"');
    }
    return value;
}

QString csvLine(const QStringList& values, QChar separator) {
    QStringList line;
    for (const QString& value : values) {
        line.append(csvCell(value, separator));
    }
    return line.join(separator) + QStringLiteral("\r\n");
}

} // namespace

QString auditTable(const QList<AuditRecord>& records) {
    QList<QStringList> rows{headers};
    for (const AuditRecord& record : records) {
        rows.append(cells(record));
    }
    // The header row is measured with the others, so a column is at least as wide as its title.
    QList<qsizetype> widths(headers.size(), 0);
    for (const QStringList& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            widths[i] = std::max(widths[i], row[i].size());
        }
    }
    QString text;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        QStringList padded;
        for (qsizetype i = 0; i < rows[r].size(); ++i) {
            padded.append(rows[r][i].leftJustified(widths[i]));
        }
        // Trimming drops the padding left after the last column.
        text += padded.join(QStringLiteral("  ")).trimmed() + QLatin1Char('\n');
        if (r == 0) {
            QStringList rules;
            for (qsizetype width : widths) {
                rules.append(QString(width, QLatin1Char('-')));
            }
            text += rules.join(QStringLiteral("  ")) + QLatin1Char('\n');
        }
    }
    text += QStringLiteral("%1 registro(s)\n").arg(records.size());
    return text;
}

QString auditCsv(const QList<AuditRecord>& records, const CsvLayout& layout) {
    // The mark is written once, before the header, since it counts only at the very start of the
    // text.
    QString text = layout.byteOrderMark ? QString(QChar(0xFEFF)) : QString();
    text += csvLine(headers, layout.separator);
    for (const AuditRecord& record : records) {
        text += csvLine(cells(record), layout.separator);
    }
    return text;
}

} // namespace appserver::administration
