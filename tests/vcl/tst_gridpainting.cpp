// What a data grid's cells show, through real offscreen rendering: the grid's own cell
// painter draws what the style's item painter draws for the same cells (texts, elision,
// alignment, the current and the selected cells, with and without the focus), numbers
// stand at the right edge of their column, the current cell is highlighted, and moves and
// new rows repaint only what they change.
#include "datasnap/dataset.h"
#include "datasnap/datasource.h"
#include "vcl/dbgrid.h"
#include "vcl/edit.h"
#include "vcl/form.h"

#include <QApplication>
#include <QHeaderView>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace vcl;

namespace {

constexpr int kNumberColumn = 1;
constexpr int kLongColumn = 2;

struct PaintForm {
    PaintForm() : form(std::make_unique<TForm>(QStringLiteral("frmPintura"))) {
        form->SetClientSize(420, 260);
        rows.DeclareFields(
            {{QStringLiteral("NRVOO"), wire::FieldType::String, 5, QStringLiteral("Vôo")},
             {QStringLiteral("QTASSENTOS"), wire::FieldType::Integer, 0,
              QStringLiteral("Assentos")},
             {QStringLiteral("NMROTA"), wire::FieldType::String, 60, QStringLiteral("Rota")}});
        QList<QList<wire::Variant>> data;
        for (int i = 0; i < 12; ++i) {
            data.append(
                {QString::number(1000 + i), 7 * i,
                 QStringLiteral("São Paulo – Rio de Janeiro via Belo Horizonte %1").arg(i)});
        }
        rows.SetRows(data);
        grid = new TDBGrid(form.get(), QStringLiteral("dbgVoos"));
        grid->SetBounds(0, 0, 420, 200);
        grid->SetColumns({{QStringLiteral("NRVOO"), 60},
                          {QStringLiteral("QTASSENTOS"), 90},
                          {QStringLiteral("NMROTA"), 120}});
        grid->SetDataSource(&source);
        other = new TEdit(form.get(), QStringLiteral("edtOutro"));
        other->SetBounds(0, 220, 100, 21);
        form->Show();
        if (!QTest::qWaitForWindowActive(form->Widget())) {
            qFatal("form window did not become active");
        }
        grid->SetFocus();
    }

