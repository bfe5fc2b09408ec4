// Forms shown alone and as MDI children: what Close does for each close action, closing
// by the window's own close button, and showing an MDI child (one subwindow, restored
// when minimized, a fixed border, no focus walk while showing).
#include "vcl/application.h"
#include "vcl/edit.h"
#include "vcl/exceptions.h"
#include "vcl/form.h"
#include "vcl/panel.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

using namespace vcl;

// Data columns carry their values by meta type, so the enums used in them are declared here.
Q_DECLARE_METATYPE(vcl::TCloseAction)
Q_DECLARE_METATYPE(vcl::TFormStyle)

namespace {

// A main window with an MDI area, registered with the application object.
struct Desk {
    // window is declared before mdi and so is already built when the area takes it as its parent.
    // The area belongs to the window and is not deleted here. Both are registered before a test
    // shows a form, so that an MDI child finds the area.
    Desk() : mdi(new QMdiArea(&window)) {
        window.setCentralWidget(mdi);
        window.resize(900, 700);
        window.show();
        Application()->SetMainForm(&window);
        Application()->SetMdiArea(mdi);
        if (!QTest::qWaitForWindowActive(&window)) {
            qFatal("main window did not become active");
        }
    }
    // Runs before the members are destroyed, so the application object never holds a pointer to a
    // window that is gone. Tests declare the Desk before the form, which makes the form go first.
    ~Desk() {
        Application()->SetMdiArea(nullptr);
        Application()->SetMainForm(nullptr);
    }

    QMainWindow window;
    QMdiArea* mdi;
};

// A form with a panel holding two edits; every enter and exit is logged.
struct LoggedForm {
    // The form is on the heap because closing with caFree destroys it; an object on the stack
    // could not be.
    explicit LoggedForm(TFormStyle style) : form(new TForm(QStringLiteral("frmTela"))) {
        form->SetFormStyle(style);
        form->SetCaption(QStringLiteral("Tela de teste"));
        form->SetClientSize(300, 200);
        auto* panel = new TPanel(form, QStringLiteral("panFiltro"));
        panel->SetBounds(0, 0, 300, 100);
        first = new TEdit(panel, QStringLiteral("edtPrimeiro"));
        first->SetBounds(8, 8, 100, 21);
        second = new TEdit(panel, QStringLiteral("edtSegundo"));
        second->SetBounds(8, 40, 100, 21);
        for (TWinControl* c : std::initializer_list<TWinControl*>{panel, first, second}) {
            const QString name = c->Name();
            c->OnEnter = [this, name](QObject*) { log << QStringLiteral("enter:") + name; };
            c->OnExit = [this, name](QObject*) { log << QStringLiteral("exit:") + name; };
        }
    }
    // The pointer is null if the form has already destroyed itself, and deleting null does
    // nothing, so it is not deleted twice.
    ~LoggedForm() { delete form; }

    // Becomes null when the form is destroyed, which is how tests tell. first and second do not,
    // so they must not be used after that.
    QPointer<TForm> form;
    TEdit* first;
    TEdit* second;
    QStringList log;
};

} // namespace

class tst_vcl_form : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void closeActions_data();
    void closeActions();
    void closeHandlerFailureKeepsTheForm();
    void showingRunsNoWalk();
    void mdiChildShownAgain();
    void singleBorderIsFixed();
};

