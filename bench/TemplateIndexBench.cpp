// Filling a project's template index from every shipped library (or, while none are built, from
// fixture libraries written here), with the row count of the filled index.
#include <foundation/Utilities.h>
#include <librarydb/DBLibraryWrapper.h>
#include <platform/KeyedArchive.h>
#include <templates/TemplateLibrary.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Keeps a read library beside its file path, because the index calls below take both.
struct BenchLibrary
{
    std::shared_ptr<TemplateLibrary> library;
    QString path;
};

// `expanded` spends two characters on a frame, a letter and a space, so half its length is the
// frame count: "h v s " has 6 characters and gives 3 frames. Without the trailing space the last
// frame would be lost.
QVariantMap fixtureTemplate(qint64 number, qint64 category, const QString &expanded, double width,
                            double height)
{
    QVariantList contents;
    const qsizetype count = expanded.size() / 2;
    for (qsizetype i = 0; i < count; ++i) {
        // Frames stand side by side in equal columns. With width 2048 and 4 frames a column is 512
        // wide, so frame 1 starts at 522, is 492 wide and ends at 1014, 20 short of frame 2.
        const QRectF rect(10 + i * (width / count), 20, width / count - 20, height - 40);
        contents.append(QVariantMap{{"ContentID", QStringLiteral("c%1-%2").arg(number).arg(i)},
                                    {"bounds", GeometryText::fromRect(rect)},
                                    {"FrameConnection", 0},
                                    {"frameID", QStringLiteral("f%1-%2").arg(number).arg(i)}});
    }
    // The flags follow from the number, so the data is the same on each run: 21 divides by 7 and
    // by 3 and sets both layout flags, while 30 sets the background flag in category 0 alone.
    return {{"TemplateNumber", number},
            {"NameString", Utilities::nameFromLongContentsString(expanded)},
            {"PagesCategory", category},
            {"ExpandedString", expanded},
            {"FileName", "bench.indd"},
            {"SpreadUUID", QStringLiteral("uuid-%1").arg(number)},
            {"isFullBleedLayout", number % 7 == 0},
            {"is3to2Ratio", number % 3 == 0 ? 1 : 0},
            {"backgroundFrameType", category == 0 && number % 10 == 0 ? 1 : 0},
            {"Contents", contents},
            {"LocationSortedFrames", contents}};
}

// Every mix of h, v and s frames, 1 to 8 frames per spread and 1 to 4 per page.
QStringList mixes(int maximum)
{
    // s takes whatever h and v leave, so 2 frames give 6 mixes, from "s s " to "h h ". The fixed
    // letter order keeps a mix from appearing twice. A maximum of 4 yields 34 strings, 8 yields
    // 164.
    QStringList result;
    for (int frames = 1; frames <= maximum; ++frames) {
        for (int h = 0; h <= frames; ++h) {
            for (int v = 0; h + v <= frames; ++v) {
                const int s = frames - h - v;
                result.append(QString("h ").repeated(h) + QString("v ").repeated(v)
                              + QString("s ").repeated(s));
            }
        }
    }
    return result;
}

bool writeFixtureLibrary(const QString &path)
{
    QVariantList spreads;
    QVariantList pages;
    // Numbering runs on from spreads (1 to 328) to pages (329 to 464), so the IDs built from it
    // stay unique within a library.
    qint64 number = 1;
    // The second pass repeats the mixes under new numbers, which shifts their flags: the first mix
    // is number 1, then 165, and only 165 divides by 3.
    for (int variant = 0; variant < 2; ++variant) {
        for (const QString &mix : mixes(8))
            spreads.append(fixtureTemplate(number++, 0, mix, 2048, 1024));
    }
    for (qint64 category = 1; category <= 4; ++category) {
        for (const QString &mix : mixes(4))
            pages.append(fixtureTemplate(number++, category, mix, 1024, 1024));
    }
    // SpreadSize repeats the 2048 by 1024 used for the spreads above. The two adjacent raw
    // literals join into one JSON string.
    const QVariantMap description{
        {"Properties",
         QVariantMap{{"SpreadSize", "{2048, 1024}"},
                     {"PhysicalSpreadSize", "{24, 12}"},
                     {"RulesetPropertie",
                      R"({"A":["B","C"],"B":["A","B!"],"C":["*D"],"first+last":["A","D"],)"
                      R"("background-frames":["B","D"]})"},
                     {"LibraryProperties", QVariantMap{{"library_id", "bench-id"},
                                                       {"gap_width", 10},
                                                       {"edge_margins", QVariantList{12}}}}}},
        {"SourceFiles", QVariantList{"bench.indd"}},
        {"Templates",
         QVariantMap{{"SpreadbasedTemplates", spreads}, {"PagebasedTemplates", pages}}},
    };
    return DBLibraryWrapper::sharedObject()->createLibraryAtPath(path, description);
}

