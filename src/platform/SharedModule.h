#pragma once
#include <QString>

/// Shared libraries opened at run time, so that start-up does not load and bind them: the
/// program's own modules and the heavy system libraries only some features use. A library is
/// opened once and stays open for the rest of the process. Safe to call from any thread.
namespace SharedModule {

/// The folder of the program's modules: "lib/folvara" beside the folder of the running
/// executable (found through /proc/self/exe, never the current folder or the environment).
QString moduleFolder();

/// Opens module `name` (the file "lib<name>.so" in moduleFolder()). Null with a message naming
/// the file and the loader's reason when it cannot be opened.
void *openModule(const QString &name, QString *error = nullptr);

/// Opens a system library by its soname ("libvips.so.42") through the system's library search.
void *openSystemLibrary(const char *soname, QString *error = nullptr);

/// The address of `symbol` in an opened library (or the libraries it loaded); null with a
/// message when it has none.
void *resolve(void *library, const char *symbol, QString *error = nullptr);

/// Opens module `name` and gives the address of its entry `symbol`; null with the message of
/// the step that failed.
void *moduleEntry(const QString &name, const char *symbol, QString *error = nullptr);

/// The function `symbol` of system library `soname`, a library the program needs (its package
/// depends on it) but opens on first use instead of at start-up. The program ends with the
/// loader's reason when the library or the function is missing, as the dynamic loader would
/// have ended it at start had the program been linked against the library.
void *requiredFunction(const char *soname, const char *symbol);

/// Sets `function` to the function `symbol` of an opened library; false, with a message, when
/// the library has none.
template <typename Function>
bool resolveFunction(void *library, const char *symbol, Function &function,
                     QString *error = nullptr)
{
    function = reinterpret_cast<Function>(resolve(library, symbol, error));
    return function != nullptr;
}

} // namespace SharedModule

/// The function `name` of system library `soname`, looked up once per process and typed as its
/// declaration in scope: for the definitions that stand in for a library's functions in the
/// program (the LibraryForwarders files), so that the callers are written as if the program
/// were linked against the library.
#define FOLVARA_REQUIRED_FUNCTION(soname, name)                                                    \
    ([] {                                                                                          \
        static const auto function =                                                               \
            reinterpret_cast<decltype(&::name)>(SharedModule::requiredFunction(soname, #name));    \
        return function;                                                                           \
    }())
