// The full layout query of the templates manager for spreads of 1 to 24 frames, against the
// template index of every shipped library: cold (search cache emptied before each query) and
// warm (the pattern answered from the search cache). Prints the median per code, then runs the
// Google Benchmark cases.
#include <librarydb/DBLibraryWrapper.h>
#include <librarydb/TemplatesManager.h>
#include <platform/ResourceLocator.h>
#include <templates/TemplateLibrary.h>

#include <foundation/FVJSON.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

#include <tuple>
#include <utility>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The table printed by main and the registered benchmark cases share one path: a frame count
// becomes a code, the code is queried, and only the sizes of two result lists are kept. The
// benchmark functions receive nothing but their state, so the index reaches them through a static
// pointer that main sets. The search cache inside the index is what separates cold from warm, so
// each measurement prepares it itself. The index must be filled and the pointer set before the
// cases run; they run last and therefore meet the custom templates too.
constexpr int kMaxFrames = 24;

// Returns a reference to the pointer itself, so main can assign through the call and the cases
// read the same variable. It is null until that assignment.
DBLibraryWrapper *&sharedIndex()
{
    static DBLibraryWrapper *index = nullptr;
    return index;
}

// A spread of `frames` images, about a third of them vertical: '1h', '1v1h', '1v2h', ...
QString codeForFrames(int frames)
{
    // Integer division gives 2 frames no vertical, so that count gets one added: 2 gives 1v1h, 3
    // gives 1v2h, 24 gives 8v16h.
    const int verticals = frames / 3 + (frames == 2 ? 1 : 0);
    const int horizontals = frames - verticals;
    QString code;
    // A kind with no frames is left out of the code, so one frame gives '1h' and not '0v1h'.
    if (verticals > 0)
        code += QStringLiteral("%1v").arg(verticals);
    if (horizontals > 0)
        code += QStringLiteral("%1h").arg(horizontals);
    return code;
}

struct QueryCounts
{
    qsizetype exact = 0;
    qsizetype near = 0;
};

// The callback writes into a local by reference and the local is returned right after the call, so
// the counts depend on the callback running before templatesForCode returns.
QueryCounts runQuery(DBLibraryWrapper &index, const QString &code)
{
    QueryCounts counts;
    TemplatesManager::templatesForCode(code, &index, {},
                                       [&counts](const OptionalLayoutList &exact,
                                                 const OptionalLayoutList &near,
                                                 const OptionalRearrangementList &) {
                                           // A missing list counts as 0, the same as an empty one.
                                           counts.exact = exact ? exact->size() : 0;
                                           counts.near = near ? near->size() : 0;
                                       });
    return counts;
}

// Sorts the caller's vector in place and needs at least one sample. An even count averages the two
// middle values: 1000, 2000, 4000 and 9000 ns give 3000 ns, returned as 3.0.
double medianMicroseconds(std::vector<qint64> &nanoseconds)
{
    std::sort(nanoseconds.begin(), nanoseconds.end());
    const size_t n = nanoseconds.size();
    const double middle = n % 2 ? double(nanoseconds[n / 2])
                                : (double(nanoseconds[n / 2 - 1]) + double(nanoseconds[n / 2])) / 2;
    return middle / 1000.0;
}

double measure(DBLibraryWrapper &index, const QString &code, bool warm, int iterations)
{
    std::vector<qint64> samples;
    samples.reserve(size_t(iterations));
    index.clearCachedTemplates();
    // In warm mode this untimed run also refills the cache emptied above, so the first sample is
    // already a warm one.
    runQuery(index, code); // prepares the statements
    for (int i = 0; i < iterations; ++i) {
        // Emptied before the timer starts, so the clearing is not part of the sample.
        if (!warm)
            index.clearCachedTemplates();
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(runQuery(index, code));
        samples.push_back(timer.nsecsElapsed());
    }
    return medianMicroseconds(samples);
}

void BM_LayoutQueryCold(benchmark::State &state)
{
    DBLibraryWrapper &index = *sharedIndex();
    const QString code = codeForFrames(int(state.range(0)));
    for (auto _ : state) {
        // The clearing has to happen in every iteration but must not count, so the clock stands
        // still around it.
        state.PauseTiming();
        index.clearCachedTemplates();
        state.ResumeTiming();
        benchmark::DoNotOptimize(runQuery(index, code));
    }
    state.SetLabel(code.toStdString());
}
// Registers one case per frame count from 1 to 24; the count arrives in the function as
// state.range(0).
BENCHMARK(BM_LayoutQueryCold)->DenseRange(1, kMaxFrames, 1)->Unit(benchmark::kMicrosecond);

