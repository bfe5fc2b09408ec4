// The application object: creating forms (and what a failing OnCreate leaves), the
// exception handler and the event boundary.
#include "scripteddialogs.h"
#include "vcl/application.h"
#include "vcl/exceptions.h"
#include "vcl/form.h"

#include <QPointer>
#include <QTest>

#include <stdexcept>

using namespace vcl;

namespace {

// CreateForm makes the instance itself and a failed one is gone before the test can ask, so the
// form leaves what it saw in static members.
class ProbeForm : public TForm {
public:
    ProbeForm() : TForm(QStringLiteral("frmSonda")) {
        // Noted before OnCreate can run; the QPointer turns null by itself once the form is
        // destroyed, so a form left alive after a failure would show.
        last = this;
        OnCreate = [this](QObject* sender) {
            senders.append(sender);
            // Read through the pointer at this moment, so the test can tell whether the caller's
            // variable was filled before OnCreate ran.
            referenceInOnCreate = reference ? *reference : nullptr;
            if (fail) {
                throw Exception(QStringLiteral("Conexão recusada."));
            }
        };
    }

    static inline bool fail = false;
    static inline QPointer<ProbeForm> last;
    // The variable CreateForm fills, as OnCreate sees it.
    static inline ProbeForm** reference = nullptr;
    static inline ProbeForm* referenceInOnCreate = nullptr;
    QList<QObject*> senders;
};

} // namespace

class tst_vcl_application : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void createForm();
    void createFormFailure();
    void handleException_data();
    void handleException();
    void guard();
};

void tst_vcl_application::createForm() {
    ProbeForm::fail = false;
    ProbeForm* form = nullptr;
    ProbeForm::reference = &form;
    Application()->CreateForm(form);
    QVERIFY(form);
    // A list of one proves that OnCreate ran once, with the form as its own sender.
    QCOMPARE(form->senders, QList<QObject*>{form});
    QCOMPARE(ProbeForm::referenceInOnCreate, form);
    QCOMPARE(form->parent(), Application());
    // Deleting the form takes it off the application's children, which createFormFailure expects
    // to find empty.
    delete form;
}

void tst_vcl_application::createFormFailure() {
    ProbeForm::fail = true;
    ProbeForm* form = nullptr;
    ProbeForm::reference = &form;
    QVERIFY_THROWS_EXCEPTION(Exception, Application()->CreateForm(form));
    QVERIFY(ProbeForm::referenceInOnCreate);
    // The variable that OnCreate saw filled is null again after the throw, so the caller holds no
    // pointer to the destroyed form.
    QCOMPARE(form, nullptr);
    QVERIFY(ProbeForm::last.isNull());
    QVERIFY(Application()->children().isEmpty());
}

void tst_vcl_application::handleException_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("silent abort") << "abort" << QStringList{};
    QTest::newRow("layer exception") << "vcl" << QStringList{"Companhia deve ser informada."};
    QTest::newRow("standard exception, UTF-8")
        << "std" << QStringList{"Programação de serviços não cadastrada."};
    QTest::newRow("anything else") << "other" << QStringList{"Ocorreu um erro inesperado."};
}

void tst_vcl_application::handleException() {
    QFETCH(QString, kind);
    QFETCH(QStringList, shown);

    support::ScriptedDialogs dialogs;
    std::exception_ptr error;
    if (kind == QLatin1String("abort")) {
        error = std::make_exception_ptr(EAbort());
    } else if (kind == QLatin1String("vcl")) {
        error = std::make_exception_ptr(Exception(QStringLiteral("Companhia deve ser informada.")));
    } else if (kind == QLatin1String("std")) {
        // what() carries bytes, so the text goes in as UTF-8 and must come out with its accents
        // whole.
        error = std::make_exception_ptr(std::runtime_error(
            QStringLiteral("Programação de serviços não cadastrada.").toStdString()));
    } else {
        // An int is no std::exception and has no text, so the general message is expected.
        error = std::make_exception_ptr(42);
    }
    Application()->HandleException(error);

    QCOMPARE(dialogs.texts(), shown);
    for (const MessageRequest& request : dialogs.requests()) {
        QCOMPARE(request.type, TMsgDlgType::mtError);
        QCOMPARE(request.buttons, TMsgDlgButtons(TMsgDlgBtn::mbOK));
        QCOMPARE(request.helpContext, 0);
    }
}

void tst_vcl_application::guard() {
    support::ScriptedDialogs dialogs;
    int ran = 0;
    QVERIFY(Guard([&] { ++ran; }));
    QVERIFY(!Guard([&] {
        ++ran;
        throw Exception(QStringLiteral("Falha"));
    }));
    // Both closures ran: the second counted itself before it threw, and Guard turned its exception
    // into false and one dialog.
    QCOMPARE(ran, 2);
    QCOMPARE(dialogs.texts(), QStringList{"Falha"});
}

QTEST_MAIN(tst_vcl_application)
#include "tst_application.moc"
