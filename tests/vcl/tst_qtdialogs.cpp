// The real message boxes: Portuguese titles and buttons, what each button and Escape
// answer, and the window active before getting its activation back afterwards.
#include "messageboxdriver.h"
#include "vcl/application.h"
#include "vcl/dialogs.h"

#include <QMainWindow>
#include <QTest>

using namespace vcl;

// Opens a real message box through MessageDlg once per table row, has a helper answer it while the
// call is pending, and compares the result, title, text and buttons with the row. The window is
// made the main form and waited for before the box opens, because the test ends by waiting for
// that same window to be active again. The metatype declaration lets TMsgDlgType be stored in a
// test table column.
Q_DECLARE_METATYPE(vcl::TMsgDlgType)

class tst_vcl_qtdialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void messageBox_data();
    void messageBox();
};

void tst_vcl_qtdialogs::messageBox_data() {
    QTest::addColumn<TMsgDlgType>("type");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("texts");

    // The flag sets travel through the table as plain ints; the test turns them back into a set
    // with TMsgDlgButtons::fromInt.
    const int yesNo = int(TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo);
    const int yesNoCancel = int(TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo | TMsgDlgBtn::mbCancel);
    const int ok = int(TMsgDlgBtn::mbOK);
    const QStringList simNao{"Sim", "Não"};
    const auto confirm = TMsgDlgType::mtConfirmation;
    QTest::newRow("yes") << confirm << yesNo << "Sim" << int(mrYes) << "Confirmação" << simNao;
    QTest::newRow("no") << confirm << yesNo << "Não" << int(mrNo) << "Confirmação" << simNao;
    // Escape and closing answer with the most negative button offered: mrNo for Yes/No, mrCancel
    // once Cancel is among the buttons, and mrOk when OK stands alone.
    QTest::newRow("escape is no") << confirm << yesNo << "escape" << int(mrNo) << "Confirmação"
                                  << simNao;
    QTest::newRow("closing is no")
        << confirm << yesNo << "close" << int(mrNo) << "Confirmação" << simNao;
    QTest::newRow("escape is cancel") << confirm << yesNoCancel << "escape" << int(mrCancel)
                                      << "Confirmação" << QStringList{"Sim", "Não", "Cancelar"};
    QTest::newRow("error ok") << TMsgDlgType::mtError << ok << "OK" << int(mrOk) << "Erro"
                              << QStringList{"OK"};
    QTest::newRow("information escape") << TMsgDlgType::mtInformation << ok << "escape" << int(mrOk)
                                        << "Informação" << QStringList{"OK"};
    QTest::newRow("warning") << TMsgDlgType::mtWarning << ok << "OK" << int(mrOk) << "Aviso"
                             << QStringList{"OK"};
}

void tst_vcl_qtdialogs::messageBox() {
    QFETCH(TMsgDlgType, type);
    QFETCH(int, buttons);
    QFETCH(QString, answer);
    QFETCH(int, result);
    QFETCH(QString, title);
    QFETCH(QStringList, texts);

    QMainWindow window;
    window.show();
    Application()->SetMainForm(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    SeenMessageBox seen;
    // Arranged before MessageDlg, which does not return until the box has been answered; seen is
    // read after that.
    AnswerMessageBoxWhenShown(answer, seen);
    const int answered = MessageDlg(QStringLiteral("Deseja cancelar a programação de serviços?"),
                                    type, TMsgDlgButtons::fromInt(buttons), 0);
    QCOMPARE(answered, result);
    QCOMPARE(seen.title, title);
    QCOMPARE(seen.text, QStringLiteral("Deseja cancelar a programação de serviços?"));
    // The style decides the order they are laid out in.
    seen.buttons.sort();
    // With both sides sorted, a missing, extra or differently labelled button still fails the
    // comparison.
    texts.sort();
    QCOMPARE(seen.buttons, texts);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The window is a local and each row makes its own, so the application must let go of this one
    // before it is destroyed.
    Application()->SetMainForm(nullptr);
}

QTEST_MAIN(tst_vcl_qtdialogs)
#include "tst_qtdialogs.moc"
