// A project's template index over every shipped library: built from the library files (and
// cached), restored from the cache files, and restored with the process-wide cache.
#include <librarydb/DBLibraryWrapper.h>
#include <librarydb/TemplatesCache.h>
#include <librarydb/TemplatesManager.h>

#include <foundation/PathsManager.h>
#include <platform/ResourceLocator.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Filled once by main before the benchmarks run, then read by all of them.
QStringList &libraryNames()
{
    static QStringList names;
    return names;
}

// Deletes the whole folder with its contents, so main must have pointed FOLVARA_HOME at the
// temporary folder first.
void removeCacheFiles()
{
    QDir(PathsManager::sharedManager().pathToCashedLibraries()).removeRecursively();
}

void BM_BuildIndexAndCacheFiles(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Both caches have to go, the files and the process-wide one; if either stayed, the
        // iteration could restore instead of build. The clearing itself is untimed.
        removeCacheFiles();
        TemplatesCache::shared().evictAll();
        state.ResumeTiming();
        DBLibraryWrapper index;
        index.updateWithLibraryWithNames(libraryNames(), true);
    }
}
BENCHMARK(BM_BuildIndexAndCacheFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RestoreFromCacheFiles(benchmark::State &state)
{
    {
        // Makes sure the cache files exist even when this benchmark is run alone through a filter
        // or follows the one that deletes them.
        DBLibraryWrapper index;
        index.updateWithLibraryWithNames(libraryNames(), true);
    }
    for (auto _ : state) {
        state.PauseTiming();
        // The files stay and just the process-wide cache is emptied, so entries left by the
        // previous iteration cannot stand in for reading them.
        TemplatesCache::shared().evictAll();
        state.ResumeTiming();
        DBLibraryWrapper index;
        index.updateWithLibraryWithNames(libraryNames(), true);
    }
}
BENCHMARK(BM_RestoreFromCacheFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RestoreWithProcessWideCache(benchmark::State &state)
{
    {
        // Two untimed rounds come first: one leaves the cache files in place, the next runs with
        // them there, so the loop starts with both caches warmed up.
        DBLibraryWrapper index;
        index.updateWithLibraryWithNames(libraryNames(), true);
    }
    {
        DBLibraryWrapper index;
        index.updateWithLibraryWithNames(libraryNames(), true);
    }
    // Nothing is evicted here, which is the difference from BM_RestoreFromCacheFiles.
    for (auto _ : state) {
        DBLibraryWrapper index;
        index.updateWithLibraryWithNames(libraryNames(), true);
    }
}
BENCHMARK(BM_RestoreWithProcessWideCache)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The cache files and the libraries' user data go to a throwaway home.
    QTemporaryDir home;
    qputenv("FOLVARA_HOME", home.path().toUtf8());
    QCoreApplication application(argc, argv);
    // The resource folder has to be known before loadLibraries looks for libraries.
    ResourceLocator::setResourceDirectory(QStringLiteral(FOLVARA_RESOURCE_DIR));
    TemplatesManager::globalManager()->loadLibraries(false);
    for (const TemplateLibraryPtr &library : TemplatesManager::globalManager()->allLibraries())
        libraryNames().append(library->name());
    // There is no fixture fallback here, so an empty list ends the run with exit code 1.
    if (libraryNames().isEmpty()) {
        std::fprintf(stderr, "No shipped library in %s.\n", FOLVARA_RESOURCE_DIR);
        return 1;
    }
    // This first index supplies the row counts and stays alive while the benchmarks run. It also
    // uses the caches, which is why the benchmarks set up their own starting state.
    DBLibraryWrapper index;
    index.updateWithLibraryWithNames(libraryNames(), true);
    std::printf(
        "Index cache over %lld shipped libraries: %lld spread, %lld page, %lld background "
        "rows\n",
        static_cast<long long>(libraryNames().size()),
        static_cast<long long>(index.rowCount(TemplateTableKind::SpreadBased)),
        static_cast<long long>(index.rowCount(TemplateTableKind::PageBased)),
        static_cast<long long>(index.rowCount(TemplateTableKind::SpreadBasedWithBackground)));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
