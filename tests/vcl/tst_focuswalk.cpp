// The form's focus walk through real Qt events: which exit and enter handlers run, in
// which order, for Tab, Shift+Tab, clicks and SetFocus; handlers that raise or move the
// focus; Qt focus moves that must run no walk; and refused clicks.
#include "datasnap/dataset.h"
#include "datasnap/datasource.h"
#include "messageboxdriver.h"
#include "scripteddialogs.h"
#include "vcl/dbgrid.h"
#include "vcl/edit.h"
#include "vcl/exceptions.h"
#include "vcl/form.h"
#include "vcl/panel.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <map>
#include <memory>

using namespace vcl;

namespace {

// panA (edtA1, edtA2, edtA3 disabled), panB (edtB1, edtB2 without TabStop), edtC and a
// grid on the form. panB is created first but comes second in the tab order.
class FocusForm {
public:
    // Builds the controls with their logging handlers, then shows the form and waits for
    // activation. Showing may already fill the log, so tests go through start(), which clears it.
    FocusForm() : form_(std::make_unique<TForm>(QStringLiteral("frmFoco"))) {
        form_->SetClientSize(420, 300);
        // A walk that followed creation order would go from the grid to edtB1; the wrap-around
        // rows expect edtA1, so they tell the two orders apart.
        TPanel* panB = panel(QStringLiteral("panB"), 1, 100);
        TPanel* panA = panel(QStringLiteral("panA"), 0, 0);
        edit(panA, QStringLiteral("edtA1"), 0, 8);
        edit(panA, QStringLiteral("edtA2"), 1, 36);
        // The disabled edit is last in panA, so it lies between edtA2 and edtB1 in both
        // directions: Tab from edtA2 and Shift+Tab from edtB1 must both step over it.
        edit(panA, QStringLiteral("edtA3"), 2, 64)->SetEnabled(false);
        edit(panB, QStringLiteral("edtB1"), 0, 8);
        // edtB2 stays enabled, so a click may still focus it while Tab passes it by.
        edit(panB, QStringLiteral("edtB2"), 1, 36)->SetTabStop(false);
        edit(form_.get(), QStringLiteral("edtC"), 2, 8)->SetBounds(220, 8, 100, 21);

        rows.DeclareFields({{QStringLiteral("NRVOO"), wire::FieldType::String, 5}});
        // The rows are loaded before AfterScroll is set, so loading them logs no "scroll".
        rows.SetRows(
            {{QStringLiteral("1001")}, {QStringLiteral("1002")}, {QStringLiteral("1003")}});
        rows.AfterScroll = [this](datasnap::TDataSet*) { log << QStringLiteral("scroll"); };
        grid = new TDBGrid(form_.get(), QStringLiteral("dbgVoos"));
        grid->SetBounds(220, 100, 190, 150);
        grid->SetTabOrder(3);
        grid->SetDataSource(&source_);
        track(grid);

        form_->Show();
        // Qt reports no focus widget until one of the application's windows is active, and act()
        // sends its keys to that widget.
        if (!QTest::qWaitForWindowActive(form_->Widget())) {
            // A failed QVERIFY would merely return from the constructor and let the test run on
            // with an inactive form; qFatal stops the program.
            qFatal("form window did not become active");
        }
    }

    TForm* form() const { return form_.get(); }
    // at() throws for an unknown name, where the map's own operator[] would insert a null control.
    TWinControl* operator[](const QString& name) const { return controls_.at(name); }

    // Puts the focus on name by code and forgets what that logged.
    void start(const QString& name) {
        (*this)[name]->SetFocus();
        log.clear();
    }

