// What the designer shows is what prints: a spread of real photographs (zoomed and cropped,
// tilted, mirrored, bordered, translucent) on two page colours with texts in several fonts,
// sizes, styles and trackings is opened in the real window's designer, grabbed at real size in
// clear mode and exported to JPEG, PDF, PDF/X-3 and PSD. Every element is looked for in each
// file (PIL decodes the JPEG, pdftoppm rasterises the PDFs, psd-tools composites the PSD) and
// must lie within a pixel of where the canvas shows it. On an album with an inside bleed, texts
// at the fold print with their pages, in print and in both proofing versions.
#include "DesignerBridgeTestSupport.h"
#include "PrintFidelitySupport.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVDesignerAreaScrollView.h>
#include <designer/canvas/DVRootLayer.h>
#include <designer/canvas/DVSpreadContentView.h>
#include <designer/canvas/DVTextView.h>
#include <designer/chrome/DVDesignerAreaMainView.h>
#include <designer/chrome/DVEditTextParametersView.h>
#include <designer/chrome/DVTextEditingSession.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <designer/objects/DVFrame.h>
#include <designer/objects/DVTextFrame.h>
#include <designer/tools/DVTextTool.h>
#include <export/AlbumExporter.h>
#include <foundation/CropingUtilities.h>
#include <foundation/DefaultsCenter.h>
#include <images/ImageResource.h>
#include <images/ImageVersionBuilder.h>
#include <images/ImageVersionLoader.h>
#include <images/ImagesManager.h>
#include <projectwindow/DesignerAreaMainViewAdapter.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/spreads/SpreadContentView.h>
#include <projectwindow/spreads/SpreadView.h>
#include <render/FVSpreadRenderer.h>
#include <render/RenderImageLibrary.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

using namespace DesignerBridgeTest;

namespace printfidelity {

constexpr int kWait = 20000;
const QString kPhotos = QStringLiteral("/usr/share/forensics-samples/original-files/");

/// One photograph of the spread and how it is framed.
struct PhotoCase
{
    const char *name;
    const char *file;
    QRectF place; // fractions of the spread
    double zoom;
    QPointF offset;
    double tilt; // radians
    qint32 flip;
    double border; // inches
    double opacity;
};

/// One text of the spread.
struct TextCase
{
    const char *name;
    const char *text;
    const char *family;
    double size;
    bool bold;
    bool italic;
    bool underlined;
    qint64 tracking;
    QPointF corner; // bottom left, fractions of the spread
    QRgb colour;
};

// The photos keep off the texts, and the texts stay on the light left page, so that the ink of
// each shows against its page; one, in a colour that shows on both pages, runs across the fold.
const PhotoCase kPhotoCases[] = {
    {"zoomed and cropped", "pic1/IMG_20200827_231612.jpg", QRectF(0.03, 0.05, 0.24, 0.38), 1.6,
     QPointF(0.12, -0.08), 0.0, 0, 0.0, 1.0},
    {"tilted", "pic1/IMG_1054.JPG", QRectF(0.3, 0.06, 0.18, 0.34), 1.0, QPointF(), 0.12, 0, 0.0,
     1.0},
    {"mirrored", "pic1/IMG-20191006-WA0002.jpg", QRectF(0.56, 0.05, 0.2, 0.36), 1.0, QPointF(), 0.0,
     CropingUtilities::FlipTypeHorizontal, 0.0, 1.0},
    {"bordered", "pic2/IMG_20200124_231153.jpg", QRectF(0.58, 0.52, 0.17, 0.38), 1.0, QPointF(),
     0.0, 0, 0.04, 1.0},
    {"translucent", "pic2/IMG_20200608_111614.jpg", QRectF(0.8, 0.5, 0.16, 0.34), 1.0, QPointF(),
     0.0, 0, 0.0, 0.55},
};

const TextCase kTextCases[] = {
    {"sans bold", "Harbour Lights", "DejaVu Sans", 13.0, true, false, false, 0, {0.04, 0.58},
     0xff1a1a1a},
    {"serif italic underlined",
     "Quiet Tide",
     "DejaVu Serif",
     12.0,
     false,
     true,
     true,
     0,
     {0.04, 0.71},
     0xff7a1020},
    {"mono bold italic tracked",
     "NORTH PIER",
     "Nimbus Mono PS",
     10.0,
     true,
     true,
     false,
     200,
     {0.04, 0.83},
     0xff0e4d2c},
    {"sans mono tracked",
     "17:42 low water",
     "DejaVu Sans Mono",
     9.0,
     false,
     false,
     false,
     100,
     {0.04, 0.95},
     0xff1c2f80},
    {"serif across the fold", "Over the fold", "DejaVu Serif", 11.0, false, false, false, 0,
     {0.41, 0.475}, 0xffe0600f},
};

/// The family as the text panel offers it, as a user picks it from the panel's list; empty
/// when the panel does not offer it.
QString offeredFamily(const QString &name)
{
    const QStringList offered = DVEditTextParametersView::offeredFontFamilies();
    return offered.contains(name) ? name : QString();
}

class Fidelity : public RealDesigner
{
public:
    explicit Fidelity(const QVariantMap &albumSpecification = specification(),
                      int photos = int(std::size(kPhotoCases)))
        : project(albumSpecification, QStringLiteral("Landscape"), {photos})
    {
        DefaultsCenter::sharedInstance().setDesignerViewMode(0);
        DefaultsCenter::sharedInstance().setDesignerInstrumentsPanelFrame(QString());
        DefaultsCenter::sharedInstance().setDesignerClearModeKey(QString());
        useRealPhotographs(photos);
        project.openWindow(QSize(1600, 1000), &DesignerAreaMainViewAdapter::make);
    }

