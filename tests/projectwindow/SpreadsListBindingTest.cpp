// A long spreads list in a real project window: every spread has its cell in its place, only the
// cells near the visible part hold their frame views, and scrolling, selections, hit tests and
// snapshots bind the others as they need them.
#include "SpreadsTestProject.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/spreads/SpreadContentView.h>
#include <projectwindow/spreads/SpreadImageView.h>
#include <projectwindow/spreads/SpreadView.h>
#include <projectwindow/spreads/SpreadsCollectionView.h>
#include <projectwindow/spreads/SpreadsView.h>

#include <images/ImageVersionLoader.h>
#include <images/ImagesManager.h>

#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kBindingSpreads = 40;

class SpreadsListBindingWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        project.openWindow(QSize(1500, 760));
        ASSERT_FALSE(HasFailure());
        ASSERT_EQ(project.list()->spreadCells().size(), kBindingSpreads);
    }

    /// Every cell sits in its slot; the bound ones hold one image view per image, the others
    /// none at all.
    void expectCellsFollowTheBoundRange(const char *when)
    {
        SCOPED_TRACE(when);
        SpreadsCollectionView *list = project.list();
        const AnimatedTableLayout::IndexRange range = list->framesBoundRange();
        for (qint64 i = 0; i < kBindingSpreads; ++i) {
            SCOPED_TRACE(i);
            SpreadView *cell = project.cell(i);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->geometry(), list->rectForCellAtIndex(i).toRect());
            const qsizetype views =
                cell->contentView()->findChildren<SpreadImageView *>(Qt::FindDirectChildrenOnly)
                    .size();
            if (range.contains(i)) {
                EXPECT_TRUE(cell->framesBound());
                EXPECT_EQ(views, 2);
            } else if (!cell->holdsImageSelection() && cell->framesBound()) {
                // Bound cells are kept up to two widths away; beyond, they let go.
                const QRectF shown = list->visibleRect();
                const QRectF slot = list->rectForCellAtIndex(i);
                EXPECT_LT(std::max(shown.left() - slot.right(), slot.left() - shown.right()),
                          2 * shown.width());
            } else if (!cell->framesBound()) {
                EXPECT_EQ(views, 0);
            }
        }
    }

    /// A frame of the cell whose middle the panel shows, and the colour painted there now;
    /// -1 when none of its frames is in view.
    std::pair<qint64, QColor> shownFrameColour(qint64 index)
    {
        QWidget *viewport = project.panel->viewport();
        // The first paint asks the shared loader; its pictures come back on the event loop.
        viewport->grab();
        project.document.imagesManager()->versionLoader().waitForIdle();
        QCoreApplication::processEvents();
        const QImage shot = viewport->grab().toImage();
        const qreal ratio = shot.devicePixelRatio();
        const QList<SpreadImageView *> views = project.cell(index)->arrayImageViews();
        for (qint64 frame = 0; frame < views.size(); ++frame) {
            const QPoint centre =
                project.list()->mapTo(viewport, project.frameCentre(index, frame));
            if (viewport->rect().contains(centre))
                return {frame, shot.pixelColor(QPointF(QPointF(centre) * ratio).toPoint())};
        }
        return {-1, QColor()};
    }

    SpreadsTestProject project{QList<int>(kBindingSpreads, 2), QStringLiteral("LONG_")};
};

TEST_F(SpreadsListBindingWindowTest, OnlyCellsNearTheViewHoldFrameViews)
{
    SpreadsCollectionView *list = project.list();
    const AnimatedTableLayout::IndexRange range = list->framesBoundRange();
    ASSERT_GT(range.length, 0);
    EXPECT_EQ(range.location, 0);
    ASSERT_LT(range.location + range.length, kBindingSpreads) << "the list is too short to test";
    expectCellsFollowTheBoundRange("at open");
    // Far spreads still get their output scale factors, which the album's checks read.
    const SpreadElementPtr last =
        project.document.albumManager()->spreadsForCurrentPublishingDestination().last();
    EXPECT_FALSE(project.cell(kBindingSpreads - 1)->framesBound());
    for (const TimelineElementPtr &element : last->timelineElements())
        EXPECT_NE(element->outputImageScaleFactor(), 0.0);

    // A zoom reloads the list; the binding follows the new cells.
    project.panel->adjustImagesTableForCurrentZoom();
    QCoreApplication::processEvents();
    expectCellsFollowTheBoundRange("after a reload");
}