// Benchmark functions receive just their state, so the list is shared through a static that
// loadLibraries fills before they run.
QList<BenchLibrary> &libraries()
{
    static QList<BenchLibrary> all;
    return all;
}

QString &source()
{
    static QString text;
    return text;
}

void loadLibraries(const QString &fixtureFolder)
{
    const QDir shipped(QStringLiteral(FOLVARA_RESOURCE_DIR "/Libraries"));
    // A missing folder gives an empty list and so leads to the fixtures. Sorting by name keeps the
    // fill order stable between runs.
    for (const QString &name : shipped.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString path = shipped.filePath(name + "/" + name + ".db");
        if (QFileInfo::exists(path))
            libraries().append({DBLibraryWrapper::sharedObject()->readLibraryAtPath(path), path});
    }
    source() = QStringLiteral("shipped libraries in %1").arg(shipped.path());
    // One shipped library is enough to skip the fixtures, so a measurement never mixes the two
    // kinds.
    if (!libraries().isEmpty())
        return;
    // Both placeholders take the name, as in BenchSquare/BenchSquare.db. The two files get the
    // same templates.
    for (const char *name : {"BenchSquare", "BenchWide"}) {
        const QString path = QDir(fixtureFolder).filePath(QStringLiteral("%1/%1.db").arg(name));
        if (writeFixtureLibrary(path))
            libraries().append({DBLibraryWrapper::sharedObject()->readLibraryAtPath(path), path});
    }
    source() = QStringLiteral("fixture libraries (no shipped libraries built)");
}

qint64 totalRows(const DBLibraryWrapper &index)
{
    qint64 rows = 0;
    for (const auto table : {TemplateTableKind::SpreadBased, TemplateTableKind::PageBased,
                             TemplateTableKind::SpreadBasedWithBackground})
        rows += index.rowCount(table);
    return rows;
}

void BM_FillIndexFromAllLibraries(benchmark::State &state)
{
    qint64 rows = 0;
    for (auto _ : state) {
        // A new index for each iteration keeps rows from piling up. It is destroyed after timing
        // has resumed, so its teardown is measured too.
        DBLibraryWrapper index;
        for (const BenchLibrary &library : libraries())
            index.buildPageToPageTableForLibrary(*library.library, library.path);
        state.PauseTiming();
        rows = totalRows(index);
        state.ResumeTiming();
    }
    state.counters["libraries"] = double(libraries().size());
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_FillIndexFromAllLibraries)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadOneLibraryFile(benchmark::State &state)
{
    // first() needs a non-empty list; main returns before the benchmarks run if there is none.
    const BenchLibrary &library = libraries().first();
    for (auto _ : state) {
        DBLibraryWrapper index;
        benchmark::DoNotOptimize(index.createTemplatesForLibrary(*library.library, library.path));
    }
}
BENCHMARK(BM_ReadOneLibraryFile)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The libraries' user data goes to a throwaway home, not the user's.
    QTemporaryDir home;
    // Set before the first library call. `home` is declared ahead of the application, so its
    // folder is removed last.
    qputenv("FOLVARA_HOME", home.path().toUtf8());
    QCoreApplication application(argc, argv);
    loadLibraries(home.filePath(QStringLiteral("fixtures")));
    if (libraries().isEmpty()) {
        std::fprintf(stderr, "No library could be read or written.\n");
        return 1;
    }

    // One plain fill, reported in the words of the task: time and rows.
    QElapsedTimer timer;
    timer.start();
    DBLibraryWrapper index;
    for (const BenchLibrary &library : libraries())
        index.buildPageToPageTableForLibrary(*library.library, library.path);
    const qint64 elapsed = timer.elapsed();
    std::printf(
        "Template index from %s: %lld libraries, %lld rows (%lld spread, %lld page, %lld "
        "background) in %lld ms\n",
        qPrintable(source()), static_cast<long long>(libraries().size()),
        static_cast<long long>(totalRows(index)),
        static_cast<long long>(index.rowCount(TemplateTableKind::SpreadBased)),
        static_cast<long long>(index.rowCount(TemplateTableKind::PageBased)),
        static_cast<long long>(index.rowCount(TemplateTableKind::SpreadBasedWithBackground)),
        static_cast<long long>(elapsed));

    // Runs after the plain fill, so that report is printed whatever benchmark filter is given.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