    QTableView* view() const { return grid->View(); }
    QImage cells() const {
        return view()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The cells as the style's own item painter draws them.
    QImage cellsByTheStyle() const {
        QAbstractItemDelegate* own = view()->itemDelegate();
        QStyledItemDelegate style;
        view()->setItemDelegate(&style);
        const QImage image = cells();
        view()->setItemDelegate(own);
        return image;
    }
    // A part of the grid as the window shows it, and as it paints afresh.
    static QImage shown(QWidget* widget) {
        const QWidget* window = widget->window();
        const QPoint at = widget->mapTo(window, QPoint(0, 0));
        return window->screen()
            ->grabWindow(window->winId(), at.x(), at.y(), widget->width(), widget->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    static QImage painted(QWidget* widget) {
        return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QRect cellRect(int row, int column) const {
        return view()->visualRect(view()->model()->index(row, column));
    }

    std::unique_ptr<TForm> form;
    datasnap::TDataSet rows;
    datasnap::TDataSource source{&rows};
    TDBGrid* grid;
    TEdit* other;
};

// The columns of a cell's image holding text: pixels far from the cell's background.
QPair<int, int> inkColumns(const QImage& image, const QRect& cell) {
    const QRgb background = image.pixel(cell.left() + 1, cell.top() + 1);
    int first = -1;
    int last = -1;
    for (int x = cell.left(); x <= cell.right(); ++x) {
        for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y) {
            if (qAbs(qGray(image.pixel(x, y)) - qGray(background)) > 96) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// Gathers the regions a widget paints.
class PaintedRegion : public QObject {
public:
    explicit PaintedRegion(QWidget* widget) { widget->installEventFilter(this); }
    QRegion region;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            region += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

// The same colour but for rounding.
bool near(QRgb a, QRgb b) {
    return qAbs(qRed(a) - qRed(b)) < 4 && qAbs(qGreen(a) - qGreen(b)) < 4 &&
           qAbs(qBlue(a) - qBlue(b)) < 4;
}

} // namespace

class tst_vcl_gridpainting : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void paintsAsTheStyle_data();
    void paintsAsTheStyle();
    void numbersStandRight();
    void longTextIsElided();
    void currentCellIsHighlighted();
    void movesRepaintOnlyWhatTheyChange();
    void newRowsRepaintOnlyWhatChanged();
};

void tst_vcl_gridpainting::paintsAsTheStyle_data() {
    QTest::addColumn<QString>("state");
    QTest::newRow("first cell current, focused") << "first";
    QTest::newRow("number cell current") << "number";
    QTest::newRow("long text current, elided") << "long";
    QTest::newRow("focus elsewhere") << "unfocused";
    QTest::newRow("whole row selected") << "rowselect";
    QTest::newRow("current cell unselected") << "unselected";
    QTest::newRow("columns narrowed after painting") << "narrow";
    QTest::newRow("font changed after painting") << "font";
}

// Every pixel of the cells is what the style's painter gives for the same state.
void tst_vcl_gridpainting::paintsAsTheStyle() {
    QFETCH(QString, state);
    PaintForm f;
    f.rows.MoveTo(3);
    // Painted once before the change, so the painter holds its texts' layouts.
    QVERIFY(!f.cells().isNull());
    if (state == QLatin1String("number")) {
        QTest::keyClick(f.view(), Qt::Key_Right);
    } else if (state == QLatin1String("long")) {
        QTest::keyClick(f.view(), Qt::Key_End);
        QCOMPARE(f.view()->currentIndex().column(), kLongColumn);
    } else if (state == QLatin1String("unfocused")) {
        f.other->SetFocus();
        QTRY_VERIFY(!f.view()->hasFocus());
    } else if (state == QLatin1String("rowselect")) {
        f.grid->SetRowSelect(true);
        QTest::keyClick(f.view(), Qt::Key_Down);
    } else if (state == QLatin1String("unselected")) {
        f.view()->selectionModel()->clearSelection();
    } else if (state == QLatin1String("font")) {
        QFont larger = f.view()->font();
        larger.setPointSize(larger.pointSize() + 2);
        larger.setBold(true);
        f.view()->setFont(larger);
    } else if (state == QLatin1String("narrow")) {
        for (int section = 0; section < 3; ++section) {
            f.view()->horizontalHeader()->resizeSection(section, 24);
        }
    }
    const QImage own = f.cells();
    QCOMPARE(own, f.cellsByTheStyle());
    // Some text is on it, so the comparison is not of two blank images.
    QVERIFY(inkColumns(own, f.cellRect(0, 0)).first >= 0);
}

// A number's last digit ends at the column's right edge, however wide the column.
void tst_vcl_gridpainting::numbersStandRight() {
    PaintForm f;
    for (const int width : {90, 160}) {
        f.view()->horizontalHeader()->resizeSection(kNumberColumn, width);
        const QRect cell = f.cellRect(5, kNumberColumn);
        const auto [first, last] = inkColumns(f.cells(), cell);
        QVERIFY2(first > cell.left() + cell.width() / 2, qPrintable(QString::number(first)));
        QVERIFY2(last > cell.right() - 10, qPrintable(QString::number(last)));
    }
}

// A text wider than its column is cut at the column's edge and ends with an ellipsis: the
// ink of its last glyph's width lies on the baseline, as dots do and letters or digits
// do not.
void tst_vcl_gridpainting::longTextIsElided() {
    PaintForm f;
    const QRect cell = f.cellRect(5, kLongColumn);
    const QImage image = f.cells();
    const auto [first, last] = inkColumns(image, cell);
    QVERIFY(first >= 0 && first < cell.left() + 8);
    QVERIFY(last > cell.right() - 12);

    const QFontMetrics metrics(f.view()->font());
    const int baseline = cell.top() + (cell.height() - metrics.height()) / 2 + metrics.ascent();
    const int dotsTop = baseline - metrics.ascent() / 3;
    const QRgb background = image.pixel(cell.left() + 1, cell.top() + 1);
    const auto inked = [&](int x, int y) {
        return qAbs(qGray(image.pixel(x, y)) - qGray(background)) > 96;
    };
    int onBaseline = 0;
    for (int x = last - metrics.horizontalAdvance(QChar(0x2026)) + 2; x <= last; ++x) {
        for (int y = cell.top() + 1; y < cell.bottom(); ++y) {
            QVERIFY2(!inked(x, y) || y > dotsTop,
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            onBaseline += inked(x, y) ? 1 : 0;
        }
    }
    QVERIFY(onBaseline > 0);
}

// The current cell is filled with the highlight colour, the others are not.
void tst_vcl_gridpainting::currentCellIsHighlighted() {
    PaintForm f;
    QTest::keyClick(f.view(), Qt::Key_Down);
    const QImage image = f.cells();
    const QRgb highlight = f.view()->palette().color(QPalette::Active, QPalette::Highlight).rgb();
    const QRect current = f.cellRect(1, 0);
    const QRect other = f.cellRect(2, 0);
    // Right of the flight number's text, inside the focus frame.
    QVERIFY(near(image.pixel(current.right() - 4, current.center().y()), highlight));
    QVERIFY(!near(image.pixel(other.right() - 4, other.center().y()), highlight));
}

// Over many rows, moving one row leaves the scroll bar's slider on its pixels and the
// column titles as they were: neither repaints; what the window shows stays what they
// paint afresh, also when the slider does move or reaches an end.
void tst_vcl_gridpainting::movesRepaintOnlyWhatTheyChange() {
    PaintForm f;
    QList<QList<wire::Variant>> many;
    for (int i = 0; i < 20000; ++i) {
        many.append({QString::number(i), i, QStringLiteral("GRU – GIG")});
    }
    f.rows.SetRows(many);
    QScrollBar* bar = f.view()->verticalScrollBar();
    QWidget* titles = f.view()->horizontalHeader()->viewport();
    QTest::keyClick(f.view(), Qt::Key_PageDown);
    QTRY_COMPARE(PaintForm::shown(bar), PaintForm::painted(bar));
    const PaintCounter barPaints(bar);
    const PaintCounter titlePaints(titles);
    for (int press = 0; press < 5; ++press) {
        QTest::keyClick(f.view(), Qt::Key_Down);
        QApplication::processEvents();
    }
    QVERIFY(bar->value() > 0);
    QCOMPARE(barPaints.count, 0);
    QCOMPARE(titlePaints.count, 0);
    QCOMPARE(PaintForm::shown(bar), PaintForm::painted(bar));
    QCOMPARE(PaintForm::shown(titles), PaintForm::painted(titles));

    for (const Qt::Key key : {Qt::Key_PageDown, Qt::Key_End, Qt::Key_Up, Qt::Key_Home}) {
        QTest::keyClick(f.view(), key, Qt::ControlModifier);
        QTRY_COMPARE(PaintForm::shown(bar), PaintForm::painted(bar));
        QTRY_COMPARE(PaintForm::shown(f.view()), PaintForm::painted(f.view()));
    }
    QCOMPARE(bar->value(), 0);
}

// New rows that repeat the shown texts but one repaint that one cell; after new rows of
// another count the window shows what the grid paints afresh as well.
void tst_vcl_gridpainting::newRowsRepaintOnlyWhatChanged() {
    constexpr int kChangedRow = 2;
    for (const int count : {12, 13, 5}) {
        PaintForm f;
        QWidget* cells = f.view()->viewport();
        QTRY_COMPARE(PaintForm::shown(cells), PaintForm::painted(cells));
        QList<QList<wire::Variant>> data;
        for (int i = 0; i < count; ++i) {
            data.append(
                {QString::number(1000 + i), i == kChangedRow ? 99 : 7 * i,
                 QStringLiteral("São Paulo – Rio de Janeiro via Belo Horizonte %1").arg(i)});
        }
        const PaintedRegion painted(cells);
        f.rows.SetRows(data);
        QTRY_VERIFY(!painted.region.isEmpty());
        QApplication::processEvents();
        if (count == 12) {
            const QRect changed = f.cellRect(kChangedRow, kNumberColumn);
            QCOMPARE(painted.region.intersected(changed), QRegion(changed));
            for (const QRect& same : {f.cellRect(kChangedRow, 0), f.cellRect(0, kNumberColumn),
                                      f.cellRect(5, kLongColumn)}) {
                QVERIFY(!painted.region.intersects(same));
            }
        }
        QCOMPARE(PaintForm::shown(cells), PaintForm::painted(cells));
    }
}

QTEST_MAIN(tst_vcl_gridpainting)
#include "tst_gridpainting.moc"
