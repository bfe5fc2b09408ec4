/*
 * Shows modal message boxes and dialogs and translates the outcome into result codes. Both entry
 * points note the window to reactivate before the dialog opens and restore it after exec returns.
 * MessageDlg builds its buttons from a fixed table and keeps a map from button to result for
 * reading the answer.
 */
#include "vcl/qtdialogs.h"

#include "vcl/application.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <map>

namespace vcl {

namespace {

struct ButtonSpec {
    TMsgDlgBtn button;
    const char* text;
    QMessageBox::ButtonRole role;
    int result;
};

// In the order the buttons stand in the box, left to right.
const ButtonSpec buttonSpecs[] = {
    {TMsgDlgBtn::mbYes, "Sim", QMessageBox::YesRole, mrYes},
    {TMsgDlgBtn::mbNo, "Não", QMessageBox::NoRole, mrNo},
    {TMsgDlgBtn::mbOK, "OK", QMessageBox::AcceptRole, mrOk},
    {TMsgDlgBtn::mbCancel, "Cancelar", QMessageBox::RejectRole, mrCancel},
};

QString titleOf(TMsgDlgType type) {
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QStringLiteral("Aviso");
    case TMsgDlgType::mtError:
        return QStringLiteral("Erro");
    case TMsgDlgType::mtInformation:
        return QStringLiteral("Informação");
    case TMsgDlgType::mtConfirmation:
        return QStringLiteral("Confirmação");
    case TMsgDlgType::mtCustom:
        break;
    }
    // A custom message has no title of its own and shows the application's name.
    return QApplication::applicationDisplayName();
}

QMessageBox::Icon iconOf(TMsgDlgType type) {
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case TMsgDlgType::mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

// Escape and closing the box answer Cancel, else No, else the last button offered.
int escapeRank(int result) {
    return result == mrCancel ? 2 : result == mrNo ? 1 : 0;
}

// The window to hand the activation back to once the dialog is gone.
QPointer<QWidget> windowToRestore() {
    // Kept in a QPointer because the window can be destroyed while the dialog runs its event loop;
    // restore then does nothing.
    QWidget* active = QApplication::activeWindow();
    return active ? active : Application()->MainForm();
}

void restore(const QPointer<QWidget>& window) {
    if (window) {
        window->activateWindow();
    }
}

} // namespace

int QtDialogs::MessageDlg(const MessageRequest& request) {
    const QPointer<QWidget> previous = windowToRestore();
    QMessageBox box(iconOf(request.type), titleOf(request.type), request.text,
                    QMessageBox::NoButton, previous);
    // A request without buttons still gets OK.
    const TMsgDlgButtons offered = request.buttons ? request.buttons : TMsgDlgBtn::mbOK;
    std::map<QAbstractButton*, int> results;
    QAbstractButton* escape = nullptr;
    int escapeResult = mrNone;
    for (const ButtonSpec& choice : buttonSpecs) {
        if (!offered.testFlag(choice.button)) {
            continue;
        }
        QPushButton* button = box.addButton(QString::fromUtf8(choice.text), choice.role);
        results[button] = choice.result;
        // The comparison lets a later button win a tie. Yes and No: Yes is taken first at rank 0,
        // then No replaces it at rank 1. Yes and OK: both rank 0, so OK, the later one, answers
        // Escape.
        if (escapeRank(choice.result) >= escapeRank(escapeResult)) {
            escape = button;
            escapeResult = choice.result;
        }
    }
    box.setEscapeButton(escape);
    box.exec();
    const auto pressed = results.find(box.clickedButton());
    restore(previous);
    // If the clicked button is not in the map, the answer is the same as for Escape.
    return pressed != results.end() ? pressed->second : escapeResult;
}

int QtDialogs::ExecModal(QDialog& dialog) {
    const QPointer<QWidget> previous = windowToRestore();
    const int result = dialog.exec();
    restore(previous);
    return result;
}

} // namespace vcl