void tst_vcl_form::closeActions_data() {
    QTest::addColumn<TFormStyle>("style");
    QTest::addColumn<std::optional<TCloseAction>>("set"); // what OnClose sets; none: untouched
    QTest::addColumn<bool>("byTitleBar");
    QTest::addColumn<TCloseAction>("seen"); // the default OnClose received
    QTest::addColumn<QString>("after");     // shown | hidden | minimized | destroyed

    const auto normal = TFormStyle::fsNormal;
    const auto mdi = TFormStyle::fsMDIChild;
    // Left empty: the handler then does not touch the action, and the default decides.
    const std::optional<TCloseAction> keep;
    using A = TCloseAction;
    QTest::newRow("normal default hides") << normal << keep << false << A::caHide << "hidden";
    QTest::newRow("mdi default minimizes") << mdi << keep << false << A::caMinimize << "minimized";
    QTest::newRow("caNone keeps it shown")
        << normal << std::optional(A::caNone) << false << A::caHide << "shown";
    QTest::newRow("caFree destroys")
        << normal << std::optional(A::caFree) << false << A::caHide << "destroyed";
    QTest::newRow("mdi caHide hides")
        << mdi << std::optional(A::caHide) << false << A::caMinimize << "hidden";
    QTest::newRow("mdi caFree destroys")
        << mdi << std::optional(A::caFree) << false << A::caMinimize << "destroyed";
    QTest::newRow("mdi title bar default") << mdi << keep << true << A::caMinimize << "minimized";
    QTest::newRow("mdi title bar caFree")
        << mdi << std::optional(A::caFree) << true << A::caMinimize << "destroyed";
    QTest::newRow("mdi title bar caNone")
        << mdi << std::optional(A::caNone) << true << A::caMinimize << "shown";
    // The handler sets nothing in this row; caHide is the default that it receives and that takes
    // effect.
    QTest::newRow("window close caHide") << normal << keep << true << A::caHide << "hidden";
}

void tst_vcl_form::closeActions() {
    QFETCH(TFormStyle, style);
    QFETCH(std::optional<TCloseAction>, set);
    QFETCH(bool, byTitleBar);
    QFETCH(TCloseAction, seen);
    QFETCH(QString, after);

    Desk desk;
    LoggedForm f(style);
    QList<TCloseAction> received;
    f.form->OnClose = [&](QObject* sender, TCloseAction& action) {
        // A failed QCOMPARE leaves only this handler, before the action is recorded, so the
        // comparison of received below then fails too.
        QCOMPARE(sender, f.form.data());
        received << action;
        if (set) {
            action = *set;
        }
    };
    f.form->Show();
    // What the user sees and closes is the subwindow for an MDI child and the form's own window
    // otherwise. It is read after Show, when the subwindow exists.
    QWidget* frame =
        f.form->MdiSubWindow() ? static_cast<QWidget*>(f.form->MdiSubWindow()) : f.form->Widget();
    QVERIFY(frame->isVisible());
    QSignalSpy destroyed(f.form.data(), &QObject::destroyed);

    if (byTitleBar) {
        // close() returns false because the window refuses Qt's own closing and the form carries
        // out the close action itself. This holds for every action, caFree included.
        QVERIFY(!frame->close());
    } else {
        f.form->Close();
    }
    // One entry means OnClose ran exactly once, also when the close came from the window.
    QCOMPARE(received, QList<TCloseAction>{seen});

    if (after == QLatin1String("destroyed")) {
        // wait() only counts a signal that arrives while it waits, so this also proves that the
        // form is not destroyed inside Close, where its handler could still be running.
        QVERIFY(destroyed.wait(1000));
        QVERIFY(f.form.isNull());
        QCOMPARE(desk.mdi->subWindowList().size(), 0);
        // frame may point to a destroyed widget by now, so the checks below must not run.
        return;
    }
    // Carries out any deletion still pending, so a form wrongly marked for destruction is gone
    // before the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!f.form.isNull());
    // A minimized subwindow still counts as visible for Qt, so "shown" needs both conditions.
    // Visible() below likewise stays true for a minimized form.
    QCOMPARE(frame->isVisible() && !frame->isMinimized(), after == QLatin1String("shown"));
    QCOMPARE(frame->isMinimized(), after == QLatin1String("minimized"));
    QCOMPARE(f.form->Visible(), after != QLatin1String("hidden"));
}

