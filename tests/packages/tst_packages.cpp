// Loading, starting, looking up and unloading a run-time module through packages::Package.
#include "packages/loader.h"
#include "recorder.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

using Steps = QStringList;

namespace {
// The count has to come from the description, since the array holds plain C strings and carries no
// length of its own.
Steps strings(const char* const* texts, int count) {
    Steps result;
    for (int i = 0; i < count; ++i) {
        result << QString::fromUtf8(texts[i]);
    }
    return result;
}
} // namespace

class tst_packages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest runs this before every test function and every data row. Steps and the failing step
    // live in the recorder, outside the module, so they would otherwise carry over from one test
    // to the next.
    void init() { recorder::Reset(); }

    void loadInitializesForwardsAndUnloadFinalizesBackwards() {
        auto package = packages::Package::Load(TEST_MODULE);
        QCOMPARE(recorder::Recorded(), (Steps{"UnitA.init", "UnitB.init"}));
        package.reset();
        // The record is not cleared between the two checks, so the whole history is compared: the
        // initializations in order, then the finalizations in reverse.
        QCOMPARE(recorder::Recorded(),
                 (Steps{"UnitA.init", "UnitB.init", "UnitB.finit", "UnitA.finit"}));
    }

    void failingInitializationUndoesTheUnitsBefore_data() {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<Steps>("steps");
        // A step is recorded before it raises, so the failing initialization shows in the list.
        // Its own finalization must not, and with the first unit failing there is nothing before
        // it to undo.
        QTest::newRow("first unit") << "UnitA.init" << Steps{"UnitA.init"};
        // UnitA had completed, so it alone is finalized; UnitB.finit must be absent.
        QTest::newRow("second unit")
            << "UnitB.init" << Steps{"UnitA.init", "UnitB.init", "UnitA.finit"};
    }
    void failingInitializationUndoesTheUnitsBefore() {
        QFETCH(QString, failing);
        QFETCH(Steps, steps);
        recorder::FailingStep() = failing.toStdString();
        try {
            packages::Package::Load(TEST_MODULE);
            QFAIL("Load returned although a unit's initialization raised");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), failing);
        }
        QCOMPARE(recorder::Recorded(), steps);

        // Reset also clears the failing step, without which the second Load would raise again. A
        // complete initialization from the first unit on shows that the failed load left nothing
        // half started.
        recorder::Reset();
        auto package = packages::Package::Load(TEST_MODULE);
        QCOMPARE(recorder::Recorded(), (Steps{"UnitA.init", "UnitB.init"}));
    }

    void failingFinalizationStillFinalizesTheOthers() {
        auto package = packages::Package::Load(TEST_MODULE);
        // Set after Load, so only the unloading raises. UnitB is finalized first, so UnitA.finit
        // in the list below proves that the error did not end the sequence.
        recorder::FailingStep() = "UnitB.finit";
        // The error surfaces as a critical message and not as an exception from reset(). QTest
        // fails the test if the announced message never comes.
        QTest::ignoreMessage(
            QtCriticalMsg, QRegularExpression("finalizar o módulo .*pkgtest_module.*UnitB.finit"));
        package.reset();
        QCOMPARE(recorder::Recorded(),
                 (Steps{"UnitA.init", "UnitB.init", "UnitB.finit", "UnitA.finit"}));
    }

    void resolvesPlainAndUnitQualifiedNames() {
        auto package = packages::Package::Load(TEST_MODULE);

        package->Function<void()>("IniProc")();
        QCOMPARE(recorder::Recorded().last(), "IniProc");

        // UnitB's initialization sets the counter to 0, so two calls give 1 and 2. The variable
        // resolved by name must then read 2, which shows that function and data belong to the same
        // loaded module.
        auto* bump = package->Function<int()>("UnitB.Bump");
        QCOMPARE(bump(), 1);
        QCOMPARE(bump(), 2);
        auto* bumps = static_cast<int*>(package->Resolve("UnitB.bumps"));
        QVERIFY(bumps);
        QCOMPARE(*bumps, 2);

        // The module gives the function the symbol name UnitB.Bump, so its bare C++ name is not
        // found. Resolve answers an absent name with null, where Function raises.
        QCOMPARE(package->Resolve("Bump"), nullptr);
        QCOMPARE(package->Resolve("UnitB.Absent"), nullptr);
    }

    void missingFunctionIsAClearError() {
        auto package = packages::Package::Load(TEST_MODULE);
        try {
            package->Function<void()>("UnitB.Absent");
            QFAIL("Function returned an export the module does not have");
        } catch (const packages::Error& e) {
            // The message must name both the absent export and the module file.
            const QString message = QString::fromUtf8(e.what());
            QVERIFY2(message.contains("não exporta UnitB.Absent"), qPrintable(message));
            QVERIFY2(message.contains("libpkgtest_module.so"), qPrintable(message));
        }
    }

    void describesItself() {
        auto package = packages::Package::Load(TEST_MODULE);
        const packages::PackageDescription& description = package->Description();
        QVERIFY(description.RunOnly);
        QCOMPARE(strings(description.Requires, description.RequiresCount),
                 (Steps{"vcl", "_velmora"}));
        QCOMPARE(strings(description.Contains, description.ContainsCount),
                 (Steps{"UnitA", "UnitB"}));
    }

    void reloadStartsOver() {
        auto package = packages::Package::Load(TEST_MODULE);
        package->Function<int()>("UnitB.Bump")();
        package->Function<int()>("UnitB.Bump")();
        package.reset();

        // Drops the first load's steps, so that the comparison sees only the reload.
        recorder::Steps().clear();
        package = packages::Package::Load(TEST_MODULE);
        QCOMPARE(recorder::Recorded(), (Steps{"UnitA.init", "UnitB.init"}));
        // The two calls above left the counter at 2. Reading 0 here and 1 after the next call
        // shows that nothing of the old state survived.
        QCOMPARE(*static_cast<int*>(package->Resolve("UnitB.bumps")), 0);
        QCOMPARE(package->Function<int()>("UnitB.Bump")(), 1);
    }

    void unloadableFilesAreClearErrors_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("expected");
        // The rows fail at successive stages: no file, a file the dynamic loader rejects, and a
        // library that loads but lacks the module's entry points. The expected text has the bare
        // file name straight after "módulo", without its folder.
        QTest::newRow("missing file")
            << "/nonexistent/libPkg_ausente.so"
            << QStringList{"Não foi possível carregar o módulo libPkg_ausente.so", "No such file"};
        QTest::newRow("not a shared library")
            << NOT_A_LIBRARY << QStringList{"Não foi possível carregar o módulo recorder.h"};
        QTest::newRow("library without module exports")
            << NOT_A_PACKAGE
            << QStringList{"O módulo libpkgtest_notapackage.so não exporta Initialize"};
    }
    void unloadableFilesAreClearErrors() {
        QFETCH(QString, path);
        QFETCH(QStringList, expected);
        try {
            packages::Package::Load(path);
            QFAIL("Load returned for a file that is no module");
        } catch (const packages::Error& e) {
            const QString message = QString::fromUtf8(e.what());
            for (const QString& part : expected) {
                QVERIFY2(message.contains(part), qPrintable(message));
            }
        }
    }
};

QTEST_GUILESS_MAIN(tst_packages)
#include "tst_packages.moc"
