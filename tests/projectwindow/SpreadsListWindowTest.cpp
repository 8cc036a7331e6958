// The spreads list in a real project window: a project made from the shipped libraries with
// spreads of several image counts, single-page first and last spreads, a custom spread, text
// frames, a missing original and a spread over the image limit, driven as a user drives it.
#include "../app/ScreenshotSupport.h"
#include "SpreadsTestProject.h"
#include "SpreadsWindowSupport.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <designer/objects/DVTextFrame.h>
#include <document/FVProjectDocument.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <images/ImageResource.h>
#include <images/ImageVersionLoader.h>
#include <images/ImagesManager.h>
#include <librarydb/TemplatesManager.h>
#include <platform/KeyedArchive.h>
#include <platform/NotificationCenter.h>
#include <platform/UndoManager.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/ProjectWindowPanels.h>
#include <projectwindow/spreads/GhostSpreadView.h>
#include <projectwindow/spreads/ShadowView.h>
#include <projectwindow/spreads/SpreadBarView.h>
#include <projectwindow/spreads/SpreadContentView.h>
#include <projectwindow/spreads/SpreadImageView.h>
#include <projectwindow/spreads/SpreadTextView.h>
#include <projectwindow/spreads/SpreadView.h>
#include <projectwindow/spreads/SpreadsCollectionView.h>
#include <projectwindow/spreads/SpreadsView.h>
#include <templates/LayoutFrame.h>
#include <templates/TemplateLayout.h>
#include <ui/controls/HintPopupViewController.h>
#include <ui/controls/IconButton.h>

#include <TestEnvironment.h>

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Spreads, by image count: a single right page first, then 2, 3, 4 (with text frames), 2 (a
// missing original), 3 (custom), 26 (over the image limit) and a single left page last.
const QList<int> kSpreadImageCounts{1, 2, 3, 4, 2, 3, 26, 1};
constexpr int kMissingSpread = 4;
constexpr int kCustomSpread = 5;
constexpr int kLimitSpread = 6;
constexpr int kTextSpread = 3;
constexpr int kGhostImages = 2;

QImage spreadsTestPhoto(int index, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor::fromHsv((index * 47) % 360, 120, 235));
    sky.setColorAt(1, QColor::fromHsv((index * 47 + 40) % 360, 200, 120));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(255, 255, 255, 90));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(size.width() * 0.3, size.height() * 0.35), size.height() * 0.18,
                        size.height() * 0.18);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(size.height() / 4);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(index + 1));
    return image;
}

class SpreadsListWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TemplatesManager::globalManager()->loadLibraries(false);
        document.assignNewUUID();
        document.setArrayLibrariesNames({QStringLiteral("Landscape")});
        ASSERT_TRUE(document.loadCashedLibraryLayouts());
        AlbumManager *album = document.albumManager();
        // A 24 by 9 inch album of 12 by 9 inch pages, with single first and last pages.
        album->setSpecificationsOptions({
            {QStringLiteral("album_size"), QStringLiteral("{24, 9}")},
            {QStringLiteral("output_size"), QStringLiteral("{24.25, 9.25}")},
            {QStringLiteral("bleed_size"), QStringLiteral("{0.125, 0.125}")},
            {QStringLiteral("dpi"), qint64(300)},
            {QStringLiteral("unit_primary"), QStringLiteral("in")},
            {QStringLiteral("first_spread_type"), qint64(1)},
            {QStringLiteral("last_spread_type"), qint64(1)},
        });
        document.setLibPageOrientations(LibraryPageOrientation::Landscape);
        ImagesManager *images = document.imagesManager();
        const QString folder = home.filePath(QStringLiteral("photos"));
        QDir().mkpath(folder);
        int total = kGhostImages;
        for (int count : kSpreadImageCounts)
            total += count;
        QStringList uuids;
        for (int i = 0; i < total; ++i) {
            auto image = std::make_shared<ImageResource>();
            image->setUuid(QStringLiteral("image-%1").arg(i));
            const bool portrait = i % 4 == 3;
            const QSize size = portrait ? QSize(400, 600) : QSize(600, 400);
            const QString path = QStringLiteral("%1/IMG_%2.jpg").arg(folder).arg(i, 4, 10, QLatin1Char('0'));
            ASSERT_TRUE(spreadsTestPhoto(i, size).save(path));
            image->setPathToOriginalFile(path);
            image->setOriginalImageSize(QSizeF(size) * 10);
            image->setPathToResourceFolder(folder);
            // The small cached version the cells draw.
            ASSERT_TRUE(spreadsTestPhoto(i, size / 2).save(image->pathToSmallImage()));
            images->addImportedImage(image);
            uuids.append(image->uuid());
        }
        qsizetype next = 0;
        for (int spread = 0; spread < kSpreadImageCounts.size(); ++spread) {
            SpreadElementPtr element = SpreadElement::createWithDocument(&document);
            element->addUUIDs(uuids.mid(next, kSpreadImageCounts.at(spread)));
            next += kSpreadImageCounts.at(spread);
            album->addSpreadToCurrentSpreads(element, spread);
        }
        album->ghostSpread()->addUUIDs(uuids.mid(next));
        album->updateTimelineForPublishingDestination();
        for (const SpreadElementPtr &spread : album->spreadsForCurrentPublishingDestination())
            spread->updateLayout();

        const QList<SpreadElementPtr> &spreads = album->spreadsForCurrentPublishingDestination();
        spreads.at(1)->setLeftPageColor(QColor(196, 64, 48));
        spreads.at(1)->setRightPageColor(QColor(40, 90, 170));
        // The missing original: the image library has found it gone.
        const QString missing = spreads.at(kMissingSpread)->uuids().first();
        QFile::remove(images->imageResourceWithUUID(missing)->pathToOriginalFile());
        images->imageResourceWithUUID(missing)->setIsMissing(true);
        spreads.at(kCustomSpread)->setCustom(true);
        // Two text frames between the image frames of spread 3.
        for (int t = 0; t < 2; ++t) {
            auto text = std::make_shared<DVTextFrame>();
            text->setText(t == 0 ? QStringLiteral("Summer 2026") : QStringLiteral("The lake"));
            text->setFontName(QStringLiteral("DejaVu Sans"));
            text->setTextFontSize(t == 0 ? 60 : 40);
            text->setColorOfText(Qt::white);
            text->setFrame(QRectF(100 + t * 1100, 80 + t * 500, 700, 140));
            text->setIndex(t == 0 ? 1 : 100);
            textFrames.append(text);
        }
        spreads.at(kTextSpread)->setTextFrames(textFrames);
        document.undoManager()->removeAllActions();
        document.updateChangeCount(Document::ChangeCleared);
    }

    void TearDown() override
    {
        if (window) {
            window->hide();
            window.reset();
        }
    }

    void openWindow(const QSize &size = QSize(1560, 640))
    {
        window = openSpreadsProjectWindow(document, size, false);
        ASSERT_FALSE(HasFailure());
        panel = qobject_cast<SpreadsView *>(window->spreadsView()->panelWidget());
        ASSERT_NE(panel, nullptr);
    }

    SpreadView *cellAt(qint64 index) const
    {
        return qobject_cast<SpreadView *>(panel->spreadsTable()->cellAtIndex(index));
    }

    ScopedFolvaraHome home;
    FVProjectDocument document;
    QList<DVTextFramePtr> textFrames;
    std::unique_ptr<FVProjectWindow> window;
    SpreadsView *panel = nullptr;
};

