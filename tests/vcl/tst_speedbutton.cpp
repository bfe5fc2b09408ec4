// Speed buttons never take the focus: a click runs OnClick (inside the event boundary)
// without any exit handler of the focused control; a disabled one does not click.
#include "scripteddialogs.h"
#include "vcl/edit.h"
#include "vcl/exceptions.h"
#include "vcl/form.h"
#include "vcl/speedbutton.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vcl;

// Clicks a speed button with the mouse while an edit beside it has the focus, then compares what
// ran and what was reported with the table row. The edit's OnExit and the button's OnClick write
// into one list, so an unwanted exit would show up as an extra entry. The rows cover an enabled
// button, a disabled one and a handler that throws, and after each the edit must still be the
// focused and active control.
class tst_vcl_speedbutton : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void click_data();
    void click();
};

void tst_vcl_speedbutton::click_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("raises");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("click") << true << false << QStringList{"click"} << QStringList{};
    QTest::newRow("disabled") << false << false << QStringList{} << QStringList{};
    QTest::newRow("raising handler")
        << true << true << QStringList{"click"} << QStringList{"Não há filial cadastrada."};
}

void tst_vcl_speedbutton::click() {
    QFETCH(bool, enabled);
    QFETCH(bool, raises);
    QFETCH(QStringList, log);
    QFETCH(QStringList, messages);

    support::ScriptedDialogs dialogs;
    auto form = std::make_unique<TForm>(QStringLiteral("frmBotao"));
    form->SetClientSize(200, 100);
    auto* edit = new TEdit(form.get(), QStringLiteral("edtCodigo"));
    edit->SetBounds(8, 8, 80, 21);
    auto* button = new TSpeedButton(form.get(), QStringLiteral("btpPesquisa"));
    button->SetBounds(100, 8, 21, 21);
    button->SetEnabled(enabled);
    form->Show();
    QVERIFY(QTest::qWaitForWindowActive(form->Widget()));
    edit->SetFocus();

    QStringList seen;
    // Hooked up after the edit has received the focus, so an entry here can come from the click
    // alone.
    edit->OnExit = [&](QObject*) { seen << QStringLiteral("exit"); };
    button->OnClick = [&](QObject* sender) {
        QCOMPARE(sender, button);
        seen << QStringLiteral("click");
        if (raises) {
            // The exception has to end inside the click: mouseClick returns normally and the text
            // is expected among the dialogs' texts.
            throw Exception(QStringLiteral("Não há filial cadastrada."));
        }
    };
    QTest::mouseClick(button->Widget(), Qt::LeftButton);

    QCOMPARE(seen, log);
    QCOMPARE(dialogs.texts(), messages);
    QCOMPARE(QApplication::focusWidget(), edit->Widget());
    QCOMPARE(form->ActiveControl(), edit);
}

QTEST_MAIN(tst_vcl_speedbutton)
#include "tst_speedbutton.moc"
