// A fixture album built in code, rendered headless into print, proofing, cloud-proofing and
// individual-image files; every file is read back by ExifTool, vips and Qt and probed.
#include "RecordingAlertService.h"
#include "RenderTestSupport.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <album/TimelineElement.h>
#include <foundation/ApplicationVersion.h>
#include <foundation/ColorSpaceExtended.h>
#include <foundation/PathsManager.h>
#include <foundation/Utilities.h>
#include <platform/FileWriting.h>
#include <render/ExifToolSession.h>
#include <render/JpegSpreadRenderer.h>

#include <QDir>
#include <QJsonDocument>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kFold = 838;

/// The originals of the fixture, made once for every test of the file.
struct Originals
{
    QTemporaryDir folder;
    QHash<QString, RenderImageEntry> entries;

    Originals()
    {
        const auto add = [this](const QString &uuid, const QString &file, bool made) {
            EXPECT_TRUE(made) << file.toStdString();
            entries.insert(uuid, imageEntry(uuid, folder.filePath(file)));
        };
        add(QStringLiteral("land"), QStringLiteral("land.jpg"),
            writeGridPicture(folder.filePath(QStringLiteral("land.jpg")), QSize(1200, 800)));
        add(QStringLiteral("port"), QStringLiteral("port.jpg"),
            writeGridPicture(folder.filePath(QStringLiteral("port.jpg")), QSize(600, 900), true));
        add(QStringLiteral("square"), QStringLiteral("square.png"),
            writeGridPicture(folder.filePath(QStringLiteral("square.png")), QSize(800, 800)));
        add(QStringLiteral("split"), QStringLiteral("split.jpg"),
            writeSplitPicture(folder.filePath(QStringLiteral("split.jpg")), QSize(800, 800),
                              QColor(230, 20, 20), QColor(20, 20, 230)));
        add(QStringLiteral("turned"), QStringLiteral("turned.jpg"),
            writeGridPicture(folder.filePath(QStringLiteral("turned.jpg")), QSize(800, 400))
                && setExifOrientation(folder.filePath(QStringLiteral("turned.jpg")), 6));
        // A photo of the page's own colour: its frame looks as if nothing were there.
        QImage plain(400, 400, QImage::Format_RGB32);
        plain.fill(fixturePageColor());
        add(QStringLiteral("plain"), QStringLiteral("plain.png"),
            plain.save(folder.filePath(QStringLiteral("plain.png"))));
        entries.insert(QStringLiteral("missing"),
                       imageEntry(QStringLiteral("missing"), folder.filePath(QStringLiteral("missing.jpg"))));
        QImage watermark(1000, 500, QImage::Format_RGB32);
        watermark.fill(QColor(120, 60, 200));
        EXPECT_TRUE(watermark.save(folder.filePath(QStringLiteral("watermark.png"))));
    }
};

Originals &originals()
{
    static Originals *made = new Originals; // for the whole process
    return *made;
}

QString outputCopy(const QString &name)
{
    const QString folder = QStringLiteral(FOLVARA_TEST_OUTPUT);
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}

/// Every file below the folder, relative, sorted.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

int darkPixels(const QImage &image, const QRect &rect)
{
    int count = 0;
    for (int y = std::max(0, rect.top()); y <= std::min(image.height() - 1, rect.bottom()); ++y) {
        for (int x = std::max(0, rect.left()); x <= std::min(image.width() - 1, rect.right()); ++x)
            count += qGray(image.pixel(x, y)) < 80 ? 1 : 0;
    }
    return count;
}

class JpegAlbumRenderingTest : public ::testing::Test
{
protected:
    JpegAlbumRenderingTest()
        : print(printSpecification())
        , matted(mattedSpecification())
    {
        library = std::make_shared<const RenderImageLibrary>(originals().entries);
        firstPage = print.addSpread(0, PageSide::FirstSinglePage,
                                    {{QRectF(1300, 100, 1000, 1000), 0, QStringLiteral("P0")}},
                                    {QStringLiteral("square")});
        firstPage->timelineElements().first()->setRotateAngle(0.2);
        twoPages = print.addSpread(1, PageSide::Both,
                                   {{QRectF(100, 100, 700, 600), 0, QStringLiteral("crop")},
                                    {QRectF(1000, 300, 400, 600), 1, QStringLiteral("fold")},
                                    {QRectF(1500, 100, 800, 700), 2, QStringLiteral("flip")},
                                    {QRectF(100, 800, 400, 400), 3, QStringLiteral("missing")},
                                    {QRectF(1500, 850, 300, 250), 4, QStringLiteral("turned")}},
                                   {QStringLiteral("land"), QStringLiteral("split"),
                                    QStringLiteral("port"), QStringLiteral("plain"),
                                    QStringLiteral("turned")});
        const QList<TimelineElementPtr> &elements = twoPages->timelineElements();
        elements.at(0)->setOriginOffset(QPointF(0.1, 0));
        elements.at(0)->setZoomScale(1.2);
        elements.at(2)->setFlipType(1);
        elements.at(2)->setStrokeWidth(0.05);
        elements.at(2)->setStrokeColor(Qt::white);
        auto text = std::make_shared<DVTextFrame>();
        text->setIndex(9);
        text->setText(QStringLiteral("Folvara Album"));
        text->setFontName(QStringLiteral("DejaVu Sans"));
        text->setTextFont(QFont(QStringLiteral("DejaVu Sans")));
        text->setTextFontSize(20);
        text->setColorOfText(Qt::black);
        text->setFrame(QRectF(480, 740, 250, 60));
        twoPages->setTextFrames({text});

        mattedSpread = matted.addSpread(
            0, PageSide::Both,
            {{QRectF(200, 200, 800, 800), 0, QStringLiteral("M0")},
             {QRectF(1400, 200, 800, 800), 1, QStringLiteral("M1")}},
            {QStringLiteral("land"), QStringLiteral("square")},
            QStringList{QStringLiteral("8x10/A"), QStringLiteral("B.1")});
        emptyMatted = matted.addSpread(1, PageSide::Both, {}, {});
    }