TEST_F(SpreadsListWindowTest, EverySpreadIsAMiniatureInTheAlbumsProportions)
{
    openWindow();
    const QList<SpreadElementPtr> &spreads =
        document.albumManager()->spreadsForCurrentPublishingDestination();
    ASSERT_EQ(spreads.size(), kSpreadImageCounts.size());
    SpreadsCollectionView *list = panel->spreadsTable();
    EXPECT_EQ(list->spreadCells().size(), spreads.size());
    // One row, each cell showing its spread, in the album's proportions (about 48:18 + bar).
    for (qint64 i = 0; i < spreads.size(); ++i) {
        SpreadView *cell = cellAt(i);
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(cell->spreadElement(), spreads.at(i)) << i;
        EXPECT_EQ(spreads.at(i)->delegate(), cell) << i;
        EXPECT_EQ(cell->spreadBar()->spreadNumberTextField()->text(), QString::number(i + 1));
        if (i > 0) {
            EXPECT_EQ(cell->geometry().y(), cellAt(0)->geometry().y());
        }
        const QSizeF content(cell->contentView()->size());
        EXPECT_NEAR(content.width() / content.height(), 24.0 / 9.0, 0.1) << i;
    }
    // The ghost slot after the last spread counts the images not placed yet.
    GhostSpreadView *ghost = list->ghostSpreadView();
    EXPECT_TRUE(ghost->isVisible());
    EXPECT_GT(ghost->geometry().x(), cellAt(spreads.size() - 1)->geometry().right());
    EXPECT_EQ(ghost->currentText(), GhostSpreadView::textForUnusedImageCount(kGhostImages));
    EXPECT_TRUE(ghost->currentText().contains(QStringLiteral("2")));
    EXPECT_NE(GhostSpreadView::textForUnusedImageCount(1), ghost->currentText());
    EXPECT_EQ(GhostSpreadView::textForUnusedImageCount(0), localized("DropImagesOnGhostInfoString"));

    // Frames of a spread with a layout: one image view per frame, inside the content.
    SpreadView *two = cellAt(1);
    ASSERT_TRUE(spreads.at(1)->layout());
    EXPECT_EQ(two->arrayImageViews().size(), spreads.at(1)->layout()->arrayFrames().size());
    for (SpreadImageView *view : two->arrayImageViews()) {
        EXPECT_TRUE(QRect(QPoint(), two->contentView()->size()).adjusted(-2, -2, 2, 2)
                        .contains(view->geometry()))
            << view->geometry().x() << "," << view->geometry().y();
        EXPECT_TRUE(view->isVisibleTo(two));
    }
    // A missing original hides its own photo only: the spread's other photo shows, in pixels,
    // and the missing one's frame shows the page under it.
    SpreadView *withMissing = cellAt(kMissingSpread);
    EXPECT_FALSE(withMissing->isAllImagesAviable());
    ASSERT_EQ(withMissing->arrayImageViews().size(), 2);
    SpreadImageView *gone = withMissing->arrayImageViews().at(0);
    SpreadImageView *kept = withMissing->arrayImageViews().at(1);
    EXPECT_FALSE(gone->isVisibleTo(withMissing));
    EXPECT_TRUE(kept->isVisibleTo(withMissing));
    {
        panel->centerCellForFitMode(kMissingSpread);
        QCoreApplication::processEvents();
        // The window's pixels, as the screen shows them.
        const QImage picture = shownImage(window.get()).convertToFormat(QImage::Format_RGB32);
        const qreal ratio = double(picture.width()) / window->width();
        // The share of a view's middle half that is coloured as the test photos are, not
        // white or grey.
        const auto colouredShare = [&](const SpreadImageView *view) {
            const QRectF middle = QRectF(view->rect()).adjusted(
                view->width() / 4.0, view->height() / 4.0, -view->width() / 4.0,
                -view->height() / 4.0);
            const QRect inner =
                QRectF(QPointF(view->mapTo(window.get(), middle.topLeft().toPoint())) * ratio,
                       middle.size() * ratio)
                    .toAlignedRect()
                    .intersected(picture.rect());
            qint64 coloured = 0;
            for (int y = inner.top(); y <= inner.bottom(); ++y)
                for (int x = inner.left(); x <= inner.right(); ++x)
                    coloured += QColor(picture.pixel(x, y)).hsvSaturation() > 60 ? 1 : 0;
            return inner.isEmpty() ? 0.0 : double(coloured) / double(inner.width() * inner.height());
        };
        keep(picture, QStringLiteral("spreads-missing-one-photo"));
        EXPECT_GT(colouredShare(kept), 0.8) << "the photo beside the missing one is not shown";
        EXPECT_LT(colouredShare(gone), 0.05) << "the missing photo is drawn";
    }
    EXPECT_EQ(spreads.at(kLimitSpread)->layout(), nullptr);
    EXPECT_TRUE(cellAt(kLimitSpread)->arrayImageViews().isEmpty());
    // Single pages: the absent half is covered above the frames.
    for (qint64 index : {qint64(0), qint64(spreads.size() - 1)}) {
        // A cell out of view makes its cover when it first paints.
        cellAt(index)->getSpreadScreenshot();
        QCoreApplication::processEvents();
        QWidget *cover = cellAt(index)->contentView()->pageBackgroundView();
        ASSERT_NE(cover, nullptr) << index;
        EXPECT_TRUE(cover->isVisibleTo(cellAt(index)));
        EXPECT_EQ(cellAt(index)->contentView()->children().last(), cover);
        const bool coversLeft = spreads.at(index)->pageSide() == PageSide::FirstSinglePage;
        EXPECT_EQ(cover->geometry().x() == 0, coversLeft) << index;
    }

    const QImage shot = shownImage(window.get());
    keep(shot, QStringLiteral("spreads-window"));
    keep(panel->grab().toImage(), QStringLiteral("spreads-panel"));
    // The page colours of spread 1 show where no frame lies (its gap and margins).
    const QImage cellPicture = two->contentView()->grab().toImage();
    bool sawLeftColour = false;
    for (int x = 0; x < cellPicture.width() / 2 && !sawLeftColour; ++x)
        sawLeftColour = cellPicture.pixelColor(x, 1) == QColor(196, 64, 48)
                        || cellPicture.pixelColor(x, cellPicture.height() - 2) == QColor(196, 64, 48);
    EXPECT_TRUE(sawLeftColour);
    keep(cellAt(kTextSpread)->getSpreadScreenshot(), QStringLiteral("spreads-text-cell"));
    keep(cellAt(kLimitSpread)->getSpreadScreenshot(), QStringLiteral("spreads-limit-cell"));
    keep(cellAt(kMissingSpread)->getSpreadScreenshot(), QStringLiteral("spreads-missing-cell"));
}

