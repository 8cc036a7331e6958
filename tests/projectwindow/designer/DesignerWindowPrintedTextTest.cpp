// The text of a designed spread prints as the canvas shows it: three text frames (a named
// family; bold, italic and underlined; tracked) are drawn on the canvas at real size and the
// spread is exported to JPEG through the album exporter; the ink of each frame is compared.
// The comparison is shown to tell a wrong family, a missing underline and wrong tracking apart.
#include "DesignerBridgeTestSupport.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVDesignerAreaScrollView.h>
#include <designer/canvas/DVFrameView.h>
#include <designer/canvas/DVGuidesDrawerView.h>
#include <designer/canvas/DVSpreadContentView.h>
#include <designer/canvas/DVTextView.h>
#include <designer/chrome/DVDesignerAreaMainView.h>
#include <designer/chrome/DVTextEditingSession.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <designer/objects/DVTextFrame.h>
#include <designer/tools/DVTextTool.h>
#include <export/AlbumExporter.h>
#include <foundation/DefaultsCenter.h>
#include <images/ImagesManager.h>
#include <platform/FVError.h>
#include <projectwindow/DesignerAreaMainViewAdapter.h>
#include <projectwindow/FVProjectWindow.h>
#include <render/FVSpreadRendererDelegate.h>
#include <render/RenderImageLibrary.h>

#include <QDir>
#include <QDirIterator>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace DesignerBridgeTest;

namespace printedtext {

constexpr int kWait = 20000;

/// Keeps a picture as test output and reads the file back.
void keepAndReadBack(const QImage &picture, const QString &name)
{
    const QString file = keepDesignerScreenshot(picture, name);
    QImageReader reader(file);
    const QImage read = reader.read();
    ASSERT_FALSE(read.isNull()) << file.toStdString() << ": " << reader.errorString().toStdString();
    EXPECT_EQ(read.size(), picture.size());
}

/// The dark pixels of a picture (text in black on the white page).
struct Ink
{
    QImage mask; // Format_Grayscale8, 255 where there is ink
    QRect box;   // the ink's bounding box; empty without ink
};

Ink inkOf(const QImage &picture)
{
    Ink ink;
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    ink.mask = QImage(grey.size(), QImage::Format_Grayscale8);
    ink.mask.fill(0);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *from = grey.constScanLine(y);
        uchar *to = ink.mask.scanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            if (from[x] < 128) {
                to[x] = 255;
                ink.box |= QRect(x, y, 1, 1);
            }
        }
    }
    return ink;
}

/// How two inks agree, each taken from its own bounding box.
struct InkComparison
{
    QSize shown;
    QSize printed;
    double overlap = 0.0; // shared ink over all ink (1 for the same shapes)

    bool matches() const
    {
        const int widthSlack = std::max(3, int(std::lround(0.02 * shown.width())));
        return !shown.isEmpty() && !printed.isEmpty()
               && std::abs(shown.width() - printed.width()) <= widthSlack
               && std::abs(shown.height() - printed.height()) <= 3 && overlap >= 0.72;
    }
};

std::ostream &operator<<(std::ostream &out, const InkComparison &c)
{
    return out << "shown " << c.shown.width() << " x " << c.shown.height() << ", printed "
               << c.printed.width() << " x " << c.printed.height() << ", overlap " << c.overlap;
}

InkComparison compareInk(const Ink &shown, const Ink &printed)
{
    InkComparison result;
    result.shown = shown.box.size();
    result.printed = printed.box.size();
    if (shown.box.isEmpty() || printed.box.isEmpty())
        return result;
    // Antialiasing moves an edge by a pixel: the best of the small shifts counts.
    const int width = std::max(shown.box.width(), printed.box.width());
    const int height = std::max(shown.box.height(), printed.box.height());
    const auto at = [](const Ink &ink, int x, int y) {
        const QPoint p = ink.box.topLeft() + QPoint(x, y);
        return ink.box.contains(p) && ink.mask.constScanLine(p.y())[p.x()] != 0;
    };
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            qint64 both = 0;
            qint64 either = 0;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const bool a = at(shown, x, y);
                    const bool b = at(printed, x + dx, y + dy);
                    both += a && b;
                    either += a || b;
                }
            }
            if (either > 0)
                result.overlap = std::max(result.overlap, double(both) / double(either));
        }
    }
    return result;
}