    // Runs one action given as text: "tab", "backtab", or a verb and a control name, as in
    // "click:edtB2". Cutting off the six characters of "click:" leaves "edtB2"; "code:" has five.
    void act(const QString& action) {
        // Keys go to the widget holding Qt's focus, as a real key press would, and not to the
        // form's ActiveControl; some tests make the two differ.
        QWidget* focus = QApplication::focusWidget();
        if (action == QLatin1String("tab")) {
            QTest::keyClick(focus, Qt::Key_Tab);
        } else if (action == QLatin1String("backtab")) {
            // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier still set, so both are
            // sent.
            QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
        } else if (action.startsWith(QLatin1String("click:"))) {
            click((*this)[action.mid(6)]);
        } else if (action.startsWith(QLatin1String("code:"))) {
            (*this)[action.mid(5)]->SetFocus();
        } else {
            qFatal("unknown action");
        }
    }

    static void click(TWinControl* control) {
        QWidget* target = control->Widget();
        // A table view is a scroll area: mouse events over its cells arrive at the viewport, not
        // at the view itself.
        if (auto* view = qobject_cast<QTableView*>(target)) {
            target = view->viewport();
        }
        // The point fits inside edits 21 pixels high. In the grid it falls on the first row, which
        // is already current, so "click into the grid" expects no "scroll".
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(10, 10));
    }

    QString activeName() const {
        return form_->ActiveControl() ? form_->ActiveControl()->Name() : QString();
    }
    // Comparable with activeName() because the tests expect the focused Qt widget to carry its
    // control's name as object name, for the grid's view too.
    static QString qtFocusName() {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }

    QStringList log;
    TDBGrid* grid;
    datasnap::TDataSet rows;

private:
    TPanel* panel(const QString& name, int tabOrder, int top) {
        auto* p = new TPanel(form_.get(), name);
        // With tops 0 and 100 and a height of 90 the panels do not overlap, and they end at x =
        // 200, left of edtC and the grid at 220.
        p->SetBounds(0, top, 200, 90);
        p->SetTabOrder(tabOrder);
        track(p);
        return p;
    }

    TEdit* edit(TWinControl* parent, const QString& name, int tabOrder, int top) {
        auto* e = new TEdit(parent, name);
        // The position is relative to the parent. The lowest edit in a panel starts at 64 and is
        // 21 high, so it ends at 85, within the panel's 90.
        e->SetBounds(8, top, 100, 21);
        e->SetTabOrder(tabOrder);
        track(e);
        return e;
    }

    // Registers the control by name and makes both its handlers log. A test that assigns its own
    // handler replaces this one, so it must write the log entry itself if it expects one.
    void track(TWinControl* control) {
        const QString name = control->Name();
        controls_[name] = control;
        control->OnEnter = [this, name](QObject*) { log << QStringLiteral("enter:") + name; };
        control->OnExit = [this, name](QObject*) { log << QStringLiteral("exit:") + name; };
    }

    // Declared after log and rows, so the form is destroyed before them and a handler that ran
    // during its destruction would still find the log.
    std::unique_ptr<TForm> form_;
    datasnap::TDataSource source_{&rows};
    std::map<QString, TWinControl*> controls_;
};

} // namespace

// Each test function builds a new FocusForm per data row, so replaced handlers, logs and focus do
// not carry over.
class tst_vcl_focuswalk : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void walk_data();
    void walk();
    void raisingHandlerEndsWalk_data();
    void raisingHandlerEndsWalk();
    void movingHandlerEndsOuterWalk_data();
    void movingHandlerEndsOuterWalk();
    void qtMovesDuringHandlerRunNoWalk();
    void realMessageBoxFromHandler();
    void focusLeavingTheFormAndComingBack_data();
    void focusLeavingTheFormAndComingBack();
    void refusedClickDoesNotAct_data();
    void refusedClickDoesNotAct();
    void clickOnControlQtAlreadyFocuses();
    void disabledControlTakesNoFocus();
};