TEST_F(SpreadsListWindowTest, FramesAndTextsStackInLayerOrder)
{
    openWindow();
    SpreadView *cell = cellAt(kTextSpread);
    const SpreadElementPtr spread = cell->spreadElement();
    ASSERT_TRUE(spread->originalLayout());
    const QList<LayoutFramePtr> &frames = spread->originalLayout()->arrayFrames();
    ASSERT_EQ(cell->arrayTextViews().size(), 2);
    ASSERT_EQ(cell->totalLayerObjectCount(), frames.size() + 2);
    // The content view's children, bottom first, follow the layer orders.
    // (The spread lifts its text boxes above new frames, so their orders are read back.)
    const QList<qint64> textOrder = cell->sortedTextLayerIndexes();
    QList<qint64> stacked;
    for (QObject *child : cell->contentView()->children()) {
        if (auto *image = qobject_cast<SpreadImageView *>(child)) {
            stacked.append(image->zViewPosition());
        } else if (auto *text = qobject_cast<SpreadTextView *>(child)) {
            const qsizetype j = cell->arrayTextViews().indexOf(text);
            stacked.append(spread->textFrames().at(textOrder.at(j))->index());
        }
    }
    QList<qint64> sorted = stacked;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(stacked, sorted);
    // In frame order, view i shows frame i.
    for (qsizetype i = 0; i < frames.size(); ++i)
        EXPECT_EQ(cell->arrayImageViews().at(i)->zViewPosition(), frames.at(i)->layoutOrder());
    EXPECT_EQ(cell->arrayTextViews().last()->text(), QStringLiteral("The lake"));
    EXPECT_GT(spread->textFrames().at(1)->index(), spread->textFrames().at(0)->index());
    // Each text is drawn at its frame's size at the cell's scale, a pixel a point (not the
    // third more that the screen's 96 dots per inch would make of points).
    const double cellScale = cell->contentView()->width() / spread->layout()->spreadSize().width();
    for (qsizetype j = 0; j < cell->arrayTextViews().size(); ++j) {
        const auto &frame = spread->textFrames().at(textOrder.at(j));
        const double perUnit = frame->additionalFontScale() > 0 ? frame->additionalFontScale() : 1;
        const double pixels = frame->textFontSize() * cellScale / perUnit;
        ASSERT_GT(pixels, 4) << j;
        EXPECT_NEAR(QFontInfo(cell->arrayTextViews().at(j)->drawingFont()).pixelSize(), pixels, 1)
            << j;
    }

    // Moving the lower text below every frame puts its view at the bottom.
    textFrames.first()->setIndex(-1);
    cell->observedSpreadElementDidChangeItself();
    QObject *bottom = nullptr;
    for (QObject *child : cell->contentView()->children()) {
        if (qobject_cast<SpreadImageView *>(child) || qobject_cast<SpreadTextView *>(child)) {
            bottom = child;
            break;
        }
    }
    EXPECT_EQ(qobject_cast<SpreadTextView *>(bottom), cell->arrayTextViews().first());
    EXPECT_EQ(cell->arrayTextViews().first()->text(), QStringLiteral("Summer 2026"));

    // Moving the text above every frame rebuilds the stacking; the views are reused.
    const QList<SpreadImageView *> before = cell->zArraySpreadImageViews();
    textFrames.first()->setIndex(200);
    cell->observedSpreadElementDidChangeItself();
    EXPECT_EQ(cell->zArraySpreadImageViews(), before);
    EXPECT_EQ(cell->arrayTextViews().last()->text(), QStringLiteral("Summer 2026"));
    QObject *top = nullptr;
    for (QObject *child : cell->contentView()->children())
        if (qobject_cast<SpreadImageView *>(child) || qobject_cast<SpreadTextView *>(child))
            top = child;
    EXPECT_EQ(qobject_cast<SpreadTextView *>(top), cell->arrayTextViews().last());
    keep(cell->getSpreadScreenshot(), QStringLiteral("spreads-text-on-top"));
}

