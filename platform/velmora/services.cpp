/*
 * Gives screens text tests and padding, error dialogs that can end the running handler, readers of
 * the current environment, and the unpacking of server answers.
 */
#include "velmora/services.h"

#include "vcl/dialogs.h"
#include "vcl/exceptions.h"
#include "velmora/environment.h"
#include "wire/zeropadded.h"

namespace velmora {

bool EmptyString(const QString& text) {
    return text.trimmed().isEmpty();
}

void MensErro(const QString& text, bool abort) {
    if (abort) {
        // Does not return, so the dialog below is not shown a second time.
        AbortWithError(text);
    }
    vcl::MessageDlg(text, vcl::TMsgDlgType::mtError, vcl::TMsgDlgBtn::mbOK, 0);
}

void AbortWithError(const QString& text) {
    vcl::MessageDlg(text, vcl::TMsgDlgType::mtError, vcl::TMsgDlgBtn::mbOK, 0);
    vcl::Abort();
}

QString Ajusta(const QString& text, int width) {
    return wire::ZeroPadded(text.trimmed(), width);
}

QString FiliProc() {
    return CurrentEnvironment().branchCode;
}

QString NomeFiliProc() {
    return CurrentEnvironment().branchName;
}

QString WebURL() {
    return CurrentEnvironment().serverHost;
}

int WebPort() {
    return CurrentEnvironment().serverPort;
}

wire::OleVariant CheckResultServ(const wire::OleVariant& result, bool show, int) {
    // The order of the tests matters: the type is checked before the elements are read, and the
    // size before the first one is indexed.
    const bool wellFormed = result.type() == wire::Variant::Type::Array &&
                            result.arrayElements().size() == 3 &&
                            result.arrayElements()[0].type() == wire::Variant::Type::Integer;
    if (!wellFormed) {
        throw vcl::Exception(QStringLiteral("Resposta inválida do servidor de aplicação."));
    }
    const auto& parts = result.arrayElements();
    const qint64 status = parts[0].toInt();
    // An answer [0, text, data] yields data and ignores text; [5, text, data] raises and drops
    // data.
    if (status == 0) {
        return parts[2];
    }
    const QString message = parts[1].toString();
    if (!show) {
        throw vcl::Exception(message);
    }
    AbortWithError(message);
}

} // namespace velmora