    /// A small album, so that the whole spread shows at real size: 3.5 by 1.75 inches at 300
    /// pixels per inch. Its bleed is a whole number of pixels (a tenth of an inch), so that the
    /// trimmed spread the canvas shows starts on a pixel of the files.
    static QVariantMap specification()
    {
        QVariantMap spec = customTestSpecification(3.5);
        spec.insert(QStringLiteral("album_size"), QStringLiteral("{3.5, 1.75}"));
        spec.insert(QStringLiteral("output_size"), QStringLiteral("{3.7, 1.95}"));
        spec.insert(QStringLiteral("bleed_size"), QStringLiteral("{0.1, 0.1}"));
        return spec;
    }

    /// The spread's photos become real photographs, with the versions an import makes.
    void useRealPhotographs(int photos)
    {
        ImagesManager &images = project.images();
        const QString folder = project.home.filePath(QStringLiteral("real"));
        QDir().mkpath(folder);
        for (qsizetype i = 0; i < qsizetype(photos); ++i) {
            ImageResource *image = images.imageResourceWithUUID(project.imageUUIDs.value(i));
            ASSERT_NE(image, nullptr);
            const QString source = kPhotos + QLatin1String(kPhotoCases[i].file);
            ASSERT_TRUE(QFileInfo::exists(source)) << "scripts/install-deps installs "
                                                      "forensics-samples-files";
            const QString copy = QDir(folder).filePath(QFileInfo(source).fileName());
            ASSERT_TRUE(QFile::copy(source, copy));
            for (ImageVersion version :
                 {ImageVersion::Small, ImageVersion::Middle, ImageVersion::Big})
                QFile::remove(image->pathToVersion(version));
            image->setPathToOriginalFile(copy);
            image->setName(QFileInfo(copy).fileName());
            ImageVersionJob job = image->versionJob();
            job.detectFaces = false;
            const ImageVersionResult built = ImageVersionBuilder::build(job);
            ASSERT_TRUE(built.decoded) << copy.toStdString();
            image->applyVersionResult(built);
            images.versionLoader().invalidate(image->uuid());
        }
    }

    bool enter()
    {
        if (!project.enterDesigner(0))
            return false;
        return take(*project.window) && waitForOpenedDesigner(*mainView, kWait);
    }

    /// The viewport point of a template point (unrounded).
    QPointF viewportPoint(const QPointF &templatePoint) const
    {
        const QPointF scene =
            content()->convertPointFromSpreadLayer(templatePoint * manager().contentScale());
        return canvas->viewportTransform().map(scene);
    }

    /// The texts made with the text tool and given their looks as the text panel applies
    /// them: one undo step each, the frame fitted to its text.
    void addTexts(const TextCase *cases, qsizetype count)
    {
        const QSizeF size = manager().designerLayout()->spreadSize();
        DVTextTool *tool = DVTextTool::fromManager(manager());
        ASSERT_NE(tool, nullptr);
        for (const TextCase &c : std::span(cases, size_t(count))) {
            const QString family = offeredFamily(QString::fromLatin1(c.family));
            ASSERT_FALSE(family.isEmpty()) << c.family << " is not offered";
            const QPointF corner(c.corner.x() * size.width(), c.corner.y() * size.height());
            const DVTextFramePtr frame = tool->createTextFrameWithRect(QRectF(corner, QSizeF()));
            ASSERT_NE(frame, nullptr);
            const DVTextFramePtr values = frame->copyTextFrame();
            values->setText(QString::fromLatin1(c.text));
            values->setFontName(family);
            values->setTextFont(QFont(family));
            values->setIsBold(c.bold);
            values->setIsItalic(c.italic);
            values->setIsUnderlined(c.underlined);
            values->setTextFontKerling(c.tracking);
            values->setTextFontSize(c.size);
            values->setColorOfText(QColor::fromRgb(c.colour));
            DVTextEditingSession::applyTextAttributes(canvas, frame, values);
        }
    }

