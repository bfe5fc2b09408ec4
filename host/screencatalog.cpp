/*
 * Turns a folder of module and description files into a sorted list of screens and a list of
 * problems. For each description, readDescription() parses the JSON, checks its fields and looks
 * for the module file. The helpers throw Error with a sentence fragment, which the loop in
 * readScreenCatalog() catches and completes through problem(), so one faulty description does not
 * stop the others from being read. Duplicate codes are settled in file name order, before the
 * screens are sorted for the menus.
 */
#include "host/screencatalog.h"

#include "host/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <tuple>

namespace host {

namespace {

const QString moduleSuffix = QStringLiteral(".so");
const QString descriptionSuffix = QStringLiteral(".json");

// The readers raise Error with what makes a description unusable, as the end of the
// sentence that names the module ("ignorado: …").

QString requiredText(const QJsonObject& description, const QString& key) {
    // A missing key yields an undefined value, which isString() rejects like a number or null.
    // Text of blanks alone is refused too, and the result is trimmed: " MAC07000 " becomes
    // "MAC07000".
    const QJsonValue value = description.value(key);
    if (!value.isString() || value.toString().trimmed().isEmpty()) {
        throw Error(QStringLiteral("o campo \"%1\" falta ou não é um texto preenchido").arg(key));
    }
    return value.toString().trimmed();
}

QStringList requiredList(const QJsonObject& description, const QString& key) {
    const QJsonValue value = description.value(key);
    const QString fault = QStringLiteral("o campo \"%1\" falta ou não é uma lista de textos");
    if (!value.isArray()) {
        throw Error(fault.arg(key));
    }
    // An empty array is accepted and gives an empty list, but a single element that is not a
    // string rejects the whole field.
    QStringList items;
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isString()) {
            throw Error(fault.arg(key));
        }
        items << item.toString();
    }
    return items;
}

QJsonObject readObject(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(QStringLiteral("a descrição não pôde ser lida (%1)").arg(file.errorString()));
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        throw Error(QStringLiteral("a descrição não é um JSON válido: %1 (posição %2)")
                        .arg(error.errorString())
                        .arg(error.offset));
    }
    // Valid JSON may also be an array, which has no named fields to read.
    if (!document.isObject()) {
        throw Error(QStringLiteral("a descrição não é um objeto JSON"));
    }
    return document.object();
}

ScreenEntry readDescription(const QString& descriptionPath, const QString& modulePath) {
    const QJsonObject description = readObject(descriptionPath);
    // Braced initializers run from left to right, so when several fields are missing the message
    // names the first of code, caption and group.
    ScreenEntry entry{requiredText(description, QStringLiteral("code")),
                      requiredText(description, QStringLiteral("caption")),
                      requiredText(description, QStringLiteral("group")), modulePath};
    // The anchors make the whole code match: "MAC07000" passes, while "MAC-07000" is refused for
    // its hyphen.
    static const QRegularExpression codePattern(QStringLiteral("^[A-Za-z0-9]+$"));
    if (!codePattern.match(entry.code).hasMatch()) {
        throw Error(
            QStringLiteral("o código \"%1\" deve ter só letras e algarismos").arg(entry.code));
    }
    // Missing packages are collected before throwing, so one message names them all. Names must
    // match hostPackages() exactly, including case.
    QStringList missing;
    for (const QString& package : requiredList(description, QStringLiteral("requires"))) {
        if (!hostPackages().contains(package)) {
            missing << package;
        }
    }
    if (!missing.isEmpty()) {
        throw Error(QStringLiteral("requer pacotes que este sistema não tem: %1")
                        .arg(missing.join(QStringLiteral(", "))));
    }
    if (!QFileInfo(modulePath).isFile()) {
        throw Error(QStringLiteral("o arquivo do módulo não está ao lado da descrição %1")
                        .arg(QFileInfo(descriptionPath).fileName()));
    }
    return entry;
}

QString problem(const QString& moduleFile, const QString& fault) {
    return QStringLiteral("Módulo de tela %1 ignorado: %2.").arg(moduleFile, fault);
}

} // namespace

// The comparison is exact and case-sensitive. The pointer refers to an element of screens, so it
// must not be kept across a change to that list.
const ScreenEntry* ScreenCatalog::Find(const QString& code) const {
    const auto found = std::find_if(screens.begin(), screens.end(),
                                    [&](const ScreenEntry& screen) { return screen.code == code; });
    return found == screens.end() ? nullptr : &*found;
}

const QStringList& hostPackages() {
    static const QStringList packages = {QStringLiteral("vcl"), QStringLiteral("wire"),
                                         QStringLiteral("datasnap"), QStringLiteral("_velmora")};
    return packages;
}

ScreenCatalog readScreenCatalog(const QString& folder) {
    ScreenCatalog catalog;
    const QDir dir(folder);
    if (!dir.exists()) {
        catalog.problems << QStringLiteral("A pasta dos módulos de tela não existe: %1.")
                                .arg(QDir::toNativeSeparators(folder));
        return catalog;
    }
    // Sorting by name fixes which of two modules with the same code wins: the one whose
    // description is read first keeps the code, and the later one is reported.
    const QStringList files =
        dir.entryList({QLatin1Char('*') + moduleSuffix, QLatin1Char('*') + descriptionSuffix},
                      QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const bool isModule = file.endsWith(moduleSuffix);
        // Both names are derived from the shared base: "libA.json" loses five characters to give
        // "libA", whose module must be "libA.so".
        const QString base =
            file.chopped(isModule ? moduleSuffix.size() : descriptionSuffix.size());
        const QString moduleFile = base + moduleSuffix;
        const QString descriptionFile = base + descriptionSuffix;
        // A complete pair appears twice in the list, so only its description is processed. The
        // module's own turn serves to report a lone "libA.so"; a lone "libA.json" fails inside
        // readDescription().
        if (isModule) {
            if (!files.contains(descriptionFile)) {
                catalog.problems << problem(
                    moduleFile, QStringLiteral("falta a descrição %1").arg(descriptionFile));
            }
            continue;
        }
        try {
            ScreenEntry entry = readDescription(dir.filePath(file), dir.filePath(moduleFile));
            // Throwing here reuses the handler below, so a duplicate is reported like any other
            // fault and the earlier screen stays in the catalog.
            if (const ScreenEntry* other = catalog.Find(entry.code)) {
                throw Error(QStringLiteral("o código %1 já é da tela do módulo %2")
                                .arg(entry.code, QFileInfo(other->modulePath).fileName()));
            }
            catalog.screens << std::move(entry);
        } catch (const Error& fault) {
            catalog.problems << problem(moduleFile, QString::fromUtf8(fault.what()));
        }
    }
    // The tie compares groups first and codes only within equal groups. The main window's menus
    // depend on screens of one group being adjacent.
    std::stable_sort(catalog.screens.begin(), catalog.screens.end(),
                     [](const ScreenEntry& a, const ScreenEntry& b) {
                         return std::tie(a.group, a.code) < std::tie(b.group, b.code);
                     });
    return catalog;
}

} // namespace host