// Expected logs run from the inside out for exits and from the outside in for enters, and leave
// out a panel that holds both ends. From edtA1 to edtB2 that gives edtA1, panA, then panB, edtB2.
void tst_vcl_focuswalk::walk_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("to");

    QTest::newRow("tab within a panel")
        << "edtA1"
        << "tab" << QStringList{"exit:edtA1", "enter:edtA2"} << "edtA2";
    QTest::newRow("tab across panels, skipping a disabled edit")
        << "edtA2"
        << "tab" << QStringList{"exit:edtA2", "exit:panA", "enter:panB", "enter:edtB1"} << "edtB1";
    // edtC sits directly on the form, so after panB is left no container is entered.
    QTest::newRow("tab out of a panel, skipping no-tab-stop")
        << "edtB1"
        << "tab" << QStringList{"exit:edtB1", "exit:panB", "enter:edtC"} << "edtC";
    // The grid has the highest tab order, 3, so the walk starts over at panA, order 0, and its
    // first edit.
    QTest::newRow("tab wraps around the form")
        << "dbgVoos"
        << "tab" << QStringList{"exit:dbgVoos", "enter:panA", "enter:edtA1"} << "edtA1";
    // Walking backwards enters panA from its end: edtA3 is disabled, so edtA2 is the first
    // candidate.
    QTest::newRow("shift+tab across panels")
        << "edtB1"
        << "backtab" << QStringList{"exit:edtB1", "exit:panB", "enter:panA", "enter:edtA2"}
        << "edtA2";
    QTest::newRow("shift+tab wraps around the form")
        << "edtA1"
        << "backtab" << QStringList{"exit:edtA1", "exit:panA", "enter:dbgVoos"} << "dbgVoos";
    QTest::newRow("click within a panel")
        << "edtA2"
        << "click:edtA1" << QStringList{"exit:edtA2", "enter:edtA1"} << "edtA1";
    QTest::newRow("click across panels")
        << "edtA1"
        << "click:edtB2" << QStringList{"exit:edtA1", "exit:panA", "enter:panB", "enter:edtB2"}
        << "edtB2";
    QTest::newRow("click into the grid")
        << "edtB1"
        << "click:dbgVoos" << QStringList{"exit:edtB1", "exit:panB", "enter:dbgVoos"} << "dbgVoos";
    QTest::newRow("code across panels")
        << "edtC"
        << "code:edtB1" << QStringList{"exit:edtC", "enter:panB", "enter:edtB1"} << "edtB1";
    QTest::newRow("code from the grid into a panel")
        << "dbgVoos"
        << "code:edtA2" << QStringList{"exit:dbgVoos", "enter:panA", "enter:edtA2"} << "edtA2";
    // Setting the focus where it already is must run neither handler.
    QTest::newRow("code on the focused control") << "edtA1"
                                                 << "code:edtA1" << QStringList{} << "edtA1";
}

void tst_vcl_focuswalk::walk() {
    QFETCH(QString, from);
    QFETCH(QString, action);
    QFETCH(QStringList, log);
    QFETCH(QString, to);

    FocusForm f;
    f.start(from);
    f.act(action);
    QCOMPARE(f.log, log);
    QCOMPARE(f.activeName(), to);
    // The form's own position and Qt's focus are kept separately, so both are checked.
    QCOMPARE(FocusForm::qtFocusName(), to);
    QVERIFY(f[to]->Focused());
    // Where the walk stays put, from is itself focused, so edtC serves as the control that must
    // not be.
    QVERIFY(!f[from == to ? QStringLiteral("edtC") : from]->Focused());
}

void tst_vcl_focuswalk::raisingHandlerEndsWalk_data() {
    QTest::addColumn<QString>("refuser"); // the handler that raises
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QStringList>("log");

    const QStringList exitOnly{"exit:edtA1"};
    // The raising handler logs before it raises, so enter:panB still appears, while edtB1's enter
    // handler is never reached.
    const QStringList intoPanB{"exit:edtA1", "exit:panA", "enter:panB"};
    QTest::newRow("exit, tab") << "exit:edtA1"
                               << "tab" << false << exitOnly;
    QTest::newRow("exit, click") << "exit:edtA1"
                                 << "click:edtB1" << false << exitOnly;
    QTest::newRow("exit, code") << "exit:edtA1"
                                << "code:edtB1" << false << exitOnly;
    QTest::newRow("exit, silent abort") << "exit:edtA1"
                                        << "tab" << true << exitOnly;
    QTest::newRow("enter, click") << "enter:panB"
                                  << "click:edtB1" << false << intoPanB;
    QTest::newRow("enter, code") << "enter:panB"
                                 << "code:edtB1" << false << intoPanB;
}