    /// The designer opened again, at real size, the clear-mode key held: the canvas as the
    /// user sees it, one output pixel a view point (a grab at a higher density is averaged
    /// down to it).
    QImage grabAtRealSize(qreal *ratio)
    {
        if (!enter())
            return {};
        project.window->designerBridge().realSizeModePressed();
        if (!QTest::qWaitFor(
                [&] {
                    return std::abs(manager().contentScale() - manager().scaleOneToOneValue())
                           < 1e-9;
                },
                kWait))
            return {};
        QWidget *viewport = canvas->viewport();
        viewport->setFocus();
        QTest::keyPress(viewport, Qt::Key_Meta, Qt::MetaModifier);
        if (!QTest::qWaitFor([&] { return content()->isClearModeActivated(); }, kWait))
            return {};
        // The photos' pictures arrive on the event loop.
        project.images().versionLoader().waitForIdle();
        QTest::qWait(200);
        *ratio = viewport->devicePixelRatioF();
        QImage grab = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
        grab.setDevicePixelRatio(1.0);
        if (*ratio != 1.0)
            grab = grab.scaled(QSize(int(std::lround(grab.width() / *ratio)),
                                     int(std::lround(grab.height() / *ratio))),
                               Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return grab;
    }

    /// Lets the clear-mode key go and leaves the designer.
    bool release()
    {
        QWidget *viewport = canvas->viewport();
        QTest::keyRelease(viewport, Qt::Key_Meta, Qt::NoModifier);
        return QTest::qWaitFor([&] { return !content()->isClearModeActivated(); }, kWait)
               && project.leaveDesigner();
    }

    DesignerProject project;
};

/// An element as the canvas shows it.
struct Element
{
    QString name;
    QRect shown; // canvas pixels: the element and a margin round it
    QColor page; // the page colour round it
};

/// A print file as its own reader shows it: PIL decodes the JPEG, psd-tools composites the
/// PSD's layers itself (not the merged image the file carries), pdftoppm rasterises the PDF.
/// `pixels` is the size the file is printed at.
QImage readPicture(qint64 type, const QString &file, const QSize &pixels)
{
    const QString png = file + QStringLiteral(".png");
    QByteArray said;
    if (type == FVSpreadRenderer::ExportFileTypeJPEG) {
        const QString script = QStringLiteral(
            "import sys\nfrom PIL import Image\n"
            "Image.open(sys.argv[1]).convert('RGB').save(sys.argv[2])\n");
        EXPECT_EQ(runReader(QStringLiteral("/usr/bin/python3"),
                            {QStringLiteral("-c"), script, file, png}, &said),
                  0)
            << said.toStdString();
    } else if (type == FVSpreadRenderer::ExportFileTypePSD) {
        const QString script = QStringLiteral(
            "import sys\nfrom psd_tools import PSDImage\n"
            "PSDImage.open(sys.argv[1]).composite().convert('RGB').save(sys.argv[2])\n");
        EXPECT_EQ(runReader(QStringLiteral("/usr/bin/python3"),
                            {QStringLiteral("-c"), script, file, png}, &said),
                  0)
            << said.toStdString();
    } else {
        // pdftoppm puts each picture on whole pixels of the size it renders at; at four
        // times the size, averaged down, it reads to a quarter of a pixel.
        const QString base = file + QStringLiteral("-page");
        EXPECT_EQ(runReader(QStringLiteral("pdftoppm"),
                            {QStringLiteral("-png"), QStringLiteral("-singlefile"),
                             QStringLiteral("-scale-to-x"), QString::number(4 * pixels.width()),
                             QStringLiteral("-scale-to-y"), QString::number(4 * pixels.height()),
                             file, base},
                            &said),
                  0)
            << said.toStdString();
        QImageReader reader(base + QStringLiteral(".png"));
        const QImage large = reader.read();
        EXPECT_EQ(large.size(), pixels * 4) << reader.errorString().toStdString();
        return large.convertToFormat(QImage::Format_RGB32)
            .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QImageReader reader(png);
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

TEST(DesignerWindowPrintFidelityTest, EveryElementPrintsWhereTheCanvasShowsIt)
{
    Fidelity visit;
    AlbumManager &album = *visit.project.document.albumManager();
    const SpreadElementPtr spread = album.spreadAtIndex(0);
    ASSERT_NE(spread, nullptr);
    ASSERT_EQ(spread->timelineElements().size(), qsizetype(std::size(kPhotoCases)));
    const QColor leftPage(0xf2, 0xe8, 0xd5);
    const QColor rightPage(0x2e, 0x3b, 0x4a);
    spread->setLeftPageColor(leftPage);
    spread->setRightPageColor(rightPage);
    // As the inspector crops, tilts, mirrors, borders and fades them.
    for (qsizetype i = 0; i < qsizetype(std::size(kPhotoCases)); ++i) {
        const PhotoCase &c = kPhotoCases[i];
        TimelineElement &element = *spread->timelineElements().at(i);
        element.setZoomScale(c.zoom);
        element.setOriginOffset(c.offset);
        element.setRotateAngle(c.tilt);
        element.setFlipType(c.flip);
        element.setStrokeWidth(c.border);
        element.setStrokeColor(QColor(0xc8, 0x32, 0x1e));
        element.setOpacity(c.opacity);
    }

    // The photographer lays the spread out in the designer: frames where they go, four texts.
    ASSERT_TRUE(visit.enter());
    {
        DVTemplateLayout &layout = *visit.manager().designerLayout();
        const QSizeF size = layout.spreadSize();
        const QList<DVFramePtr> frames = layout.allImageFrames();
        ASSERT_EQ(frames.size(), qsizetype(std::size(kPhotoCases)));
        for (const DVFramePtr &frame : frames) {
            const qsizetype i = visit.project.imageUUIDs.indexOf(frame->imageFrame()->uuid());
            ASSERT_GE(i, 0);
            const QRectF p = kPhotoCases[i].place;
            frame->setFrame(QRectF(p.x() * size.width(), p.y() * size.height(),
                                   p.width() * size.width(), p.height() * size.height()));
            if (DVRootLayer *layer = visit.content()->getLayerWithIdentifier(frame->uuid()))
                layer->designerObjectDidUpdateParameters(frame.get(), false);
        }
        visit.addTexts(kTextCases, qsizetype(std::size(kTextCases)));
    }
    ASSERT_TRUE(visit.project.leaveDesigner());

    qreal ratio = 1.0;
    QImage grab = visit.grabAtRealSize(&ratio);
    ASSERT_FALSE(grab.isNull()) << "the designer did not show the spread at real size";
    DVManager &manager = visit.manager();
    QWidget *viewport = visit.canvas->viewport();
    keepPicture(grab, QStringLiteral("fidelity-canvas"));

    // Where each element shows, and how the canvas maps onto the files' pixels: the files hold
    // the bleed round the trimmed spread that the canvas shows.
    const DVTemplateLayout &layout = *manager.designerLayout();
    const double bleedPixels = album.bleedSizeInInches(true).width() * double(album.outputDpi());
    const QPointF canvasOrigin = visit.viewportPoint(QPointF(0, 0));
    const QPointF fileOrigin =
        manager.scaleFrameFromTemplateToOutputCoordinates(QRectF(0, 0, 1, 1)).topLeft()
        + QPointF(bleedPixels, bleedPixels);
    const QPointF toFile = fileOrigin - canvasOrigin;
    const QRectF spreadShown(
        canvasOrigin,
        manager.scaleFrameFromTemplateToOutputCoordinates(QRectF(QPointF(), layout.spreadSize()))
            .size());
    ASSERT_TRUE(QRectF(viewport->rect()).contains(spreadShown))
        << "the spread does not show whole at real size";
    const double fold = spreadShown.center().x();
    QList<Element> elements;
    constexpr int kMargin = 8;
    for (const DVObjectPtr &object : layout.frames()) {
        QString name;
        if (const auto text = std::dynamic_pointer_cast<DVTextFrame>(object))
            name = QStringLiteral("text \"%1\"").arg(text->text());
        else if (const auto frame = std::dynamic_pointer_cast<DVFrame>(object))
            name =
                QStringLiteral("photo \"%1\"")
                    .arg(QLatin1String(
                        kPhotoCases[visit.project.imageUUIDs.indexOf(frame->imageFrame()->uuid())]
                            .name));
        else
            continue;
        const QRectF output = manager.scaleFrameFromTemplateToOutputCoordinates(object->frame());
        const QRect shown = output.translated(-toFile)
                                .adjusted(-kMargin, -kMargin, kMargin, kMargin)
                                .toAlignedRect()
                                .intersected(spreadShown.toAlignedRect().adjusted(1, 1, -1, -1));
        elements.append({name, shown, shown.center().x() < fold ? leftPage : rightPage});
    }
    ASSERT_EQ(elements.size(), qsizetype(std::size(kPhotoCases) + std::size(kTextCases)));
    const auto acrossTheFold = std::find_if(elements.cbegin(), elements.cend(), [](const Element &e) {
        return e.name == QLatin1String("text \"Over the fold\"");
    });
    ASSERT_NE(acrossTheFold, elements.cend());
    ASSERT_LT(acrossTheFold->shown.left() + kMargin, fold);
    ASSERT_GT(acrossTheFold->shown.right() - kMargin, fold) << "the text does not cross the fold";
    ASSERT_TRUE(visit.release());

    // The four print formats, each twice, each read by a program of its own.
    const QSizeF print = album.outputSizeInInches(true);
    const QSize pixels(int(std::lround(print.width() * double(album.outputDpi()))),
                       int(std::lround(print.height() * double(album.outputDpi()))));
    QTemporaryDir output;
    const auto exportAs = [&](qint64 type, const QString &folder) {
        return exportFirstSpreadForPrint(visit.project, type, folder, QStringLiteral("Fidelity"),
                                         0.95);
    };
    const auto picture = [&](qint64 type, const QString &file) {
        return readPicture(type, file, pixels);
    };

    const Grey canvas(grab);
    const QPoint wholeToFile = toFile.toPoint();
    ASSERT_EQ(QPointF(wholeToFile), toFile) << "the canvas shows the spread between pixels";
    QString report;
    QImage jpeg;
    const struct
    {
        qint64 type;
        const char *name;
    } formats[] = {
        {FVSpreadRenderer::ExportFileTypeJPEG, "jpeg"},
        {FVSpreadRenderer::ExportFileTypePDF, "pdf"},
        {FVSpreadRenderer::ExportFileTypePDFX3, "pdfx3"},
        {FVSpreadRenderer::ExportFileTypePSD, "psd"},
    };
    for (const auto &format : formats) {
        SCOPED_TRACE(format.name);
        QList<QImage> files;
        for (int round = 0; round < 2; ++round) {
            const QStringList written = exportAs(
                format.type, output.filePath(QStringLiteral("%1-%2").arg(format.name).arg(round)));
            ASSERT_EQ(written.size(), 1) << written.join(QLatin1Char(' ')).toStdString();
            files.append(picture(format.type, written.first()));
            ASSERT_FALSE(files.last().isNull());
            ASSERT_EQ(files.last().size(), pixels);
        }
        keepPicture(files.first(), QStringLiteral("fidelity-%1").arg(QLatin1String(format.name)));
        if (format.type == FVSpreadRenderer::ExportFileTypeJPEG)
            jpeg = files.first();
        const Grey file(files.at(0));
        const Grey repeat(files.at(1));
        // The page colours, away from every element.
        for (const auto &[page, at] :
             {std::pair{leftPage, QPointF(0.2, 0.02)}, std::pair{rightPage, QPointF(0.88, 0.2)}}) {
            const QPoint p =
                (spreadShown.topLeft()
                 + QPointF(at.x() * spreadShown.width(), at.y() * spreadShown.height()))
                    .toPoint();
            for (const QRgb colour : {grab.pixel(p), files.first().pixel(p + wholeToFile)}) {
                EXPECT_LE(std::abs(qRed(colour) - page.red()), 2) << page.name().toStdString();
                EXPECT_LE(std::abs(qGreen(colour) - page.green()), 2) << page.name().toStdString();
                EXPECT_LE(std::abs(qBlue(colour) - page.blue()), 2) << page.name().toStdString();
            }
        }
        double total = 0;
        double repeatTotal = 0;
        for (const Element &element : elements) {
            SCOPED_TRACE(element.name.toStdString());
            // The element's picture, found where it matches best.
            const Found found = locate(canvas, element.shown, file, toFile);
            const Found again =
                locate(file, element.shown.translated(wholeToFile), repeat, QPointF(), 1);
            // Its ink against the page: the extent of the photo with its border, or of the
            // text with its underline.
            const QRect shownInk = inkBox(grab, element.shown, element.page);
            const QRect fileInk =
                inkBox(files.first(), element.shown.translated(wholeToFile), element.page)
                    .translated(-wholeToFile);
            report += QStringLiteral("%1 %2: shift %3, rms %4; ink shown %5,%6 %7x%8 printed "
                                     "%9,%10 %11x%12; repeat %13\n")
                          .arg(QLatin1String(format.name), element.name, describe(found.shift))
                          .arg(found.error, 0, 'f', 1)
                          .arg(shownInk.x())
                          .arg(shownInk.y())
                          .arg(shownInk.width())
                          .arg(shownInk.height())
                          .arg(fileInk.x())
                          .arg(fileInk.y())
                          .arg(fileInk.width())
                          .arg(fileInk.height())
                          .arg(describe(again.shift));
            EXPECT_GT(found.spread, 4.0) << "the canvas shows nothing there";
            EXPECT_LE(std::abs(found.shift.x()), 1.0) << describe(found.shift).toStdString();
            EXPECT_LE(std::abs(found.shift.y()), 1.0) << describe(found.shift).toStdString();
            ASSERT_FALSE(shownInk.isEmpty());
            ASSERT_FALSE(fileInk.isEmpty());
            EXPECT_LE(std::abs(fileInk.left() - shownInk.left()), 1);
            EXPECT_LE(std::abs(fileInk.top() - shownInk.top()), 1);
            EXPECT_LE(std::abs(fileInk.right() - shownInk.right()), 1);
            EXPECT_LE(std::abs(fileInk.bottom() - shownInk.bottom()), 1);
            total += std::hypot(found.shift.x(), found.shift.y());
            repeatTotal += std::hypot(again.shift.x(), again.shift.y());
        }
        // On average the elements lie well within the pixel: less than half a pixel beyond
        // what a second export of the same format moves them.
        const double mean = total / double(elements.size());
        const double repeatMean = repeatTotal / double(elements.size());
        report += QStringLiteral("%1 mean %2, repeat mean %3\n")
                      .arg(QLatin1String(format.name))
                      .arg(mean, 0, 'f', 2)
                      .arg(repeatMean, 0, 'f', 2);
        EXPECT_LT(mean, repeatMean + 0.5) << "repeat " << repeatMean;
    }
    // The spreads list's cell of the spread draws its texts where the print sets them: the
    // cell brought to the trimmed print's pixels (it shows the spread larger), each text looked
    // for in the print and its shift told in the cell's pixels.
    SpreadView *cell = visit.project.cell(0);
    ASSERT_NE(cell, nullptr);
    settleSpreadsPictures(visit.project.document, visit.project.window.get());
    QWidget *cellContent = cell->contentView();
    ASSERT_FALSE(jpeg.isNull());
    const QRect trimmed(QPointF(spreadShown.topLeft() + toFile).toPoint(),
                        spreadShown.size().toSize());
    QImage cellGrab = cellContent->grab().toImage().convertToFormat(QImage::Format_RGB32);
    cellGrab.setDevicePixelRatio(1.0);
    keepPicture(cellGrab, QStringLiteral("fidelity-cell"));
    const QImage cellAtPrint =
        cellGrab.scaled(trimmed.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double cellPixels = double(cellContent->width()) / double(trimmed.width());
    double cellTotal = 0;
    qsizetype cellTexts = 0;
    const Grey cellGrey(cellAtPrint);
    const Grey printedGrey(jpeg.copy(trimmed));
    for (const Element &element : elements) {
        if (!element.name.startsWith(QLatin1String("text")))
            continue;
        SCOPED_TRACE(("cell " + element.name).toStdString());
        const QRect region = element.shown.translated(wholeToFile - trimmed.topLeft());
        const Found found = locate(cellGrey, region, printedGrey, QPointF());
        const QPointF shift = found.shift * cellPixels;
        report += QStringLiteral("cell %1: shift %2 cell pixels, rms %3\n")
                      .arg(element.name, describe(shift))
                      .arg(found.error, 0, 'f', 1);
        EXPECT_GT(found.spread, 4.0) << "the cell shows nothing there";
        // Each raster sets a line's baseline on its own whole pixels: half a pixel of either.
        EXPECT_LE(std::abs(shift.x()), 1.0) << describe(shift).toStdString();
        EXPECT_LE(std::abs(shift.y()), 1.0) << describe(shift).toStdString();
        cellTotal += std::hypot(shift.x(), shift.y());
        ++cellTexts;
    }
    ASSERT_EQ(cellTexts, qsizetype(std::size(kTextCases)));
    report +=
        QStringLiteral("cell mean %1 cell pixels\n").arg(cellTotal / double(cellTexts), 0, 'f', 2);
    EXPECT_LT(cellTotal / double(cellTexts), 0.7);

    // The figures beside the pictures.
    QFile kept(
        QFileInfo(keepDesignerScreenshot(grab, QStringLiteral("fidelity-canvas"))).absolutePath()
        + QStringLiteral("/fidelity-positions-%1@%2x.txt")
              .arg(QGuiApplication::platformName())
              .arg(ratio));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly | QIODevice::Text));
    kept.write(report.toUtf8());
}

} // namespace printfidelity

namespace printfidelity {

// On an album with an inside bleed: texts of the three fonts with their styles on either side
// of the fold, two of them starting inside the bleed at the fold, one on the dark right page.
const TextCase kInsideBleedTextCases[] = {
    {"sans bold", "Harbour Lights", "DejaVu Sans", 13.0, true, false, false, 0, {0.04, 0.3},
     0xff1a1a1a},
    {"serif italic", "Quiet Tide", "DejaVu Serif", 12.0, false, true, false, 0, {0.04, 0.55},
     0xff7a1020},
    {"mono bold italic tracked", "NORTH PIER", "Nimbus Mono PS", 10.0, true, true, false, 200,
     {0.04, 0.8}, 0xff0e4d2c},
    {"serif in the left page's inside bleed", "Over the fold", "DejaVu Serif", 11.0, false,
     false, false, 0, {0.49, 0.4}, 0xffe0600f},
    {"sans in the right page's inside bleed", "Low water", "DejaVu Sans", 11.0, false, true,
     false, 100, {0.503, 0.75}, 0xfff2c84b},
};

/// Exports the project's spread as a proofing version of `type` (JPEG or PDF, the formats
/// the proofing box offers) into `folder`, `size` pixels wide and high, as the export window
/// runs it with the proofing box ticked and its other boxes as they start; the files written.
QStringList exportProofing(DesignerProject &project, qint64 type, const QString &folder,
                           const QSize &size, bool hideLayoutBleed)
{
    QDir().mkpath(folder);
    FVProjectDocument &document = project.document;
    const AlbumManager &album = *document.albumManager();
    AlbumExporter exporter(&document, {0});
    AlbumExportOptions &options = exporter.options();
    options.shouldExportProofingVersion = true;
    options.exportProofingFolder = folder;
    options.exportProofingSize = QSizeF(size);
    options.proofingExportFileType = type;
    options.trimBleedAreaForProofing = hideLayoutBleed;
    options.colorProfile = QStringLiteral("sRGB");
    options.printDpi = album.outputDpi();
    options.printSize = album.outputSizeInInches(true);
    options.bleedZone = album.bleedSizeInInches(true);
    options.safeZone = album.safeZoneInInches(true);
    options.projectName = QStringLiteral("Proofing");
    exporter.setImageLibrary(RenderImageLibrary::snapshot(*document.imagesManager()));
    exporter.startExporting();
    return exporter.writtenFiles();
}

TEST(DesignerWindowPrintFidelityTest, TextsInTheInsideBleedPrintWhereTheCanvasShowsThemAndSoDoBothProofingVersions)
{
    // The album of the print comparison with an inside bleed of a tenth of an inch each side
    // of the fold: the print and the proofing version that shows the layout's bleed set the
    // pages apart by it, the proofing version that hides it does not. Each text must show with
    // its page in every one of them, a pixel at most from where the canvas shows it.
    constexpr double kInsideBleed = 0.1;
    QVariantMap specification = Fidelity::specification();
    specification.insert(QStringLiteral("double_page_inside_bleed_width"), kInsideBleed);
    Fidelity visit(specification, 1);
    AlbumManager &album = *visit.project.document.albumManager();
    ASSERT_NEAR(album.doublePageInsideBleedWidthInInches(true), kInsideBleed, 1e-6);
    const SpreadElementPtr spread = album.spreadAtIndex(0);
    ASSERT_NE(spread, nullptr);
    const QColor leftPage(0xf2, 0xe8, 0xd5);
    const QColor rightPage(0x2e, 0x3b, 0x4a);
    spread->setLeftPageColor(leftPage);
    spread->setRightPageColor(rightPage);

    ASSERT_TRUE(visit.enter());
    {
        // The photo out of the texts' way, low on the right page.
        DVTemplateLayout &layout = *visit.manager().designerLayout();
        const QSizeF size = layout.spreadSize();
        for (const DVFramePtr &frame : layout.allImageFrames()) {
            frame->setFrame(QRectF(0.8 * size.width(), 0.55 * size.height(), 0.15 * size.width(),
                                   0.35 * size.height()));
            if (DVRootLayer *layer = visit.content()->getLayerWithIdentifier(frame->uuid()))
                layer->designerObjectDidUpdateParameters(frame.get(), false);
        }
        visit.addTexts(kInsideBleedTextCases, qsizetype(std::size(kInsideBleedTextCases)));
    }
    ASSERT_TRUE(visit.project.leaveDesigner());

    qreal ratio = 1.0;
    const QImage grab = visit.grabAtRealSize(&ratio);
    ASSERT_FALSE(grab.isNull()) << "the designer did not show the spread at real size";
    keepPicture(grab, QStringLiteral("fidelity-inside-bleed-canvas"));
    DVManager &manager = visit.manager();
    const DVTemplateLayout &layout = *manager.designerLayout();
    const QPointF canvasOrigin = visit.viewportPoint(QPointF(0, 0));
    const QRectF spreadShown(
        canvasOrigin,
        manager.scaleFrameFromTemplateToOutputCoordinates(QRectF(QPointF(), layout.spreadSize()))
            .size());
    ASSERT_TRUE(QRectF(visit.canvas->viewport()->rect()).contains(spreadShown))
        << "the spread does not show whole at real size";
    const double fold = spreadShown.center().x();
    QList<Element> texts;
    constexpr int kMargin = 8;
    for (const DVTextFramePtr &text : visit.textFrames()) {
        const QRect shown = manager.scaleFrameFromTemplateToOutputCoordinates(text->frame())
                                .translated(canvasOrigin)
                                .adjusted(-kMargin, -kMargin, kMargin, kMargin)
                                .toAlignedRect()
                                .intersected(spreadShown.toAlignedRect().adjusted(1, 1, -1, -1));
        texts.append({QStringLiteral("text \"%1\"").arg(text->text()), shown,
                      text->frame().x() < layout.spreadSize().width() / 2.0 ? leftPage
                                                                            : rightPage});
    }
    ASSERT_EQ(texts.size(), qsizetype(std::size(kInsideBleedTextCases)));
    // Two texts start inside the bleed at the fold, one on either side of it.
    const double bleedShown = kInsideBleed * double(album.outputDpi());
    qsizetype inTheBleed = 0;
    for (const Element &text : texts) {
        const double left = text.shown.left() + kMargin;
        if (std::abs(left - fold) < bleedShown)
            ++inTheBleed;
    }
    ASSERT_EQ(inTheBleed, 2) << "the texts do not start in the inside bleed";
    ASSERT_TRUE(visit.release());

    // One proofing pixel an output pixel of the print: the proofing box's size typed as the
    // print's pixels, of the pages alone when the layout's bleed is hidden. With the bleed the
    // pages are drawn apart: each has the outer bleed round it and the inside bleed at the
    // fold, so the right page starts two inside bleeds further right than the canvas shows it.
    const double dpi = double(album.outputDpi());
    const QSizeF outputInches = album.outputSizeInInches(true);
    const QSizeF bleedInches = album.bleedSizeInInches(true);
    const QSize withBleed(int(std::lround(outputInches.width() * dpi)),
                          int(std::lround(outputInches.height() * dpi)));
    const QSize pagesAlone(
        int(std::lround((outputInches.width() - 2.0 * bleedInches.width() - 2.0 * kInsideBleed)
                        * dpi)),
        int(std::lround((outputInches.height() - 2.0 * bleedInches.height()) * dpi)));
    ASSERT_EQ(pagesAlone, spreadShown.size().toSize()) << "the canvas shows the pages at another size";
    const QPointF outerBleed(bleedInches.width() * dpi, bleedInches.height() * dpi);
    const double insideBleedPixels = std::round(kInsideBleed * dpi);
    const Grey canvas(grab);
    QString report;
    QTemporaryDir output;
    // The print at the export's defaults (frames at the fold widened, the pages not drawn
    // apart), and the proofing version with the layout's bleed shown, as the box starts, or
    // hidden.
    const struct
    {
        qint64 type;
        const char *name;
        bool proofing;
        bool hidesBleed;
    } versions[] = {
        {FVSpreadRenderer::ExportFileTypeJPEG, "print-jpeg", false, false},
        {FVSpreadRenderer::ExportFileTypePDF, "print-pdf", false, false},
        {FVSpreadRenderer::ExportFileTypePSD, "print-psd", false, false},
        {FVSpreadRenderer::ExportFileTypeJPEG, "proofing-jpeg", true, false},
        {FVSpreadRenderer::ExportFileTypeJPEG, "proofing-jpeg-bleed-hidden", true, true},
        {FVSpreadRenderer::ExportFileTypePDF, "proofing-pdf", true, false},
        {FVSpreadRenderer::ExportFileTypePDF, "proofing-pdf-bleed-hidden", true, true},
    };
    for (const auto &version : versions) {
        SCOPED_TRACE(version.name);
        const QSize pixels = version.hidesBleed ? pagesAlone : withBleed;
        const QString folder = output.filePath(QLatin1String(version.name));
        const QStringList written =
            version.proofing
                ? exportProofing(visit.project, version.type, folder, pixels, version.hidesBleed)
                : exportFirstSpreadForPrint(visit.project, version.type, folder,
                                            QStringLiteral("Print"));
        ASSERT_EQ(written.size(), 1) << written.join(QLatin1Char(' ')).toStdString();
        const QImage file = readPicture(version.type, written.first(), pixels);
        ASSERT_EQ(file.size(), pixels);
        keepPicture(file, QStringLiteral("fidelity-inside-bleed-%1").arg(QLatin1String(version.name)));
        const Grey printed(file);
        for (const Element &text : texts) {
            SCOPED_TRACE(text.name.toStdString());
            // A text shows with the page it starts on, as the photos do; one across the fold
            // shows again at the other page's fold, so its own page's part is compared.
            const bool leftPageText = text.shown.left() + kMargin < fold;
            QRect shown = text.shown;
            if (leftPageText)
                shown.setRight(std::min(shown.right(), int(std::floor(fold)) - 1));
            else
                shown.setLeft(std::max(shown.left(), int(std::ceil(fold)) + 1));
            const QPointF page = version.hidesBleed ? QPointF()
                                 : leftPageText     ? outerBleed
                                                    : outerBleed + QPointF(2.0 * insideBleedPixels, 0);
            const Found found = locate(canvas, shown, printed, page - canvasOrigin);
            report += QStringLiteral("%1 %2: shift %3 beyond the page's %4, rms %5\n")
                          .arg(QLatin1String(version.name), text.name, describe(found.shift),
                               describe(page))
                          .arg(found.error, 0, 'f', 1);
            EXPECT_GT(found.spread, 4.0) << "the canvas shows nothing there";
            // A match this poor is another text's ink or the page, not this text.
            EXPECT_LT(found.error, 20.0) << "the text is not there";
            EXPECT_LE(std::abs(found.shift.x()), 1.0) << describe(found.shift).toStdString();
            EXPECT_LE(std::abs(found.shift.y()), 1.0) << describe(found.shift).toStdString();
        }
    }
    QFile kept(
        QFileInfo(keepDesignerScreenshot(grab, QStringLiteral("fidelity-inside-bleed-canvas")))
            .absolutePath()
        + QStringLiteral("/fidelity-inside-bleed-positions-%1@%2x.txt")
              .arg(QGuiApplication::platformName())
              .arg(ratio));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly | QIODevice::Text));
    kept.write(report.toUtf8());
}

} // namespace printfidelity
