#include "vcl/application.h"

#include "vcl/dialogs.h"
#include "vcl/exceptions.h"

#include <QCoreApplication>
#include <QPointer>

namespace vcl {

namespace {

// Qt runs post routines first thing when the application object goes, while widgets
// can still be deleted properly.
void deleteForms() {
    const QObjectList forms = Application()->children();
    for (const QPointer<QObject> form : forms) {
        delete form;
    }
}

} // namespace

void TApplication::HandleException(std::exception_ptr exception) {
    if (!exception) {
        return;
    }
    try {
        std::rethrow_exception(exception);
    } catch (const EAbort&) {
    } catch (const std::exception& error) {
        MessageDlg(QString::fromUtf8(error.what()), TMsgDlgType::mtError, TMsgDlgBtn::mbOK, 0);
    } catch (...) {
        MessageDlg(QStringLiteral("Ocorreu um erro inesperado."), TMsgDlgType::mtError,
                   TMsgDlgBtn::mbOK, 0);
    }
}

TApplication* Application() {
    static TApplication application;
    static const bool cleanupRegistered = (qAddPostRoutine(deleteForms), true);
    Q_UNUSED(cleanupRegistered)
    return &application;
}

} // namespace vcl
