// Refused moves out of the filter inputs: whichever way the operator or the code leaves an
// input, and whatever refuses it, the keyboard focus is where the form says it is, the
// refused text is selected so that typing replaces it, and the next move validates again.
#include "screenfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

namespace {

QWidget* w(vcl::TControl* control) {
    return control->Widget();
}

// Ties an input to what its validation depends on. An empty table means that the application
// server validates it through GetProgServico.
struct Input {
    vcl::TCustomEdit* edit;
    QString table; // the local table its validation reads
};

// Names other than the first two fall through to the programme input, so a misspelt name is not
// reported.
Input inputNamed(TfrmCanProgServ* form, const QString& name) {
    if (name == QLatin1String("medFilial")) {
        return {form->medFilial, QStringLiteral("FILIAL")};
    }
    if (name == QLatin1String("edtCia")) {
        return {form->edtCia, QStringLiteral("COMPANHIA")};
    }
    return {form->medProg, QString()};
}

void renameTable(const QString& from, const QString& to) {
    QSqlQuery sql(QSqlDatabase::database(QStringLiteral("dtmDBGeral")));
    // A failed rename ends the whole run, because the test would otherwise go on without the
    // outage it relies on.
    if (!sql.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(from, to))) {
        qFatal("renaming a local table failed");
    }
}

// The local database or the application server stops answering the validation, and
// comes back.
void takeDown(ScreenFixture& f, const Input& input) {
    if (input.table.isEmpty()) {
        // The connection is cut when the validation calls, so the outage shows only at the move
        // itself. on() keeps one handler per method, so this one stays until another replaces it.
        f.server.on(QStringLiteral("GetProgServico"),
                    [](const support::RecordedCall&) { return support::Reply::Drop(); });
    } else {
        // FILIAL becomes FILIAL_FORA, for example: queries on the old name fail while the rows are
        // kept, so renaming back restores everything.
        renameTable(input.table, input.table + QStringLiteral("_FORA"));
    }
}

// Has to follow takeDown for the same input, since it renames the _FORA table back and fails if
// there is none.
void bringBack(ScreenFixture& f, const Input& input) {
    if (input.table.isEmpty()) {
        f.scriptEveryProgramme();
    } else {
        renameTable(input.table + QStringLiteral("_FORA"), input.table);
    }
}

// Keys go to the widget that really has the keyboard focus, as an operator's would, not to the
// input the test expects to be in.
void leave(TfrmCanProgServ* form, const QString& way) {
    QWidget* focus = QApplication::focusWidget();
    if (way == QLatin1String("tab")) {
        QTest::keyClick(focus, Qt::Key_Tab);
    } else if (way == QLatin1String("shift+tab")) {
        // Qt reports Shift+Tab as Key_Backtab with the shift modifier, so sending Key_Tab with
        // shift would not be the same event.
        QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (way == QLatin1String("click")) {
        // An item view takes its mouse events on the viewport, not on the view widget.
        QTest::mouseClick(form->dbgVooProgServ->View()->viewport(), Qt::LeftButton, {},
                          QPoint(20, 10));
    } else {
        form->dbgVooProgServ->SetFocus();
    }
}

} // namespace

