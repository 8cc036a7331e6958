// The spread grid of 700 spreads: a refill with one changed record (the owner's usual refill
// after an edit) against a full refill, each followed by layout and repaint, in one run.
// Offscreen; prints the medians and their ratio.
#include <ui/collection/SGDCollectionItemCellView.h>
#include <ui/collection/SGDCollectionItemViewCustom.h>
#include <ui/collection/SGDCustomCollectionView.h>
#include <ui/collection/SpreadGridScrollView.h>
#include <ui/collection/SpredGridController.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kBenchSpreads = 700;
constexpr int kBenchRounds = 40;

// Identifiers depend on the index alone, so lists of different generations hold the same spreads,
// while the generation shifts the thumbnail colours. A negative `changed` flags every record;
// otherwise just the record at that index is flagged, though all the thumbnails are new.
QList<SGDCollectionItemObjectPtr> benchRecords(int generation, int changed)
{
    QList<SGDCollectionItemObjectPtr> list;
    list.reserve(kBenchSpreads);
    for (int i = 0; i < kBenchSpreads; ++i) {
        auto record = std::make_shared<SGDCollectionItemObject>();
        record->setObjUUID(QStringLiteral("SPREAD-%1").arg(i));
        QImage thumbnail(100, 50, QImage::Format_RGB32);
        // The modulo keeps the hue within the 0 to 359 that fromHsv accepts: record 10 of
        // generation 1 gives 381 % 360 = 21.
        thumbnail.fill(QColor::fromHsv((i * 37 + generation * 11) % 360, 120, 210));
        QPainter painter(&thumbnail);
        painter.drawText(thumbnail.rect(), Qt::AlignCenter, QString::number(i + 1));
        // Painting ends before the image is handed on, since a QImage copied under an active
        // painter is deep-copied instead of shared.
        painter.end();
        record->setObjImgData(thumbnail);
        record->setWasChanged(changed < 0 || changed == i);
        list.append(record);
    }
    return list;
}

// Sorts its own copy, so the caller's order survives. Needs at least one value; an even count
// yields the upper middle one, index 20 of 40.
double benchMedian(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // Must precede the QApplication, which picks its platform plugin while being constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SpreadGridScrollView scroll;
    scroll.resize(330, 600);
    auto *grid = new SGDCustomCollectionView;
    scroll.setWidget(grid);
    SpredGridController controller;
    controller.setSpreadGridArrayController(grid);
    const auto layOut = [grid] {
        const QSizeF item = grid->cellSizeForFrame(QRectF(0, 0, 330, 10));
        const qint64 columns = SGDCustomCollectionView::columnsForWidth(330);
        // Rounds the row count up: 3 columns would give 702 / 3 = 234 rows. The height is for 700
        // spreads even when 699 are loaded.
        grid->resize(330, int(qreal((kBenchSpreads + columns - 1) / columns) * item.height()));
        grid->updateItems();
    };
    controller.setItems(benchRecords(0, -1));
    layOut();
    scroll.show();
    QCoreApplication::processEvents();

    // Records made before the clock starts: the spreads list builds them either way.
    std::vector<QList<SGDCollectionItemObjectPtr>> fulls;
    std::vector<QList<SGDCollectionItemObjectPtr>> ones;
    for (int round = 0; round < kBenchRounds; ++round) {
        fulls.push_back(benchRecords(round + 1, -1));
        fulls.back().removeLast(); // a changed count: the whole list is reset
        // 53 shares no factor with 700, so the 40 rounds change 40 different records; round 14
        // gives 742 % 700 = 42.
        ones.push_back(benchRecords(round + 1, (round * 53) % kBenchSpreads));
    }
    std::vector<double> full;
    std::vector<double> one;
    QElapsedTimer timer;
    for (int round = 0; round < kBenchRounds; ++round) {
        // Anchor: reset, layout and repaint of what is shown.
        timer.start();
        controller.setItems(fulls[size_t(round)]);
        layOut();
        // repaint() paints before returning, so its cost falls inside the timed span; update()
        // would merely queue it.
        scroll.viewport()->repaint();
        full.push_back(double(timer.nsecsElapsed()) / 1e6);
        controller.setItems(benchRecords(0, -1)); // back to 700 for the next one-record refill
        layOut();
        // Handles pending events off the clock, so they don't burden the next measurement.
        QCoreApplication::processEvents();

        timer.start();
        controller.setItems(ones[size_t(round)]);
        // No resize here: the count is still 700.
        grid->updateItems();
        // Must match the index formula used to build `ones`.
        const qint64 changed = (round * 53) % kBenchSpreads;
        // Without an item at that index, the round times just the refill and layout.
        if (SGDCollectionItemViewCustom *item = grid->itemAtIndex(changed))
            item->view()->repaint();
        one.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double fullMedian = benchMedian(full);
    const double oneMedian = benchMedian(one);
    std::printf("Spread grid of %d spreads, 330 x 600 view, offscreen, %d rounds (medians)\n",
                kBenchSpreads, kBenchRounds);
    std::printf("full refill (reset, layout, repaint)      %8.3f ms\n", fullMedian);
    std::printf("one changed record (replace, layout, repaint) %8.3f ms\n", oneMedian);
    std::printf("ratio one / full                          %8.4f\n", oneMedian / fullMedian);
    std::printf("goals: one-record refill < 2 ms: %s; < a tenth of the full refill: %s\n",
                oneMedian < 2.0 ? "met" : "NOT met", oneMedian < fullMedian / 10 ? "met" : "NOT met");
    // Missed goals are printed but don't alter the exit code.
    return 0;
}