    FVSpreadRendererSettings printRun() const { return printSettings(print, library); }

    FVSpreadRendererSettings mattedRun() const
    {
        FVSpreadRendererSettings settings = printSettings(matted, library);
        settings.renderedSpreadLabelMode = QStringLiteral("spreadNumbers+imageNumbers");
        settings.filenameScheme = mattedFileNameScheme();
        settings.singlePageInnerBleedZone = 0;
        settings.doublePageInnerBleedZone = 0;
        return settings;
    }

    FVSpreadRendererSettings proofingRun() const
    {
        FVSpreadRendererSettings settings = printRun();
        settings.shouldExportProofingVersion = true;
        settings.shouldDrawSpreadNumbers = true;
        settings.shouldDrawImageNumbers = true;
        settings.shouldDrawImageFileNames = true;
        settings.shouldDrawWatermark = true;
        settings.watermarkPath = originals().folder.filePath(QStringLiteral("watermark.png"));
        settings.shouldDrawGutterLine = true;
        return settings;
    }

    /// Renders one spread with the settings; the renderer stays for inspection.
    std::unique_ptr<JpegSpreadRenderer> render(const FVSpreadRendererSettings &settings,
                                               const SpreadElementPtr &spread,
                                               const AlbumManager &album, bool cloud = false)
    {
        auto renderer = std::make_unique<JpegSpreadRenderer>(100, cloud);
        renderer->setSettings(settings);
        renderer->setDelegate(&delegate);
        renderer->renderSpreadElement(spread, exportSizeOf(album), output.path());
        return renderer;
    }

    /// The frame of the prepared spread in the rendered bitmap, rows from the top.
    static QRectF frameInOutput(const FVSpreadRenderer &renderer, qint64 index, double xShift = 0)
    {
        const QRectF frame = renderer.spreadTemplate()->arrayFrames().at(index)->frame();
        return frame.translated(-xShift, 0);
    }

    /// Each probe inside the frame shows the grid cell the placement puts there.
    void expectFrameShowsGrid(const QImage &image, const FVSpreadRenderer &renderer, qint64 index,
                              const QString &uuid, double xShift = 0)
    {
        const QRectF frame = frameInOutput(renderer, index, xShift);
        const TimelineElement &element = *renderer.spreadElement()->timelineElements().at(index);
        const QSize size = OriginalImageDecoder::uprightSize(library->imageResourceWithUUID(uuid)->pathToOriginalFile);
        const QRectF drawRect = renderer.calculateImageDrawRect(
            QSizeF(size), QRectF(QPointF(0, 0), frame.size()),
            Utilities::layoutFrameTypeWithFrame(
                renderer.spreadElement()->originalLayout()->arrayFrames().at(index)->frame()),
            element, true, true);
        int probed = 0;
        for (double fu : {0.12, 0.37, 0.62, 0.88}) {
            for (double fv : {0.2, 0.5, 0.8}) {
                const double lx = fu * frame.width();
                const double ly = fv * frame.height();
                const auto cell = [&](double x, double y) {
                    double u = (x - drawRect.x()) / drawRect.width();
                    double v = 1.0 - (frame.height() - y - drawRect.y()) / drawRect.height();
                    if (element.flipType() & 1)
                        u = 1.0 - u;
                    return GridPicture::cellAt(u, v);
                };
                const int expected = cell(lx, ly);
                if (cell(lx - 6, ly - 6) != expected || cell(lx + 6, ly + 6) != expected)
                    continue;
                ++probed;
                EXPECT_EQ(nearestColor(probe(image, int(frame.x() + lx), int(frame.y() + ly)),
                                       GridPicture::cellColors()),
                          expected)
                    << uuid.toStdString() << " at " << fu << ", " << fv;
            }
        }
        EXPECT_GE(probed, 4) << uuid.toStdString();
    }