// Close hands OnClose's failure to its caller, and the form stays as it was.
void tst_vcl_form::closeHandlerFailureKeepsTheForm() {
    LoggedForm f(TFormStyle::fsNormal);
    f.form->OnClose = [](QObject*, TCloseAction& action) {
        // Set before raising, to show that an action from a handler that fails is not carried out.
        action = TCloseAction::caFree;
        throw Exception(QStringLiteral("Conexão não fechada."));
    };
    f.form->Show();
    QVERIFY_THROWS_EXCEPTION(Exception, f.form->Close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!f.form.isNull());
    QVERIFY(f.form->Widget()->isVisible());
}

// Qt focuses the first input of a subwindow being shown; that runs no exit or enter
// handler, so the start-up SetFocus walks from the form itself.
void tst_vcl_form::showingRunsNoWalk() {
    Desk desk;
    LoggedForm f(TFormStyle::fsMDIChild);
    f.form->Show();
    QCOMPARE(f.log, QStringList{});
    f.second->SetFocus();
    // No exit is logged, because the form had no active control yet. Had showing moved the
    // position to edtPrimeiro, the log would begin with "exit:edtPrimeiro" and lack panFiltro.
    QCOMPARE(f.log, (QStringList{"enter:panFiltro", "enter:edtSegundo"}));
    // Gives focus events that arrive late time to run; they must add no entry and not take the
    // focus from the second edit.
    QTest::qWait(50);
    QCOMPARE(f.log, (QStringList{"enter:panFiltro", "enter:edtSegundo"}));
    QCOMPARE(QApplication::focusWidget(), f.second->Widget());
}

void tst_vcl_form::mdiChildShownAgain() {
    Desk desk;
    LoggedForm f(TFormStyle::fsMDIChild);
    // Set before there is a subwindow; Show has to pass it on as the position inside the MDI area.
    f.form->SetPosition(40, 30);
    f.form->Show();
    QMdiSubWindow* sub = f.form->MdiSubWindow();
    QVERIFY(sub);
    QCOMPARE(sub->widget(), f.form->Widget());
    QCOMPARE(sub->windowTitle(), QStringLiteral("Tela de teste"));
    QCOMPARE(sub->pos(), QPoint(40, 30));

    sub->showMinimized();
    f.form->Show();
    // The second Show must reuse the subwindow. A new one would leave the first behind in the
    // area, which the count below would show.
    QCOMPARE(f.form->MdiSubWindow(), sub);
    QCOMPARE(desk.mdi->subWindowList().size(), 1);
    QVERIFY(!sub->isMinimized());
    QVERIFY(sub->isVisible());
    QCOMPARE(desk.mdi->activeSubWindow(), sub);
}

void tst_vcl_form::singleBorderIsFixed() {
    Desk desk;
    LoggedForm f(TFormStyle::fsMDIChild);
    f.form->SetBorderStyle(TFormBorderStyle::bsSingle);
    f.form->SetClientSize(320, 210);
    f.form->Show();
    QMdiSubWindow* sub = f.form->MdiSubWindow();
    // The client size is that of the form's widget; the subwindow around it is larger by its
    // frame.
    QCOMPARE(f.form->Widget()->size(), QSize(320, 210));
    QVERIFY(!sub->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes are what fix the border: Qt keeps every resize within them,
    // so the attempt to add 100 each way below changes nothing.
    QCOMPARE(sub->minimumSize(), sub->maximumSize());
    const QSize frame = sub->size();
    sub->resize(sub->width() + 100, sub->height() + 100);
    QCOMPARE(sub->size(), frame);
    QCOMPARE(f.form->Widget()->size(), QSize(320, 210));

    // The default action for an MDI child minimizes it. Showing it again must bring back the full
    // frame and client size, not the size it had while minimized.
    f.form->Close();
    QVERIFY(sub->isMinimized());
    f.form->Show();
    QVERIFY(!sub->isMinimized());
    QCOMPARE(sub->size(), frame);
    QCOMPARE(f.form->Widget()->size(), QSize(320, 210));
}

QTEST_MAIN(tst_vcl_form)
#include "tst_form.moc"
