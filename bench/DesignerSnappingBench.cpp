// Times one snapping step of the designer's tool layer on a spread of 24 image frames in a grid
// at the spread gap, with the safe zone and its gutter shown and three user guides: a live move
// step of one frame (the selection tool's move with the guides manager's rules, the filter and
// the markers) and a live resize step by the bottom-right handle. The anchor of the same run is
// the same step with smart guides switched off, where no rule runs. Rounds of 200 steps
// alternate between the two; the medians per step are printed. Goal: under 0.5 ms per step.
#include "AlbumBenchSupport.h"

#include <designer/model/DVManager.h>
#include <designer/model/DVParameters.h>
#include <designer/tools/DVDesignerToolsFactory.h>
#include <designer/tools/DVGuidesManager.h>
#include <designer/tools/DVGuidesManagerDelegate.h>
#include <designer/tools/DVSelectionTool.h>
#include <foundation/DefaultsCenter.h>
#include <platform/UndoManager.h>
#include <templates/LayoutFrame.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSnappingRounds = 15;
constexpr int kSnappingSteps = 200;

// Takes what a drawer would be given, as the canvas's drawer does.
class SnappingBenchDrawer final : public DVGuidesManagerDelegate
{
public:
    void guidesManagerShouldDrawGuides(DVGuidesManager *, const QList<DVGuide> &guides) override
    {
        shown = guides;
    }
    QList<DVGuide> shown;
};

double snappingBenchMedian(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

QStringList addSnappingBenchImages(BenchDocument &document, int count)
{
    QStringList uuids;
    for (int i = 0; i < count; ++i) {
        const QString uuid = QStringLiteral("%1").arg(qulonglong(i), 32, 16, QLatin1Char('0'));
        document.images.images.insert(uuid, std::make_shared<BenchImage>(uuid, i % 2 == 0));
        uuids.append(uuid);
    }
    return uuids;
}

// 24 frames, 6 x 4, spaced by the spread gap inside a margin; the first one is the one dragged.
QList<DVFramePtr> layOutGrid(DVManager &manager)
{
    DVTemplateLayout &layout = *manager.designerLayout();
    layout.clear();
    const QSizeF spread = layout.spreadSize();
    const double gap = DVManager::gapInTemplateUnits(manager.parameters().spreadGap, layout);
    const double margin = spread.width() * 0.04;
    const double width = (spread.width() - 2 * margin - 5 * gap) / 6;
    const double height = (spread.height() - 2 * margin - 3 * gap) / 4;
    QList<DVFramePtr> frames;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 6; ++column) {
            auto layoutFrame = std::make_shared<LayoutFrame>();
            layoutFrame->setFrame(QRectF(margin + column * (width + gap),
                                         margin + row * (height + gap), width, height));
            auto frame = std::make_shared<DVFrame>(layoutFrame);
            layout.addFrame(frame);
            frames.append(frame);
        }
    }
    frames.first()->setSelected(true);
    manager.findConnectionsBetweenAllFrames();
    return frames;
}

void addUserGuides(DVManager &manager)
{
    DVTemplateLayout &layout = *manager.designerLayout();
    const QSizeF spread = layout.spreadSize();
    const QList<QRectF> guides = {QRectF(spread.width() / 3, 0, 1, spread.height()),
                                  QRectF(2 * spread.width() / 3, 0, 1, spread.height()),
                                  QRectF(0, spread.height() / 2 + 7, spread.width(), 1)};
    for (const QRectF &rect : guides) {
        auto guide = std::make_shared<DVStaticGuide>();
        guide->setFrame(rect);
        guide->setHorizontal(rect.width() > rect.height());
        layout.staticGuides().append(guide);
    }
}