    RenderTestDocument print;
    RenderTestDocument matted;
    std::shared_ptr<const RenderImageLibrary> library;
    SpreadElementPtr firstPage;
    SpreadElementPtr twoPages;
    SpreadElementPtr mattedSpread;
    SpreadElementPtr emptyMatted;
    QTemporaryDir output;
    RecordingRendererDelegate delegate;
};

TEST_F(JpegAlbumRenderingTest, PrintFilesHaveTheirNamesSizesProfileAndResolution)
{
    const auto first = render(printRun(), firstPage, *print.album);
    const auto spread = render(printRun(), twoPages, *print.album);
    EXPECT_EQ(delegate.finished, 2);
    EXPECT_TRUE(delegate.failures.isEmpty());
    EXPECT_EQ(filesBelow(output.path()),
              (QStringList{QStringLiteral("My_Album_01.jpg"), QStringLiteral("My_Album_02.jpg")}));
    const QString firstFile = output.filePath(QStringLiteral("My_Album_01.jpg"));
    const QString spreadFile = output.filePath(QStringLiteral("My_Album_02.jpg"));
    EXPECT_EQ(first->writtenFileNames(), QStringList{firstFile});
    for (const QString &file : {firstFile, spreadFile}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(vipsReads(file));
        const QJsonObject tags = exiftoolTags(
            file, {QStringLiteral("XResolution"), QStringLiteral("YResolution"),
                   QStringLiteral("Software"), QStringLiteral("ProfileDescription"),
                   QStringLiteral("ImageWidth"), QStringLiteral("ImageHeight")});
        EXPECT_EQ(tags.value(QStringLiteral("IFD0:XResolution")).toDouble(), 100.0);
        EXPECT_EQ(tags.value(QStringLiteral("IFD0:YResolution")).toDouble(), 100.0);
        EXPECT_EQ(tags.value(QStringLiteral("IFD0:Software")).toString(), QStringLiteral("Folvara 2.1.13"));
        EXPECT_TRUE(tags.value(QStringLiteral("ICC_Profile:ProfileDescription")).toString().contains(
            QStringLiteral("sRGB")))
            << QJsonDocument(tags).toJson().toStdString();
    }
    // The first spread is a single right page: half the output width.
    EXPECT_EQ(readImage(firstFile).size(), QSize(kFold, 825));
    EXPECT_EQ(readImage(spreadFile).size(), QSize(1676, 825));
    QFile::remove(outputCopy(QStringLiteral("print-spread.jpg")));
    QFile::copy(spreadFile, outputCopy(QStringLiteral("print-spread.jpg")));
}

TEST_F(JpegAlbumRenderingTest, ImagesLieWhereThePlacementPutsThem)
{
    const auto spread = render(printRun(), twoPages, *print.album);
    const QImage image = readImage(output.filePath(QStringLiteral("My_Album_02.jpg")));
    ASSERT_FALSE(image.isNull());
    expectFrameShowsGrid(image, *spread, 0, QStringLiteral("land"));  // crop and zoom
    expectFrameShowsGrid(image, *spread, 2, QStringLiteral("port"));  // flipped, Adobe RGB
    // The border shows inside the flipped frame's edges.
    const QRectF flipped = frameInOutput(*spread, 2);
    const QList<QColor> white = {QColor(255, 255, 255)};
    EXPECT_EQ(nearestColor(probe(image, int(flipped.right()) - 3, int(flipped.center().y())), white, 30), 0);
    EXPECT_EQ(nearestColor(probe(image, int(flipped.center().x()), int(flipped.top()) + 2), white, 30), 0);
    const QRectF plain = frameInOutput(*spread, 3);
    EXPECT_EQ(nearestColor(probe(image, int(plain.center().x()), int(plain.center().y())),
                           {fixturePageColor()}, 12),
              0);
    // The turned original comes upright: four rows of two cells, the stored bottom row left.
    const QRectF turned = frameInOutput(*spread, 4);
    const QList<QColor> &cells = GridPicture::cellColors();
    const auto at = [&](double u, double v) {
        return nearestColor(probe(image, int(turned.x() + u * turned.width()),
                                  int(turned.y() + v * turned.height())),
                            cells);
    };
    EXPECT_EQ(at(0.2, 0.2), 5);
    EXPECT_EQ(at(0.8, 0.2), 1);
    EXPECT_EQ(at(0.2, 0.8), 6);
    EXPECT_EQ(at(0.8, 0.8), 2);
    // The text frame: its text where it is placed, at the size Qt gives it.
    const DVTextFrame &text = *twoPages->textFrames().first();
    const double scale = double(spread->renderedScaleCoefficient()) / spread->textFrameRenderCoefficient();
    const QFont font = FVRenderContext::drawingFont(text.createAttributedDictionaryWithScaleValue(scale).font());
    const QSizeF textSize = FVRenderContext::textSize(text.text(), font);
    const QRectF placed = spread->convertFromTemplateLayoutToOutputCoordinatesSystem(
        Utilities::verticalFlippedRect(text.frame(), twoPages->layout()->spreadSize().height()), 0);
    // Left of the middle, the text keeps the inside bleed's distance from the fold.
    ASSERT_LT(placed.x(), kFold);
    const QRect expectedText(int(placed.x() - 25), int(825 - placed.y() - textSize.height()),
                             int(textSize.width()), int(textSize.height()));
    EXPECT_GT(darkPixels(image, expectedText), 80);
    EXPECT_EQ(darkPixels(image, expectedText.translated(0, int(textSize.height()) + 4)), 0);
    EXPECT_EQ(darkPixels(image, expectedText.translated(-int(textSize.width()) - 30, 0)), 0);
}

