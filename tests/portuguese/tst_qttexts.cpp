// Qt's own texts that the programs may show, with no Qt translation file loaded (as on a
// machine without qt6-translations-l10n): every one Qt asks for on these surfaces comes
// from our table. A recorder installed beneath the table hears each text the table lacks.
#include "portuguese/qttexts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Translates nothing and notes what it was asked, as "context: source text".
class Recorder : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char*,
                      int) const override {
        missed << QStringLiteral("%1: %2").arg(QLatin1String(context),
                                               QString::fromUtf8(sourceText));
        // A null string tells Qt that this translator has no answer, so the lookup ends with the
        // source text.
        return {};
    }
    // The base class calls itself empty when no translation file is loaded; this one works without
    // a file.
    bool isEmpty() const override { return false; }

    // Mutable because translate() is const in QTranslator.
    mutable QStringList missed;
};

// Separators are skipped: they have no text to translate.
QStringList textsOf(const QList<QAction*>& actions) {
    QStringList texts;
    for (const QAction* action : actions) {
        if (!action->isSeparator()) {
            texts << action->text();
        }
    }
    return texts;
}

} // namespace

class tst_portuguese_qttexts : public QObject {
    Q_OBJECT

    Recorder recorder_;

    // The second check keeps a test from passing because its menu never opened: with nothing
    // shown, nothing would be missed either. QVERIFY returns from this helper only, but the
    // failure still counts for the calling test.
    void verifyNoneMissed(const QStringList& shown) {
        QVERIFY2(recorder_.missed.isEmpty(),
                 qPrintable(QStringLiteral("sem tradução: ") +
                            recorder_.missed.join(QStringLiteral("; "))));
        QVERIFY(!shown.isEmpty());
    }

private Q_SLOTS:
    void initTestCase() {
        // Installed first, asked last: only what the table does not answer reaches it.
        QCoreApplication::installTranslator(&recorder_);
        portuguese::installQtTexts();
    }
    // Runs before each test and data row, so a missed text is blamed on the surface that asked for
    // it.
    void init() { recorder_.missed.clear(); }

    void commandLineErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown option") << QStringList{"--x"} << "Opção desconhecida: x.";
        QTest::newRow("unknown options")
            << QStringList{"--x", "--y"} << "Opções desconhecidas: x, y.";
        QTest::newRow("missing value") << QStringList{"--n"} << "Falta o valor depois de --n.";
        QTest::newRow("value on a switch")
            << QStringList{"--f=1"} << "Valor inesperado depois de --f.";
    }
    void commandLineErrors() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        QCommandLineParser parser;
        // The value name N makes n an option that needs a value; f has none and is a switch. So
        // --n alone and --f=1 are both errors, and x and y are unknown.
        parser.addOptions({{QStringLiteral("n"), QString(), QStringLiteral("N")},
                           {QStringLiteral("f"), QString()}});
        // The parser takes the first argument for the program's name and skips it. parse() reports
        // an error by returning false, while process() would end the test program.
        QVERIFY(!parser.parse(QStringList{"programa"} + arguments));
        QCOMPARE(parser.errorText(), error);
        verifyNoneMissed({parser.errorText()});
    }

    void standardButtons() {
        QMessageBox box;
        // The box is never shown; its buttons carry their texts as soon as they are created.
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes |
                               QMessageBox::No | QMessageBox::Close | QMessageBox::Retry |
                               QMessageBox::Ignore | QMessageBox::Abort | QMessageBox::Help);
        QStringList texts;
        for (QAbstractButton* button : box.buttons()) {
            texts << button->text();
        }
        verifyNoneMissed(texts);
    }

    void lineEditMenu() {
        QLineEdit edit(QStringLiteral("texto"));
        edit.selectAll();
        // The caller owns this menu, hence the unique_ptr.
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        verifyNoneMissed(textsOf(menu->actions()));
    }

    void scrollBarMenu() {
        QScrollBar bar(Qt::Vertical);
        bar.resize(20, 200);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QStringList texts;
        // The scroll bar runs its menu in a nested event loop, so sendEvent below does not return
        // until the menu closes. The timer is queued first and fires inside that loop, where it
        // reads the texts and closes the menu. If no menu is active, texts stays empty and
        // verifyNoneMissed fails.
        QTimer::singleShot(0, this, [&texts] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                texts = textsOf(menu->actions());
                menu->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 100),
                                bar.mapToGlobal(QPoint(10, 100)));
        QApplication::sendEvent(&bar, &event);
        verifyNoneMissed(texts);
    }

    void mdiWindowMenu() {
        QMdiArea area;
        // The area takes ownership of the child window, and the system menu belongs to the child,
        // so nothing is deleted here.
        QMdiSubWindow* child = area.addSubWindow(new QWidget);
        area.resize(400, 300);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        verifyNoneMissed(textsOf(child->systemMenu()->actions()));
    }

    void socketErrors() {
        QTcpServer first;
        QVERIFY(first.listen(QHostAddress::LocalHost));
        QTcpServer second;
        // The first server got a free port from the system and still holds it, so listening on the
        // same port must fail.
        QVERIFY(!second.listen(QHostAddress::LocalHost, first.serverPort()));
        QCOMPARE(second.errorString(), QStringLiteral("O endereço já está em uso"));
        verifyNoneMissed({second.errorString()});
    }
};

// Widgets need a QApplication, so the guiless main will not do.
QTEST_MAIN(tst_portuguese_qttexts)
#include "tst_qttexts.moc"
