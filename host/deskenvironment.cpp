/*
 * Keeps the desk's environment variables in one table that feeds two callers: the list for --help
 * and the check at start. Because both walk the same rows, the limits the operator reads are the
 * limits enforced. The decimal separator stands apart, since it is judged by its length and not by
 * a numeric range.
 */
#include "host/deskenvironment.h"

#include "host/error.h"

namespace host {

namespace {

// A whole number the connection reads; its default is the connection's own.
struct NumberVariable {
    const char* name;
    const char* meaning;
    // Used here for the help text alone; nothing in this code applies it, so it has to be kept
    // equal to the connection's real default by hand.
    qint64 fallback;
    qint64 least;
    qint64 most;
};

constexpr qint64 dayMs = 86400000;

const NumberVariable numberVariables[] = {
    {"MAC_CONNECT_TIMEOUT_MS", "Tempo para conectar e ser recebido pelo servidor, em milissegundos",
     5000, 1, dayMs},
    {"MAC_CALL_TIMEOUT_MS", "Tempo de espera de cada resposta, em milissegundos", 30000, 1, dayMs},
    {"MAC_CALL_SPIN_US",
     "Tempo em que a espera de cada resposta consulta a conexão sem dormir, em "
     "microssegundos; 0 desliga",
     50, 0, 10000},
    {"MAC_DESK_FAST_PATH",
     "1 lê e escreve as mensagens direto na conexão TCP; 0 sempre pelo caminho comum do Qt", 1, 0,
     1},
};

const char* const separatorVariable = "MAC_DECIMAL_SEPARATOR";

} // namespace

QList<portuguese::EnvironmentVariable> deskEnvironment() {
    QList<portuguese::EnvironmentVariable> variables;
    for (const NumberVariable& variable : numberVariables) {
        // Each arg() fills the lowest marker left, even one inside text already inserted, so a
        // meaning must not contain something like %2. MAC_CALL_SPIN_US ends as "(padrão: 50; de 0
        // a 10000).".
        variables.append(
            {QString::fromLatin1(variable.name), QStringLiteral("%1 (padrão: %2; de %3 a %4).")
                                                     .arg(QString::fromUtf8(variable.meaning))
                                                     .arg(variable.fallback)
                                                     .arg(variable.least)
                                                     .arg(variable.most)});
    }
    variables.append({QString::fromLatin1(separatorVariable),
                      QStringLiteral("Separador decimal, um caractere (padrão: o do idioma do "
                                     "sistema).")});
    return variables;
}

void checkDeskEnvironment(const QProcessEnvironment& environment) {
    for (const NumberVariable& variable : numberVariables) {
        const QString text = environment.value(QString::fromLatin1(variable.name));
        if (text.isEmpty()) {
            continue;
        }
        // The number returned is dropped: the call is made for its range check, and the libraries
        // read the variable again themselves.
        portuguese::wholeNumberIn(text, variable.least, variable.most,
                                  QString::fromLatin1(variable.name));
    }
    const QString separator = environment.value(QString::fromLatin1(separatorVariable));
    // Unset and empty both have size 0 and pass. The size counts UTF-16 units, so a character
    // outside the basic plane counts as two and is refused.
    if (separator.size() > 1) {
        throw Error(QStringLiteral("valor inválido em %1: %2 (aceita um caractere)")
                        .arg(QLatin1String(separatorVariable), separator));
    }
}

} // namespace host