TEST_F(SpreadsListBindingWindowTest, ScrollingBindsTheCellsItReachesAndLetsFarOnesGo)
{
    QScrollBar *bar = project.panel->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // A selected image keeps its cell's views wherever the list scrolls.
    project.panel->selectImageAtIndex(1, 1, false);
    ASSERT_TRUE(project.cell(1)->arrayImageViews().at(1)->isSelected());

    // Scrolled as far as the last spread, in view.
    project.list()->scrollRectToVisible(project.list()->rectForCellAtIndex(kBindingSpreads - 1));
    QCoreApplication::processEvents();
    ASSERT_GT(bar->value(), 0);
    expectCellsFollowTheBoundRange("scrolled to the end");
    EXPECT_TRUE(project.cell(kBindingSpreads - 1)->framesBound());
    EXPECT_FALSE(project.cell(0)->framesBound());
    EXPECT_TRUE(project.cell(1)->framesBound());
    EXPECT_TRUE(project.cell(1)->arrayImageViews().at(1)->isSelected());
    ASSERT_EQ(project.panel->draggingItemsList().size(), 1);

    // The cells reached show their photos, not the empty frame grey.
    const auto [frame, shown] = shownFrameColour(kBindingSpreads - 1);
    ASSERT_GE(frame, 0) << "the last spread is not in view";
    EXPECT_NE(shown, QColor(220, 220, 220));
    EXPECT_NE(shown, QColor(Qt::white));
    EXPECT_TRUE(
        project.cell(kBindingSpreads - 1)->arrayImageViews().at(frame)->hasRequestedPicture());
    keepSpreadsScreenshot(project.window->grab().toImage(), QStringLiteral("spreads"),
                          QStringLiteral("binding-scrolled-to-end"));

    bar->setValue(0);
    QCoreApplication::processEvents();
    expectCellsFollowTheBoundRange("scrolled back");
    EXPECT_FALSE(project.cell(kBindingSpreads - 1)->framesBound());
    EXPECT_TRUE(project.cell(0)->framesBound());
    EXPECT_TRUE(project.cell(1)->arrayImageViews().at(1)->isSelected());
    const auto [firstFrame, back] = shownFrameColour(0);
    ASSERT_GE(firstFrame, 0) << "the first spread is not in view";
    EXPECT_NE(back, QColor(220, 220, 220));
    EXPECT_NE(back, QColor(Qt::white));
    keepSpreadsScreenshot(project.window->grab().toImage(), QStringLiteral("spreads"),
                          QStringLiteral("binding-scrolled-back"));
}

TEST_F(SpreadsListBindingWindowTest, AResizedListMovesItsFarCellsAndTheyShowTheirSpreadsWhenReached)
{
    const qint64 last = kBindingSpreads - 1;
    const SpreadElementPtr lastSpread =
        project.document.albumManager()->spreadsForCurrentPublishingDestination().last();
    QList<double> factors;
    for (const TimelineElementPtr &element : lastSpread->timelineElements())
        factors.append(element->outputImageScaleFactor());
    const QSize cellBefore = project.cell(last)->size();

    // The window made taller and then shorter again: the list is relaid out each time.
    for (const QSize size : {QSize(1500, 900), QSize(1300, 700)}) {
        project.window->resize(size);
        QCoreApplication::processEvents();
        expectCellsFollowTheBoundRange(size.height() == 900 ? "taller" : "shorter");
    }
    EXPECT_NE(project.cell(last)->size(), cellBefore) << "the resizes did not change the cells";
    EXPECT_FALSE(project.cell(last)->framesBound());
    // A far spread keeps the figures the album's checks read.
    QList<double> kept;
    for (const TimelineElementPtr &element : lastSpread->timelineElements())
        kept.append(element->outputImageScaleFactor());
    EXPECT_EQ(kept, factors);

    // Reached, the last spread shows its own photos in its frames at the new size.
    project.list()->scrollRectToVisible(project.list()->rectForCellAtIndex(last));
    QCoreApplication::processEvents();
    expectCellsFollowTheBoundRange("scrolled to the end after the resizes");
    ASSERT_TRUE(project.cell(last)->framesBound());
    EXPECT_EQ(project.cell(last)->spreadElement(), lastSpread);
    const auto [frame, shown] = shownFrameColour(last);
    ASSERT_GE(frame, 0) << "the last spread is not in view";
    EXPECT_NE(shown, QColor(220, 220, 220));
    EXPECT_NE(shown, QColor(Qt::white));
    keepSpreadsScreenshot(project.window->grab().toImage(), QStringLiteral("spreads"),
                          QStringLiteral("binding-resized-then-scrolled-to-end"));
}

