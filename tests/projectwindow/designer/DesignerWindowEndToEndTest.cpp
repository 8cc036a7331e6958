// The designer in a real project window, as a user meets it: a double click on a spread cell
// opens it in the canvas with its photos where the cell showed them, bleed display, the title,
// Back, the ghost spread, and the same spread exported after a visit. Run on the offscreen
// platform by the test discovery and on a virtual X server at normal and at twice the density.
#include "DesignerBridgeTestSupport.h"

#include <WidgetImages.h>

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVDesignerAreaScrollView.h>
#include <designer/canvas/DVSpreadContentView.h>
#include <designer/chrome/DVDesignerAreaMainView.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <export/AlbumExporter.h>
#include <images/ImagesManager.h>
#include <render/FVSpreadRenderer.h>
#include <render/RenderImageLibrary.h>
#include <platform/UndoManager.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <projectwindow/DesignerAreaMainViewAdapter.h>
#include <designer/chrome/DVControlPanelView.h>
#include <ui/controls/BackButton.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/spreads/GhostSpreadView.h>
#include <projectwindow/spreads/SpreadContentView.h>
#include <projectwindow/spreads/SpreadView.h>
#include <projectwindow/spreads/SpreadsCollectionView.h>
#include <projectwindow/spreads/SpreadsView.h>

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QImageReader>
#include <QPushButton>
#include <QUrl>
#include <QTest>

#include <gtest/gtest.h>

using namespace DesignerBridgeTest;

namespace {

/// The spread's rectangle in the canvas's viewport, in device pixels of `grab`.
QRect spreadRectInGrab(DVDesignerAreaScrollView *canvas, const QImage &grab)
{
    const DVSpreadContentView *spread = canvas->designerContentView()->spreadLayer();
    const QRectF view = canvas->mapFromScene(spread->sceneBoundingRect()).boundingRect();
    const qreal ratio = grab.devicePixelRatio();
    return QRectF(view.topLeft() * ratio, view.size() * ratio).toAlignedRect().intersected(grab.rect());
}

/// Keeps the window's picture and reads the file back as another program would.
void keepAndReadBack(QWidget *window, const QString &name)
{
    const QImage shot = window->grab().toImage();
    const QString file = keepDesignerScreenshot(shot, name);
    QImageReader reader(file);
    const QImage read = reader.read();
    ASSERT_FALSE(read.isNull()) << file.toStdString() << ": " << reader.errorString().toStdString();
    EXPECT_EQ(read.size(), shot.size());
    EXPECT_TRUE(isDrawnImage(read));
}

} // namespace

