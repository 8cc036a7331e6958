// The fast rearrangement runs for every near match of a search (up to 100 per search), with up
// to 24 frames.
#include <librarydb/TemplatePickingUtilities.h>

#include <benchmark/benchmark.h>

#include <QString>

namespace {

void BM_FastRearrangement(benchmark::State &state)
{
    const int frames = int(state.range(0));
    QString spread;
    QString layout;
    for (int i = 0; i < frames; ++i) {
        spread += i % 3 == 0 ? QLatin1Char('v') : QLatin1Char('h');
        layout +=
            i % 4 == 0 ? QLatin1Char('s') : (i % 3 == 1 ? QLatin1Char('v') : QLatin1Char('h'));
    }
    for (auto _ : state) {
        // One search's worth of near matches.
        for (int match = 0; match < 100; ++match)
            benchmark::DoNotOptimize(
                TemplatePickingUtilities::fastRearrangedSpreadDistanceWithTemplate(layout, spread));
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_FastRearrangement)->Arg(4)->Arg(8)->Arg(16)->Arg(24)->Unit(benchmark::kMicrosecond);

void BM_CandidateCodes(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            TemplatePickingUtilities::generatePossibleTemplatesWithName(QStringLiteral("12h12v")));
}
BENCHMARK(BM_CandidateCodes)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
