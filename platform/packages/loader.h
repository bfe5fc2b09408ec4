#pragma once
// Loads a run-time module (a shared library following packageinfo.h), starts its units and
// looks up its exports by name; destroying the Package finalizes the units and unloads it.
// The module is opened with RTLD_NOW | RTLD_LOCAL: every reference is bound at load, so a
// missing dependency fails here and not at some later call, and its symbols stay out of
// the process's global namespace. Nothing the module created may outlive its Package.
#include "packages/error.h"
#include "packages/packageinfo.h"

#include <QString>

#include <memory>

namespace packages {

class PKG_EXPORT Package {
public:
    // Opens the file and runs its Initialize. Raises Error when the file cannot be loaded
    // or lacks Initialize, Finalize or PACKAGEINFO; an exception from Initialize passes
    // out unchanged, the module closed again.
    static std::unique_ptr<Package> Load(const QString& path);

    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;
    // Runs Finalize, then closes the module.
    ~Package();

    // The address of an export, plain ("IniProc") or unit-qualified ("Unit.Name");
    // nullptr when the module has no such export.
    void* Resolve(const char* name) const;

    // A function export of type F (e.g. Function<void()>("IniProc")); raises Error when
    // the module has no such export.
    template <class F> F* Function(const char* name) const {
        return reinterpret_cast<F*>(Require(name));
    }

    const PackageDescription& Description() const { return *description_; }

private:
    Package(const QString& path, void* handle);
    void* Require(const char* name) const;

    QString path_;
    void* handle_;
    void (*finalize_)() = nullptr;
    const PackageDescription* description_ = nullptr;
};

} // namespace packages