// A double click opens the spread in the canvas from its cell; the photos sit where the cell
// showed them; bleed display is stored and shows more round the trim; the title names the
// spread; Back closes and the album is as it was.
TEST(DesignerWindowEndToEndTest, ADoubleClickedSpreadOpensInTheCanvasAndBackLeavesItUnchanged)
{
    DesignerProject project(customTestSpecification(24), QStringLiteral("Landscape"), {3, 4, 2});
    DefaultsCenter::sharedInstance().setDesignerViewMode(0);
    project.document.setFileURL(
        QUrl::fromLocalFile(project.home.filePath(QStringLiteral("Wedding.fvproj"))));
    project.openWindow(QSize(1500, 950), &DesignerAreaMainViewAdapter::make);
    FVProjectWindow &window = *project.window;
    const QByteArray before = project.albumArchive();
    auto *cell = qobject_cast<SpreadView *>(project.panel->spreadsTable()->cellAtIndex(1));
    ASSERT_NE(cell, nullptr);
    project.panel->centerCellForFitMode(1);
    QCoreApplication::processEvents();
    const QImage cellPicture = project.panel->getCachedViewImageFroActiveSpreadWithIndex(1);
    ASSERT_FALSE(cellPicture.isNull());
    // Another spread's picture, to show that the comparison tells spreads apart.
    const QImage otherPicture = project.panel->getCachedViewImageFroActiveSpreadWithIndex(0);
    keepAndReadBack(&window, QStringLiteral("designer-before"));

    QTest::mouseDClick(cell->contentView(), Qt::LeftButton);
    ASSERT_TRUE(window.isDesignerViewMode());
    EXPECT_TRUE(window.isEntryTransitionInDesigner());
    DVDesignerAreaScrollView *canvas = designerCanvasOf(window);
    ASSERT_NE(canvas, nullptr);
    const QRectF growing = canvas->designerContentView()->spreadLayer()->sceneBoundingRect();
    const QSizeF cellSize = cell->contentView()->size();
    ASSERT_TRUE(waitForDesignerTransitions(window));
    ASSERT_TRUE(QTest::qWaitFor([canvas] { return canvasPicturesShown(canvas); }, 10000));
    QCoreApplication::processEvents();
    const QRectF fitted = canvas->designerContentView()->spreadLayer()->sceneBoundingRect();
    // The spread started at its cell's size and ended at the canvas's.
    EXPECT_NEAR(growing.width(), cellSize.width(), 2.0);
    EXPECT_NEAR(growing.height(), cellSize.height(), 2.0);
    EXPECT_GT(std::abs(growing.width() - fitted.width()), 10.0);
    EXPECT_TRUE(canvas->isSpreadFited());

    const QImage shown = canvas->viewport()->grab().toImage();
    const QRect spreadRect = spreadRectInGrab(canvas, shown);
    ASSERT_FALSE(spreadRect.isEmpty());
    const double sameSpread = pictureDifference(shown.copy(spreadRect), cellPicture);
    EXPECT_LT(sameSpread, 8.0);
    ASSERT_FALSE(otherPicture.isNull());
    EXPECT_GT(pictureDifference(shown.copy(spreadRect), otherPicture), 2 * sameSpread + 8.0);
    keepAndReadBack(&window, QStringLiteral("designer-entered"));

    // The title: the project, the spread's number and the zoom.
    const QString title = localized("DesignerWindowTitle");
    const qsizetype zoomAt = title.indexOf(QStringLiteral("%3"));
    ASSERT_GT(zoomAt, 0);
    const QString prefix = title.left(zoomAt).arg(QStringLiteral("Wedding")).arg(2);
    const QString suffix = title.mid(zoomAt + 2);
    const QString shownTitle = window.windowTitle();
    ASSERT_TRUE(shownTitle.startsWith(prefix)) << shownTitle.toStdString();
    ASSERT_TRUE(shownTitle.endsWith(suffix)) << shownTitle.toStdString();
    bool isNumber = false;
    const double zoom =
        shownTitle.mid(prefix.size(), shownTitle.size() - prefix.size() - suffix.size())
            .toDouble(&isNumber);
    EXPECT_TRUE(isNumber);
    EXPECT_GT(zoom, 0.0);
    EXPECT_LT(zoom, 100.0);

    // Bleed display: stored, and the band round the trim shows the photos' bleed.
    window.designerBridge().viewModeStateChanged();
    EXPECT_EQ(DefaultsCenter::sharedInstance().designerViewMode(), 1);
    EXPECT_EQ(canvas->designerManager()->parameters().displayMode, 1);
    QCoreApplication::processEvents();
    const QImage bleeding = canvas->viewport()->grab().toImage();
    const QRect band = spreadRect.adjusted(-4, -4, 4, 4);
    const QRect above(band.left() + band.width() / 4, band.top(), band.width() / 2, 3);
    EXPECT_GT(pictureDifference(bleeding.copy(above), shown.copy(above)), 4.0);
    keepAndReadBack(&window, QStringLiteral("designer-bleed"));
    window.designerBridge().viewModeStateChanged();
    EXPECT_EQ(DefaultsCenter::sharedInstance().designerViewMode(), 0);

    // Back.
    auto *adapter = dynamic_cast<DesignerAreaMainViewAdapter *>(window.designerArea());
    QTest::mouseClick(adapter->controlPanel()->backButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window.isBackTransitionInDesigner(); }, 5000));
    ASSERT_TRUE(waitForDesignerTransitions(window));
    EXPECT_FALSE(window.isDesignerViewMode());
    EXPECT_EQ(window.designerArea(), nullptr);
    EXPECT_EQ(project.albumArchive(), before);
    EXPECT_EQ(window.windowTitle(), project.document.documentName());
    keepAndReadBack(&window, QStringLiteral("designer-left"));
}

