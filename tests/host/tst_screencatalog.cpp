// The screens the host finds in a module folder, read from the descriptions beside the
// modules without loading them: what a good description gives, and each way a module is
// left out with a sentence that names it.
#include "host/screencatalog.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

// Each test fills a temporary folder through addModule or write, has readScreenCatalog read it
// once, and checks the two halves of the result: screens, the usable entries, and problems, the
// sentences about what was left out. The folder is deleted with its QTemporaryDir at the end of
// the test, so no files pass from one test to another.
class tst_host_screencatalog : public QObject {
    Q_OBJECT

    static void write(const QString& path, const QByteArray& content) {
        QFile file(path);
        // QVERIFY and QCOMPARE return from the function they stand in. A failure here marks the
        // test as failed, but the calling test carries on with its next line.
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }

    // A module file never loaded here, so any bytes do.
    static void addModule(const QDir& folder, const QString& base, const QByteArray& description) {
        // The shared base name is what pairs a module with its description: libPkg_a.so goes with
        // libPkg_a.json.
        write(folder.filePath(base + ".so"), "not loaded");
        write(folder.filePath(base + ".json"), description);
    }

    static QByteArray description(const char* code, const char* group) {
        // %1 is used twice, so the code also ends up in the caption: MAC07000 gives "Tela
        // MAC07000". Both arguments are filled in one pass, and the packages listed are ones the
        // host has, so they cause no problem of their own.
        return QStringLiteral(R"({"code": "%1", "caption": "Tela %1", "group": "%2",
                                  "requires": ["vcl", "datasnap", "_velmora"]})")
            .arg(code, group)
            .toUtf8();
    }

