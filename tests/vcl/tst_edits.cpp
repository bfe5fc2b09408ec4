// Edits and masked edits driven by real key events: change events, upper case, the typing
// limit, the masks' Text, selection on entry and the key-down handler.
#include "scripteddialogs.h"
#include "vcl/edit.h"
#include "vcl/exceptions.h"
#include "vcl/form.h"
#include "vcl/maskedit.h"

#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace vcl;

namespace {

// A shown form with two plain edits and a masked one between them; Tab goes from edit to mask to
// other and round again.
struct EditForm {
    EditForm() : form(std::make_unique<TForm>(QStringLiteral("frmEdits"))) {
        form->SetClientSize(300, 120);
        edit = new TEdit(form.get(), QStringLiteral("edtTexto"));
        edit->SetBounds(8, 8, 120, 21);
        mask = new TMaskEdit(form.get(), QStringLiteral("medCodigo"));
        mask->SetBounds(8, 40, 120, 21);
        other = new TEdit(form.get(), QStringLiteral("edtOutro"));
        other->SetBounds(8, 72, 120, 21);
        form->Show();
        // Without an active window SetFocus would not bring focus in, and the key tests would fail
        // for the wrong reason.
        if (!QTest::qWaitForWindowActive(form->Widget())) {
            qFatal("form window did not become active");
        }
    }

    std::unique_ptr<TForm> form;
    TEdit* edit;
    TMaskEdit* mask;
    TEdit* other;
};

// The Text each OnChange saw.
QStringList* recordChanges(TCustomEdit* edit) {
    // Lives on the heap and is freed with the edit, so the returned pointer is valid as long as
    // the form is.
    auto* seen = new QStringList;
    QObject::connect(edit, &QObject::destroyed, [seen] { delete seen; });
    // Replaces any earlier OnChange and reads Text inside the handler, so intermediate texts are
    // recorded along with the last one.
    edit->OnChange = [edit, seen](QObject*) { seen->append(edit->Text()); };
    return seen;
}

void typeInto(TCustomEdit* edit, const QString& keys) {
    // Entering an edit this way selects its text, so the keys replace what was there; an edit that
    // already has focus takes them at its cursor.
    edit->SetFocus();
    QTest::keyClicks(edit->LineEdit(), keys);
}

} // namespace

class tst_vcl_edits : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void changeEvents_data();
    void changeEvents();
    void changeHandlerFailure();
    void upperCase_data();
    void upperCase();
    void maxLengthLimitsTypingOnly();
    void maskText_data();
    void maskText();
    void maskEmptiedByCodeTakesTyping_data();
    void maskEmptiedByCodeTakesTyping();
    void selectsAllOnEntry_data();
    void selectsAllOnEntry();
    void emptyMaskedEditSelectsNothing();
    void keyDown_data();
    void keyDown();
    void keyDownSwallowsKey_data();
    void keyDownSwallowsKey();
};

void tst_vcl_edits::changeEvents_data() {
    QTest::addColumn<bool>("masked");
    QTest::addColumn<QString>("initial"); // written by code before recording starts
    QTest::addColumn<QString>("action");  // type:<keys> | code:<text> | clear
    QTest::addColumn<QStringList>("seen");

    const QStringList none;
    // One event per key, each with the text as it stands by then.
    QTest::newRow("typed") << false << QString() << "type:ab" << QStringList{"a", "ab"};
    QTest::newRow("from code") << false << QString() << "code:abc" << QStringList{"abc"};
    // Writing the text that is already there is no change and raises no event.
    QTest::newRow("same text from code") << false << "abc"
                                         << "code:abc" << none;
    QTest::newRow("clear") << false << "abc"
                           << "clear" << QStringList{""};
    QTest::newRow("clear when empty") << false << QString() << "clear" << none;
    // The mask's > turns letters to upper case before the handler sees them, and Text leaves out
    // the blanks still to be filled.
    QTest::newRow("masked typed") << true << QString() << "type:ab" << QStringList{"A", "AB"};
    QTest::newRow("masked from code") << true << QString() << "code:sp" << QStringList{"SP"};
    QTest::newRow("masked same text") << true << "SP"
                                      << "code:SP" << none;
    QTest::newRow("masked clear") << true << "SP"
                                  << "clear" << QStringList{""};
    QTest::newRow("masked clear when empty") << true << QString() << "clear" << none;
    QTest::newRow("masked backspace") << true << "SP"
                                      << "type:\b" << QStringList{"S"};
}