// One round of a drag: each step asks for a box a little further along a path across the grid.
double dragRound(DVSelectionTool &tool, const DVGuidesManager &guides, const DVFramePtr &dragged,
                 bool resize, int *stepsWithGuides)
{
    const QRectF start = dragged->frame();
    const QList<DVObjectPtr> selection = {dragged};
    QElapsedTimer timer;
    timer.start();
    for (int step = 0; step < kSnappingSteps; ++step) {
        const double t = double(step) / kSnappingSteps;
        if (resize) {
            const QPointF handle(start.right() + 600 * t, start.bottom() + 300 * t);
            const QRectF box =
                tool.resizeFrame(start, handle, DVResizeModeBottomRight, false, false);
            tool.resizeFrames(selection, start, box, DVResizeModeBottomRight, false, false, false,
                              true);
        } else {
            tool.moveFrames(selection, start, start.translated(1400 * t, 700 * t), false, true);
        }
        if (!guides.guides().isEmpty())
            ++*stepsWithGuides;
    }
    return double(timer.nsecsElapsed()) / 1e6 / kSnappingSteps;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("FOLVARA_HOME", home.path().toUtf8());
    QCoreApplication application(argc, argv);
    DBLibraryWrapper index;
    if (!indexShippedSquareLibrary(index, QStringLiteral(FOLVARA_RESOURCE_DIR)))
        return 1;
    UndoManager albumUndo;
    albumUndo.setGroupsByEvent(false);
    BenchDocument document(&index, &albumUndo);
    AlbumManager &album = *document.album;
    useBenchSpecification(album);
    const SpreadElementPtr spread = SpreadElement::createWithDocument(&document);
    spread->addUUIDs(addSnappingBenchImages(document, 6));
    album.addSpreadToCurrentSpreads(spread, 0);
    album.updateTimelineForPublishingDestination();
    spread->updateLayout();

    std::unique_ptr<DVParameters> parameters =
        DVParameters::createForSpreadAtIndex(document, 0, QStringLiteral("Bench"));
    if (!parameters) {
        std::fprintf(stderr, "The spread did not open in the designer.\n");
        return 1;
    }
    // A safe zone of a quarter inch and a gutter of an eighth, in output pixels at 300 dpi.
    parameters->safeZone = QSizeF(75, 75);
    parameters->safeZoneGutter = 37.5;
    std::unique_ptr<DVManager> manager =
        DVManager::create(std::move(parameters), designerToolsFactory());
    if (!manager) {
        std::fprintf(stderr, "No designer model for the spread.\n");
        return 1;
    }
    UndoManager visitUndo;
    visitUndo.setGroupsByEvent(false);
    manager->setUndoManager(&visitUndo);
    manager->setScaleOneToOneValue(1.0);
    manager->calculateContentScaleForViewSize(QSizeF(2880, 1800));
    DVSelectionTool &tool = *DVSelectionTool::fromManager(*manager);
    DVGuidesManager &guides = *DVGuidesManager::fromManager(*manager);
    guides.setDisplayScaleSource([] { return 2.0; });
    SnappingBenchDrawer drawer;
    guides.setDrawingDelegate(&drawer);
    const QList<DVFramePtr> frames = layOutGrid(*manager);
    guides.createSafeZoneGuides();
    addUserGuides(*manager);

    DefaultsCenter &settings = DefaultsCenter::sharedInstance();
    const bool setting = settings.designerViewShowSmartGuides();
    std::vector<double> moveOn, moveOff, resizeOn, resizeOff;
    int moveStepsWithGuides = 0;
    int resizeStepsWithGuides = 0;
    int stepsWithoutSnapping = 0;
    for (int round = 0; round < kSnappingRounds; ++round) {
        settings.setDesignerViewShowSmartGuides(true);
        moveStepsWithGuides = 0;
        resizeStepsWithGuides = 0;
        moveOn.push_back(dragRound(tool, guides, frames.first(), false, &moveStepsWithGuides));
        resizeOn.push_back(dragRound(tool, guides, frames.first(), true, &resizeStepsWithGuides));
        settings.setDesignerViewShowSmartGuides(false);
        moveOff.push_back(dragRound(tool, guides, frames.first(), false, &stepsWithoutSnapping));
        resizeOff.push_back(dragRound(tool, guides, frames.first(), true, &stepsWithoutSnapping));
    }
    settings.setDesignerViewShowSmartGuides(setting);

    const double move = snappingBenchMedian(moveOn);
    const double resize = snappingBenchMedian(resizeOn);
    std::printf("\n24 frames, %lld safe-zone lines, 3 user guides; medians of %d rounds of %d "
                "steps, per step:\n",
                static_cast<long long>(manager->designerLayout()->safeZoneGuides().size()),
                kSnappingRounds, kSnappingSteps);
    std::printf("  %-44s %8.4f ms\n", "anchor: move step, smart guides off",
                snappingBenchMedian(moveOff));
    std::printf("  %-44s %8.4f ms%s\n", "move step with snapping", move,
                move < 0.5 ? "  (goal 0.5 ms: met)" : "  (goal 0.5 ms: NOT met)");
    std::printf("  %-44s %8.4f ms\n", "anchor: resize step, smart guides off",
                snappingBenchMedian(resizeOff));
    std::printf("  %-44s %8.4f ms%s\n", "resize step with snapping", resize,
                resize < 0.5 ? "  (goal 0.5 ms: met)" : "  (goal 0.5 ms: NOT met)");
    std::printf("  steps of a round that snapped: move %d, resize %d of %d (anchor: %d)\n",
                moveStepsWithGuides, resizeStepsWithGuides, kSnappingSteps, stepsWithoutSnapping);
    return move < 0.5 && resize < 0.5 ? 0 : 1;
}
