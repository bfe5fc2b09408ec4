#pragma once
// What a run-time module exports so the loader can start and stop it, header-only so a
// module needs nothing linked to describe itself.
//
// A module built with -fvisibility=hidden marks these with PKG_EXPORT, as extern "C":
//   void Initialize()                         runs the units' initialization sections
//   void Finalize()                           runs their finalization sections
//   const PackageInfoTable* GetPackageInfoTable()   the unit table both of them walk
//   const PackageDescription PACKAGEINFO      data: run-only flag, requires, contains
// and typically its own entries (IniProc). PKG_EXPORT_PACKAGE below writes the four for a
// module's unit table. PACKAGEINFO must be declared
// `extern const`: a const object has internal linkage otherwise, even inside
// extern "C" { }. Unit-qualified names ("Unit.Name") are given with an asm label on the
// declaration, e.g.
//   PKG_EXPORT void CriaTela() asm("Cli_tela.CriaTela");
//
// Unit state belongs in the unit's Init, not in static constructors: a module that uses
// Qt may stay mapped after dlclose, and only Init runs again on the next load.
#define PKG_EXPORT __attribute__((visibility("default")))

#include <exception>
#include <iterator>

namespace packages {

// Either pointer may be null: a unit without that section.
struct PackageUnitEntry {
    void (*Init)();
    void (*FInit)();
};

struct PackageInfoTable {
    int UnitCount;
    const PackageUnitEntry* UnitInfo;
    const char* const* UnitNames;
};

struct PackageDescription {
    bool RunOnly;
    int RequiresCount;
    const char* const* Requires;
    int ContainsCount;
    const char* const* Contains;
};

namespace detail {
// Finalizes the first `count` units, last first. One unit failing does not keep the others
// from releasing what they hold; the first failure passes on once all have run.
inline void FinalizeFirstUnits(const PackageInfoTable* table, int count) {
    std::exception_ptr failure;
    for (int i = count - 1; i >= 0; --i) {
        try {
            if (table->UnitInfo[i].FInit) {
                table->UnitInfo[i].FInit();
            }
        } catch (...) {
            if (!failure) {
                failure = std::current_exception();
            }
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}
} // namespace detail

// Runs the units' Init in table order. When one raises, the units already initialized are
// finalized again, last first, and that exception passes on (not a later one from the
// undoing): a table whose initialization failed has nothing left to finalize.
inline void InitializeUnits(const PackageInfoTable* table) {
    int done = 0;
    try {
        for (; done < table->UnitCount; ++done) {
            if (table->UnitInfo[done].Init) {
                table->UnitInfo[done].Init();
            }
        }
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        try {
            detail::FinalizeFirstUnits(table, done);
        } catch (...) {
        }
        std::rethrow_exception(failure);
    }
}

// Runs every unit's FInit, last unit first; for a table whose InitializeUnits returned.
inline void FinalizeUnits(const PackageInfoTable* table) {
    detail::FinalizeFirstUnits(table, table->UnitCount);
}

} // namespace packages

// At global scope: PACKAGEINFO (run-only, requiring the packages named in the array
// `required`, containing the units named in the array `unitNames`), GetPackageInfoTable
// returning `table`, and Initialize and Finalize over it. All constant data, so nothing
// runs before the loader calls Initialize.
#define PKG_EXPORT_PACKAGE(table, unitNames, required)                                             \
    extern "C" {                                                                                   \
    PKG_EXPORT extern const packages::PackageDescription PACKAGEINFO;                              \
    const packages::PackageDescription PACKAGEINFO = {true, int(std::size(required)), required,    \
                                                      int(std::size(unitNames)), unitNames};       \
    PKG_EXPORT const packages::PackageInfoTable* GetPackageInfoTable() {                           \
        return &(table);                                                                           \
    }                                                                                              \
    PKG_EXPORT void Initialize() {                                                                 \
        packages::InitializeUnits(&(table));                                                       \
    }                                                                                              \
    PKG_EXPORT void Finalize() {                                                                   \
        packages::FinalizeUnits(&(table));                                                         \
    }                                                                                              \
    }