private Q_SLOTS:
    void goodDescriptionsMakeTheMenuInGroupOrder() {
        QTemporaryDir dir;
        const QDir folder(dir.path());
        // The file names run a, b, c while the expected menu runs b, c, a. A catalog left in the
        // order of the folder would fail.
        addModule(folder, "libPkg_a", description("MAC07000", "Programação"));
        addModule(folder, "libPkg_b", description("CAD00100", "Cadastros"));
        addModule(folder, "libPkg_c", description("MAC01000", "Programação"));
        // A file that is neither module nor description must yield no screen and no problem
        // either.
        write(folder.filePath("LEIAME.txt"), "other files are no modules");

        const host::ScreenCatalog catalog = host::readScreenCatalog(dir.path());
        QCOMPARE(catalog.problems, QStringList());
        QStringList seen;
        for (const host::ScreenEntry& screen : catalog.screens) {
            seen << screen.group + "/" + screen.code + "/" + screen.caption + "/" +
                        QFileInfo(screen.modulePath).fileName();
        }
        // Groups come in order first, Cadastros before Programação, and codes within a group after
        // that, MAC01000 before MAC07000.
        QCOMPARE(seen, (QStringList{"Cadastros/CAD00100/Tela CAD00100/libPkg_b.so",
                                    "Programação/MAC01000/Tela MAC01000/libPkg_c.so",
                                    "Programação/MAC07000/Tela MAC07000/libPkg_a.so"}));
        // The addresses are compared: Find returns a pointer to the entry inside the catalog, not
        // to a copy, so it is valid only as long as that list lives unchanged. An unknown code
        // gives a null pointer.
        QCOMPARE(catalog.Find("MAC01000"), &catalog.screens[1]);
        QCOMPARE(catalog.Find("MAC99999"), nullptr);
        QCOMPARE(catalog.screens[2].modulePath, folder.filePath("libPkg_a.so"));
    }

    void faultyModulesAreNamedAndLeftOut_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("fault");
        // The loop below starts from this valid description for each key, so a row has exactly one
        // fault.
        const QByteArray good = description("MAC07000", "Programação");
        QTest::newRow("not JSON") << QByteArray("{\"code\": \"MAC07000\",")
                                  << "a descrição não é um JSON válido";
        QTest::newRow("not an object")
            << QByteArray("[\"MAC07000\"]") << "a descrição não é um objeto JSON";
        QTest::newRow("empty file") << QByteArray() << "a descrição não é um JSON válido";
        // Three keys with three faults each make nine rows. The same object is changed step by
        // step: the key is removed, then inserted as blanks, then replaced by a number.
        for (const char* key : {"code", "caption", "group"}) {
            QJsonObject object = QJsonDocument::fromJson(good).object();
            object.remove(key);
            QTest::addRow("no %s", key) << QJsonDocument(object).toJson()
                                        << QString("o campo \"%1\" falta ou não é um texto "
                                                   "preenchido")
                                               .arg(key);
            // Two spaces must count as not filled in, so a test for an empty text would not be
            // enough in the reader. The expected text may stop early because the test compares
            // only the beginning of the sentence.
            object.insert(key, "  ");
            QTest::addRow("blank %s", key)
                << QJsonDocument(object).toJson() << QString("o campo \"%1\" falta").arg(key);
            object.insert(key, 7000);
            QTest::addRow("number for %s", key)
                << QJsonDocument(object).toJson() << QString("o campo \"%1\" falta").arg(key);
        }
        QTest::newRow("code with a space")
            << description("MAC 07000", "Programação")
            << "o código \"MAC 07000\" deve ter só letras e algarismos";
        // The code is limited to letters and digits, so a path such as ../MAC07000 cannot serve as
        // one.
        QTest::newRow("code with a slash")
            << description("../MAC07000", "Programação")
            << "o código \"../MAC07000\" deve ter só letras e algarismos";
        QTest::newRow("no requires")
            << QByteArray(R"({"code": "MAC07000", "caption": "c", "group": "g"})")
            << "o campo \"requires\" falta ou não é uma lista de textos";
        QTest::newRow("requires not texts")
            << QByteArray(R"({"code": "MAC07000", "caption": "c", "group": "g",
                              "requires": ["vcl", 3]})")
            << "o campo \"requires\" falta ou não é uma lista de textos";
        // Only the packages the host lacks are named, in the order of the description; vcl is
        // present and stays out of the sentence.
        QTest::newRow("package the host lacks")
            << QByteArray(R"({"code": "MAC07000", "caption": "c", "group": "g",
                              "requires": ["vcl", "folha", "estoque"]})")
            << "requer pacotes que este sistema não tem: folha, estoque";
    }
    void faultyModulesAreNamedAndLeftOut() {
        QFETCH(QByteArray, content);
        QFETCH(QString, fault);
        QTemporaryDir dir;
        const QDir folder(dir.path());
        // The good neighbour shows that a fault costs the folder just the module that has it.
        addModule(folder, "libPkg_bom", description("CAD00100", "Cadastros"));
        addModule(folder, "libPkg_ruim", content);

        const host::ScreenCatalog catalog = host::readScreenCatalog(dir.path());
        QCOMPARE(catalog.screens.size(), 1);
        QCOMPARE(catalog.screens[0].code, "CAD00100");
        QCOMPARE(catalog.problems.size(), 1);
        // The sentence starts with the name of the module file, then gives the fault. With
        // startsWith, the data rows can leave out the end of the sentence.
        QVERIFY2(catalog.problems[0].startsWith("Módulo de tela libPkg_ruim.so ignorado: " + fault),
                 qPrintable(catalog.problems[0]));
    }

    void aModuleAndItsDescriptionComeInPairs() {
        QTemporaryDir dir;
        const QDir folder(dir.path());
        // Here each half stands alone: a module without description, then a description without
        // module. For the second, the sentence names libPkg_sem_modulo.so, a file that does not
        // exist, its name derived from the description.
        write(folder.filePath("libPkg_sem_descricao.so"), "not loaded");
        write(folder.filePath("libPkg_sem_modulo.json"), description("MAC07000", "Programação"));

        const host::ScreenCatalog catalog = host::readScreenCatalog(dir.path());
        QCOMPARE(catalog.screens.size(), 0);
        QCOMPARE(catalog.problems,
                 (QStringList{"Módulo de tela libPkg_sem_descricao.so ignorado: falta a "
                              "descrição libPkg_sem_descricao.json.",
                              "Módulo de tela libPkg_sem_modulo.so ignorado: o arquivo do módulo "
                              "não está ao lado da descrição libPkg_sem_modulo.json."}));
    }

    void aCodeBelongsToTheFirstModuleByName() {
        QTemporaryDir dir;
        const QDir folder(dir.path());
        // Module b is written first on purpose, so the order of creation would favour it. The
        // differing groups tell which one won: "Outros" belongs to a, first by name.
        addModule(folder, "libPkg_b", description("MAC07000", "Programação"));
        addModule(folder, "libPkg_a", description("MAC07000", "Outros"));

        const host::ScreenCatalog catalog = host::readScreenCatalog(dir.path());
        QCOMPARE(catalog.screens.size(), 1);
        QCOMPARE(catalog.screens[0].group, "Outros");
        QCOMPARE(catalog.problems, (QStringList{"Módulo de tela libPkg_b.so ignorado: o código "
                                                "MAC07000 já é da tela do módulo libPkg_a.so."}));
    }

    void aMissingFolderHasNoScreens() {
        QTemporaryDir dir;
        // The subfolder is never created. The result is an ordinary catalog with no screens and
        // one problem, not an exception.
        const host::ScreenCatalog catalog = host::readScreenCatalog(dir.filePath("modulos"));
        QCOMPARE(catalog.screens.size(), 0);
        QCOMPARE(catalog.problems, QStringList{"A pasta dos módulos de tela não existe: " +
                                               dir.filePath("modulos") + "."});
    }
};

QTEST_GUILESS_MAIN(tst_host_screencatalog)
#include "tst_screencatalog.moc"