void tst_vcl_edits::changeEvents() {
    QFETCH(bool, masked);
    QFETCH(QString, initial);
    QFETCH(QString, action);
    QFETCH(QStringList, seen);

    EditForm f;
    f.mask->SetEditMask(QStringLiteral(">aaaa;0; "));
    TCustomEdit* edit = masked ? static_cast<TCustomEdit*>(f.mask) : f.edit;
    edit->SetText(initial);
    // Starts after the initial text, so that text is not among the recorded changes.
    QStringList* changes = recordChanges(edit);

    if (action.startsWith(QLatin1String("type:"))) {
        edit->SetFocus();
        // Typing goes after the text, not into a mask's trailing blanks.
        edit->LineEdit()->setCursorPosition(static_cast<int>(edit->Text().size()));
        for (QChar c : action.mid(5)) {
            if (c == QLatin1Char('\b')) {
                QTest::keyClick(edit->LineEdit(), Qt::Key_Backspace);
            } else {
                QTest::keyClick(edit->LineEdit(), c.toLatin1());
            }
        }
    } else if (action.startsWith(QLatin1String("code:"))) {
        edit->SetText(action.mid(5));
    } else {
        edit->Clear();
    }
    QCOMPARE(*changes, seen);
}

// Typed changes end at the event boundary; changes written by code hand the failure to
// that code, as the screen's own failure blocks expect.
void tst_vcl_edits::changeHandlerFailure() {
    support::ScriptedDialogs dialogs;
    EditForm f;
    f.edit->OnChange = [](QObject*) { throw Exception(QStringLiteral("Texto recusado")); };

    // The typed character stays although the handler refused it: the event boundary shows the
    // error and does not undo the edit.
    typeInto(f.edit, QStringLiteral("x"));
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Texto recusado")});
    QCOMPARE(f.edit->Text(), QStringLiteral("x"));

    QVERIFY_THROWS_EXCEPTION(Exception, f.edit->SetText(QStringLiteral("y")));
    // Still the one dialog from the typed key: a failure in SetText goes to the caller and is not
    // shown as well.
    QCOMPARE(dialogs.texts().size(), 1);
}

void tst_vcl_edits::upperCase_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");

    QTest::newRow("typed") << "asl" << QString() << "ASL";
    QTest::newRow("typed mixed") << "aSl1" << QString() << "ASL1";
    QTest::newRow("from code") << QString() << "tnb"
                               << "TNB";
}

void tst_vcl_edits::upperCase() {
    QFETCH(QString, typed);
    QFETCH(QString, code);
    QFETCH(QString, text);

    EditForm f;
    f.edit->SetCharCase(TEditCharCase::ecUpperCase);
    QStringList* changes = recordChanges(f.edit);
    // Rows without a code text skip SetText, and in the row from code typeInto has no keys and
    // just gives focus.
    if (!code.isEmpty()) {
        f.edit->SetText(code);
    }
    typeInto(f.edit, typed);
    QCOMPARE(f.edit->Text(), text);
    // Never a lower-case intermediate text.
    for (const QString& seen : *changes) {
        // For "aSl1" the texts seen are A, AS, ASL and ASL1.
        QCOMPARE(seen, seen.toUpper());
    }
}

void tst_vcl_edits::maxLengthLimitsTypingOnly() {
    EditForm f;
    // Five characters fit, so of the seven keys typed the last two are refused.
    f.edit->SetMaxLength(5);

    typeInto(f.edit, QStringLiteral("abcdefg"));
    QCOMPARE(f.edit->Text(), QStringLiteral("abcde"));

    // The limit does not cut text written by code: seven characters stay.
    f.edit->SetText(QStringLiteral("1234567"));
    QCOMPARE(f.edit->Text(), QStringLiteral("1234567"));
    // Puts the cursor at the end with nothing selected, so that 8 would have to add to the text
    // and Backspace removes the 7.
    QTest::keyClick(f.edit->LineEdit(), Qt::Key_End);
    QTest::keyClick(f.edit->LineEdit(), '8');
    QCOMPARE(f.edit->Text(), QStringLiteral("1234567"));
    QTest::keyClick(f.edit->LineEdit(), Qt::Key_Backspace);
    QCOMPARE(f.edit->Text(), QStringLiteral("123456"));
    // Six characters are still above the limit of five, so deleting one has not made room for
    // another.
    QTest::keyClick(f.edit->LineEdit(), '9');
    QCOMPARE(f.edit->Text(), QStringLiteral("123456"));
}

