// The connection search of a layout of many frames (a library template or a project file can
// hold thousands): each frame was compared with every other. Goal: the search grows at most
// half as fast as the full comparison did: from 1,024 to 10,000 frames of a grid, less than 48
// times (the full comparison grows 95 times; a grid's frames connect along whole rows and
// columns, so the frames a search meets grow as n^1.5, about 31 times). The full comparison of
// the 1,024 frames is shown beside it. Medians of interleaved rounds; each round checks the
// connections found.
#include <foundation/Utilities.h>
#include <templates/TemplateLayout.h>
#include <templates/TemplateTranslationUtilities.h>

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace TTU = TemplateTranslationUtilities;

namespace {

constexpr double kGapInches = 0.1;
constexpr double kUnitsPerInch = 300;

// A square grid of `side` x `side` frames a gap apart (30 units at 300 units an inch).
TemplateLayoutPtr gridLayout(int side)
{
    const double gap = kGapInches * kUnitsPerInch;
    auto layout = std::make_shared<TemplateLayout>();
    layout->setSpreadSize(QSizeF(side * 100.0, side * 100.0));
    layout->setPhysicalSpreadSize(layout->spreadSize());
    for (int i = 0; i < side * side; ++i) {
        auto frame = std::make_shared<LayoutFrame>();
        frame->setFrame(QRectF((i % side) * 100.0, (i / side) * 100.0, 100.0 - gap, 100.0 - gap));
        layout->arrayFrames().append(frame);
    }
    return layout;
}

// Sides connected in a grid: every inner edge, from both of its frames.
qint64 expectedSides(int side)
{
    return 4LL * side * (side - 1);
}

qint64 connectedSides(const TemplateLayout &layout)
{
    qint64 sides = 0;
    for (const LayoutFramePtr &frame : layout.arrayFrames()) {
        const qint64 bits = frame->connections();
        for (const qint64 bit : {LayoutFrame::ConnectionLeft, LayoutFrame::ConnectionTop,
                                 LayoutFrame::ConnectionRight, LayoutFrame::ConnectionBottom})
            sides += (bits & bit) ? 1 : 0;
    }
    return sides;
}

void resetConnections(TemplateLayout &layout)
{
    for (const LayoutFramePtr &frame : layout.arrayFrames())
        frame->setConnections(LayoutFrame::NoConnectionRecorded);
}

double secondsToSearch(TemplateLayout &layout, int side, bool *found)
{
    resetConnections(layout);
    QElapsedTimer timer;
    timer.start();
    TTU::findConnectionsForTemplateLayout(layout, kGapInches, false, qint64(kUnitsPerInch));
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    *found = *found && connectedSides(layout) == expectedSides(side);
    return seconds;
}

// Every ordered pair, as the search was before.
double secondsToCompareEveryPair(TemplateLayout &layout, int side, bool *found)
{
    resetConnections(layout);
    QElapsedTimer timer;
    timer.start();
    const double maxGap = Utilities::truncateValue(kGapInches * kUnitsPerInch, 1);
    const QList<LayoutFramePtr> &frames = layout.arrayFrames();
    for (qsizetype i = 0; i < frames.size(); ++i) {
        qint64 frameBits = frames.at(i)->connections();
        for (qsizetype j = 0; j < frames.size(); ++j) {
            if (j == i)
                continue;
            qint64 otherBits = frames.at(j)->connections();
            TTU::getConnectionBitmaskForFrame(frames.at(i)->frame(), frameBits,
                                              frames.at(j)->frame(), otherBits, maxGap, false);
            frames.at(j)->setConnections(otherBits);
        }
        frames.at(i)->setConnections(frameBits);
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    *found = *found && connectedSides(layout) == expectedSides(side);
    return seconds;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main()
{
    const TemplateLayoutPtr small = gridLayout(32);  // 1,024 frames
    const TemplateLayoutPtr large = gridLayout(100); // 10,000 frames
    constexpr int kRounds = 7;
    std::vector<double> smallSearch, largeSearch, smallPairs;
    bool found = true;
    for (int round = 0; round < kRounds; ++round) {
        smallSearch.push_back(secondsToSearch(*small, 32, &found));
        largeSearch.push_back(secondsToSearch(*large, 100, &found));
        smallPairs.push_back(secondsToCompareEveryPair(*small, 32, &found));
    }
    const double ratio = median(largeSearch) / median(smallSearch);
    std::printf("%-44s %10s\n", "search", "median s");
    std::printf("%-44s %10.5f\n", "near edges, 1,024 frames", median(smallSearch));
    std::printf("%-44s %10.5f\n", "near edges, 10,000 frames", median(largeSearch));
    std::printf("%-44s %10.5f\n", "every pair, 1,024 frames (the former search)", median(smallPairs));
    std::printf("10,000 frames take %.1f times 1,024 (quadratic: about 95)\n", ratio);
    if (!found) {
        std::printf("FAILED: a search did not find the grid's %lld and %lld connected sides\n",
                    static_cast<long long>(expectedSides(32)),
                    static_cast<long long>(expectedSides(100)));
        return 1;
    }
    std::printf("goal: less than 48 times: %s\n", ratio < 48 ? "met" : "MISSED");
    return 0;
}