TEST_F(SpreadsListWindowTest, ACellPaintedInPartsMatchesItsWholePaint)
{
    openWindow();
    // The shadow copies only what a paint exposes, and the page paints over everything under
    // it: parts painted alone must equal the same parts of a whole paint.
    for (const qint64 index : {qint64(0), qint64(kTextSpread)}) {
        SpreadView *cell = cellAt(index);
        cell->setSelected(index == 0);
        const QImage whole = cell->grab().toImage();
        const qreal ratio = whole.devicePixelRatio();
        const QRect content = cell->contentView()->geometry();
        const QList<QRect> parts{
            QRect(0, 0, content.left() + 20, cell->height()),             // shadow's left edge
            QRect(content.center().x() - 40, 0, 80, content.top() + 30),  // top edge and page
            QRect(content.right() - 30, content.bottom() - 30, 60, cell->height() - content.bottom() + 30),
            content.adjusted(30, 30, -30, -30),                            // inside the page
        };
        for (const QRect &part : parts) {
            const QRect clipped = part & cell->rect();
            const QImage alone = cell->grab(clipped).toImage().convertToFormat(whole.format());
            const QRect pixels(QPointF(clipped.topLeft() * ratio).toPoint(),
                               QSizeF(clipped.size() * ratio).toSize());
            EXPECT_EQ(alone, whole.copy(pixels)) << index << " part " << clipped.x() << ","
                                                 << clipped.y() << " " << clipped.width() << "x"
                                                 << clipped.height();
        }
        cell->setSelected(false);
    }
}