void tst_vcl_edits::maskText_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");

    // After the mask itself come a flag that says whether literals are part of Text (1) or not
    // (0), and the character shown in unfilled places.
    const QString branch = QStringLiteral(">aaaa;0; ");
    const QString programme = QStringLiteral("9999999999;0; ");
    QTest::newRow("branch typed") << branch << "ab" << QString() << "AB";
    QTest::newRow("branch digits") << branch << "0001" << QString() << "0001";
    // Four places, five keys: x has nowhere to go.
    QTest::newRow("branch full") << branch << "gru1x" << QString() << "GRU1";
    // The blank between two letters is kept, unlike those after the last one.
    QTest::newRow("branch inner blank") << branch << "a c" << QString() << "A C";
    QTest::newRow("branch from code") << branch << QString() << "sp"
                                      << "SP";
    QTest::newRow("programme typed") << programme << "123" << QString() << "123";
    // A place marked 9 refuses a letter without moving on, so 2 lands right after 1.
    QTest::newRow("programme letters refused") << programme << "1a2b3" << QString() << "123";
    QTest::newRow("programme from code") << programme << QString() << "0000000042"
                                         << "0000000042";
    // Typing passes over the slash by itself, so four keys fill both halves.
    QTest::newRow("literal not saved") << "99/99;0;_"
                                       << "1234" << QString() << "1234";
    QTest::newRow("literal saved") << "99/99;1;_"
                                   << "1234" << QString() << "12/34";
    // The display is 1_/__; unfilled places become spaces and those at the end are cut, which
    // leaves the 1, one space and the slash.
    QTest::newRow("partly filled, literal saved") << "99/99;1;_"
                                                  << "1" << QString() << "1 /";
}

void tst_vcl_edits::maskText() {
    QFETCH(QString, mask);
    QFETCH(QString, typed);
    QFETCH(QString, code);
    QFETCH(QString, text);

    EditForm f;
    f.mask->SetEditMask(mask);
    if (!code.isEmpty()) {
        f.mask->SetText(code);
    }
    f.mask->SetFocus();
    // Starts at the first place and drops the selection made on entry; without a typed text it
    // changes nothing.
    QTest::keyClick(f.mask->LineEdit(), Qt::Key_Home);
    QTest::keyClicks(f.mask->LineEdit(), typed);
    QCOMPARE(f.mask->Text(), text);
}

void tst_vcl_edits::maskEmptiedByCodeTakesTyping_data() {
    QTest::addColumn<bool>("clear"); // Clear, else SetText("")
    QTest::newRow("SetText") << false;
    QTest::newRow("Clear") << true;
}

// Emptied by code while it has the focus, a masked edit takes what is typed next.
void tst_vcl_edits::maskEmptiedByCodeTakesTyping() {
    QFETCH(bool, clear);

    EditForm f;
    f.mask->SetEditMask(QStringLiteral("9999999999;0; "));
    typeInto(f.mask, QStringLiteral("123"));
    // Moves the cursor past the tenth place. If emptying the edit left it there, the next keys
    // would find no place to fill.
    QTest::keyClick(f.mask->LineEdit(), Qt::Key_End);
    if (clear) {
        f.mask->Clear();
    } else {
        f.mask->SetText(QString());
    }
    QTest::keyClicks(f.mask->LineEdit(), QStringLiteral("45"));
    QCOMPARE(f.mask->Text(), QStringLiteral("45"));
}

