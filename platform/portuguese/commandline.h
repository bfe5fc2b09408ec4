#pragma once
// A program's command line in Brazilian Portuguese: its help (each option with its
// default, then every environment variable the program reads), --version, and the
// refusal of a bad option or a stray argument. Every bad setting ends the program with
// kBadUsage, whichever part of it finds the fault. Install QtTexts first: the parse
// errors are Qt's own texts.
#include <QCommandLineParser>
#include <QList>
#include <QString>

#include <optional>

namespace portuguese {

inline constexpr int kBadUsage = 2;

struct EnvironmentVariable {
    QString name;
    QString meaning;
};

class CommandLine {
public:
    // -h/--help and --version come first, then `options`.
    CommandLine(const QString& description, const QList<QCommandLineOption>& options,
                const QList<EnvironmentVariable>& environment);

    // Parses the arguments (the program's name first). Nothing when the program goes on;
    // else the exit code, after printing the help or the version (stdout) or why the
    // arguments are refused (stderr).
    std::optional<int> parse(const QStringList& arguments);
    // Whether parse() would end the program, without printing anything.
    bool endsEarly(const QStringList& arguments);
    const QCommandLineParser& parser() const { return parser_; }
    QString helpText() const;

private:
    QString description_;
    QList<QCommandLineOption> options_;
    QList<EnvironmentVariable> environment_;
    QCommandLineParser parser_;
};

// The programs' version, as --version prints it.
QString programVersion();

// Written before each line reportBadUsage writes (its priority, for a journal reading
// stderr); none by default.
void setErrorLinePrefix(const QString& prefix);

// Prints "program: message" on stderr and returns kBadUsage.
int reportBadUsage(const QString& message);

} // namespace portuguese
