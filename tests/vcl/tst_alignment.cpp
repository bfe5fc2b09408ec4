// Aligned children of a container: top ones stacked in the order of their requested tops,
// bottom ones from the bottom in the order of their requested bottoms, the client one in
// what is left; laid out again when the container changes size or a child hides.
#include "vcl/form.h"
#include "vcl/panel.h"

#include <QTest>

#include <memory>

using namespace vcl;
using TAlign = TControl::TAlign;

class tst_vcl_alignment : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layout();
};

void tst_vcl_alignment::layout() {
    auto form = std::make_unique<TForm>(QStringLiteral("frmAlinhamento"));
    form->SetClientSize(200, 300);
    auto* box = new TPanel(form.get(), QStringLiteral("panCorpo"));
    box->SetBevelOuter(TBevel::bvNone);
    box->SetBounds(0, 0, 200, 300);

    auto aligned = [&](const QString& name, TAlign align, QRect requested) {
        auto* p = new TPanel(box, name);
        p->SetAlign(align);
        p->SetBounds(requested.x(), requested.y(), requested.width(), requested.height());
        return p;
    };
    // Created in an order that differs from where they go.
    TPanel* client = aligned(QStringLiteral("client"), TAlign::alClient, {0, 0, 10, 10});
    TPanel* lowerTop = aligned(QStringLiteral("lowerTop"), TAlign::alTop, {5, 50, 80, 20});
    TPanel* bottomNearEdge =
        aligned(QStringLiteral("bottomNearEdge"), TAlign::alBottom, {0, 260, 50, 40});
    TPanel* upperTop = aligned(QStringLiteral("upperTop"), TAlign::alTop, {0, 10, 80, 30});
    TPanel* bottomAbove =
        aligned(QStringLiteral("bottomAbove"), TAlign::alBottom, {0, 240, 50, 10});
    TPanel* loose = aligned(QStringLiteral("loose"), TAlign::alNone, {120, 70, 30, 30});

    QCOMPARE(upperTop->Widget()->geometry(), QRect(0, 0, 200, 30));
    QCOMPARE(lowerTop->Widget()->geometry(), QRect(0, 30, 200, 20));
    QCOMPARE(bottomNearEdge->Widget()->geometry(), QRect(0, 260, 200, 40));
    QCOMPARE(bottomAbove->Widget()->geometry(), QRect(0, 250, 200, 10));
    QCOMPARE(client->Widget()->geometry(), QRect(0, 50, 200, 200));
    QCOMPARE(loose->Widget()->geometry(), QRect(120, 70, 30, 30));

    box->SetBounds(0, 0, 160, 400);
    QCOMPARE(bottomNearEdge->Widget()->geometry(), QRect(0, 360, 160, 40));
    QCOMPARE(client->Widget()->geometry(), QRect(0, 50, 160, 300));

    lowerTop->SetVisible(false);
    QCOMPARE(client->Widget()->geometry(), QRect(0, 30, 160, 320));
}

QTEST_MAIN(tst_vcl_alignment)
#include "tst_alignment.moc"