TEST_F(SpreadsListWindowTest, BarHintsDesignerRequestsAndTheActiveSpread)
{
    openWindow();
    // The bar shows over the cell under the pointer; a layout command that cannot run (a
    // missing original) shows its hint at the button.
    SpreadView *missing = cellAt(kMissingSpread);
    panel->centerCellForFitMode(kMissingSpread);
    QTest::mouseMove(missing, missing->rect().center());
    missing->spreadBar()->setBarHidden(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(missing->spreadBar()->isVisible());
    QTest::mouseClick(missing->spreadBar()->rightSwitchTemplateButton(), Qt::LeftButton);
    ASSERT_NE(missing->spreadBar()->hintViewController(), nullptr);
    EXPECT_EQ(missing->spreadBar()->hintViewController()->currentActionName(),
              std::optional<QString>(QStringLiteral("NextTemplate")));
    keep(shownImage(window.get()), QStringLiteral("spreads-bar-hint"));
    // The window takes no clicks for a moment after a hint has shown; the user waits it out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->hints().shouldBlockUIActions(); }, 5000));
    QTest::mouseClick(missing->spreadBar()->centerButton(), Qt::LeftButton);
    ASSERT_NE(missing->spreadBar()->hintViewController(), nullptr);
    EXPECT_EQ(missing->spreadBar()->hintViewController()->currentActionName(),
              std::optional<QString>(QStringLiteral("TemplatePicker")));
    missing->spreadBar()->hideHintView();
    EXPECT_EQ(missing->spreadBar()->hintViewController(), nullptr);

    // The next-layout button of a spread with a layout switches it.
    SpreadView *three = cellAt(2);
    const TemplateLayoutPtr first = three->spreadElement()->originalLayout();
    three->spreadBar()->setBarHidden(false);
    QTest::mouseClick(three->spreadBar()->rightSwitchTemplateButton(), Qt::LeftButton);
    EXPECT_EQ(three->spreadBar()->hintViewController(), nullptr);
    EXPECT_FALSE(three->spreadBar()->shouldDrawBackground());

    // Without a designer in this window the gestures open nothing, and no hint of another
    // kind pops up for them.
    const qsizetype hintsBefore = window->hints().hintsPopupViewControllers().size();
    QTest::mouseDClick(cellAt(1)->contentView(), Qt::LeftButton);
    GhostSpreadView *ghost = panel->spreadsTable()->ghostSpreadView();
    ghost->setFocus();
    QTest::keyClick(ghost, Qt::Key_Return);
    EXPECT_FALSE(window->isDesignerViewMode());
    EXPECT_EQ(window->hints().hintsPopupViewControllers().size(), hintsBefore);

    // A change of the active spread is announced with its index.
    QList<qint64> announced;
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(SpreadsCollectionView::kActiveSpreadDidChangeNotification),
        panel->spreadsTable(), panel, [&announced](const Notification &notification) {
            announced.append(notification.userInfo
                                 .value(QString::fromLatin1(SpreadsCollectionView::kSpreadIdKey))
                                 .toLongLong());
        });
    const qint64 current = panel->spreadsTable()->activeSpreadIndex();
    panel->activateSpreadAtIndex(current);
    EXPECT_TRUE(announced.isEmpty());
    const qint64 other = current == 3 ? 2 : 3;
    panel->activateSpreadAtIndex(other);
    EXPECT_EQ(announced, QList<qint64>{other});
    EXPECT_TRUE(cellAt(other)->isActive());
    EXPECT_FALSE(cellAt(current)->isActive());
    EXPECT_EQ(panel->asXMLString(),
              QStringLiteral("<spreads_view><frame>%1</frame></spreads_view>")
                  .arg(GeometryText::fromRect(panel->spreadsTable()->visibleRect())));
    keep(shownImage(window.get()), QStringLiteral("spreads-active"));
}

