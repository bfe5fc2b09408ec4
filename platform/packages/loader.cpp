#include "packages/loader.h"

#include <QDebug>
#include <QFileInfo>

#include <dlfcn.h>

namespace packages {

namespace {

const char* const initializeSymbol = "Initialize";
const char* const finalizeSymbol = "Finalize";
const char* const descriptionSymbol = "PACKAGEINFO";

// dlerror() clears the message as it returns it, so a failure's text can be read once; with none
// pending the result is empty.
QString lastLinkerError() {
    const char* text = dlerror();
    return text ? QString::fromLocal8Bit(text) : QString();
}

QString fileName(const QString& path) {
    return QFileInfo(path).fileName();
}

} // namespace

std::unique_ptr<Package> Package::Load(const QString& path) {
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        throw Error(QStringLiteral("Não foi possível carregar o módulo %1: %2")
                        .arg(fileName(path), lastLinkerError()));
    }
    // The Package owns the handle from here, so a throw below closes the library through the
    // destructor, with finalize_ still null.
    std::unique_ptr<Package> package(new Package(path, handle));
    // Each required export is looked up before initialize() runs, so a module lacking one is
    // rejected before its units start.
    auto* initialize = package->Function<void()>(initializeSymbol);
    auto* finalize = package->Function<void()>(finalizeSymbol);
    package->description_ =
        static_cast<const PackageDescription*>(package->Require(descriptionSymbol));
    initialize();
    // Only a module whose Initialize returned gets its Finalize.
    package->finalize_ = finalize;
    return package;
}

Package::Package(const QString& path, void* handle) : path_(path), handle_(handle) {}

Package::~Package() {
    // A destructor must not raise: a failing finalization is reported and the module
    // still closed.
    try {
        if (finalize_) {
            finalize_();
        }
    } catch (const std::exception& e) {
        qCritical().noquote() << QStringLiteral("Falha ao finalizar o módulo %1: %2")
                                     .arg(fileName(path_), QString::fromUtf8(e.what()));
    } catch (...) {
        qCritical().noquote()
            << QStringLiteral("Falha desconhecida ao finalizar o módulo %1").arg(fileName(path_));
    }
    // Must come last, since finalize_ points to code inside the module.
    dlclose(handle_);
}

void* Package::Resolve(const char* name) const {
    // Drops any older error, so the text Require reports belongs to this lookup.
    dlerror();
    return dlsym(handle_, name);
}

void* Package::Require(const char* name) const {
    void* address = Resolve(name);
    if (!address) {
        throw Error(QStringLiteral("O módulo %1 não exporta %2: %3")
                        .arg(fileName(path_), QString::fromUtf8(name), lastLinkerError()));
    }
    return address;
}

} // namespace packages