TEST_F(JpegAlbumRenderingTest, PagesDrawnApartJoinAtTheFoldWithTheInsideBleed)
{
    const auto spread = render(printRun(), twoPages, *print.album);
    const QImage image = readImage(output.filePath(QStringLiteral("My_Album_02.jpg")));
    const QRectF fold = frameInOutput(*spread, 1);
    const int y = int(fold.center().y());
    const QList<QColor> redBlue = {QColor(230, 20, 20), QColor(20, 20, 230)};
    // The picture's red-blue edge sits on the fold; each page moves it 25 pixels away, so each
    // side of the fold repeats the other side's colour for the width of the inside bleed.
    EXPECT_EQ(nearestColor(probe(image, kFold - 40, y), redBlue), 0);
    EXPECT_EQ(nearestColor(probe(image, kFold - 12, y), redBlue), 1);
    EXPECT_EQ(nearestColor(probe(image, kFold + 12, y), redBlue), 0);
    EXPECT_EQ(nearestColor(probe(image, kFold + 40, y), redBlue), 1);

    // With the fill the pages are drawn together and the frame is widened instead.
    FVSpreadRendererSettings filled = printRun();
    filled.shouldDrawInsideBleedFill = true;
    QTemporaryDir other;
    JpegSpreadRenderer renderer(100, false);
    renderer.setSettings(filled);
    renderer.renderSpreadElement(twoPages, exportSizeOf(*print.album), other.path());
    const QImage widened = readImage(other.filePath(QStringLiteral("My_Album_02.jpg")));
    EXPECT_EQ(nearestColor(probe(widened, kFold - 8, y), redBlue), 0);
    EXPECT_EQ(nearestColor(probe(widened, kFold + 8, y), redBlue), 1);
}

TEST_F(JpegAlbumRenderingTest, FirstPageIsDrawnAsItsRightPageOrAtFullWidth)
{
    const auto page = render(printRun(), firstPage, *print.album);
    const QImage image = readImage(output.filePath(QStringLiteral("My_Album_01.jpg")));
    // The tilted square frame still has no gap at its corners.
    const QRectF frame = frameInOutput(*page, 0, kFold);
    for (const QPointF corner : {frame.topLeft() + QPointF(3, 3), frame.bottomRight() - QPointF(3, 3)})
        EXPECT_EQ(nearestColor(probe(image, int(corner.x()), int(corner.y())), {fixturePageColor()}, 12), -1);
    EXPECT_EQ(nearestColor(probe(image, 30, 400), {fixturePageColor()}, 12), 0);

    FVSpreadRendererSettings wide = printRun();
    wide.ignoreFirstLastPageType = true;
    QTemporaryDir other;
    JpegSpreadRenderer renderer(100, false);
    renderer.setSettings(wide);
    renderer.renderSpreadElement(firstPage, exportSizeOf(*print.album), other.path());
    EXPECT_EQ(readImage(other.filePath(QStringLiteral("My_Album_01.jpg"))).size(), QSize(1676, 825));
}

TEST_F(JpegAlbumRenderingTest, CutSpreadsWriteTwoPages)
{
    FVSpreadRendererSettings cut = printRun();
    cut.cutSpreadToPages = true;
    cut.isFirstSpreadAsPage = true;
    const auto spread = render(cut, twoPages, *print.album);
    EXPECT_EQ(filesBelow(output.path()),
              (QStringList{QStringLiteral("My_Album_02.jpg"), QStringLiteral("My_Album_03.jpg")}));
    for (const QString &name : filesBelow(output.path())) {
        EXPECT_EQ(readImage(output.filePath(name)).size(), QSize(kFold, 825));
        EXPECT_TRUE(vipsReads(output.filePath(name)));
    }
    // The right page begins with the right half of the frame across the fold.
    const QImage right = readImage(output.filePath(QStringLiteral("My_Album_03.jpg")));
    const QList<QColor> redBlue = {QColor(230, 20, 20), QColor(20, 20, 230)};
    EXPECT_EQ(nearestColor(probe(right, 12, int(frameInOutput(*spread, 1).center().y())), redBlue), 0);
}

