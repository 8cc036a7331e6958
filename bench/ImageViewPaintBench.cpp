// Painting 120 image views of 320 x 240 points over cached 1,024-pixel pictures (mixed zoom,
// tilt and stroke) into a QImage, offscreen, against QPainter::drawImage of the same cut
// rectangles into the same targets. Pictures are decoded on worker threads through the
// loader's reader, which counts every decode and those on the GUI thread.
#include <foundation/CropingUtilities.h>
#include <images/ImageVersionLoader.h>
#include <ui/controls/CustomImageView.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// In rows of 16 the last view, 119, falls in row 7, which is why the host below is eight rows
// high.
constexpr int kViews = 120;
constexpr int kPictures = 12;
constexpr int kRounds = 15;

// The picture depends on the seed alone, so every run paints the same content.
QImage benchPhoto(int seed)
{
    // Seeds divisible by three give an upright picture, the others a wide one: 4 and 8 of the 12.
    QImage photo(1024, seed % 3 == 0 ? 1536 : 683, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient gradient(0, 0, photo.width(), photo.height());
    // The remainder keeps the hue within the 0 to 359 that fromHsv accepts: seed 11 gives 517,
    // which becomes 157.
    gradient.setColorAt(0, QColor::fromHsv((seed * 47) % 360, 160, 230));
    gradient.setColorAt(1, QColor::fromHsv((seed * 47 + 140) % 360, 200, 90));
    painter.fillRect(photo.rect(), gradient);
    for (int i = 0; i < 60; ++i) {
        painter.setBrush(QColor::fromHsv((seed * 13 + i * 29) % 360, 180, 200, 120));
        painter.setPen(Qt::NoPen);
        // The centres wrap around at the picture's edges: on a wide picture, ellipse 59 lies at
        // 5723 % 1024 = 603 and 3599 % 683 = 184.
        painter.drawEllipse(QPointF((i * 97) % photo.width(), (i * 61) % photo.height()),
                            20 + i % 40, 20 + i % 30);
    }
    return photo;
}

// Sorts a copy and takes the middle value, index 7 of the 15 rounds; the vector must not be empty.
double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while the application object is constructed, so this must be
    // set before it. It replaces any value from the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    std::vector<QString> paths;
    for (int i = 0; i < kPictures; ++i) {
        const QString path = folder.filePath(QStringLiteral("b%1.jpg").arg(i));
        benchPhoto(i).save(path, "JPEG", 90);
        paths.push_back(path);
    }
    // The counts start here and are read after the last round, so a decode set off by painting
    // would show up as well as the reads below.
    ImageVersionLoader::resetCounters();
    std::vector<QImage> pictures(kPictures);
    {
        std::vector<QFuture<QImage>> reads;
        for (const QString &path : paths)
            reads.push_back(QtConcurrent::run([path] { return ImageVersionLoader::readVersionFile(path); }));
        // All reads are started before the first wait. result() blocks until its read is done, and
        // going by index keeps picture i at place i whichever finishes first.
        for (int i = 0; i < kPictures; ++i)
            pictures[i] = reads[i].result();
    }

    // The host owns the views as their parent, so the raw pointers below stay valid until it is
    // destroyed at the end of main.
    QWidget host;
    host.resize(16 * 330, 8 * 250);
    std::vector<CustomImageView *> views;
    std::vector<QRectF> targets;
    std::vector<QRectF> sources;
    std::vector<const QImage *> shown;
    for (int i = 0; i < kViews; ++i) {
        auto *view = new CustomImageView(&host);
        // Cells of 330 x 250 leave a gap of 10 around each view: view 37 is in column 5, row 2, at
        // (1650, 500).
        view->setGeometry((i % 16) * 330, (i / 16) * 250, 320, 240);
        view->setOpacity(1);
        view->setZoomScale(1.0 + (i % 4) * 0.25);
        view->setOriginOffset(QPointF((i % 5 - 2) * 0.05, (i % 3 - 1) * 0.05));
        // Twelve is a multiple of both 3 and 4, so a picture keeps the same tilt, zoom and stroke
        // in all its ten views, and only the horizontal offset changes. The upright pictures are
        // the ones with angle 0.
        const double angle = (i % 3 == 0) ? 0.0 : (i % 3 == 1 ? 0.08 : -0.15);
        view->setRotateAngle(angle);
        view->setStrokeWidth((i % 4) * 2.0);
        view->setParentFrame(QRectF(0, 0, 320, 240));
        const QImage &original = pictures[i % kPictures];
        // The tilted picture is made here, before any timer starts, so this rotation is not part
        // of the painting time.
        view->updateImage(CropingUtilities::rotatedImage(original, angle, 0));
        // This is the size before rotation, while setImageSize below gets the size of the rotated
        // picture; the two differ for tilted views.
        view->cell().setOriginalImageSize(original.size());
        views.push_back(view);
        QRectF target;
        QRectF source;
        view->cell().setControlViewBounds(QRectF(0, 0, 320, 240));
        view->cell().setImageSize(view->image().size());
        // The view's own cell supplies the rectangles, so the reference draws the same cut. They
        // are worked out once, outside the timed loops.
        view->cell().drawingRects(&target, &source);
        targets.push_back(target);
        sources.push_back(source);
    }

    QImage canvas(320, 240, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> ours;
    std::vector<double> anchor;
    for (int round = 0; round < kRounds + 1; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (CustomImageView *view : views) {
            canvas.fill(Qt::transparent);
            // DrawChildren without DrawWindowBackground leaves the widget's background out, and
            // render() paints at once without the host being shown.
            view->render(&canvas, QPoint(), QRegion(), QWidget::DrawChildren);
        }
        const double oursMs = timer.nsecsElapsed() / 1e6;
        timer.restart();
        for (int i = 0; i < kViews; ++i) {
            canvas.fill(Qt::transparent);
            // A painter for each picture puts its set-up and end into the reference time, and it
            // is gone before the canvas is cleared again.
            QPainter painter(&canvas);
            // Without this hint drawImage scales by nearest neighbour, which is cheaper and would
            // make the reference look faster.
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(targets[i], views[i]->image(), sources[i]);
        }
        const double anchorMs = timer.nsecsElapsed() / 1e6;
        if (round > 0) {
            ours.push_back(oursMs);
            anchor.push_back(anchorMs);
        }
    }
    const ImageDecodeCounters counters = ImageVersionLoader::counters();
    const double oursMedian = medianOf(ours);
    const double anchorMedian = medianOf(anchor);
    std::printf("Painting %d image views of 320 x 240 points (cached 1,024-pixel pictures, "
                "mixed zoom, tilt and stroke), offscreen; %d rounds, medians.\n",
                kViews, kRounds);
    std::printf("image views:            %8.2f ms per 120 views\n", oursMedian);
    std::printf("drawImage anchor:       %8.2f ms per 120 cuts\n", anchorMedian);
    std::printf("ratio (goal <= 1.5):    %8.2f\n", oursMedian / anchorMedian);
    std::printf("decodes: %lld, on the GUI thread: %lld (goal 0)\n",
                static_cast<long long>(counters.decodes),
                static_cast<long long>(counters.decodesOnGUIThread));
    return 0;
}
