// The screen cursor keeps at most one override on Qt's cursor stack, so setting it back
// to the default always shows the normal cursor again.
#include "vcl/screen.h"

#include <QGuiApplication>
#include <QTest>

using namespace vcl;

class tst_vcl_screen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cursor_data();
    void cursor();
};

void tst_vcl_screen::cursor_data() {
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QList<int>>("shapes"); // Qt's override after each value; -1: none

    const int none = -1;
    const int wait = Qt::WaitCursor;
    const int arrow = Qt::ArrowCursor;
    QTest::newRow("hourglass and back")
        << QList<int>{crHourGlass, crDefault} << QList<int>{wait, none};
    QTest::newRow("hourglass twice")
        << QList<int>{crHourGlass, crHourGlass, crDefault} << QList<int>{wait, wait, none};
    QTest::newRow("changed while set") << QList<int>{crHourGlass, -2, crHourGlass, crDefault}
                                       << QList<int>{wait, arrow, wait, none};
    QTest::newRow("default twice") << QList<int>{crDefault, crHourGlass, crDefault, crDefault}
                                   << QList<int>{none, wait, none, none};
}

void tst_vcl_screen::cursor() {
    QFETCH(QList<int>, values);
    QFETCH(QList<int>, shapes);

    for (qsizetype i = 0; i < values.size(); ++i) {
        Screen()->SetCursor(values[i]);
        QCOMPARE(Screen()->Cursor(), values[i]);
        const QCursor* override = QGuiApplication::overrideCursor();
        QCOMPARE(override ? static_cast<int>(override->shape()) : -1, shapes[i]);
    }
}

QTEST_MAIN(tst_vcl_screen)
#include "tst_screen.moc"
