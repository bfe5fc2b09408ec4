#include "portuguese/commandline.h"

#include <QCoreApplication>
#include <QTextStream>

namespace portuguese {

namespace {

constexpr int kLineWidth = 79;
QString errorLinePrefix;
constexpr int kMostNameWidth = 30;

QCommandLineOption helpOption() {
    return QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                              QStringLiteral("Mostra esta ajuda e sai."));
}

QCommandLineOption versionOption() {
    return QCommandLineOption(QStringLiteral("version"), QStringLiteral("Mostra a versão e sai."));
}

// An option named "o" and "output" with the value name "arquivo" gives "-o, --output <arquivo>".
QString optionName(const QCommandLineOption& option) {
    QStringList names;
    for (const QString& name : option.names()) {
        names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    }
    QString text = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty()) {
        text += QStringLiteral(" <%1>").arg(option.valueName());
    }
    return text;
}

// Words of `text` in lines of at most `width` characters.
QStringList wrapped(const QString& text, int width) {
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the joining space: at width 10, "abc" takes "defg" (3 + 1 + 4 = 8), but "hi"
        // starts a new line (8 + 1 + 2 = 11). A word longer than the width is not split.
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    // Added even when empty, so a row without a meaning still shows its name in the table.
    lines << line;
    return lines;
}

// Each name with its meaning beside it, the meanings aligned in one column.
QString table(const QList<std::pair<QString, QString>>& rows) {
    int nameWidth = 0;
    for (const auto& [name, meaning] : rows) {
        // Longer names do not widen the column for all the others.
        if (name.size() <= kMostNameWidth) {
            nameWidth = std::max(nameWidth, int(name.size()));
        }
    }
    const int indent = 2 + nameWidth + 2;
    QString text;
    for (const auto& [name, meaning] : rows) {
        QString first = QStringLiteral("  ") + name;
        // With a name column of 10 the indent is 14: a name of 10 stays beside its meaning (12 +
        // 2), while one of 31 gets its own line and the meaning starts below it.
        if (first.size() + 2 > indent) {
            text += first + QLatin1Char('\n');
            first.clear();
        }
        const QStringList lines = wrapped(meaning, kLineWidth - indent);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString lead = i == 0 && !first.isEmpty() ? first : QString();
            text += lead.leftJustified(indent, QLatin1Char(' ')) + lines[i] + QLatin1Char('\n');
        }
    }
    return text;
}

void print(FILE* stream, const QString& text) {
    QTextStream(stream) << text << Qt::flush;
}

} // namespace

CommandLine::CommandLine(const QString& description, const QList<QCommandLineOption>& options,
                         const QList<EnvironmentVariable>& environment)
    : description_(description), options_({helpOption(), versionOption()}),
      environment_(environment) {
    options_ += options;
    parser_.addOptions(options_);
}

// Repeats the tests of parse() and must change with them. It fills the same parser_, so it
// replaces the results of an earlier parse.
bool CommandLine::endsEarly(const QStringList& arguments) {
    return !parser_.parse(arguments) || parser_.isSet(QStringLiteral("help")) ||
           parser_.isSet(QStringLiteral("version")) || !parser_.positionalArguments().isEmpty();
}

std::optional<int> CommandLine::parse(const QStringList& arguments) {
    if (!parser_.parse(arguments)) {
        return reportBadUsage(parser_.errorText());
    }
    if (parser_.isSet(QStringLiteral("help"))) {
        print(stdout, helpText());
        return 0;
    }
    if (parser_.isSet(QStringLiteral("version"))) {
        print(stdout,
              QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(), programVersion()));
        return 0;
    }
    if (!parser_.positionalArguments().isEmpty()) {
        return reportBadUsage(
            QStringLiteral("argumento inesperado: %1").arg(parser_.positionalArguments().first()));
    }
    return std::nullopt;
}

QString CommandLine::helpText() const {
    QList<std::pair<QString, QString>> options;
    for (const QCommandLineOption& option : options_) {
        options.append({optionName(option), option.description()});
    }
    QList<std::pair<QString, QString>> variables;
    for (const EnvironmentVariable& variable : environment_) {
        variables.append({variable.name, variable.meaning});
    }
    // A single arg() call fills all four places at once, so a "%1" inside a description or a
    // meaning stays as written.
    return QStringLiteral("Uso: %1 [opções]\n%2\n\nOpções:\n%3\nAmbiente:\n%4")
        .arg(QCoreApplication::applicationName(), wrapped(description_, kLineWidth).join('\n'),
             table(options), table(variables));
}

QString programVersion() {
    return QStringLiteral(MAC_VERSION);
}

void setErrorLinePrefix(const QString& prefix) {
    errorLinePrefix = prefix;
}

int reportBadUsage(const QString& message) {
    print(stderr, QStringLiteral("%1%2: %3\n")
                      .arg(errorLinePrefix, QCoreApplication::applicationName(), message));
    return kBadUsage;
}

} // namespace portuguese