TEST_F(JpegAlbumRenderingTest, AdobeRGBOutputCarriesItsProfileWithoutTheSRGBTag)
{
    FVSpreadRendererSettings adobe = printRun();
    adobe.colorProfile = ColorSpaceExtended::colorSpaceFromString(QStringLiteral("Adobe RGB 1998"));
    JpegSpreadRenderer renderer(100, false);
    renderer.setSettings(adobe);
    EXPECT_FALSE(renderer.isSRGBOutput());
    const QStringList arguments = renderer.exifToolArguments(QStringLiteral("/x/a.jpg"), 300, QStringLiteral("F"));
    EXPECT_EQ(arguments, (QStringList{QStringLiteral("-XResolution=300.000000"),
                                      QStringLiteral("-YResolution=300.000000"),
                                      QStringLiteral("-Software=F"),
                                      QStringLiteral("-overwrite_original"), QStringLiteral("/x/a.jpg")}));
    renderer.renderSpreadElement(twoPages, exportSizeOf(*print.album), output.path());
    const QJsonObject tags = exiftoolTags(output.filePath(QStringLiteral("My_Album_02.jpg")),
                                          {QStringLiteral("ProfileDescription")});
    EXPECT_TRUE(tags.value(QStringLiteral("ICC_Profile:ProfileDescription")).toString().contains(
        QStringLiteral("Adobe")));

    JpegSpreadRenderer sRGB(100, false);
    sRGB.setSettings(printRun());
    EXPECT_TRUE(sRGB.isSRGBOutput());
    EXPECT_TRUE(sRGB.exifToolArguments(QStringLiteral("/x/a.jpg"), 300, QStringLiteral("F"))
                    .at(4)
                    .startsWith(QStringLiteral("-icc_profile<=/")));
}

TEST_F(JpegAlbumRenderingTest, SharpeningRaisesEdgeContrast)
{
    FVSpreadRendererSettings plain = printRun();
    plain.jpegQuality = 1.0;
    FVSpreadRendererSettings sharp = plain;
    sharp.sharpenPreset = 3;
    QTemporaryDir sharpFolder;
    const auto renderer = render(plain, twoPages, *print.album);
    JpegSpreadRenderer sharpened(100, false);
    sharpened.setSettings(sharp);
    sharpened.renderSpreadElement(twoPages, exportSizeOf(*print.album), sharpFolder.path());
    const QImage before = readImage(output.filePath(QStringLiteral("My_Album_02.jpg")));
    const QImage after = readImage(sharpFolder.filePath(QStringLiteral("My_Album_02.jpg")));
    // The energy of the Laplacian over the cropped grid picture: the cell edges' contrast.
    const QRect frame = frameInOutput(*renderer, 0).toRect().adjusted(4, 4, -4, -4);
    const auto edgeEnergy = [&frame](const QImage &image) {
        double energy = 0;
        for (int y = frame.top(); y <= frame.bottom(); ++y) {
            for (int x = frame.left(); x <= frame.right(); ++x) {
                const int laplacian = 4 * qGreen(image.pixel(x, y)) - qGreen(image.pixel(x - 1, y))
                                      - qGreen(image.pixel(x + 1, y)) - qGreen(image.pixel(x, y - 1))
                                      - qGreen(image.pixel(x, y + 1));
                energy += double(laplacian) * laplacian;
            }
        }
        return energy;
    };
    EXPECT_GT(edgeEnergy(after), 1.1 * edgeEnergy(before));
    // Away from the edges the picture keeps its colours.
    const QPoint inside = frame.topLeft() + QPoint(20, 20);
    EXPECT_NEAR(qGreen(after.pixel(inside)), qGreen(before.pixel(inside)), 3);
}