TEST_F(SpreadsListBindingWindowTest, FarSpreadsWorkTheirFiguresOutAgainAfterTheAlbumChanged)
{
    AlbumManager *album = project.document.albumManager();
    const qint64 last = kBindingSpreads - 1;
    const SpreadElementPtr lastSpread = album->spreadsForCurrentPublishingDestination().last();
    const auto factorsOf = [&] {
        QList<double> factors;
        for (const TimelineElementPtr &element : lastSpread->timelineElements())
            factors.append(element->outputImageScaleFactor());
        return factors;
    };
    const QList<double> before = factorsOf();
    ASSERT_FALSE(project.cell(last)->framesBound());

    // A larger print of the same album: the window reloads its panels, as after any change of
    // the album's specification.
    QVariantMap specification = album->specificationsOptions();
    const QSizeF output = album->outputSizeInInches(false);
    specification.insert(QStringLiteral("output_size"), QStringLiteral("{%1, %2}")
                                                            .arg(output.width() * 2)
                                                            .arg(output.height() * 2));
    album->setSpecificationsOptions(specification);
    project.panel->adjustImagesTableForCurrentZoom();
    project.panel->adjustImagesTableForCurrentZoom();
    QCoreApplication::processEvents();
    const QList<double> after = factorsOf();
    ASSERT_EQ(after.size(), before.size());
    // More output pixels over the same frames: a larger enlargement of every photo.
    for (qsizetype i = 0; i < after.size(); ++i) {
        ASSERT_GT(before.at(i), 0.0);
        EXPECT_GT(after.at(i), before.at(i)) << "frame " << i;
    }
    EXPECT_FALSE(project.cell(last)->framesBound());
    // Worked out once: another reload finds the same figures.
    project.panel->adjustImagesTableForCurrentZoom();
    QCoreApplication::processEvents();
    EXPECT_EQ(factorsOf(), after);
}

TEST_F(SpreadsListBindingWindowTest, FarCellsBindWhenAskedForTheirFrames)
{
    const qint64 far = kBindingSpreads - 2;
    SpreadView *cell = project.cell(far);
    ASSERT_FALSE(cell->framesBound());
    // A selection made from elsewhere (the timeline, the inspector) reaches a far spread.
    project.panel->selectImageAtIndex(0, far, false);
    EXPECT_TRUE(cell->framesBound());
    ASSERT_EQ(cell->arrayImageViews().size(), 2);
    EXPECT_TRUE(cell->arrayImageViews().at(0)->isSelected());
    ASSERT_EQ(project.panel->draggingItemsList().size(), 1);
    EXPECT_EQ(project.panel->draggingItemsList().first().spreadIndex, far);
    project.panel->deselectAllImagesAndShouldDeselectTimelineElement(true, true);
    EXPECT_FALSE(cell->arrayImageViews().at(0)->isSelected());
    EXPECT_TRUE(project.panel->draggingItemsList().isEmpty());

    // Hit tests and snapshots of another far cell bind it too.
    SpreadView *other = project.cell(far - 1);
    ASSERT_FALSE(other->framesBound());
    const QRect content = other->contentView()->geometry();
    const QPointF inside(content.x() + content.width() * 0.25, content.center().y());
    SpreadImageView *hit = other->imageViewAtPoint(inside);
    ASSERT_TRUE(other->framesBound());
    // The hit is the topmost of the views now built under the point.
    SpreadImageView *under = nullptr;
    for (SpreadImageView *view : other->zArraySpreadImageViews()) {
        if (view->geometry().translated(content.topLeft()).contains(inside.toPoint()))
            under = view;
    }
    EXPECT_NE(under, nullptr);
    EXPECT_EQ(hit, under);
    SpreadView *snapped = project.cell(far - 3);
    ASSERT_FALSE(snapped->framesBound());
    const QImage snapshot = snapped->getSpreadScreenshot();
    ASSERT_FALSE(snapshot.isNull());
    EXPECT_TRUE(snapped->framesBound());
    EXPECT_TRUE(snapped->arrayImageViews().at(0)->hasRequestedPicture());

    // The next scroll lets them go again, the album untouched.
    QScrollBar *bar = project.panel->horizontalScrollBar();
    bar->setValue(1);
    bar->setValue(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(cell->framesBound());
    EXPECT_FALSE(other->framesBound());
    EXPECT_EQ(project.spreadUUIDs(far).size(), 2);
}

} // namespace