/// Counts the exporter's reports; the first failure is kept.
class ExportRecorder final : public FVSpreadRendererDelegate
{
public:
    void imageRenderingFinished(FVSpreadRenderer *) override { ++finished; }
    void finishExporting() override {}
    void renderFailed(FVSpreadRenderer *, const FVError &error) override
    {
        if (failure.isEmpty())
            failure = error.message;
    }
    int finished = 0;
    QString failure;
};

/// One text frame of the spread and what a wrong print of it would change.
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
    std::function<void(DVTextFrame &)> spoil;
};

class PrintedText : public RealDesigner
{
public:
    PrintedText()
        : project(customTestSpecification(24), QStringLiteral("Landscape"), {3, 2})
    {
        DefaultsCenter::sharedInstance().setDesignerViewMode(0);
        DefaultsCenter::sharedInstance().setDesignerInstrumentsPanelFrame(QString());
        project.openWindow(QSize(1500, 950), &DesignerAreaMainViewAdapter::make);
    }

    bool enter()
    {
        if (!project.enterDesigner(0))
            return false;
        return take(*project.window) && waitForOpenedDesigner(*mainView, kWait);
    }

    /// The canvas's picture of the text frame's neighbourhood at real size, one view point a
    /// pixel, as the scene paints it.
    QImage canvasPicture(const DVTextFramePtr &frame, int margin) const
    {
        auto *layer = dynamic_cast<DVTextView *>(content()->getLayerWithIdentifier(frame->uuid()));
        if (!layer)
            return QImage();
        const QRectF scene =
            layer->mapRectToScene(layer->boundingRect()).adjusted(-margin, -margin, margin, margin);
        QImage picture(scene.size().toSize(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        content()->render(&painter, QRectF(picture.rect()), scene);
        return picture;
    }

    DesignerProject project;
};

TEST(DesignerWindowPrintedTextTest, TextPrintsAsTheCanvasShowsItAtRealSize)
{
    PrintedText visit;
    ASSERT_TRUE(visit.enter());
    DVManager &manager = visit.manager();
    DVTemplateLayout &layout = *manager.designerLayout();
    const QSizeF spread = layout.spreadSize();

    // The photos move into the right third, out of the text's way.
    const QList<DVFramePtr> photos = layout.allImageFrames();
    ASSERT_FALSE(photos.isEmpty());
    for (qsizetype i = 0; i < photos.size(); ++i) {
        const double side = spread.height() / double(photos.size() + 1);
        photos.at(i)->setFrame(
            QRectF(spread.width() * 0.75, side * 0.5 + double(i) * side, side * 0.8, side * 0.8));
        if (DVRootLayer *layer = visit.content()->getLayerWithIdentifier(photos.at(i)->uuid()))
            layer->designerObjectDidUpdateParameters(photos.at(i).get(), false);
    }

    const TextCase cases[] = {
        {"named family", "Quiet Harbour", "DejaVu Serif", 14.0, false, false, false, 0,
         [](DVTextFrame &f) {
             f.setFontName(QStringLiteral("URW Gothic"));
             f.setTextFont(QFont(QStringLiteral("URW Gothic")));
         }},
        {"bold italic underlined", "Tidal Harbour", "DejaVu Sans", 12.0, true, true, true, 0,
         [](DVTextFrame &f) { f.setIsUnderlined(false); }},
        {"tracked", "LIGHTHOUSE", "DejaVu Sans", 12.0, false, false, false, 400,
         [](DVTextFrame &f) { f.setTextFontKerling(0); }},
    };
    DVTextTool *tool = DVTextTool::fromManager(manager);
    ASSERT_NE(tool, nullptr);
    QList<DVTextFramePtr> frames;
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        const TextCase &c = cases[i];
        const QPointF corner(spread.width() * 0.08, spread.height() * (0.3 + 0.25 * double(i)));
        const DVTextFramePtr frame = tool->createTextFrameWithRect(QRectF(corner, QSizeF()));
        ASSERT_NE(frame, nullptr);
        // As the attribute panel applies them: one undo step, the frame fitted to its text.
        const DVTextFramePtr values = frame->copyTextFrame();
        values->setText(QString::fromLatin1(c.text));
        values->setFontName(QString::fromLatin1(c.family));
        values->setTextFont(QFont(QString::fromLatin1(c.family)));
        values->setIsBold(c.bold);
        values->setIsItalic(c.italic);
        values->setIsUnderlined(c.underlined);
        values->setTextFontKerling(c.tracking);
        values->setTextFontSize(c.size);
        DVTextEditingSession::applyTextAttributes(visit.canvas, frame, values);
        EXPECT_NEAR(frame->frame().bottom(), corner.y(), 1e-6);
        EXPECT_GT(frame->frame().width(), 10.0);
        frames.append(frame);
    }
    visit.content()->deselectAll();
    visit.content()->guidesDrawer()->setVisible(false);
    visit.project.window->designerBridge().realSizeModePressed();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::abs(manager.contentScale() - manager.scaleOneToOneValue()) < 1e-9; },
        kWait));

    // What the canvas shows, and what it would show with each frame spoilt.
    constexpr int kMargin = 24;
    QList<Ink> shown;
    QList<Ink> spoilt;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const QImage picture = visit.canvasPicture(frames.at(i), kMargin);
        ASSERT_FALSE(picture.isNull());
        keepAndReadBack(picture, QStringLiteral("designer-canvas-text-%1").arg(i));
        shown.append(inkOf(picture));
        ASSERT_GT(shown.last().box.height(), 20) << cases[i].name;
        const DVTextFramePtr kept = frames.at(i)->copyTextFrame();
        cases[i].spoil(*frames.at(i));
        auto *layer = dynamic_cast<DVTextView *>(
            visit.content()->getLayerWithIdentifier(frames.at(i)->uuid()));
        layer->updateTextLayerWithFrame(frames.at(i));
        spoilt.append(inkOf(visit.canvasPicture(frames.at(i), kMargin)));
        frames.at(i)->copyParamsFromTextFrame(*kept);
        layer->updateTextLayerWithFrame(frames.at(i));
    }
    QList<QRectF> printedPlaces;
    for (const DVTextFramePtr &frame : frames)
        printedPlaces.append(manager.scaleFrameFromTemplateToOutputCoordinates(frame->frame()));
    visit.content()->guidesDrawer()->setVisible(true);
    const QSizeF outputSize = manager.parameters().outputAlbumSize;

    // The design goes back into the album and the spread is exported.
    ASSERT_TRUE(visit.project.leaveDesigner());
    AlbumManager &album = *visit.project.document.albumManager();
    const SpreadElementPtr designed = album.spreadsForCurrentPublishingDestination().first();
    ASSERT_EQ(designed->textFrames().size(), frames.size());
    QTemporaryDir output;
    ExportRecorder recorder;
    exportFirstSpreadForPrint(visit.project, 0, output.path(), QStringLiteral("Printed Text"), 0.9,
                              &recorder);
    ASSERT_TRUE(recorder.failure.isEmpty()) << recorder.failure.toStdString();
    QStringList written;
    QDirIterator files(output.path(), {QStringLiteral("*.jpg")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        written.append(files.next());
    ASSERT_EQ(written.size(), 1) << written.join(QLatin1Char(' ')).toStdString();
    QImageReader reader(written.first());
    const QImage printed = reader.read();
    ASSERT_FALSE(printed.isNull()) << reader.errorString().toStdString();
    // The print is the spread at its output size with the bleed round it (the designer and its
    // manager are gone now).
    ASSERT_GE(printed.width(), int(outputSize.width()));
    const QPointF bleed((printed.width() - outputSize.width()) / 2.0,
                        (printed.height() - outputSize.height()) / 2.0);

    for (qsizetype i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // The print's neighbourhood of the frame, wide enough for the canvas's own offsets.
        const QRect place = printedPlaces.at(i)
                                .translated(bleed)
                                .adjusted(-3 * kMargin, -3 * kMargin, 3 * kMargin, 3 * kMargin)
                                .toAlignedRect()
                                .intersected(printed.rect());
        const QImage region = printed.copy(place);
        keepAndReadBack(region, QStringLiteral("designer-printed-text-%1").arg(i));
        const Ink print = inkOf(region);
        const InkComparison same = compareInk(shown.at(i), print);
        EXPECT_TRUE(same.matches()) << same;
        const InkComparison wrong = compareInk(spoilt.at(i), print);
        EXPECT_FALSE(wrong.matches()) << "a spoilt frame would pass: " << wrong;
    }
}

} // namespace printedtext
