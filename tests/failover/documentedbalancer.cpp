/*
 * Turns a fenced block of a Markdown page into a configuration that a test can run.
 * documentedBlock() cuts the block out and applies the moves in turn; documentedBalancer() does
 * this for the HAProxy block and then rejects a result that still names an address off loopback.
 * Failures travel in the returned struct, with an empty text and the reason, so a caller looks
 * there before using the text.
 */
#include "documentedbalancer.h"

#include <QFile>
#include <QRegularExpression>

namespace {

const QString fenceClose = QStringLiteral("\n```");

DocumentedBlock failed(const QString& why) {
    return {QString(), why};
}

// A "bind" or "server" line whose address is not on loopback.
QString offLoopback(const QString& config) {
    static const QRegularExpression address(
        QStringLiteral("^\\s*(bind\\s+(\\S+)|server\\s+\\S+\\s+(\\S+))"),
        QRegularExpression::MultilineOption);
    for (auto match = address.globalMatch(config); match.hasNext();) {
        const auto line = match.next();
        // Group 2 holds a bind address and group 3 a server's; the one that did not take part is
        // empty.
        const QString where = line.captured(2).isEmpty() ? line.captured(3) : line.captured(2);
        if (!where.startsWith(QLatin1String("127.0.0.1:"))) {
            return line.captured(0).trimmed();
        }
    }
    return {};
}

} // namespace

DocumentedBlock documentedBlock(const QString& pagePath, const QString& language,
                                const QList<TextMove>& moves) {
    QFile page(pagePath);
    if (!page.open(QIODevice::ReadOnly)) {
        return failed(QStringLiteral("cannot read ") + pagePath);
    }
    const QString text = QString::fromUtf8(page.readAll());
    const QString fenceOpen = QStringLiteral("```") + language + QLatin1Char('\n');
    const qsizetype start = text.indexOf(fenceOpen);
    if (start < 0 || text.indexOf(fenceOpen, start + 1) >= 0) {
        return failed(pagePath + QStringLiteral(" must hold exactly one ") + fenceOpen.trimmed() +
                      QStringLiteral(" block"));
    }
    const qsizetype body = start + fenceOpen.size();
    // The search starts at the opening line's own newline, so a block without any lines also finds
    // its close.
    const qsizetype end = text.indexOf(fenceClose, body - 1);
    if (end < 0) {
        return failed(QStringLiteral("the ") + fenceOpen.trimmed() +
                      QStringLiteral(" block is not closed"));
    }
    // The added 1 keeps the newline before the closing fence, so the last line stays complete.
    QString block = text.mid(body, end - body + 1);
    for (const TextMove& move : moves) {
        if (!block.contains(move.documented)) {
            return failed(QStringLiteral("the ") + fenceOpen.trimmed() +
                          QStringLiteral(" block does not name ") + move.documented);
        }
        // Every occurrence is replaced, and the next move searches the changed text, so order
        // matters when one replacement contains another move's documented text.
        block.replace(move.documented, move.replacement);
    }
    return {block, QString()};
}

DocumentedBlock documentedBalancer(const QString& pagePath, const QList<TextMove>& moves) {
    const DocumentedBlock block = documentedBlock(pagePath, QStringLiteral("haproxy"), moves);
    if (block.text.isEmpty()) {
        return block;
    }
    if (const QString line = offLoopback(block.text); !line.isEmpty()) {
        return failed(QStringLiteral("not moved to loopback: ") + line);
    }
    return block;
}