class tst_screen_refused_moves : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typingAndMovingAfterARefusal_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("typed"); // what is refused
        QTest::addColumn<bool>("down");     // refused because the data is out of reach
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("retyped");  // what is then accepted
        QTest::addColumn<QString>("accepted"); // what the input holds once accepted
        QTest::addColumn<QString>("shown");    // what its validation then shows

        // The texts are plain literals here and become QString columns when the rows are added;
        // kind serves only the row name and the filter below.
        struct Failure {
            const char* input;
            const char* kind;
            const char* typed;
            bool down;
            const char* retyped;
            const char* accepted;
            const char* shown;
        };
        // Accepted values differ from the typed ones where the input completes them: "2" becomes
        // "0002" for a branch, "8" becomes "0000000008" for a programme and "tnb" becomes "TNB".
        // The programme's shown text is only the beginning of what appears.
        const Failure failures[] = {
            {"medFilial", "empty", "", false, "2", "0002", "Filial Galeão"},
            {"medFilial", "unknown", "9999", false, "0002", "0002", "Filial Galeão"},
            {"medFilial", "down", "0002", true, "1", "0001", "Filial Guarulhos"},
            {"edtCia", "empty", "", false, "tnb", "TNB", "Transnorte Brasil"},
            {"edtCia", "unknown", "xyz9", false, "tnb", "TNB", "Transnorte Brasil"},
            {"edtCia", "down", "tnb", true, "asl", "ASL", "Aerovia Sul"},
            {"medProg", "empty", "", false, "8", "0000000008", "De 02/03/2026 06:15:00 até "},
            {"medProg", "unknown", "77", false, "8", "0000000008", "De 02/03/2026 06:15:00 até "},
            {"medProg", "down", "7", true, "8", "0000000008", "De 02/03/2026 06:15:00 até "},
        };
        // Nine failures by four ways would make 36 rows. The empty company skips tab and shift+tab
        // and the empty programme skips shift+tab, which leaves 33.
        for (const Failure& failure : failures) {
            for (const char* way : {"tab", "shift+tab", "click", "code"}) {
                // An empty company or programme is refused only on leaving the filter.
                const bool staysInside =
                    QByteArray(way) == "shift+tab" ||
                    (QByteArray(way) == "tab" && QByteArray(failure.input) == "edtCia");
                if (QByteArray(failure.kind) == "empty" &&
                    QByteArray(failure.input) != "medFilial" && staysInside) {
                    continue;
                }
                QTest::addRow("%s %s, %s", failure.input, failure.kind, way)
                    << failure.input << failure.typed << failure.down << way << failure.retyped
                    << failure.accepted << failure.shown;
            }
        }
    }
    void typingAndMovingAfterARefusal() {
        QFETCH(QString, input);
        QFETCH(QString, typed);
        QFETCH(bool, down);
        QFETCH(QString, way);
        QFETCH(QString, retyped);
        QFETCH(QString, accepted);
        QFETCH(QString, shown);
        ScreenFixture f;
        TfrmCanProgServ* form = f.open();
        f.scriptEveryProgramme();
        const Input in = inputNamed(form, input);
        // For the branch and the programme the company is filled in first, so that the refusal
        // comes from the input under test and not from an empty company.
        if (in.edit != form->edtCia) {
            QTest::keyClicks(w(form->edtCia), QStringLiteral("asl"));
        }
        in.edit->SetFocus();
        // Select all and delete clear whatever the input held. For the "empty" rows typed is "",
        // no key follows, and the input stays empty.
        QTest::keyClick(in.edit->LineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(in.edit->LineEdit(), Qt::Key_Delete);
        QTest::keyClicks(in.edit->LineEdit(), typed);
        // The outage begins only now, so opening the screen and moving from the company into this
        // input are still validated normally.
        if (down) {
            takeDown(f, in);
        }

        leave(form, way);
        QVERIFY(!f.messages().isEmpty());
        // The form's own record and Qt's focus are checked separately, because one can move while
        // the other stays behind.
        QCOMPARE(form->ActiveControl(), in.edit);
        QCOMPARE(QApplication::focusWidget(), w(in.edit));
        if (down) {
            bringBack(f, in);
        }

        // Discards the calls made by the refused attempt, so the count of loads at the end covers
        // only the accepted move.
        f.server.clearRecords();
        // The test selects nothing itself. Had the refused text not been selected, typing "1"
        // after "0002" would add to it and the next check would not read "1".
        QTest::keyClicks(QApplication::focusWidget(), retyped);
        QCOMPARE(in.edit->Text(), retyped.toUpper());
        // Tab leaves the input again whichever way was refused, and the completed text and the
        // display below show that validation ran a second time.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(in.edit->Text(), accepted);
        const vcl::TCustomEdit* display = in.edit == form->medFilial ? form->edtFilial
                                          : in.edit == form->edtCia  ? form->edtNmCia
                                                                     : form->edtProg;
        QVERIFY2(display->Text().startsWith(shown), qPrintable(display->Text()));
        QVERIFY(QApplication::focusWidget() != w(in.edit));
        QCOMPARE(QApplication::focusWidget(), w(form->ActiveControl()));
        if (in.edit == form->medProg) {
            // Out of the filter: the flights of the number just validated, and no other.
            const auto loads = f.server.callsTo(QStringLiteral("GetVooProgServ"));
            // Checked before loads[0] is read, because QCOMPARE returns from the test on a
            // mismatch. In the next line value(2) gives an empty variant instead of failing if the
            // call has fewer than three arguments.
            QCOMPARE(loads.size(), 1);
            QCOMPARE(loads[0].args.value(2).toString(), accepted);
        }
    }
};

QTEST_MAIN(tst_screen_refused_moves)
#include "tst_refused_moves.moc"
