// Every photo of a whole album prints where the designer shows it. The album is made as a
// photographer makes one: the catalogue's 8 x 8 inch product at 300 pixels per inch, a shoot of
// real photographs dropped onto the image table, the timeline cut into thirteen spreads that lay
// themselves out, crops, zooms, tilts (one given past a full turn), mirrors, borders, opacity
// and page colours set as the inspector sets them, texts in three faces, frames moved and
// resized with the pointer and saved with the designer open. The project is read back from its
// file, every spread is opened in the designer at real size in clear mode and grabbed, and
// every photo, its frame's edges and the picture inside, is looked for in the JPEG and in the
// PDF (rasterised by pdftoppm, and by Ghostscript for the figures) and in its spreads-list
// cell. The figures go to test-output/designer/album-fidelity-*.txt beside the pictures.
#include "DesignerBridgeTestSupport.h"
#include "PrintFidelitySupport.h"

#include <LandscapeTestAlbum.h>

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVDesignerAreaScrollView.h>
#include <designer/canvas/DVSelectionView.h>
#include <designer/canvas/DVSpreadContentView.h>
#include <designer/chrome/DVDesignerAreaMainView.h>
#include <designer/chrome/DVEditTextParametersView.h>
#include <designer/chrome/DVTextEditingSession.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <designer/objects/DVFrame.h>
#include <designer/objects/DVImageFrame.h>
#include <designer/objects/DVTextFrame.h>
#include <designer/tools/DVResizeParameters.h>
#include <designer/tools/DVTextTool.h>
#include <foundation/CropingUtilities.h>
#include <foundation/DefaultsCenter.h>
#include <images/ImageVersionLoader.h>
#include <images/ImagesManager.h>
#include <projectwindow/DesignerAreaMainViewAdapter.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/spreads/SpreadView.h>
#include <projectwindow/spreads/SpreadsCollectionView.h>
#include <projectwindow/spreads/SpreadsView.h>
#include <render/FVSpreadRenderer.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace albumfidelity {

using namespace DesignerBridgeTest;
using printfidelity::describe;
using printfidelity::Edges;
using printfidelity::Found;
using printfidelity::frameEdges;
using printfidelity::Grey;
using printfidelity::keepPicture;
using printfidelity::locate;
using printfidelity::PictureFound;
using printfidelity::pictureShift;
using printfidelity::resampled;
using printfidelity::runReader;

constexpr int kAlbumWait = 30000;
constexpr double kPi = 3.141592653589793;
const QString kPhotos = QStringLiteral("/usr/share/forensics-samples/original-files/");
/// Images per spread, in timeline order: 25 photos, 13 spreads.
const QList<int> kSpreadImageCounts = {1, 2, 3, 2, 2, 2, 3, 2, 2, 1, 2, 2, 1};