namespace {

/// The spread cells that painted since the last clear.
class CellPaints final : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            if (auto *cell = qobject_cast<SpreadView *>(watched))
                painted.insert(cell->index());
        return false;
    }
    QSet<qint64> painted;
};

} // namespace

// A layout change of one spread repaints that spread's cell and no other, by the spread bar's
// buttons and by the window's next and previous layout commands.
TEST_F(SpreadsListWindowTest, ALayoutChangeRepaintsOnlyItsCell)
{
    DefaultsCenter::sharedInstance().setPerformanceAnimationsEnabled(false);
    openWindow(QSize(1900, 640));
    ImageVersionLoader &loader = document.imagesManager()->versionLoader();
    const auto settle = [&] {
        do {
            loader.waitForIdle();
            QCoreApplication::processEvents();
        } while (loader.pendingRequestCount() > 0);
        QTest::qWait(50);
    };
    const qint64 target = kTextSpread; // its library offers layouts of other frames
    panel->centerCellForFitMode(target);
    settle();
    SpreadView *cell = cellAt(target);
    ASSERT_NE(cell, nullptr);
    const QRect viewport(QPoint(), panel->viewport()->size());
    QList<qint64> visible;
    for (SpreadView *other : panel->spreadsTable()->spreadCells()) {
        if (QRect(other->mapTo(panel->viewport(), QPoint()), other->size()).intersects(viewport))
            visible.append(other->index());
    }
    ASSERT_GE(visible.size(), 3) << "the neighbours of the spread must be in view";
    CellPaints paints;
    for (SpreadView *other : panel->spreadsTable()->spreadCells())
        other->installEventFilter(&paints);

    const auto framesOf = [](SpreadView *spread) {
        QList<QRect> frames;
        for (SpreadImageView *view : spread->arrayImageViews())
            frames.append(view->geometry());
        return frames;
    };
    struct Road
    {
        const char *name;
        std::function<void()> change;
        QSet<qint64> repainted = {target};
    };
    const Road roads[] = {
        {"next-layout button", [&] {
             cell->spreadBar()->setBarHidden(false);
             QTest::mouseClick(cell->spreadBar()->rightSwitchTemplateButton(), Qt::LeftButton);
         }},
        {"next-layout button of the selected spread", [&] {
             panel->selectSpreadAtIndex(target);
             QCoreApplication::processEvents();
             paints.painted.clear();
             cell->spreadBar()->setBarHidden(false);
             QTest::mouseClick(cell->spreadBar()->rightSwitchTemplateButton(), Qt::LeftButton);
         }},
        // The selected neighbour loses its selection outline.
        {"next-layout button with a neighbour selected", [&] {
             panel->selectSpreadAtIndex(target - 1);
             QCoreApplication::processEvents();
             paints.painted.clear();
             cell->spreadBar()->setBarHidden(false);
             QTest::mouseClick(cell->spreadBar()->rightSwitchTemplateButton(), Qt::LeftButton);
         }, {target - 1, target}},
        {"previous-layout button", [&] {
             cell->spreadBar()->setBarHidden(false);
             QTest::mouseClick(cell->spreadBar()->leftSwitchTemplateButton(), Qt::LeftButton);
         }},
        {"next-layout command", [&] { panel->setNewTemplateForSpreadIndex(target, true); }},
        {"previous-layout command", [&] { panel->setNewTemplateForSpreadIndex(target, false); }},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->hints().shouldBlockUIActions(); }, 5000));
        settle();
        paints.painted.clear();
        const TemplateLayoutPtr before = cell->spreadElement()->originalLayout();
        const QList<QRect> framesBefore = framesOf(cell);
        road.change();
        settle();
        EXPECT_NE(cell->spreadElement()->originalLayout(), before);
        EXPECT_NE(framesOf(cell), framesBefore);
        EXPECT_EQ(paints.painted, road.repainted);
        EXPECT_TRUE(panel->selectedSpreadIndexes().isEmpty());
    }
    keep(shownImage(window.get()), QStringLiteral("spreads-layout-change"));
}