// A handler on the way from edtA1 raises and moves no focus: the walk ends there, the
// message is shown once (none for the silent abort), nothing reaches the caller, and the
// move never happened: the position and Qt's focus are on edtA1, and the next move runs
// its exit handler again.
void tst_vcl_focuswalk::raisingHandlerEndsWalk() {
    QFETCH(QString, refuser);
    QFETCH(QString, action);
    QFETCH(bool, silent);
    QFETCH(QStringList, log);

    support::ScriptedDialogs dialogs;
    FocusForm f;
    f.start(QStringLiteral("edtA1"));
    const QString name = refuser.section(QLatin1Char(':'), 1);
    // A reference to the control's own handler, so the assignments below replace it in place,
    // first with one that raises and later with one that just logs.
    TNotifyEvent& handler =
        refuser.startsWith(QLatin1String("exit")) ? f[name]->OnExit : f[name]->OnEnter;
    handler = [&f, refuser, silent](QObject*) {
        f.log << refuser;
        if (silent) {
            Abort();
        }
        throw Exception(QStringLiteral("Filial deve ser informada."));
    };

    f.act(action);
    QCOMPARE(f.log, log);
    // The whole list is compared, so a message shown twice fails as well as a missing one.
    QCOMPARE(dialogs.texts(), silent ? QStringList{} : QStringList{"Filial deve ser informada."});
    // The silent abort leaves no request to look at, and front() needs a non-empty list.
    if (!silent) {
        QCOMPARE(dialogs.requests().front().type, TMsgDlgType::mtError);
    }
    QCOMPARE(f.activeName(), QStringLiteral("edtA1"));
    QCOMPARE(FocusForm::qtFocusName(), QStringLiteral("edtA1"));

    f.log.clear();
    // With the handler no longer raising, the same start must give a complete walk. It begins with
    // exit:edtA1 even in the rows where that handler had already run once.
    handler = [&f, refuser](QObject*) { f.log << refuser; };
    f.act(QStringLiteral("tab"));
    QCOMPARE(f.log, (QStringList{"exit:edtA1", "enter:edtA2"}));
    QCOMPARE(FocusForm::qtFocusName(), QStringLiteral("edtA2"));
}

void tst_vcl_focuswalk::movingHandlerEndsOuterWalk_data() {
    QTest::addColumn<QString>("mover"); // whose exit handler moves the focus
    QTest::addColumn<QString>("movesTo");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("log");

    // The nested SetFocus finishes the way out: panA is left and edtC entered, without a second
    // exit:edtA1. The outer Tab then gives up its own target, so edtA2 is never entered.
    QTest::newRow("exit focuses a third control")
        << "edtA1"
        << "edtC"
        << "edtA1"
        << "tab" << QStringList{"exit:edtA1", "exit:panA", "enter:edtC"};
    // edtA1 has already run its exit handler, so going back to it counts as entering it again,
    // though panA was not yet left.
    QTest::newRow("exit focuses its own control again")
        << "edtA1"
        << "edtA1"
        << "edtA1"
        << "click:edtB1" << QStringList{"exit:edtA1", "enter:edtA1"};
    // Here panA itself has been left as well, so the way back enters the panel first and then
    // edtA1.
    QTest::newRow("panel exit focuses an input in the panel")
        << "panA"
        << "edtA1"
        << "edtA2"
        << "tab" << QStringList{"exit:edtA2", "exit:panA", "enter:panA", "enter:edtA1"};
    QTest::newRow("by code") << "edtA2"
                             << "edtC"
                             << "edtA2"
                             << "code:edtB1"
                             << QStringList{"exit:edtA2", "exit:panA", "enter:edtC"};
}