void BM_LayoutQueryWarm(benchmark::State &state)
{
    DBLibraryWrapper &index = *sharedIndex();
    const QString code = codeForFrames(int(state.range(0)));
    // Fills the cache for this code before the timed loop, because an earlier case may have left
    // the cache without it.
    runQuery(index, code);
    for (auto _ : state)
        benchmark::DoNotOptimize(runQuery(index, code));
    state.SetLabel(code.toStdString());
}
BENCHMARK(BM_LayoutQueryWarm)->DenseRange(1, kMaxFrames, 1)->Unit(benchmark::kMicrosecond);

// Prints cold and warm medians for codes of 1 to kMaxFrames frames; gives the largest of each.
std::pair<double, double> printQueryTable(DBLibraryWrapper &index)
{
    std::printf("%-8s %6s %6s %12s %12s\n", "code", "exact", "near", "cold us", "warm us");
    double worstCold = 0;
    double worstWarm = 0;
    for (int frames = 1; frames <= kMaxFrames; ++frames) {
        const QString code = codeForFrames(frames);
        // The counts in the table come from a query on an emptied cache, apart from the timed
        // runs.
        index.clearCachedTemplates();
        const QueryCounts counts = runQuery(index, code);
        // Odd run counts make each median one real sample instead of an average of two.
        const double cold = measure(index, code, false, 101);
        const double warm = measure(index, code, true, 1001);
        worstCold = std::max(worstCold, cold);
        worstWarm = std::max(worstWarm, warm);
        std::printf("%-8s %6lld %6lld %12.1f %12.2f\n", qPrintable(code),
                    static_cast<long long>(counts.exact), static_cast<long long>(counts.near), cold,
                    warm);
    }
    return {worstCold, worstWarm};
}
} // namespace

int main(int argc, char **argv)
{
    // The index cache and the libraries' user data go to a throwaway home.
    QTemporaryDir home;
    qputenv("FOLVARA_HOME", home.path().toUtf8());
    QCoreApplication application(argc, argv);
    ResourceLocator::setResourceDirectory(QStringLiteral(FOLVARA_RESOURCE_DIR));

    TemplatesManager *manager = TemplatesManager::globalManager();
    manager->loadLibraries(false);
    QStringList names;
    for (const TemplateLibraryPtr &library : manager->allLibraries())
        names.append(library->name());
    // With no names there would be nothing to index or time, so the run ends with exit code 1.
    if (names.isEmpty()) {
        std::fprintf(stderr, "No shipped library in %s/Libraries; build folvara_libraries.\n",
                     FOLVARA_RESOURCE_DIR);
        return 1;
    }
    // Declared after the temporary home, so it is destroyed before that folder is removed.
    DBLibraryWrapper index;
    index.updateWithLibraryWithNames(names, true);
    sharedIndex() = &index;
    std::printf(
        "Index of %s: %lld spread, %lld page, %lld background rows\n",
        qPrintable(names.join(QStringLiteral(", "))),
        static_cast<long long>(index.rowCount(TemplateTableKind::SpreadBased)),
        static_cast<long long>(index.rowCount(TemplateTableKind::PageBased)),
        static_cast<long long>(index.rowCount(TemplateTableKind::SpreadBasedWithBackground)));

    auto [worstCold, worstWarm] = printQueryTable(index);
    std::printf("Largest median: cold %.1f us (goal 2000), warm %.2f us (goal 50)\n", worstCold,
                worstWarm);

    // The same with custom templates in the index: copies of library layouts, loaded from files.
    const QString customFolder = home.filePath(QStringLiteral("custom"));
    QDir().mkpath(customFolder);
    const QList<TemplateLayoutPtr> spreads = index.spreadBaseTemplates();
    int customs = 0;
    // Steps through the list to spread the picks: 1,000 spreads give a step of 25 and 40 picks.
    // With fewer than 80 the step is 1, and the count of 40 ends the loop if the list does not.
    for (qsizetype i = 0; i < spreads.size() && customs < 40;
         i += qMax<qsizetype>(1, spreads.size() / 40)) {
        const TemplateLayoutPtr custom = spreads.at(i)->copyAsCustomLayout();
        const std::optional<QByteArray> bytes =
            FVJSON::JSONDataRepresentation(custom->jsonObject());
        QFile file(QStringLiteral("%1/%2.json").arg(customFolder).arg(customs));
        // Only a completely written file advances the number, so after a failure the next layout
        // reuses the same file name. The file closes at the end of each pass, before the folder is
        // read.
        if (bytes && file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size())
            ++customs;
    }
    index.readCustomTemplatesFromFolder(customFolder);
    std::printf("\nWith %lld custom templates in the index\n",
                static_cast<long long>(index.customTemplateCount()));
    // Writes into the two variables of the first table, whose values are already printed.
    std::tie(worstCold, worstWarm) = printQueryTable(index);
    std::printf("Largest median with custom templates: cold %.1f us, warm %.2f us\n", worstCold,
                worstWarm);
    // Pushes the tables out before the benchmark library starts its own output.
    std::fflush(stdout);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