TEST_F(SpreadsListWindowTest, AVerticalSwipeLeavesTheRowAtItsTop)
{
    openWindow();
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    const qint64 mouseScrolling = defaults.mouseScrolling();
    // A device that scrolls sideways by itself: the platform scrolls the list.
    defaults.setMouseScrolling(2);
    QScrollBar *vertical = panel->verticalScrollBar();
    QScrollBar *horizontal = panel->horizontalScrollBar();
    ASSERT_EQ(vertical->value(), SpreadsCollectionView::kVisibleTop);
    // The list stands 5 points into its scroll range, so a vertical swipe could move it.
    ASSERT_GE(vertical->maximum(), SpreadsCollectionView::kVisibleTop);
    const QPoint at = panel->viewport()->rect().center();
    for (const QPoint delta : {QPoint(0, -240), QPoint(0, 240), QPoint(-240, -120)}) {
        SCOPED_TRACE(delta.y());
        QWheelEvent swipe(at, panel->viewport()->mapToGlobal(at), delta, delta, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(panel->viewport(), &swipe);
        EXPECT_EQ(vertical->value(), SpreadsCollectionView::kVisibleTop);
    }
    EXPECT_GT(horizontal->value(), 0) << "the sideways part still scrolls";
    defaults.setMouseScrolling(mouseScrolling);
}

} // namespace

TEST(SpreadShadowTest, ThePixmapHoldsExactlyWhatPaintingDraws)
{
    struct Case
    {
        bool active;
        bool selection;
        qreal ratio;
    };
    const QList<Case> cases{{false, false, 1}, {true, false, 1}, {false, true, 1},
                            {true, true, 2},   {false, false, 2}, {false, true, 2}};
    for (const Case &c : cases) {
        ShadowView view(1.0, 0.4, QColor::fromRgbF(1.0 / 255, 1.0 / 255, 1.0 / 255, 0.4));
        view.setSelectionColor(QColor(255, 210, 3));
        view.setActive(c.active);
        view.setSourceRect(QRectF(5, 5, 300, 120));
        view.setDrawSelection(c.selection);
        QImage direct((QSizeF(view.size()) * c.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        direct.setDevicePixelRatio(c.ratio);
        direct.fill(Qt::transparent);
        {
            QPainter painter(&direct);
            view.paintShadow(painter);
        }
        const QPixmap cached = view.shadowPixmap(c.ratio);
        ASSERT_FALSE(cached.isNull());
        EXPECT_EQ(cached.toImage().convertToFormat(direct.format()), direct)
            << c.active << c.selection << c.ratio;
        // Asked again with the same look, the same pixmap; a new look draws a new one.
        EXPECT_EQ(view.shadowPixmap(c.ratio).cacheKey(), cached.cacheKey());
        view.setFillColor(QColor(250, 240, 230));
        const QPixmap refilled = view.shadowPixmap(c.ratio);
        EXPECT_NE(refilled.cacheKey(), cached.cacheKey());
        EXPECT_NE(refilled.toImage(), cached.toImage());
        // A new size too.
        view.setSourceRect(QRectF(5, 5, 200, 120));
        EXPECT_EQ(view.shadowPixmap(c.ratio).size(), (QSizeF(view.size()) * c.ratio).toSize());
    }
}