void tst_vcl_focuswalk::movingHandlerEndsOuterWalk() {
    QFETCH(QString, mover);
    QFETCH(QString, movesTo);
    QFETCH(QString, from);
    QFETCH(QString, action);
    QFETCH(QStringList, log);

    FocusForm f;
    f.start(from);
    bool moved = false;
    f[mover]->OnExit = [&](QObject*) {
        f.log << QStringLiteral("exit:") + mover;
        // The handler moves the focus once; a further exit would just add a log entry, which the
        // comparison then shows, instead of starting another nested move.
        if (!moved) {
            moved = true;
            f[movesTo]->SetFocus();
        }
    };

    f.act(action);
    QCOMPARE(f.log, log);
    QCOMPARE(f.activeName(), movesTo);
    QCOMPARE(FocusForm::qtFocusName(), movesTo);
}

// A modal dialog opened by a handler takes Qt's focus and gives it back when it closes;
// that is no move of the form's.
void tst_vcl_focuswalk::qtMovesDuringHandlerRunNoWalk() {
    FocusForm f;
    f.start(QStringLiteral("edtA1"));
    f["edtA1"]->OnExit = [&f](QObject*) {
        f.log << QStringLiteral("exit:edtA1");
        // Widget()->setFocus() goes straight to Qt, past the control's SetFocus. It ends on edtA2,
        // the Tab's own target, which must still get its single enter from the outer walk.
        f["edtC"]->Widget()->setFocus(Qt::OtherFocusReason);
        f["edtA2"]->Widget()->setFocus(Qt::OtherFocusReason);
    };

    f.act(QStringLiteral("tab"));
    QCOMPARE(f.log, (QStringList{"exit:edtA1", "enter:edtA2"}));
    QCOMPARE(f.activeName(), QStringLiteral("edtA2"));
}

// As in the product: the exit handler raises, the real error box opens over the form and
// closes; that runs no further walk, and the form gets the focus back.
void tst_vcl_focuswalk::realMessageBoxFromHandler() {
    FocusForm f;
    f.start(QStringLiteral("edtA1"));
    f["edtA1"]->OnExit = [&f](QObject*) {
        f.log << QStringLiteral("exit:edtA1");
        // Going back to edtA1 before raising is what logs enter:edtA1; the error box that follows
        // must add nothing.
        f["edtA1"]->SetFocus();
        throw Exception(QStringLiteral("Filial não cadastrada."));
    };
    SeenMessageBox seen;
    // Armed before the key press, because the modal box holds up act() until it is answered.
    AnswerMessageBoxWhenShown(QStringLiteral("OK"), seen);

    f.act(QStringLiteral("tab"));
    QCOMPARE(seen.text, QStringLiteral("Filial não cadastrada."));
    // The window system hands activation back asynchronously, so the focus is checked after
    // waiting for it.
    QVERIFY(QTest::qWaitForWindowActive(f.form()->Widget()));
    QCOMPARE(f.log, (QStringList{"exit:edtA1", "enter:edtA1"}));
    QCOMPARE(f.activeName(), QStringLiteral("edtA1"));
    QCOMPARE(FocusForm::qtFocusName(), QStringLiteral("edtA1"));
}

void tst_vcl_focuswalk::focusLeavingTheFormAndComingBack_data() {
    QTest::addColumn<bool>("afterRefusedMove");
    QTest::newRow("from the focused control") << false;
    QTest::newRow("after a refused move") << true;
}

// Another window takes the focus and gives it back: no handler runs, and Qt's focus
// returns where it was, also after a refused move.
void tst_vcl_focuswalk::focusLeavingTheFormAndComingBack() {
    QFETCH(bool, afterRefusedMove);

    support::ScriptedDialogs dialogs;
    FocusForm f;
    f.start(QStringLiteral("edtA1"));
    if (afterRefusedMove) {
        f["edtA1"]->OnExit = [](QObject*) { Abort(); };
        f.act(QStringLiteral("tab"));
    }
    // Taken after the optional refused move, so the checks at the end compare against the state
    // just before the other window opens.
    const QString qtFocus = FocusForm::qtFocusName();
    const QString active = f.activeName();
    f.log.clear();

    QWidget other;
    auto* otherEdit = new QLineEdit(&other);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    otherEdit->setFocus();
    // Proves that the focus really left the form; otherwise the checks after coming back would
    // hold trivially.
    QCOMPARE(QApplication::focusWidget(), otherEdit);

    f.form()->Widget()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.form()->Widget()));
    QCOMPARE(FocusForm::qtFocusName(), qtFocus);
    QCOMPARE(f.activeName(), active);
    QCOMPARE(f.log, QStringList{});
}