void tst_vcl_edits::selectsAllOnEntry_data() {
    QTest::addColumn<bool>("masked");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("selectsAll");

    for (const bool masked : {true, false}) {
        const char* kind = masked ? "masked, " : "plain, ";
        QTest::addRow("%stab", kind) << masked << "tab" << true;
        QTest::addRow("%sshift+tab", kind) << masked << "backtab" << true;
        QTest::addRow("%scode", kind) << masked << "code" << true;
        // A click puts the cursor where it lands, so nothing is selected.
        QTest::addRow("%sclick", kind) << masked << "click" << false;
    }
}

// The masked edit sits between edit and other; the plain one tried is other, between the
// masked edit and (wrapping round) edit.
void tst_vcl_edits::selectsAllOnEntry() {
    QFETCH(bool, masked);
    QFETCH(QString, entry);
    QFETCH(bool, selectsAll);

    EditForm f;
    f.mask->SetEditMask(QStringLiteral(">aaaa;0; "));
    TCustomEdit* target = masked ? static_cast<TCustomEdit*>(f.mask) : f.other;
    TCustomEdit* before = masked ? static_cast<TCustomEdit*>(f.edit) : f.mask;
    TCustomEdit* after = masked ? static_cast<TCustomEdit*>(f.other) : f.edit;
    target->SetText(QStringLiteral("GR"));
    if (entry == QLatin1String("tab")) {
        // The key press must come from the target's neighbour in tab order, so focus is placed
        // there first.
        before->SetFocus();
        QTest::keyClick(before->LineEdit(), Qt::Key_Tab);
    } else if (entry == QLatin1String("backtab")) {
        after->SetFocus();
        // Qt delivers Shift+Tab as Key_Backtab with the shift modifier, and the test sends the
        // same.
        QTest::keyClick(after->LineEdit(), Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (entry == QLatin1String("code")) {
        before->SetFocus();
        target->SetFocus();
    } else {
        before->SetFocus();
        QTest::mouseClick(target->LineEdit(), Qt::LeftButton, {}, QPoint(60, 10));
    }
    QLineEdit* line = target->LineEdit();
    QVERIFY(line->hasFocus());
    // displayText includes a mask's blanks, so in the masked edit the whole width must be
    // selected, not just GR.
    QCOMPARE(line->hasSelectedText() && line->selectedText() == line->displayText(), selectsAll);

    // Typing replaces the selected text; after a click it goes where the cursor is.
    QTest::keyClicks(line, QStringLiteral("Z"));
    // With everything selected, Z is all that is left; after a click some of GR remains.
    QCOMPARE(target->Text() == QStringLiteral("Z"), selectsAll);
}

// Entered empty, a masked edit selects none of its blanks and takes typing from its start.
void tst_vcl_edits::emptyMaskedEditSelectsNothing() {
    EditForm f;
    f.mask->SetEditMask(QStringLiteral("9999999999;0; "));
    f.edit->SetFocus();
    for (const bool byCode : {true, false}) {
        // The second pass must enter the mask anew, so focus is first taken back out of it.
        f.edit->SetFocus();
        if (byCode) {
            f.mask->SetFocus();
        } else {
            QTest::keyClick(f.edit->LineEdit(), Qt::Key_Tab);
        }
        QVERIFY(f.mask->LineEdit()->hasFocus());
        QVERIFY(!f.mask->LineEdit()->hasSelectedText());
        // Place 0, so the first digit fills the first place and no blanks stay in front of it.
        QCOMPARE(f.mask->LineEdit()->cursorPosition(), 0);
    }
    // Typed after the second entry, the one by Tab.
    QTest::keyClicks(f.mask->LineEdit(), QStringLiteral("42"));
    QCOMPARE(f.mask->Text(), QStringLiteral("42"));
}

void tst_vcl_edits::keyDown_data() {
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("shift");

    const int none = 0;
    const int shift = static_cast<int>(ShiftFlag::Shift);
    const int ctrl = static_cast<int>(ShiftFlag::Ctrl);
    const int alt = static_cast<int>(ShiftFlag::Alt);
    // Function keys count up from F1 at 112, so F12 is 112 + 11 = 123.
    QTest::newRow("F12") << int(Qt::Key_F12) << int(Qt::NoModifier) << 123 << none;
    QTest::newRow("shift+F12") << int(Qt::Key_F12) << int(Qt::ShiftModifier) << 123 << shift;
    QTest::newRow("ctrl+F12") << int(Qt::Key_F12) << int(Qt::ControlModifier) << 123 << ctrl;
    QTest::newRow("alt+F1") << int(Qt::Key_F1) << int(Qt::AltModifier) << 112 << alt;
    // The two flags are combined in one value, and the letter's key code is the character code of
    // its capital.
    QTest::newRow("ctrl+shift+letter")
        << int(Qt::Key_A) << int(Qt::ControlModifier | Qt::ShiftModifier) << int('A')
        << (ctrl | shift);
    QTest::newRow("digit") << int(Qt::Key_7) << int(Qt::NoModifier) << int('7') << none;
    QTest::newRow("tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << 9 << none;
    // Qt has a key of its own for Shift+Tab; the handler gets the same 9 as for Tab, with the
    // shift flag set.
    QTest::newRow("shift+tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 9 << shift;
    QTest::newRow("escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << 27 << none;
    QTest::newRow("return") << int(Qt::Key_Return) << int(Qt::NoModifier) << 13 << none;
    QTest::newRow("up") << int(Qt::Key_Up) << int(Qt::NoModifier) << 38 << none;
    QTest::newRow("down") << int(Qt::Key_Down) << int(Qt::NoModifier) << 40 << none;
    QTest::newRow("page up") << int(Qt::Key_PageUp) << int(Qt::NoModifier) << 33 << none;
    QTest::newRow("page down") << int(Qt::Key_PageDown) << int(Qt::NoModifier) << 34 << none;
    QTest::newRow("home") << int(Qt::Key_Home) << int(Qt::NoModifier) << 36 << none;
    QTest::newRow("end") << int(Qt::Key_End) << int(Qt::NoModifier) << 35 << none;
}

void tst_vcl_edits::keyDown() {
    QFETCH(int, qtKey);
    QFETCH(int, modifiers);
    QFETCH(int, key);
    QFETCH(int, shift);

    EditForm f;
    QList<QPair<int, int>> seen;
    QObject* sender = nullptr;
    f.edit->OnKeyDown = [&](QObject* s, quint16& k, TShiftState state) {
        // QTest presses the modifier keys first; they come as keys of their own.
        if (k != VK_SHIFT && k != VK_CONTROL && k != VK_MENU) {
            sender = s;
            seen.append({k, static_cast<int>(state.toInt())});
        }
    };
    f.edit->SetFocus();
    QTest::keyPress(f.edit->LineEdit(), static_cast<Qt::Key>(qtKey),
                    Qt::KeyboardModifiers(modifiers));
    // One entry: the handler sees the key once, also Tab, which would otherwise just move the
    // focus.
    QCOMPARE(seen, (QList<QPair<int, int>>{{key, shift}}));
    QCOMPARE(sender, f.edit);
}

void tst_vcl_edits::keyDownSwallowsKey_data() {
    QTest::addColumn<QString>("handler"); // keep | zero | raise
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("messages");

    QTest::newRow("key kept") << "keep"
                              << "a" << 0;
    QTest::newRow("key set to 0") << "zero"
                                  << "" << 0;
    // A handler that throws swallows the key as if it had set it to 0, and its message is shown
    // once.
    QTest::newRow("handler raised") << "raise"
                                    << "" << 1;
}

void tst_vcl_edits::keyDownSwallowsKey() {
    QFETCH(QString, handler);
    QFETCH(QString, text);
    QFETCH(int, messages);

    support::ScriptedDialogs dialogs;
    EditForm f;
    f.edit->OnKeyDown = [handler](QObject*, quint16& key, TShiftState) {
        if (handler == QLatin1String("zero")) {
            // Writing 0 through the reference keeps the character from reaching the line edit.
            key = 0;
        } else if (handler == QLatin1String("raise")) {
            throw Exception(QStringLiteral("Tecla recusada"));
        }
    };
    typeInto(f.edit, QStringLiteral("a"));
    QCOMPARE(f.edit->Text(), text);
    QCOMPARE(static_cast<int>(dialogs.requests().size()), messages);
}

// Supplies main with a QApplication; the moc file follows because the class with Q_OBJECT is
// defined in this source file.
QTEST_MAIN(tst_vcl_edits)
#include "tst_edits.moc"
