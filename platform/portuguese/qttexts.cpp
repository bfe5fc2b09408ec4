/*
 * Answers Qt's requests for translated text from a fixed table. Once the translator is installed,
 * QCoreApplication::translate asks it for each text; the lookup joins context and source into one
 * key and searches a hash built from the table on first use. A pair that is absent gives a null
 * string, on which Qt tries the next translator and in the end shows the source text itself. The
 * hash does not change after it is built.
 */
#include "portuguese/qttexts.h"

#include <QCoreApplication>
#include <QHash>
#include <QLatin1StringView>

namespace portuguese {

namespace {

// A row points at string literals, which live as long as the program; QStrings are made from them
// when the hash is built.
struct Text {
    // Part of the key, so a row serves its own context alone: "Close" needs one row for
    // QPlatformTheme and another for QMdiSubWindow.
    const char* context;
    // Compared exactly, with case, punctuation and ampersands: "Select All" and "&Select All" are
    // different texts. A source that differs by one character finds nothing and stays in English.
    const char* source;
    // Must keep the place markers of the source, because Qt fills them after the lookup: "Opção
    // desconhecida: %1." becomes "Opção desconhecida: x." for an option x, and without the %1 the
    // name would be lost. The ampersand marks the shortcut letter and may move to another one, as
    // in "Co&lar" for "&Paste", but two entries of one menu should not share a letter.
    const char* portuguese;
};

// Keys are Qt's English source texts, exactly as Qt passes them.
constexpr Text kTexts[] = {
    {"QCommandLineParser", "Unknown option '%1'.", "Opção desconhecida: %1."},
    {"QCommandLineParser", "Unknown options: %1.", "Opções desconhecidas: %1."},
    {"QCommandLineParser", "Missing value after '%1'.", "Falta o valor depois de %1."},
    {"QCommandLineParser", "Unexpected value after '%1'.", "Valor inesperado depois de %1."},

    {"QPlatformTheme", "OK", "OK"},
    {"QPlatformTheme", "Save", "Salvar"},
    {"QPlatformTheme", "Save All", "Salvar tudo"},
    {"QPlatformTheme", "Open", "Abrir"},
    {"QPlatformTheme", "&Yes", "&Sim"},
    {"QPlatformTheme", "Yes to &All", "Sim para &todos"},
    {"QPlatformTheme", "&No", "&Não"},
    {"QPlatformTheme", "N&o to All", "N&ão para todos"},
    {"QPlatformTheme", "Abort", "Anular"},
    {"QPlatformTheme", "Retry", "Tentar de novo"},
    {"QPlatformTheme", "Ignore", "Ignorar"},
    {"QPlatformTheme", "Close", "Fechar"},
    {"QPlatformTheme", "Cancel", "Cancelar"},
    {"QPlatformTheme", "Discard", "Descartar"},
    {"QPlatformTheme", "Help", "Ajuda"},
    {"QPlatformTheme", "Apply", "Aplicar"},
    {"QPlatformTheme", "Reset", "Redefinir"},
    {"QPlatformTheme", "Restore Defaults", "Restaurar padrões"},

    // The key names of the shortcuts shown beside menu items.
    {"QShortcut", "Ctrl", "Ctrl"},
    {"QShortcut", "Shift", "Shift"},
    {"QShortcut", "Alt", "Alt"},
    {"QShortcut", "Meta", "Meta"},
    {"QShortcut", "+", "+"},
    {"QShortcut", "Del", "Del"},
    {"QShortcut", "Ins", "Ins"},
    {"QShortcut", "Backspace", "Backspace"},
    {"QShortcut", "Esc", "Esc"},
    {"QShortcut", "Enter", "Enter"},
    {"QShortcut", "Return", "Enter"},
    {"QShortcut", "Tab", "Tab"},
    {"QShortcut", "Home", "Home"},
    {"QShortcut", "End", "End"},
    {"QShortcut", "PgUp", "PgUp"},
    {"QShortcut", "PgDown", "PgDn"},
    {"QShortcut", "Left", "Esquerda"},
    {"QShortcut", "Right", "Direita"},
    {"QShortcut", "Up", "Acima"},
    {"QShortcut", "Down", "Abaixo"},
    {"QShortcut", "Space", "Espaço"},
    {"QShortcut", "F%1", "F%1"},

    {"QLineEdit", "&Undo", "&Desfazer"},
    {"QLineEdit", "&Redo", "&Refazer"},
    {"QLineEdit", "Cu&t", "Recor&tar"},
    {"QLineEdit", "&Copy", "&Copiar"},
    {"QLineEdit", "&Paste", "Co&lar"},
    {"QLineEdit", "Delete", "Excluir"},
    {"QLineEdit", "Select All", "Selecionar tudo"},

    {"QAbstractSpinBox", "&Select All", "&Selecionar tudo"},
    {"QAbstractSpinBox", "&Step up", "&Aumentar"},
    {"QAbstractSpinBox", "Step &down", "&Diminuir"},

    {"QScrollBar", "Scroll here", "Rolar até aqui"},
    {"QScrollBar", "Left edge", "Extremo esquerdo"},
    {"QScrollBar", "Top", "Topo"},
    {"QScrollBar", "Right edge", "Extremo direito"},
    {"QScrollBar", "Bottom", "Fim"},
    {"QScrollBar", "Page left", "Página à esquerda"},
    {"QScrollBar", "Page up", "Página acima"},
    {"QScrollBar", "Page right", "Página à direita"},
    {"QScrollBar", "Page down", "Página abaixo"},
    {"QScrollBar", "Scroll left", "Rolar à esquerda"},
    {"QScrollBar", "Scroll up", "Rolar para cima"},
    {"QScrollBar", "Scroll right", "Rolar à direita"},
    {"QScrollBar", "Scroll down", "Rolar para baixo"},

    {"QMdiSubWindow", "&Restore", "&Restaurar"},
    {"QMdiSubWindow", "&Move", "&Mover"},
    {"QMdiSubWindow", "&Size", "&Tamanho"},
    {"QMdiSubWindow", "Mi&nimize", "Mi&nimizar"},
    {"QMdiSubWindow", "Ma&ximize", "Ma&ximizar"},
    {"QMdiSubWindow", "Stay on &Top", "Sempre &visível"},
    {"QMdiSubWindow", "&Close", "&Fechar"},
    {"QMdiSubWindow", "Minimize", "Minimizar"},
    {"QMdiSubWindow", "Maximize", "Maximizar"},
    {"QMdiSubWindow", "Restore Down", "Restaurar"},
    {"QMdiSubWindow", "Restore", "Restaurar"},
    {"QMdiSubWindow", "Close", "Fechar"},
    {"QMdiSubWindow", "Help", "Ajuda"},
    {"QMdiSubWindow", "Menu", "Menu"},
    {"QMdiSubWindow", "Shade", "Recolher"},
    {"QMdiSubWindow", "Unshade", "Expandir"},
    {"QMdiSubWindow", "%1 - [%2]", "%1 - [%2]"},
    {"QMdiSubWindow", "- [%1]", "- [%1]"},

    {"QNativeSocketEngine", "Unable to initialize non-blocking socket",
     "Não foi possível preparar o soquete sem bloqueio"},
    {"QNativeSocketEngine", "Unable to initialize broadcast socket",
     "Não foi possível preparar o soquete de difusão"},
    {"QNativeSocketEngine", "Attempt to use IPv6 socket on a platform with no IPv6 support",
     "Soquete IPv6 numa plataforma sem IPv6"},
    {"QNativeSocketEngine", "The remote host closed the connection",
     "A outra ponta encerrou a conexão"},
    {"QNativeSocketEngine", "Network operation timed out", "Tempo esgotado na operação de rede"},
    {"QNativeSocketEngine", "Out of resources", "Recursos esgotados"},
    {"QNativeSocketEngine", "Unsupported socket operation", "Operação de soquete não suportada"},
    {"QNativeSocketEngine", "Protocol type not supported", "Protocolo não suportado"},
    {"QNativeSocketEngine", "Invalid socket descriptor", "Descritor de soquete inválido"},
    {"QNativeSocketEngine", "Host unreachable", "Máquina inalcançável"},
    {"QNativeSocketEngine", "Network unreachable", "Rede inalcançável"},
    {"QNativeSocketEngine", "Permission denied", "Permissão negada"},
    {"QNativeSocketEngine", "Connection timed out", "Tempo esgotado na conexão"},
    {"QNativeSocketEngine", "Connection refused", "Conexão recusada"},
    {"QNativeSocketEngine", "The bound address is already in use", "O endereço já está em uso"},
    {"QNativeSocketEngine", "The address is not available", "O endereço não está disponível"},
    {"QNativeSocketEngine", "The address is protected", "O endereço é protegido"},
    {"QNativeSocketEngine", "Datagram was too large to send", "Datagrama grande demais"},
    {"QNativeSocketEngine", "Unable to send a message", "Não foi possível enviar a mensagem"},
    {"QNativeSocketEngine", "Unable to receive a message", "Não foi possível receber a mensagem"},
    {"QNativeSocketEngine", "Unable to write", "Não foi possível escrever"},
    {"QNativeSocketEngine", "Network error", "Erro de rede"},
    {"QNativeSocketEngine", "Another socket is already listening on the same port",
     "Outro soquete já escuta nesta porta"},
    {"QNativeSocketEngine", "Operation on non-socket", "Operação sobre algo que não é um soquete"},
    {"QNativeSocketEngine", "The proxy type is invalid for this operation",
     "O tipo de proxy não serve para esta operação"},
    {"QNativeSocketEngine", "Temporary error", "Erro temporário"},
    {"QNativeSocketEngine", "Network dropped connection on reset",
     "A rede derrubou a conexão ao reiniciar"},
    {"QNativeSocketEngine", "Connection reset by peer", "Conexão reiniciada pela outra ponta"},
    {"QNativeSocketEngine", "Unknown error", "Erro desconhecido"},
};

// The newline keeps the two parts apart: without it, "ab" with "c" and "a" with "bc" would give
// the same key. Building and looking up must both go through here, or the keys would not match.
QString key(QLatin1StringView context, QLatin1StringView source) {
    return context + QLatin1Char('\n') + source;
}

// The hash is built by the first call and shared by later ones. C++ initialises a function's
// static once even when threads race to it, and afterwards it is only read, so lookups need no
// lock.
const QHash<QString, QString>& table() {
    static const QHash<QString, QString> texts = [] {
        QHash<QString, QString> built;
        for (const Text& text : kTexts) {
            // The sources are plain ASCII, so reading them as Latin-1 is exact. The Portuguese is
            // UTF-8 and has to be decoded as such: "ã" is two bytes and would come out as two
            // characters in Latin-1. If two rows had the same context and source, the later one
            // would replace the earlier.
            built.insert(key(QLatin1StringView(text.context), QLatin1StringView(text.source)),
                         QString::fromUtf8(text.portuguese));
        }
        return built;
    }();
    return texts;
}

} // namespace

// The disambiguation and the count take no part in the lookup, so a text has one translation
// whatever number goes with it.
QString QtTexts::translate(const char* context, const char* sourceText, const char*, int) const {
    if (!context || !sourceText) {
        return {};
    }
    // A missing key gives a default QString, which is null. That matters because Qt takes a null
    // result as "not translated", whereas an empty but non-null one would be shown as a blank
    // text.
    return table().value(key(QLatin1StringView(context), QLatin1StringView(sourceText)));
}

void installQtTexts() {
    // Created by the first call and kept for later ones. The application is its parent and deletes
    // it, so the application object must exist before that first call; otherwise the translator
    // would have no parent.
    static QtTexts* const texts = new QtTexts(QCoreApplication::instance());
    // Qt asks the translator installed last first, so this one goes ahead of those installed
    // before it.
    QCoreApplication::installTranslator(texts);
}

} // namespace portuguese