void tst_vcl_focuswalk::refusedClickDoesNotAct_data() {
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("log");

    // "scroll" comes last: the walk into the grid finishes before the click acts on the row.
    QTest::newRow("accepted click moves the row")
        << false << 2 << QStringList{"exit:edtA1", "exit:panA", "enter:dbgVoos", "scroll"};
    // The handler focuses edtA1 again, which enters it again; the double-click after the
    // click is refused the same way.
    QTest::newRow("refused click leaves the row")
        << true << 0 << QStringList{"exit:edtA1", "enter:edtA1", "exit:edtA1", "enter:edtA1"};
}

void tst_vcl_focuswalk::refusedClickDoesNotAct() {
    QFETCH(bool, refused);
    QFETCH(int, row);
    QFETCH(QStringList, log);

    support::ScriptedDialogs dialogs;
    FocusForm f;
    f.start(QStringLiteral("edtA1"));
    if (refused) {
        // Unlike the handler in movingHandlerEndsOuterWalk, this one refuses every time, so the
        // double-click meets the same refusal as the click.
        f["edtA1"]->OnExit = [&f](QObject*) {
            f.log << QStringLiteral("exit:edtA1");
            f["edtA1"]->SetFocus();
            Abort();
        };
    }
    QTableView* view = f.grid->View();
    // visualRect() gives viewport coordinates, which is why the click goes to the viewport. Index
    // 2 is the third row, away from the current row 0.
    const QRect third = view->visualRect(view->model()->index(2, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, third.center());
    if (refused) {
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, third.center());
    }

    QCOMPARE(f.log, log);
    QCOMPARE(f.rows.CurrentRow(), row);
    // The data set's row and the view's current cell are separate; a refused click must leave both
    // at 0.
    QCOMPARE(view->currentIndex().row(), row);
}

// A handler gave Qt's focus to the grid while the walk went on to edtA2. Qt moves no focus
// for a click there; the click is still a move into the grid, and then acts.
void tst_vcl_focuswalk::clickOnControlQtAlreadyFocuses() {
    FocusForm f;
    f.start(QStringLiteral("edtA1"));
    f["edtA1"]->OnExit = [&f](QObject*) { f.grid->View()->setFocus(Qt::OtherFocusReason); };
    f.act(QStringLiteral("tab"));
    // These two checks establish the split the test needs: Qt's focus on the grid, the form's
    // position on edtA2.
    QCOMPARE(FocusForm::qtFocusName(), QStringLiteral("dbgVoos"));
    QCOMPARE(f.activeName(), QStringLiteral("edtA2"));
    f.log.clear();

    QTableView* view = f.grid->View();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(1, 0)).center());
    // The exits start from edtA2, the form's position, although Qt's focus was already in the
    // grid.
    QCOMPARE(f.log, (QStringList{"exit:edtA2", "exit:panA", "enter:dbgVoos", "scroll"}));
    QCOMPARE(f.rows.CurrentRow(), 1);
}

void tst_vcl_focuswalk::disabledControlTakesNoFocus() {
    FocusForm f;
    f.start(QStringLiteral("edtA2"));
    // The request is ignored without an exception, and edtA2 is not even asked to exit.
    f["edtA3"]->SetFocus();
    QCOMPARE(f.log, QStringList{});
    QCOMPARE(f.activeName(), QStringLiteral("edtA2"));
    QCOMPARE(FocusForm::qtFocusName(), QStringLiteral("edtA2"));
}

// Supplies main() with the application object that widgets need. The moc include below it is
// required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_vcl_focuswalk)
#include "tst_focuswalk.moc"