TEST_F(JpegAlbumRenderingTest, ProofingVersionCarriesItsOverlays)
{
    const auto printed = render(printRun(), twoPages, *print.album);
    const auto proofed = render(proofingRun(), twoPages, *print.album);
    EXPECT_TRUE(delegate.failures.isEmpty());
    const QString file = output.filePath(QStringLiteral("My_Album_PROOFING_02.jpg"));
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(vipsReads(file));
    QFile::remove(outputCopy(QStringLiteral("proofing-spread.jpg")));
    QFile::copy(file, outputCopy(QStringLiteral("proofing-spread.jpg")));
    const QImage image = readImage(file);
    const QImage plain = readImage(output.filePath(QStringLiteral("My_Album_02.jpg")));
    ASSERT_EQ(image.size(), QSize(1676, 825));
    const double s = 1676.0 / 1600.0;

    // Spread number: a grey box at the bottom left with dark text in it.
    const QColor box = probe(image, 4, 822);
    EXPECT_NEAR(box.red(), 172, 14);
    EXPECT_NEAR(box.red(), box.blue(), 6);
    EXPECT_GT(darkPixels(image, QRect(int(20 * s), 825 - int(13 * s) - 30, 120, 30)), 20);
    // Watermark: 320 x 160 pixels at this scale, 30 pixels from the right and bottom edges.
    const QSizeF mark(320 * s, 160 * s);
    const QPointF markCentre(1676 - 30 * s - mark.width() / 2, 825 - 30 * s - mark.height() / 2);
    EXPECT_EQ(nearestColor(probe(image, int(markCentre.x()), int(markCentre.y())), {QColor(120, 60, 200)}, 20), 0);
    EXPECT_EQ(nearestColor(probe(image, int(1676 - 30 * s + 8), int(markCentre.y())), {QColor(120, 60, 200)}, 20), -1);
    // Gutter line: a light band two points wide over the frame across the fold.
    const int y = int(frameInOutput(*proofed, 1).center().y());
    EXPECT_GT(qGreen(image.pixel(kFold, y)), qGreen(plain.pixel(kFold, y)) + 60);
    EXPECT_NEAR(qGreen(image.pixel(kFold + 8, y)), qGreen(plain.pixel(kFold + 8, y)), 20);
    // Image labels: grey boxes at the top left inside each frame, over the picture.
    const QRectF crop = frameInOutput(*proofed, 0);
    const QColor under = probe(plain, int(crop.x()) + 4, int(crop.y()) + 4);
    const QColor over = probe(image, int(crop.x()) + 4, int(crop.y()) + 4);
    EXPECT_NEAR(over.red(), int(0.35 * under.red() + 0.65 * 128), 16);
    EXPECT_NEAR(over.green(), int(0.35 * under.green() + 0.65 * 128), 16);
    EXPECT_GT(darkPixels(image, QRect(int(crop.x() + 15 * s), int(crop.y() + 3), 60, 16)), 10);
}

