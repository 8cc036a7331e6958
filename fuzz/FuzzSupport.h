#pragma once
// What every fuzz target shares: a private FOLVARA_HOME, the source resources, a silent log, a
// QGuiApplication, the seeds mode ("<target> --write-seeds=<folder>") and the reproducers.
#include <platform/ResourceLocator.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <memory>
#include <cstdint>
#include <utility>

class DBLibraryWrapper;
struct LibraryReadResult;
class TemplateLibrary;

/// The seed inputs of one target, made with the program's own writers.
class FuzzSeeds
{
public:
    void add(const QString &name, const QByteArray &bytes) { m_seeds.append({name, bytes}); }
    const QList<std::pair<QString, QByteArray>> &seeds() const { return m_seeds; }

private:
    QList<std::pair<QString, QByteArray>> m_seeds;
};

/// Defined by each target: the seeds its corpus starts from.
void folvaraFuzzSeeds(FuzzSeeds &seeds);

namespace Fuzz {

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

/// Sends standard error to /dev/null while it lives, for code that prints there on every input
/// (the schema validator). Reports of faults still reach the real standard error: the
/// sanitizers' reports, Fuzz::fail's, and what the fuzzer prints on a fatal signal or a timeout.
class QuietStandardError
{
public:
    QuietStandardError();
    ~QuietStandardError();
    QuietStandardError(const QuietStandardError &) = delete;
    QuietStandardError &operator=(const QuietStandardError &) = delete;

private:
    int m_saved = -1;
};

#ifdef FOLVARA_BUILT_RESOURCE_DIR
/// Resources from what the build makes (the shipped catalogue, the project-file schemas) rather
/// than from the sources.
inline void useBuiltResources()
{
    static const bool done = [] {
        ResourceLocator::setResourceDirectory(QStringLiteral(FOLVARA_BUILT_RESOURCE_DIR));
        return true;
    }();
    Q_UNUSED(done);
}
#endif

/// The target's reproducers as fuzz/CMakeLists.txt names them (paths below tests/fixtures/),
/// ending in nullptr; defined in a source the build makes for each target.
extern const char *const kReproducers[];

/// The bytes of every reproducer, by name: the copy in tests/fixtures/, and the file of the same
/// name in ../shared/fixtures/ beside the project when there is one that differs. The run stops
/// when a named reproducer is missing.
QList<std::pair<QString, QByteArray>> reproducers();

/// Writes `bytes` to `path` (folders made as needed) for readers that take a file.
void writeFile(const QString &path, const QByteArray &bytes);

/// The bytes of a file of the sources (a test fixture for the seeds); the run stops when it is
/// missing.
QByteArray sourceFile(const QString &relativePath);

/// Stops the run as a crash: a broken promise of the code under test, such as a file it wrote
/// that it cannot read back.
[[noreturn]] void fail(const char *what, const QString &detail = QString());

/// The decrypted databases of the shipped library designs (resources/libraries) and of a small
/// design, written by the library writer; by library name.
QList<std::pair<QString, QByteArray>> libraryDatabases();

/// Fills `index` from decrypted library database bytes as the index build does, without cache
/// files; returns the library read from them.
std::shared_ptr<TemplateLibrary> fillIndex(DBLibraryWrapper &index, const QString &name,
                                           const QByteArray &databaseData);

/// An index filled from the small design, made once for the run.
DBLibraryWrapper &smallLibraryIndex();

/// Runs the layout searches a spread list makes on `index`, for a few frame codes.
void searchIndex(DBLibraryWrapper &index);

} // namespace Fuzz