/// The shoot: 25 photos cut from the real photographs, landscape, portrait and square, each of
/// a part of its own, 1,400 pixels on the long side (the two small originals whole).
QString writeShoot(const QString &folder)
{
    QDir().mkpath(folder);
    const char *large[] = {"pic1/IMG_20200827_231612.jpg", "pic2/IMG_20191224_234846.jpg",
                           "pic2/IMG_20200124_231153.jpg", "pic2/IMG_20200608_111614.jpg"};
    const char *small[] = {"pic1/IMG_1054.JPG", "pic1/IMG-20191006-WA0002.jpg"};
    QList<QImage> sources;
    for (const char *name : large) {
        QImageReader reader(kPhotos + QLatin1String(name));
        reader.setScaledSize(QSize(2000, 1500));
        sources.append(reader.read());
        if (sources.last().isNull())
            return {};
    }
    // Width over height of the crops, in turn.
    const double aspects[] = {1.5, 2.0 / 3.0, 4.0 / 3.0, 1.0, 0.75};
    int smallNext = 0;
    for (int i = 0; i < 25; ++i) {
        QImage photo;
        if (i % 6 == 5) {
            QImageReader reader(kPhotos + QLatin1String(small[smallNext++ % 2]));
            photo = reader.read();
        } else {
            const QImage &source = sources.at(i % 4);
            const double aspect = aspects[i % 5];
            const int h = aspect >= 1.0 ? int(1300 / aspect) : 1300;
            const int w = int(h * aspect);
            const int x = (i * 137) % std::max(1, source.width() - w);
            const int y = (i * 71) % std::max(1, source.height() - h);
            photo = source.copy(x, y, w, h)
                        .scaled(aspect >= 1.0 ? QSize(1400, int(1400 / aspect))
                                              : QSize(int(1400 * aspect), 1400),
                                Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        if (photo.isNull()
            || !photo.save(QDir(folder).filePath(QStringLiteral("DSC_%1.jpg").arg(2001 + i)),
                           "JPEG", 92))
            return {};
    }
    return folder;
}

/// One photo of the album as the canvas shows it.
struct ShownPhoto
{
    qint64 spread = 0;
    QString name;
    /// The frame in the trimmed spread's output pixels (the canvas's pixels at real size).
    QRectF frame;
    /// The colour of the page it lies on.
    QColor page;
};

/// One spread as the canvas showed it at real size.
/// A text as the canvas showed it: its region (the text with a margin round it) in the trimmed
/// spread's output pixels.
struct ShownText
{
    QString text;
    QRect region;
};

struct ShownSpread
{
    QImage picture; // the trimmed spread, one pixel per output pixel
    QList<ShownPhoto> photos;
    QList<ShownText> texts;
};

/// A project window over a document read back from its file, with the real designer.
struct ReadBack
{
    FVProjectDocument document;
    std::unique_ptr<FVProjectWindow> window;

    SpreadsView *panel() const
    {
        return qobject_cast<SpreadsView *>(window->spreadsView()->panelWidget());
    }
    bool enterDesigner(qint64 spread)
    {
        window->designerBridge().designerViewAppearingAnimation(spread);
        return window->isDesignerViewMode() && waitForDesignerTransitions(*window);
    }
    bool leaveDesigner()
    {
        window->designerBridge().designerViewDisappearingAnimationWithComplitionBlock({});
        return waitForDesignerTransitions(*window) && !window->isDesignerViewMode();
    }
};

/// The viewport point of a template point, unrounded.
QPointF viewportPointOf(const RealDesigner &designer, const QPointF &templatePoint)
{
    const QPointF scene = designer.content()->convertPointFromSpreadLayer(
        templatePoint * designer.manager().contentScale());
    return designer.canvas->viewportTransform().map(scene);
}

/// The viewport as a picture of one pixel per view point (a denser grab averaged down).
QImage viewportPicture(QWidget *viewport)
{
    const qreal ratio = viewport->devicePixelRatioF();
    QImage grab = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    grab.setDevicePixelRatio(1.0);
    if (ratio != 1.0)
        grab = grab.scaled(viewport->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return grab;
}

/// The spread open in the designer at real size and in clear mode, scrolled over piece by piece
/// with the canvas's scrollers and put together; empty when it does not show at real size.
QImage spreadAtRealSize(const RealDesigner &designer, const QSize &trimmedPixels)
{
    DVDesignerAreaScrollView *canvas = designer.canvas;
    QWidget *viewport = canvas->viewport();
    QImage whole(trimmedPixels, QImage::Format_RGB32);
    whole.fill(Qt::magenta);
    QImage covered(trimmedPixels, QImage::Format_Grayscale8);
    covered.fill(0);
    // The scrollers float over the viewport from the scroll view itself: the viewport's own
    // picture is the canvas alone.
    const QRect inside = viewport->rect();
    const QPointF startScroll = designer.content()->visibleRect().topLeft();
    // Pieces a little smaller than the viewport, so that they overlap.
    const int stepX = std::max(100, inside.width() - 16);
    const int stepY = std::max(100, inside.height() - 16);
    for (int y = 0; y < trimmedPixels.height(); y += stepY) {
        for (int x = 0; x < trimmedPixels.width(); x += stepX) {
            // The piece's corner brought to the viewport's corner (as far as the canvas lets).
            const QPointF origin = viewportPointOf(designer, QPointF(0, 0));
            const QPointF wanted = origin + QPointF(x, y) - QPointF(inside.topLeft());
            canvas->scrollCanvasToPoint(designer.content()->visibleRect().topLeft() + wanted);
            QCoreApplication::processEvents();
            const QPointF shownOrigin = viewportPointOf(designer, QPointF(0, 0));
            const QPoint at = shownOrigin.toPoint();
            if (std::abs(shownOrigin.x() - at.x()) > 1e-6
                || std::abs(shownOrigin.y() - at.y()) > 1e-6) {
                ADD_FAILURE() << "the canvas shows the spread between pixels";
                return {};
            }
            const QImage shown = viewportPicture(viewport);
            const QRect part = inside.intersected(QRect(at, trimmedPixels));
            if (part.isEmpty())
                continue;
            QPainter painter(&whole);
            painter.drawImage(part.topLeft() - at, shown, part);
            painter.end();
            QPainter mark(&covered);
            mark.fillRect(QRect(part.topLeft() - at, part.size()), Qt::white);
        }
    }
    canvas->scrollCanvasToPoint(startScroll);
    QCoreApplication::processEvents();
    for (int y = 0; y < covered.height(); ++y) {
        const uchar *line = covered.constScanLine(y);
        const uchar *gap = std::find(line, line + covered.width(), uchar(0));
        if (gap != line + covered.width()) {
            ADD_FAILURE() << "a part of the spread was never shown: " << (gap - line) << "," << y;
            return {};
        }
    }
    return whole;
}

/// Figures of one format across the album.
struct Figures
{
    double worstPicture = 0;
    double totalPicture = 0;
    qsizetype pictures = 0;
    double worstEdge = 0;
    double totalEdge = 0;
    qsizetype edges = 0;
    double repeatTotal = 0;
    double worstText = 0;
    qsizetype texts = 0;

    QString line(const QString &format) const
    {
        return QStringLiteral("%1: pictures worst %2 mean %3 (%4 photos); frame edges worst %5 "
                              "mean %6 (%7 edges); repeat mean %8; texts worst %9 (%10 texts)\n")
            .arg(format)
            .arg(worstPicture, 0, 'f', 2)
            .arg(pictures ? totalPicture / double(pictures) : 0.0, 0, 'f', 2)
            .arg(pictures)
            .arg(worstEdge, 0, 'f', 2)
            .arg(edges ? totalEdge / double(edges) : 0.0, 0, 'f', 2)
            .arg(edges)
            .arg(pictures ? repeatTotal / double(pictures) : 0.0, 0, 'f', 2)
            .arg(worstText, 0, 'f', 2)
            .arg(texts);
    }
};

/// A text of the fifth spread, as the text panel applies it.
struct TextCase
{
    const char *text;
    const char *family;
    double size;
    bool bold;
    bool italic;
    QPointF corner; // fractions of the spread
};

const TextCase kTexts[] = {
    {"Harbour Lights", "DejaVu Sans", 14.0, true, false, {0.06, 0.08}},
    {"Quiet Tide", "DejaVu Serif", 12.0, false, true, {0.56, 0.86}},
    {"NORTH PIER", "Nimbus Mono PS", 11.0, true, false, {0.30, 0.47}},
};

/// Every photo's timeline index in the album, by spread and place.
qint64 timelineIndexOf(const AlbumManager &album, qint64 spread, qsizetype photo)
{
    const TimelineElementPtr element = album.spreadAtIndex(spread)->timelineElements().value(photo);
    return album.arrayTimelineElements().indexOf(element);
}

/// Moves one frame and resizes another with the pointer, as the user does on the canvas.
void moveAndResizeWithThePointer(RealDesigner &designer, qsizetype moved, qsizetype resized)
{
    const QList<DVFramePtr> frames = designer.layout().allImageFrames();
    ASSERT_GT(frames.size(), std::max(moved, resized));
    const DVFramePtr a = frames.at(moved);
    const QRectF before = a->frame();
    const QPoint centre = designer.viewportPoint(before.center());
    clickOnCanvas(designer.canvas, centre);
    dragOnCanvas(designer.canvas, centre, centre + QPoint(-34, 22));
    EXPECT_GT(std::abs(a->frame().x() - before.x()), 10 / designer.manager().contentScale())
        << "the drag moved nothing";
    const DVFramePtr b = frames.at(resized);
    const QRectF start = b->frame();
    clickOnCanvas(designer.canvas, designer.viewportPoint(start.center()));
    designer.content()->updateSelection();
    const QPoint corner = canvasHandlePoint(designer.canvas, DVResizeModeBottomRight);
    dragOnCanvas(designer.canvas, corner, corner + QPoint(-41, -27));
    EXPECT_LT(b->frame().width(), start.width() - 10 / designer.manager().contentScale())
        << "the handle resized nothing";
    designer.content()->deselectAll();
}

/// Sets the three texts with the text tool and the text panel's attributes.
void addTexts(RealDesigner &designer)
{
    const QSizeF size = designer.layout().spreadSize();
    DVTextTool *tool = DVTextTool::fromManager(designer.manager());
    ASSERT_NE(tool, nullptr);
    for (const TextCase &c : kTexts) {
        const QString family = QString::fromLatin1(c.family);
        ASSERT_TRUE(DVEditTextParametersView::offeredFontFamilies().contains(family))
            << c.family << " is not offered";
        const DVTextFramePtr frame = tool->createTextFrameWithRect(
            QRectF(QPointF(c.corner.x() * size.width(), c.corner.y() * size.height()), QSizeF()));
        ASSERT_NE(frame, nullptr);
        const DVTextFramePtr values = frame->copyTextFrame();
        values->setText(QString::fromLatin1(c.text));
        values->setFontName(family);
        values->setTextFont(QFont(family));
        values->setIsBold(c.bold);
        values->setIsItalic(c.italic);
        values->setTextFontSize(c.size);
        // Dark on the white page, so that each text can be found in print.
        values->setColorOfText(QColor(0x2a, 0x24, 0x1e));
        DVTextEditingSession::applyTextAttributes(designer.canvas, frame, values);
    }
}

/// Every page of a PDF at the spread's pixel size, as `program` rasterises it, in one run;
/// the files in page order (portable pixmaps, which are quick to write and read).
QStringList rasterisedPages(const QString &program, const QString &pdf, qint64 pages,
                            const QSize &pixels, const QString &stem)
{
    QByteArray said;
    QStringList files;
    if (program == QLatin1String("pdftoppm")) {
        EXPECT_EQ(
            runReader(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-scale-to-x"), QString::number(pixels.width()),
                       QStringLiteral("-scale-to-y"), QString::number(pixels.height()), pdf, stem},
                      &said),
            0)
            << said.toStdString();
        const int digits = int(QString::number(pages).size());
        for (qint64 page = 1; page <= pages; ++page)
            files.append(
                QStringLiteral("%1-%2.ppm").arg(stem).arg(page, digits, 10, QLatin1Char('0')));
    } else {
        EXPECT_EQ(
            runReader(QStringLiteral("gs"),
                      {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                       QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=ppmraw"),
                       QStringLiteral("-r300"), QStringLiteral("-dTextAlphaBits=4"),
                       QStringLiteral("-dGraphicsAlphaBits=4"),
                       QStringLiteral("-sOutputFile=") + stem + QStringLiteral("-%d.ppm"), pdf},
                      &said),
            0)
            << said.toStdString();
        for (qint64 page = 1; page <= pages; ++page)
            files.append(QStringLiteral("%1-%2.ppm").arg(stem).arg(page));
    }
    for (const QString &file : files) {
        const QSize size = QImageReader(file).size();
        EXPECT_EQ(size, pixels) << program.toStdString() << ": " << file.toStdString();
    }
    return files;
}

TEST(DesignerWindowAlbumFidelityTest, EveryPhotoOfAWholeAlbumPrintsWhereTheCanvasShowsIt)
{
    // A few minutes of work: it runs on the virtual X server at both densities, where a window
    // system draws the canvas, and not a third time offscreen.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP()
            << "runs under Xvfb at 1x and 2x (DesignerWindowAlbumFidelityTest.UnderXvfb_*)";
    DefaultsCenter &settings = DefaultsCenter::sharedInstance();
    settings.setDesignerViewMode(0);
    settings.setDesignerInstrumentsPanelFrame(QString());
    settings.setDesignerClearModeKey(QString());

    // The catalogue's product and its first library; the shoot dropped onto the image table.
    ShippedCatalogue catalogue;
    const std::optional<QVariantMap> product =
        catalogue.specification(QStringLiteral("Folio Albums"), QStringLiteral("Press Book"),
                                QSizeF(8, 8), QString(), QStringLiteral("s"));
    ASSERT_TRUE(product.has_value());
    DesignerProject project(*product, QStringLiteral("Square"), {});
    const QString path = project.home.filePath(QStringLiteral("Harbour.fvproj"));
    project.document.setFileURL(QUrl::fromLocalFile(path));
    project.document.setFullPathOnDisk(path);
    project.openWindow(QSize(1600, 1000), &DesignerAreaMainViewAdapter::make);
    AlbumManager &album = *project.document.albumManager();
    ASSERT_EQ(album.outputDpi(), 300);
    const QString shoot = writeShoot(project.home.filePath(QStringLiteral("Shoot")));
    ASSERT_FALSE(shoot.isEmpty()) << "scripts/install-deps installs forensics-samples-files";
    ImagesManager &images = project.images();
    project.window->imageImport().didReceiveDropOnImageTableWithPaths({shoot});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return images.arrayUUIDs().size() == 25 && !images.loadingInProcess()
                   && !images.isProgressDelegateRequired() && !QApplication::activeModalWidget();
        },
        120000))
        << images.arrayUUIDs().size() << " photos came in";

    // The timeline cut into spreads, each of which lays itself out.
    QStringList shot = images.arrayUUIDs();
    std::sort(shot.begin(), shot.end(), [&](const QString &a, const QString &b) {
        return images.imageResourceWithUUID(a)->name() < images.imageResourceWithUUID(b)->name();
    });
    cutTimelineIntoSpreads(album, shot, kSpreadImageCounts);
    ASSERT_EQ(album.currentSpreadsCount(), kSpreadImageCounts.size());
    for (qint64 s = 0; s < album.currentSpreadsCount(); ++s)
        ASSERT_TRUE(album.spreadAtIndex(s)->layout()) << "spread " << s << " took no layout";
    project.window->updateSubviews();

    // As the inspector sets them, each one undo step.
    const auto crop = [&](qint64 spread, qsizetype photo, double zoom, const QPointF &offset,
                          double tilt, double opacity = 1.0) {
        album.updateTimelineElementAtIndex(timelineIndexOf(album, spread, photo), zoom, offset,
                                           tilt, opacity, true);
    };
    const auto border = [&](qint64 spread, qsizetype photo, double inches) {
        album.updateTimelineElementAtIndex(timelineIndexOf(album, spread, photo), 0, inches,
                                           QColor(0xc8, 0x32, 0x1e), 0, true);
    };
    const double degree = kPi / 180.0;
    crop(1, 0, 1.3, {0.12, -0.08}, 0.0);
    crop(1, 1, 1.3, {}, 12 * degree);
    album.setHorizontalFlipForTimelineElementAtIndexes({timelineIndexOf(album, 1, 1)});
    album.setVerticalFlipForTimelineElementAtIndexes({timelineIndexOf(album, 1, 1)});
    crop(2, 0, 1.0, {0, 0.2}, -30 * degree);
    album.setHorizontalFlipForTimelineElementAtIndexes({timelineIndexOf(album, 2, 1)});
    album.setVerticalFlipForTimelineElementAtIndexes({timelineIndexOf(album, 2, 2)});
    album.spreadAtIndex(3)->setLeftPageColor(QColor(0xf2, 0xe8, 0xd5));
    album.spreadAtIndex(3)->setRightPageColor(QColor(0x2e, 0x3b, 0x4a));
    border(3, 0, 0.04);
    crop(3, 1, 1.0, {}, 0.0, 0.6);
    // A tilt past a full turn, as a number from elsewhere brings it (it shrank the photo to a
    // small part of its frame).
    crop(4, 0, 1.0, {0.03, 0}, 2 * kPi + 2.4);
    crop(4, 1, 1.15, {-0.1, 0.05}, -8 * degree);
    border(4, 1, 0.02);
    EXPECT_NEAR(album.spreadAtIndex(4)->timelineElements().at(0)->rotateAngle(), 2.4, 1e-6);
    ASSERT_TRUE(project.document.saveDocument());

    // In the designer: texts, and frames moved and resized with the pointer, saved while the
    // designer is open.
    for (const qint64 spread : {5, 6}) {
        SCOPED_TRACE(spread);
        ASSERT_TRUE(project.enterDesigner(spread));
        RealDesigner designer;
        ASSERT_TRUE(designer.take(*project.window));
        ASSERT_TRUE(waitForOpenedDesigner(*designer.mainView, kAlbumWait));
        if (spread == 5) {
            ASSERT_NO_FATAL_FAILURE(addTexts(designer));
        }
        ASSERT_NO_FATAL_FAILURE(moveAndResizeWithThePointer(designer, 0, 1));
        ASSERT_TRUE(project.document.saveDocument());
        EXPECT_FALSE(project.document.isDocumentEdited());
        ASSERT_TRUE(project.leaveDesigner());
    }
    ASSERT_TRUE(project.document.saveDocument());
    project.window->hide();

    // Read back from the file, as the next launch opens it.
    ReadBack back;
    FVError error;
    ASSERT_TRUE(
        back.document.readFromURL(QUrl::fromLocalFile(path), QStringLiteral("public.data"), &error))
        << error.message.toStdString();
    ProjectWindowPanels panels;
    panels.designerArea = &DesignerAreaMainViewAdapter::make;
    back.window = openSpreadsProjectWindow(back.document, QSize(1600, 1000), std::move(panels));
    AlbumManager &readAlbum = *back.document.albumManager();
    const qint64 spreads = readAlbum.currentSpreadsCount();
    ASSERT_EQ(spreads, kSpreadImageCounts.size());
    EXPECT_EQ(readAlbum.spreadAtIndex(5)->textFrames().size(), qsizetype(std::size(kTexts)));

    // Every spread as the canvas shows it at real size, in clear mode.
    const double dpi = double(readAlbum.outputDpi());
    const QSizeF bleed = readAlbum.bleedSizeInInches(true) * dpi;
    const QSizeF print = readAlbum.outputSizeInInches(true) * dpi;
    const QSize printPixels(int(std::lround(print.width())), int(std::lround(print.height())));
    const QPointF toFile(bleed.width(), bleed.height());
    QList<ShownSpread> shown;
    for (qint64 s = 0; s < spreads; ++s) {
        SCOPED_TRACE(s);
        ASSERT_TRUE(back.enterDesigner(s));
        RealDesigner designer;
        ASSERT_TRUE(designer.take(*back.window));
        ASSERT_TRUE(waitForOpenedDesigner(*designer.mainView, kAlbumWait));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return canvasPicturesShown(designer.canvas); }, kAlbumWait));
        back.window->designerBridge().realSizeModePressed();
        DVManager &manager = designer.manager();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return std::abs(manager.contentScale() - manager.scaleOneToOneValue()) < 1e-9; },
            kAlbumWait));
        designer.content()->deselectAll();
        QWidget *viewport = designer.canvas->viewport();
        viewport->setFocus();
        QTest::keyPress(viewport, Qt::Key_Meta, Qt::MetaModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return designer.content()->isClearModeActivated(); },
                                    kAlbumWait));
        back.document.imagesManager()->versionLoader().waitForIdle();
        QTest::qWait(100);
        const DVTemplateLayout &layout = designer.layout();
        const QSizeF trimmed =
            manager
                .scaleFrameFromTemplateToOutputCoordinates(QRectF(QPointF(), layout.spreadSize()))
                .size();
        ShownSpread spread;
        spread.picture = spreadAtRealSize(designer, trimmed.toSize());
        ASSERT_FALSE(spread.picture.isNull());
        for (const DVFramePtr &frame : layout.allImageFrames()) {
            if (!frame->imageFrame())
                continue;
            const QString name = back.document.imagesManager()
                                     ->imageResourceWithUUID(frame->imageFrame()->uuid())
                                     ->name();
            const QRectF rect = manager.scaleFrameFromTemplateToOutputCoordinates(frame->frame());
            const SpreadElementPtr element = readAlbum.spreadAtIndex(s);
            QColor page = rect.center().x() < trimmed.width() / 2.0 ? element->leftPageColor()
                                                                    : element->rightPageColor();
            if (!page.isValid())
                page = Qt::white;
            spread.photos.append({s, name, rect, page});
        }
        for (const DVObjectPtr &object : layout.frames()) {
            const auto text = std::dynamic_pointer_cast<DVTextFrame>(object);
            if (!text)
                continue;
            const QRectF rect = manager.scaleFrameFromTemplateToOutputCoordinates(text->frame());
            spread.texts.append(
                {text->text(), rect.toAlignedRect().adjusted(-8, -8, 8, 8).intersected(
                                   QRect(QPoint(), trimmed.toSize()).adjusted(1, 1, -1, -1))});
        }
        QTest::keyRelease(viewport, Qt::Key_Meta, Qt::NoModifier);
        ASSERT_TRUE(back.leaveDesigner());
        shown.append(spread);
    }

    // The album in print, twice each, as the export window writes it.
    QTemporaryDir output;
    const auto exportAll = [&](qint64 type, const QString &folder) {
        QList<qint64> all;
        for (qint64 s = 0; s < spreads; ++s)
            all.append(s);
        QStringList files = exportSpreadsForPrint(back.document, all, type, output.filePath(folder),
                                                  QStringLiteral("Harbour"), 0.95);
        files.sort();
        return files;
    };
    const QStringList jpegs =
        exportAll(FVSpreadRenderer::ExportFileTypeJPEG, QStringLiteral("jpeg-0"));
    const QStringList jpegsAgain =
        exportAll(FVSpreadRenderer::ExportFileTypeJPEG, QStringLiteral("jpeg-1"));
    const QStringList pdf = exportAll(FVSpreadRenderer::ExportFileTypePDF, QStringLiteral("pdf-0"));
    const QStringList pdfAgain =
        exportAll(FVSpreadRenderer::ExportFileTypePDF, QStringLiteral("pdf-1"));
    ASSERT_EQ(jpegs.size(), spreads);
    ASSERT_EQ(jpegsAgain.size(), spreads);
    ASSERT_EQ(pdf.size(), 1);
    ASSERT_EQ(pdfAgain.size(), 1);

    // The PDF read by two rasterisers: Ghostscript places each picture where the document puts
    // it; pdftoppm puts pictures on whole pixels of its own (its figures are kept beside).
    const QStringList pages = rasterisedPages(QStringLiteral("gs"), pdf.first(), spreads,
                                              printPixels, output.filePath(QStringLiteral("gs-0")));
    const QStringList pagesAgain =
        rasterisedPages(QStringLiteral("gs"), pdfAgain.first(), spreads, printPixels,
                        output.filePath(QStringLiteral("gs-1")));
    const QStringList popplerPages =
        rasterisedPages(QStringLiteral("pdftoppm"), pdf.first(), spreads, printPixels,
                        output.filePath(QStringLiteral("poppler")));
    const struct
    {
        const char *name;
        bool asserted;
        const QStringList &files;
        const QStringList &again;
    } formats[] = {{"jpeg", true, jpegs, jpegsAgain},
                   {"pdf", true, pages, pagesAgain},
                   {"pdf-pdftoppm", false, popplerPages, popplerPages}};
    QString report;
    Figures figures[3];
    Figures cellFigures;
    SpreadsCollectionView *list = back.panel()->spreadsTable();
    for (qint64 s = 0; s < spreads; ++s) {
        SCOPED_TRACE(s);
        const ShownSpread &spread = shown.at(s);
        const QSize trimmedSize = spread.picture.size();
        const Grey canvas(spread.picture);
        for (int f = 0; f < 3; ++f) {
            SCOPED_TRACE(formats[f].name);
            const QImage file = QImageReader(formats[f].files.at(s)).read();
            const QImage again =
                formats[f].asserted ? QImageReader(formats[f].again.at(s)).read() : file;
            ASSERT_EQ(file.size(), printPixels) << formats[f].files.at(s).toStdString();
            ASSERT_EQ(again.size(), printPixels);
            if (s == 1 || s == 2 || s == 4 || s == 5) {
                const QImage side = file.copy(QRectF(toFile, QSizeF(trimmedSize)).toRect());
                QImage pair(trimmedSize.width() / 4, trimmedSize.height() / 2,
                            QImage::Format_RGB32);
                QPainter painter(&pair);
                painter.drawImage(QRectF(0, 0, pair.width(), pair.height() / 2.0), spread.picture);
                painter.drawImage(QRectF(0, pair.height() / 2.0, pair.width(), pair.height() / 2.0),
                                  side);
                painter.end();
                keepPicture(pair, QStringLiteral("album-fidelity-spread%1-canvas-over-%2")
                                      .arg(s + 1)
                                      .arg(QLatin1String(formats[f].name)));
            }
            const Grey printed(file);
            const std::optional<Grey> repeat =
                formats[f].asserted ? std::optional<Grey>(Grey(again)) : std::nullopt;
            Figures &figure = figures[f];
            for (const ShownPhoto &photo : spread.photos) {
                SCOPED_TRACE(photo.name.toStdString());
                // The photo covers its frame, in print and on the canvas.
                if (formats[f].asserted) {
                    const QRect trim(QPoint(0, 0), trimmedSize);
                    EXPECT_LT(
                        printfidelity::pageInsideFrame(file, toFile, photo.frame, trim, photo.page),
                        0.5)
                        << "the page shows inside the printed frame";
                    EXPECT_LT(printfidelity::pageInsideFrame(spread.picture, {}, photo.frame, trim,
                                                             photo.page),
                              0.5)
                        << "the page shows inside the frame on the canvas";
                }
                const PictureFound found =
                    pictureShift(canvas, photo.frame, trimmedSize, printed, toFile);
                const PictureFound repeated =
                    repeat ? pictureShift(printed, photo.frame.translated(toFile), printPixels,
                                          *repeat, {})
                           : PictureFound();
                const Edges shownEdges = frameEdges(canvas, QPointF(), photo.frame, trimmedSize);
                const Edges printedEdges = frameEdges(printed, toFile, photo.frame, trimmedSize);
                QString edgeText;
                const auto edge = [&](const char *side, const std::optional<double> &a,
                                      const std::optional<double> &b) {
                    if (!a || !b)
                        return;
                    const double offset = *b - *a;
                    edgeText +=
                        QStringLiteral(" %1 %2").arg(QLatin1String(side)).arg(offset, 0, 'f', 2);
                    figure.worstEdge = std::max(figure.worstEdge, std::abs(offset));
                    figure.totalEdge += std::abs(offset);
                    ++figure.edges;
                    // Qt's clip of the frame loses a device pixel at its far edges, and the
                    // renderers' gap alignment may move a frame by a pixel the designer shows
                    // unaligned.
                    if (formats[f].asserted) {
                        EXPECT_LE(std::abs(offset), 1.25) << side << " edge of the frame";
                    }
                };
                edge("left", shownEdges.left, printedEdges.left);
                edge("top", shownEdges.top, printedEdges.top);
                edge("right", shownEdges.right, printedEdges.right);
                edge("bottom", shownEdges.bottom, printedEdges.bottom);
                report += QStringLiteral("%1 spread %2 %3: picture %4 worst %5 (%6 patches:%7); "
                                         "edges%8; repeat %9\n")
                              .arg(QLatin1String(formats[f].name))
                              .arg(s + 1)
                              .arg(photo.name, describe(found.mean), describe(found.worst))
                              .arg(found.patches)
                              .arg(found.detail, edgeText, describe(repeated.mean));
                if (found.patches == 0)
                    continue;
                const double distance = std::hypot(found.mean.x(), found.mean.y());
                figure.worstPicture =
                    std::max(figure.worstPicture, std::hypot(found.worst.x(), found.worst.y()));
                figure.totalPicture += distance;
                figure.repeatTotal += std::hypot(repeated.mean.x(), repeated.mean.y());
                ++figure.pictures;
                // Within a pixel, the mirrored photos and those moved with the pointer included.
                if (formats[f].asserted) {
                    EXPECT_LE(std::hypot(found.worst.x(), found.worst.y()), 1.0)
                        << describe(found.worst).toStdString();
                }
            }
            // Each text where the canvas shows it, within a pixel.
            for (const ShownText &text : spread.texts) {
                SCOPED_TRACE(text.text.toStdString());
                const Found found = locate(canvas, text.region, printed, toFile);
                report += QStringLiteral("%1 spread %2 text \"%3\": shift %4, rms %5\n")
                              .arg(QLatin1String(formats[f].name))
                              .arg(s + 1)
                              .arg(text.text, describe(found.shift))
                              .arg(found.error, 0, 'f', 1);
                ++figure.texts;
                figure.worstText =
                    std::max(figure.worstText, std::hypot(found.shift.x(), found.shift.y()));
                if (formats[f].asserted) {
                    EXPECT_GT(found.spread, 4.0) << "the canvas shows no text there";
                    EXPECT_LE(std::abs(found.shift.x()), 1.0) << describe(found.shift).toStdString();
                    EXPECT_LE(std::abs(found.shift.y()), 1.0) << describe(found.shift).toStdString();
                }
            }
            if (f != 0)
                continue;
            // The spreads list's cell, at its own size, against the print brought to it.
            list->scrollRectToVisible(list->rectForCellAtIndex(s));
            QCoreApplication::processEvents();
            auto *cell = qobject_cast<SpreadView *>(list->cellAtIndex(s));
            ASSERT_NE(cell, nullptr);
            settleSpreadsPictures(back.document, back.window.get());
            QWidget *content = cell->contentView();
            const QImage cellPicture = viewportPicture(content);
            if (s == 1 || s == 2 || s == 4)
                keepPicture(cellPicture, QStringLiteral("album-fidelity-spread%1-cell").arg(s + 1));
            const double cellScale = double(cellPicture.width()) / trimmedSize.width();
            const Grey cellGrey(cellPicture);
            const Grey printAtCell(
                resampled(file, QRectF(toFile, QSizeF(trimmedSize)), cellPicture.size()));
            for (const ShownPhoto &photo : spread.photos) {
                SCOPED_TRACE(("cell " + photo.name).toStdString());
                const QRectF inCell(photo.frame.topLeft() * cellScale,
                                    photo.frame.size() * cellScale);
                const QRect region = inCell.toAlignedRect()
                                         .adjusted(3, 3, -3, -3)
                                         .intersected(cellPicture.rect().adjusted(2, 2, -2, -2));
                if (region.width() < 12 || region.height() < 12)
                    continue;
                const Found found = locate(cellGrey, region, printAtCell, QPointF(), 3);
                report += QStringLiteral("cell spread %1 %2: picture %3 cell pixels, rms %4\n")
                              .arg(s + 1)
                              .arg(photo.name, describe(found.shift))
                              .arg(found.error, 0, 'f', 1);
                if (found.spread < 6.0)
                    continue;
                const double distance = std::hypot(found.shift.x(), found.shift.y());
                cellFigures.worstPicture = std::max(cellFigures.worstPicture, distance);
                cellFigures.totalPicture += distance;
                ++cellFigures.pictures;
                EXPECT_LE(distance, 1.0) << describe(found.shift).toStdString();
            }
            for (const ShownText &text : spread.texts) {
                SCOPED_TRACE(("cell " + text.text).toStdString());
                const QRect region =
                    QRectF(QPointF(text.region.topLeft()) * cellScale,
                           QSizeF(text.region.size()) * cellScale)
                        .toAlignedRect()
                        .intersected(cellPicture.rect().adjusted(2, 2, -2, -2));
                const Found found = locate(cellGrey, region, printAtCell, QPointF(), 3);
                report += QStringLiteral("cell spread %1 text \"%2\": shift %3 cell pixels, rms %4\n")
                              .arg(s + 1)
                              .arg(text.text, describe(found.shift))
                              .arg(found.error, 0, 'f', 1);
                ++cellFigures.texts;
                cellFigures.worstText =
                    std::max(cellFigures.worstText, std::hypot(found.shift.x(), found.shift.y()));
                EXPECT_GT(found.spread, 4.0) << "the cell shows no text there";
                EXPECT_LE(std::abs(found.shift.x()), 1.0) << describe(found.shift).toStdString();
                EXPECT_LE(std::abs(found.shift.y()), 1.0) << describe(found.shift).toStdString();
            }
        }
    }
    // The figures beside the pictures, then the limits.
    for (int f = 0; f < 3; ++f)
        report += figures[f].line(QLatin1String(formats[f].name));
    report += cellFigures.line(QStringLiteral("cell"));
    QFile kept(QFileInfo(keepDesignerScreenshot(
                             shown.first().picture.scaled(shown.first().picture.size() / 4),
                             QStringLiteral("album-fidelity-spread1-canvas")))
                   .absolutePath()
               + QStringLiteral("/album-fidelity-%1@%2x.txt")
                     .arg(QGuiApplication::platformName())
                     .arg(qApp->devicePixelRatio()));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly | QIODevice::Text));
    kept.write(report.toUtf8());
    kept.close();
    for (int f = 0; f < 3; ++f) {
        const Figures &figure = figures[f];
        ASSERT_GT(figure.pictures, 20) << "too few photos could be found";
        EXPECT_EQ(figure.texts, qsizetype(std::size(kTexts))) << formats[f].name;
        if (!formats[f].asserted)
            continue;
        // On average a photo lies well within the pixel, as near as a second export of the same
        // format puts it.
        const double mean = figure.totalPicture / double(figure.pictures);
        const double repeatMean = figure.repeatTotal / double(figure.pictures);
        EXPECT_LT(mean, repeatMean + 0.35) << formats[f].name;
        EXPECT_LT(figure.totalEdge / double(std::max<qsizetype>(1, figure.edges)), 0.6)
            << formats[f].name;
    }
    ASSERT_GT(cellFigures.pictures, 15);
    EXPECT_LT(cellFigures.totalPicture / double(cellFigures.pictures), 0.5);
}

} // namespace albumfidelity
