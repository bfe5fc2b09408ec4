// The shared library's services: codes to width, required-field tests, the message
// catalog, the result check, the busy animation's nesting and the local cache registry.
#include "vcl/exceptions.h"
#include "velmora/busyanimation.h"
#include "velmora/localcache.h"
#include "velmora/messages.h"
#include "velmora/services.h"
#include "wire/datapacket.h"

#include <QTest>
#include <QWidget>

namespace {

// Counts the children a widget is given.
struct ChildrenAdded : QObject {
    int count = 0;
    // A child counts the moment it is added, even if it is deleted soon after, and returning false
    // lets the event go on to the widget.
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::ChildAdded ? 1 : 0;
        return false;
    }
};

} // namespace

// The busy depth and the cache registry outlive a single case, and cases run in the order
// declared, so a case that raises the depth or registers a cache has to undo it before it ends.
class tst_velmora_services : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ajusta_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        // Digits and letters alike are padded with zeros on the left: GRU at width 4 becomes 0GRU.
        // Blanks are trimmed first, so a 12 with a blank on either side counts as two characters
        // and gives 0012.
        QTest::newRow("short number") << "123" << 10 << "0000000123";
        QTest::newRow("number at width") << "0000000123" << 10 << "0000000123";
        QTest::newRow("short branch digits") << "1" << 4 << "0001";
        QTest::newRow("short letters") << "GRU" << 4 << "0GRU";
        QTest::newRow("short mixed") << "A1" << 4 << "00A1";
        QTest::newRow("letters at width") << "GRU1" << 4 << "GRU1";
        QTest::newRow("blanks trimmed") << " 12 " << 4 << "0012";
        QTest::newRow("empty") << "" << 4 << "";
    }
    void ajusta() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, expected);
        QCOMPARE(velmora::Ajusta(text, width), expected);
    }

    void emptyStringTreatsBlanksAsEmpty() {
        QVERIFY(velmora::EmptyString(QString()));
        QVERIFY(velmora::EmptyString(QStringLiteral("   ")));
        QVERIFY(!velmora::EmptyString(QStringLiteral(" A ")));
    }

    void catalogSplitsAtTheFirstBar() {
        velmora::TMessages catalog(nullptr, QStringLiteral("msgPadrao"));
        // An entry is its key, the first bar, then the text, so a later bar belongs to the text:
        // barra gives um|dois.
        catalog.Messages = {QStringLiteral("Canc_Conf?|Deseja cancelar?"),
                            QStringLiteral("barra|um|dois"), QStringLiteral("periodo|De %s até %s"),
                            QStringLiteral("Caixa|Maiúscula")};
        QCOMPARE(catalog.Msg(QStringLiteral("Canc_Conf?")), QStringLiteral("Deseja cancelar?"));
        QCOMPARE(catalog.Msg(QStringLiteral("barra")), QStringLiteral("um|dois"));
        // Keys are matched by exact case, so caixa misses Caixa; a missing key comes back as its
        // own text.
        QCOMPARE(catalog.Msg(QStringLiteral("caixa")), QStringLiteral("caixa"));
        QCOMPARE(catalog.Msg(QStringLiteral("ausente")), QStringLiteral("ausente"));
        QCOMPARE(catalog.Format(QStringLiteral("periodo"), {QStringLiteral("01/03/2026"),
                                                            QStringLiteral("31/03/2026 23:59:00")}),
                 QStringLiteral("De 01/03/2026 até 31/03/2026 23:59:00"));
    }

    void resultCheckReturnsThePayload() {
        // A good answer is a three-element array: status 0, message, payload. The third element is
        // what the check hands back.
        wire::DataPacket packet;
        packet.fields = {{QStringLiteral("A"), wire::FieldType::String, 1}};
        const auto ok =
            wire::Variant::Array(0, {wire::Variant(0), wire::Variant(QString()), packet});
        QCOMPARE(velmora::CheckResultServ(ok, true, 0).toPacket(), packet);
    }

    void resultCheckRefusals_data() {
        QTest::addColumn<wire::Variant>("answer");
        QTest::addColumn<QString>("message");
        // Status 1 refuses with the server's own message. The rows after it break the answer's
        // shape, and a status sent as the text 0 is one of them: it is not converted to a number.
        QTest::newRow("refusal") << wire::Variant::Array(0, {wire::Variant(1),
                                                             wire::Variant("Recusado."),
                                                             wire::Variant()})
                                 << "Recusado.";
        QTest::newRow("not an array")
            << wire::Variant("x") << "Resposta inválida do servidor de aplicação.";
        QTest::newRow("wrong width") << wire::Variant::Array(0, {wire::Variant(0)})
                                     << "Resposta inválida do servidor de aplicação.";
        QTest::newRow("status not a number")
            << wire::Variant::Array(0, {wire::Variant("0"), wire::Variant(""), wire::Variant()})
            << "Resposta inválida do servidor de aplicação.";
    }
    void resultCheckRefusals() {
        QFETCH(wire::Variant, answer);
        QFETCH(QString, message);
        try {
            // With show off the message must travel in the exception. Handlers are tried in order,
            // so EAbort stands first to be told apart from an exception that carries text.
            velmora::CheckResultServ(answer, false, 0);
            QFAIL("the result check accepted a failed answer");
        } catch (const vcl::EAbort&) {
            QFAIL("without show the refusal must carry its message");
        } catch (const vcl::Exception& e) {
            QCOMPARE(e.Message(), message);
        }
    }

    void busyAnimationNestsAndIgnoresExtraHides() {
        QWidget form;
        // A hide at depth 0 is ignored; were it to count down to -1, the two shows below would
        // reach only 1.
        velmora::DeactiveShowAvi();
        QCOMPARE(velmora::BusyDepth(), 0);
        velmora::ActiveShowAvi(&form, 6);
        velmora::ActiveShowAvi(&form, 6);
        QCOMPARE(velmora::BusyDepth(), 2);
        // The indicator is made only once events are served, so this waits for it. The checks
        // after a hide do not wait: at depth 1 it must still be there, and at 0 it must be gone by
        // the time the call returns.
        QTRY_VERIFY(form.findChild<QWidget*>(QStringLiteral("busyAnimation")));
        velmora::DeactiveShowAvi();
        QVERIFY(form.findChild<QWidget*>(QStringLiteral("busyAnimation")));
        velmora::DeactiveShowAvi();
        velmora::DeactiveShowAvi();
        QCOMPARE(velmora::BusyDepth(), 0);
        QVERIFY(!form.findChild<QWidget*>(QStringLiteral("busyAnimation")));
    }

    // A show hidden again before any event is served (a call answered at once) makes no
    // indicator, then or later; the next show makes its own.
    void busyAnimationAnsweredAtOnceShowsNothing() {
        QWidget form;
        ChildrenAdded added;
        form.installEventFilter(&added);
        velmora::ActiveShowAvi(&form, 6);
        velmora::DeactiveShowAvi();
        // Gives a creation left pending by the hidden show time to run and be counted.
        QTest::qWait(20);
        QCOMPARE(added.count, 0);
        velmora::ActiveShowAvi(&form, 1);
        QTRY_VERIFY(form.findChild<QWidget*>(QStringLiteral("busyAnimation")));
        QCOMPARE(form.findChildren<QWidget*>(QStringLiteral("busyAnimation")).size(), 1);
        QCOMPARE(velmora::BusyText(), QStringLiteral("Processando no servidor..."));
        velmora::DeactiveShowAvi();
        QVERIFY(!form.findChild<QWidget*>(QStringLiteral("busyAnimation")));
    }

    void localCacheRefreshesByName() {
        QStringList refreshed;
        // The names are registered out of alphabetical order, so the expected COMPANHIA, FILIAL
        // shows that a refresh of the whole registry goes by name, not by registration.
        velmora::RegisterLocalCache(QStringLiteral("FILIAL"), [&] { refreshed << "FILIAL"; });
        velmora::RegisterLocalCache(QStringLiteral("COMPANHIA"), [&] { refreshed << "COMPANHIA"; });
        velmora::AtualizaLocalCache(wire::Variant::Array(0, {wire::Variant(QString())}));
        QCOMPARE(refreshed, QStringList({"COMPANHIA", "FILIAL"}));
        refreshed.clear();
        velmora::AtualizaLocalCache(wire::Variant::Array(0, {wire::Variant("FILIAL")}));
        QCOMPARE(refreshed, QStringList({"FILIAL"}));
        // A name nobody registered is an error, not a silent no-op.
        QVERIFY_THROWS_EXCEPTION(vcl::Exception, velmora::AtualizaLocalCache(wire::Variant::Array(
                                                     0, {wire::Variant("OUTRO")})));
        // The callbacks hold a reference to the local list, so they must not stay registered after
        // this function returns.
        velmora::UnregisterLocalCache(QStringLiteral("FILIAL"));
        velmora::UnregisterLocalCache(QStringLiteral("COMPANHIA"));
    }
};

QTEST_MAIN(tst_velmora_services)
#include "tst_services.moc"