// A frame whose original is gone is never printed as the page colour: the spread fails naming
// the photo and where it was looked for, and no file of it is written, whole or cut into pages.
TEST_F(JpegAlbumRenderingTest, AMissingOriginalFailsTheSpreadAndWritesNoFile)
{
    twoPages->timelineElements().at(3)->setImageUUID(QStringLiteral("missing"));
    const auto cut = [this] {
        FVSpreadRendererSettings settings = printRun();
        settings.cutSpreadToPages = true;
        return settings;
    };
    const struct
    {
        const char *name;
        FVSpreadRendererSettings settings;
    } cases[] = {{"spread", printRun()}, {"pages", cut()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        delegate.failures.clear();
        const auto renderer = render(c.settings, twoPages, *print.album);
        ASSERT_EQ(delegate.failures.size(), 1);
        const FVError &failure = delegate.failures.first();
        EXPECT_EQ(failure.domain, QLatin1String(FVSpreadRenderer::kErrorDomain));
        EXPECT_EQ(failure.code, FVSpreadRenderer::PictureUnreadable);
        const QString path = library->imageResourceWithUUID(QStringLiteral("missing"))->pathToOriginalFile;
        EXPECT_EQ(failure.message, QStringLiteral("- \u201cmissing\u201d, looked for at ") + path);
        EXPECT_TRUE(renderer->writtenFileNames().isEmpty());
        EXPECT_TRUE(filesBelow(output.path()).isEmpty()) << filesBelow(output.path()).join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(JpegAlbumRenderingTest, CloudProofingWritesSpreadAndImageVersions)
{
    // Cloud proofing leaves out the versions of an image without its original.
    twoPages->timelineElements().at(3)->setImageUUID(QStringLiteral("missing"));
    const auto renderer = render(printRun(), twoPages, *print.album, true);
    renderer->renderSingleImagesToPath(output.path(), QString());
    EXPECT_TRUE(delegate.failures.isEmpty());
    const QStringList files = filesBelow(output.path());
    for (const QString &name : {QStringLiteral("original_2048x2048.jpg"),
                                QStringLiteral("original_1024x1024.jpg"),
                                QStringLiteral("original_120x120.jpg")}) {
        EXPECT_TRUE(files.contains(name)) << name.toStdString();
        EXPECT_TRUE(vipsReads(output.filePath(name))) << name.toStdString();
    }
    const QImage large = readImage(output.filePath(QStringLiteral("original_2048x2048.jpg")));
    EXPECT_EQ(large.size(), QSize(2048, 1536));
    EXPECT_EQ(readImage(output.filePath(QStringLiteral("original_1024x1024.jpg"))).size(), QSize(1024, 768));
    EXPECT_EQ(readImage(output.filePath(QStringLiteral("original_120x120.jpg"))).size(), QSize(120, 90));
    // Letterboxed: the spread 2048 x 1008 in the middle, bands above and below.
    EXPECT_LT(qGray(large.pixel(1024, 100)), 20);
    EXPECT_EQ(nearestColor(probe(large, 1024, 768), {QColor(255, 255, 255)}, 30), -1);

    // Four images with originals, two versions each; none for the missing one.
    for (const int i : {0, 1, 2, 4}) {
        const QString folder = QStringLiteral("element-1-%1/").arg(i);
        const QImage version = readImage(output.filePath(folder + QStringLiteral("original_2048x2048.jpg")));
        const QImage half = readImage(output.filePath(folder + QStringLiteral("original_1024x1024.jpg")));
        EXPECT_EQ(std::max(version.width(), version.height()), 2048) << i;
        EXPECT_EQ(std::max(half.width(), half.height()), 1024) << i;
        EXPECT_TRUE(vipsReads(output.filePath(folder + QStringLiteral("original_2048x2048.jpg"))));
        EXPECT_TRUE(vipsReads(output.filePath(folder + QStringLiteral("original_1024x1024.jpg"))));
    }
    EXPECT_FALSE(QFileInfo::exists(output.filePath(QStringLiteral("element-1-3"))));
    // The cloud-proofing spread is written only as its versions.
    EXPECT_FALSE(files.contains(QStringLiteral("My_Album_02.jpg")));
}

TEST_F(JpegAlbumRenderingTest, MattedSpreadsCarryLabelsAndMatIdentifiers)
{
    const auto renderer = render(mattedRun(), mattedSpread, *matted.album);
    const auto empty = render(mattedRun(), emptyMatted, *matted.album);
    EXPECT_TRUE(delegate.failures.isEmpty());
    EXPECT_EQ(filesBelow(output.path()),
              (QStringList{QStringLiteral("mats/8x10_A_B.1/S1-8x10_A_B.1.jpg"),
                           QStringLiteral("mats/S2.jpg")}));
    const QString file = output.filePath(QStringLiteral("mats/8x10_A_B.1/S1-8x10_A_B.1.jpg"));
    EXPECT_TRUE(vipsReads(file));
    QFile::remove(outputCopy(QStringLiteral("matted-spread.jpg")));
    QFile::copy(file, outputCopy(QStringLiteral("matted-spread.jpg")));
    const QImage image = readImage(file);
    ASSERT_EQ(image.size(), QSize(1625, 825));
    // The spread label at the bottom right, grey over the page, drawn once after each of the
    // two frames.
    const QColor label = probe(image, 1622, 822);
    EXPECT_NEAR(label.red(), 143, 14);
    // Mat identifiers left of it: boxes that replace what lies beneath, on both halves.
    int boxes = 0;
    for (int x = 5; x < 1600; x += 2) {
        const QColor c = image.pixelColor(x, 822);
        boxes += (std::abs(c.red() - c.blue()) < 8 && c.red() < 140) ? 1 : 0;
    }
    EXPECT_GT(boxes, 20);
    EXPECT_GT(darkPixels(image, QRect(700, 790, 925, 35)), 30);
    // Image labels "0001" and "0002" at the frames' top-left corners.
    for (qint64 i = 0; i < 2; ++i) {
        const QRectF frame = frameInOutput(*renderer, i);
        EXPECT_GT(darkPixels(image, QRect(int(frame.x()), int(frame.y()), 80, 30)), 10) << i;
    }
    // A spread without images still gets its spread label.
    const QImage labelOnly = readImage(output.filePath(QStringLiteral("mats/S2.jpg")));
    EXPECT_NEAR(probe(labelOnly, 1622, 822).red(), 172, 14);
    EXPECT_EQ(nearestColor(probe(labelOnly, 800, 400), {fixturePageColor()}, 8), 0);
}

TEST_F(JpegAlbumRenderingTest, IndividualImagesAreTheFramesWithTheirBleed)
{
    FVSpreadRendererSettings individual = mattedRun();
    individual.shouldPrintIndividualImages = true;
    individual.individualBleedValue = 10;
    const auto renderer = render(individual, mattedSpread, *matted.album);
    EXPECT_TRUE(delegate.failures.isEmpty());
    const QStringList expected = {QStringLiteral("M0/1_1_S_55X55-8x10_A.jpg"),
                                  QStringLiteral("M1/1_2_S_55X55-B.1.jpg")};
    EXPECT_EQ(filesBelow(output.path()), expected);
    for (qint64 i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QString file = output.filePath(expected.at(i));
        const QRectF frame = renderer->spreadTemplate()->arrayFrames().at(i)->frame();
        const QImage image = readImage(file);
        EXPECT_EQ(image.size(), QSize(int(std::round(float(frame.width() + 20))),
                                      int(std::round(float(frame.height() + 20)))));
        EXPECT_TRUE(vipsReads(file));
        EXPECT_EQ(exiftoolTags(file, {QStringLiteral("XResolution")})
                      .value(QStringLiteral("IFD0:XResolution"))
                      .toDouble(),
                  100.0);
        // The picture reaches into the bleed: no page colour at the corners.
        EXPECT_EQ(nearestColor(probe(image, 2, 2), {fixturePageColor()}, 12), -1);
    }
}

TEST_F(JpegAlbumRenderingTest, FullDiskReportsAndLeavesNoFile)
{
    RecordingAlertService alerts;
    ScopedVolumeSize volume(qint64(1'000'000'000), qint64(4096));
    const auto renderer = render(printRun(), twoPages, *print.album);
    ASSERT_EQ(delegate.failures.size(), 1);
    // The failure says what it was; the alert is the export window's, once for the run.
    EXPECT_EQ(delegate.failures.first().domain, QLatin1String(FileWriting::kErrorDomain));
    EXPECT_EQ(delegate.failures.first().code, FileWriting::DiskFull);
    EXPECT_EQ(delegate.finished, 1);
    EXPECT_TRUE(renderer->writtenFileNames().isEmpty());
    EXPECT_TRUE(filesBelow(output.path()).isEmpty()) << filesBelow(output.path()).join(u' ').toStdString();
    EXPECT_TRUE(alerts.alerts.isEmpty());
}

TEST_F(JpegAlbumRenderingTest, FailedTaggingReportsAndRemovesTheFile)
{
    for (const QString &program : {QStringLiteral("/bin/false"), QStringLiteral("exiftool"),
                                   QStringLiteral("/nonexistent/exiftool")}) {
        SCOPED_TRACE(program.toStdString());
        delegate.failures.clear();
        FVSpreadRendererSettings settings = printRun();
        settings.exifToolPath = program;
        const auto renderer = render(settings, twoPages, *print.album);
        ASSERT_EQ(delegate.failures.size(), 1);
        EXPECT_EQ(delegate.failures.first().code, FVSpreadRenderer::TaggingFailed);
        EXPECT_TRUE(renderer->writtenFileNames().isEmpty());
        EXPECT_TRUE(filesBelow(output.path()).isEmpty());
    }
}

TEST_F(JpegAlbumRenderingTest, OneExifToolTagsEveryFileOfARun)
{
    auto session = std::make_shared<ExifToolSession>(PathsManager::sharedManager().pathExifTool());
    FVSpreadRendererSettings settings = printRun();
    settings.cutSpreadToPages = true;
    settings.exifTool = session;
    // A folder whose name holds a line break and what would read as an option after it: its
    // file cannot go through the tool's line input and is tagged by a run of its own.
    const QString odd = output.filePath(QStringLiteral("new\n-delete_original!"));
    ASSERT_TRUE(QDir().mkpath(odd));
    for (const QString &folder : {output.path(), output.path(), odd}) {
        JpegSpreadRenderer renderer(100, false);
        renderer.setSettings(settings);
        renderer.setDelegate(&delegate);
        renderer.renderSpreadElement(twoPages, exportSizeOf(*print.album), folder);
    }
    EXPECT_TRUE(delegate.failures.isEmpty());
    const QStringList files = filesBelow(output.path());
    ASSERT_EQ(files.size(), 4) << files.join(u' ').toStdString();
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        const QJsonObject tags = exiftoolTags(
            output.filePath(name), {QStringLiteral("XResolution"), QStringLiteral("YResolution"),
                                    QStringLiteral("Software"), QStringLiteral("ProfileDescription")});
        EXPECT_EQ(tags.value(QStringLiteral("IFD0:XResolution")).toDouble(), 100.0);
        EXPECT_EQ(tags.value(QStringLiteral("IFD0:YResolution")).toDouble(), 100.0);
        EXPECT_EQ(tags.value(QStringLiteral("IFD0:Software")).toString(),
                  ApplicationVersion::fullApplicationName());
        EXPECT_TRUE(tags.value(QStringLiteral("ICC_Profile:ProfileDescription")).toString().contains(
            QStringLiteral("sRGB")));
    }
    EXPECT_EQ(session->startedCount(), 1);
}

TEST_F(JpegAlbumRenderingTest, FramePicturesMadeAtOnceMatchThoseMadeOneByOne)
{
    FVSpreadRendererSettings settings = printRun();
    settings.jpegQuality = 1.0;
    QTemporaryDir serial;
    JpegSpreadRenderer oneByOne(100, false);
    oneByOne.setSettings(settings);
    oneByOne.setMakesFramePicturesConcurrently(false);
    oneByOne.renderSpreadElement(twoPages, exportSizeOf(*print.album), serial.path());
    const QImage expected = readImage(serial.filePath(QStringLiteral("My_Album_02.jpg")));
    // However many pictures are made ahead of the drawing (one, two, all five at once, largest
    // first, one per core).
    for (const int inFlight : {1, 2, 5, 0}) {
        SCOPED_TRACE(inFlight);
        QTemporaryDir folder;
        JpegSpreadRenderer ahead(100, false);
        ahead.setSettings(settings);
        ahead.setFramePicturesInFlight(inFlight);
        ahead.renderSpreadElement(twoPages, exportSizeOf(*print.album), folder.path());
        EXPECT_EQ(readImage(folder.filePath(QStringLiteral("My_Album_02.jpg"))), expected);
    }
}

} // namespace