// Return on the ghost spread opens an empty spread in the canvas; left empty, it goes again.
TEST(DesignerWindowEndToEndTest, ReturnOnTheGhostSpreadOpensAnEmptySpreadThatGoesWhenLeftEmpty)
{
    DesignerProject project(customTestSpecification(24), QStringLiteral("Landscape"), {3, 2});
    project.openWindow(QSize(1500, 950), &DesignerAreaMainViewAdapter::make);
    FVProjectWindow &window = *project.window;
    const QByteArray before = project.albumArchive();
    GhostSpreadView *ghost = project.panel->spreadsTable()->ghostSpreadView();
    ASSERT_NE(ghost, nullptr);
    ghost->setFocus();
    QTest::keyClick(ghost, Qt::Key_Return);
    ASSERT_TRUE(window.isDesignerViewMode());
    ASSERT_TRUE(waitForDesignerTransitions(window));
    EXPECT_EQ(project.spreadCount(), 3);
    DVDesignerAreaScrollView *canvas = designerCanvasOf(window);
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->designViewObjects().isEmpty());
    keepAndReadBack(&window, QStringLiteral("designer-new-spread"));
    window.makeFirstResponder(canvas);
    EXPECT_TRUE(window.isFirstResponderDesignerView());
    QTest::keyClick(canvas, Qt::Key_Return);
    ASSERT_TRUE(waitForDesignerTransitions(window));
    EXPECT_FALSE(window.isDesignerViewMode());
    EXPECT_EQ(project.spreadCount(), 2);
    EXPECT_EQ(project.albumArchive(), before);
}

// A spread changed in the designer and then exported to JPEG shows its frames where the canvas
// showed them: the canvas's spread against the file's trim area at the same scale.
TEST(DesignerWindowEndToEndTest, ASpreadExportedAfterAVisitHasItsFramesWhereTheCanvasShowedThem)
{
    DesignerProject project(customTestSpecification(24), QStringLiteral("Landscape"), {3, 3});
    DefaultsCenter::sharedInstance().setDesignerViewMode(0);
    project.openWindow(QSize(1500, 950), &DesignerAreaMainViewAdapter::make);
    FVProjectWindow &window = *project.window;
    const QImage cellPicture = project.panel->getCachedViewImageFroActiveSpreadWithIndex(0);
    ASSERT_TRUE(project.enterDesigner(0));
    DVDesignerAreaScrollView *canvas = designerCanvasOf(window);
    ASSERT_NE(canvas, nullptr);
    DVManager &manager = *canvas->designerManager();
    // The canvas has made its frames' items and shows their photos.
    ASSERT_TRUE(QTest::qWaitFor([canvas] { return canvasPicturesShown(canvas); }, 10000));
    // The user moves a frame to the left and makes another narrower.
    const DVTemplateLayoutPtr layout = manager.designerLayout();
    const QList<DVFramePtr> frames = layout->allImageFrames();
    ASSERT_EQ(frames.size(), 3);
    const QRectF first = frames.at(0)->frame();
    frames.at(0)->setFrame(first.translated(-first.x() / 2, 0));
    const QRectF second = frames.at(1)->frame();
    frames.at(1)->setFrame(QRectF(second.topLeft(), QSizeF(second.width() * 0.7, second.height())));
    manager.updateTemplateLayoutFramesAfterOperation();
    for (const DVFramePtr &frame : frames.mid(0, 2)) {
        ASSERT_NE(frame->delegate(), nullptr);
        frame->delegate()->designerObjectDidUpdateParameters(frame.get(), false);
    }
    manager.undoManager()->registerUndo(&manager, [] {});
    ASSERT_TRUE(QTest::qWaitFor([canvas] { return canvasPicturesShown(canvas); }, 10000));
    QCoreApplication::processEvents();
    const QImage shown = canvas->viewport()->grab().toImage();
    const QRect spreadRect = spreadRectInGrab(canvas, shown);
    const QImage designed = shown.copy(spreadRect);
    keepAndReadBack(&window, QStringLiteral("designer-edited"));
    ASSERT_TRUE(project.leaveDesigner());

    QTemporaryDir output;
    const AlbumManager &album = *project.document.albumManager();
    const QStringList written = exportFirstSpreadForPrint(
        project, FVSpreadRenderer::ExportFileTypeJPEG, output.path(), QStringLiteral("Designed"));
    ASSERT_EQ(written.size(), 1);
    const QString file = written.first();
    QImageReader reader(file);
    const QImage exported = reader.read();
    ASSERT_FALSE(exported.isNull()) << reader.errorString().toStdString();
    keepDesignerScreenshot(exported, QStringLiteral("designer-exported"));
    // The file holds the bleed round the trim area the canvas shows.
    const QSizeF bleed = album.bleedSizeInInches(false);
    const QImage trim =
        exported.copy(QRectF(bleed.width(), bleed.height(), exported.width() - 2 * bleed.width(),
                             exported.height() - 2 * bleed.height())
                          .toRect());
    const double sameDesign = pictureDifference(designed, trim);
    EXPECT_LT(sameDesign, 10.0);
    // The spread as it was before the visit is told apart.
    EXPECT_GT(pictureDifference(cellPicture, trim), sameDesign + 4.0);
}
