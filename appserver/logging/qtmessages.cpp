/*
 * Rewords warnings written by Qt itself into Portuguese by trying a fixed list of patterns in
 * order and filling the matching text with what the pattern captured. The first match wins, and a
 * message that matches none is kept whole behind a label.
 */
#include "logging/qtmessages.h"

#include <QRegularExpression>

#include <array>

namespace appserver::logging::detail {

namespace {

struct Known {
    QRegularExpression pattern;
    QString text; // %1, %2: the pattern's captures
};

// Built on the first call and then shared; the language makes that first initialisation safe
// between threads, and a log message can come from any of them. The array's size must equal the
// number of entries: a spare one would hold an empty pattern, which matches every message.
const std::array<Known, 7>& knownMessages() {
    static const std::array<Known, 7> known{{
        {QRegularExpression(QStringLiteral("^QSqlQuery::(\\w+): database not open$")),
         QStringLiteral("consulta (%1) numa conexão com o banco de dados que não está aberta")},
        {QRegularExpression(QStringLiteral("^QSqlQuery::(\\w+): empty query$")),
         QStringLiteral("consulta (%1) sem texto")},
        {QRegularExpression(
             QStringLiteral("^QSqlDatabasePrivate::removeDatabase: connection '(.*)' is still "
                            "in use, all queries will cease to work\\.$")),
         QStringLiteral("a conexão com o banco de dados %1 foi removida ainda em uso; suas "
                        "consultas deixam de funcionar")},
        {QRegularExpression(QStringLiteral("^QSqlDatabasePrivate::addDatabase: duplicate "
                                           "connection name '(.*)', old connection removed\\.$")),
         QStringLiteral("conexão com o banco de dados %1 aberta de novo; a anterior foi removida")},
        {QRegularExpression(QStringLiteral("^QSqlDatabasePrivate::database: requested database "
                                           "does not belong to the calling thread\\.$")),
         QStringLiteral("conexão com o banco de dados usada fora da thread que a abriu")},
        {QRegularExpression(QStringLiteral("^QSqlDatabase: (\\w+) driver not loaded$")),
         QStringLiteral("o driver %1 do Qt para bancos de dados não foi carregado")},
        {QRegularExpression(
             QStringLiteral("^QObject::(\\w+): Timers cannot be (?:started|stopped) from "
                            "another thread$")),
         QStringLiteral("temporizador mexido (%1) fora da thread que o criou")},
    }};
    return known;
}

} // namespace

QString portugueseQtMessage(const QString& message) {
    for (const Known& known : knownMessages()) {
        const QRegularExpressionMatch match = known.pattern.match(message);
        if (match.hasMatch()) {
            QString text = known.text;
            // Capture 0 is the whole match, so the arguments start at 1. "QSqlQuery::exec:
            // database not open" captures "exec", which replaces %1 in "consulta (%1) ...". A
            // pattern without capturing groups gives a last index of 0 and its text is returned
            // unchanged.
            for (int i = 1; i <= match.lastCapturedIndex(); ++i) {
                text = text.arg(match.captured(i));
            }
            return text;
        }
    }
    return QStringLiteral("aviso do Qt (em inglês): %1").arg(message);
}

} // namespace appserver::logging::detail
