// Face detection over a labelled set of sample photographs from Debian packages
// (`scripts/install-deps --bench`: opencv-doc, python-matplotlib-data, python3-skimage): images
// with clear frontal faces and images without people (buildings, an electronic board, logos,
// animals' faces, text). Each detector runs on copies scaled as the cached versions are (long
// edge 256, 512, 1,024) and prints recall, false faces and precision. Goals: at most one false
// face per 20 images without people, faces found on at least nine of ten clear frontal faces.
//
// The packages hold two clear frontal faces; the ten frames with faces are made from them as a
// photographer meets faces: the portrait itself, mirrored, and smaller inside a landscape and a
// portrait frame over other sample photographs.

#include <images/FaceDetector.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const QString kOpenCV = QStringLiteral("/usr/share/doc/opencv-doc/examples/");
const QString kSkimage = QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/");
const QString kMatplotlib = QStringLiteral("/usr/share/matplotlib/mpl-data/sample_data/");

struct Labelled
{
    QString name;
    QImage image;
    QList<QRectF> faces; ///< top-left origin, pixels of `image`
};

struct Portrait
{
    QString path;
    QRectF face; ///< in the file's pixels
};

// Face boxes from forehead to chin, ear to ear.
const Portrait kPortraits[] = {
    {kSkimage + QStringLiteral("astronaut.png"), QRectF(165, 40, 85, 110)},
    {kMatplotlib + QStringLiteral("grace_hopper.jpg"), QRectF(180, 140, 165, 185)},
};

const char *const kWithoutPeople[] = {
    "data/HappyFish.jpg", "data/LinuxLogo.jpg", "data/WindowsLogo.jpg", "data/aero1.jpg",
    "data/aero3.jpg", "data/apple.jpg", "data/baboon.jpg", "data/blox.jpg", "data/board.jpg",
    "data/building.jpg", "data/butterfly.jpg", "data/chicky_512.png", "data/ela_original.jpg",
    "data/fruits.jpg", "data/graf1.png", "data/home.jpg", "data/leuvenA.jpg", "data/orange.jpg",
    "data/rubberwhale1.png", "data/smarties.png", "data/squirrel_cls.jpg", "data/starry_night.jpg",
    "data/stuff.jpg", "data/sudoku.png", "data/opencv-logo.png", "data/box_in_scene.png",
    "hfs/data/000.jpg", "hfs/data/001.jpg", "hfs/data/002.jpg", "alphamat/input_images/plant.jpg",
    "ximgproc/stanford.png", "text/scenetext02.jpg", "text/scenetext04.jpg",
    "text/scenetext05.jpg", "text/scenetext06.jpg",
};
const char *const kSkimageWithoutPeople[] = {
    "brick.png", "chelsea.png", "coffee.png", "coins.png", "grass.png", "gravel.png",
    "horse.png", "hubble_deep_field.jpg", "moon.png", "motorcycle_left.png", "rocket.jpg",
    "page.png", "text.png", "logo.png", "retina.jpg", "cell.png", "ihc.png", "color.png",
    "clock_motion.png",
};

QImage load(const QString &path)
{
    QImage image(path);
    if (image.isNull())
        std::fprintf(stderr, "missing sample: %s (scripts/install-deps --bench)\n",
                     qPrintable(path));
    return image.convertToFormat(QImage::Format_RGB32);
}

/// The portrait scaled to `share` of the frame's height, drawn over the background at `at`
/// (fractions of the frame).
Labelled placed(const Portrait &portrait, const QImage &picture, const QImage &background,
                const QSize &frame, double share, QPointF at, const QString &name)
{
    QImage canvas = background.scaled(frame, Qt::KeepAspectRatioByExpanding,
                                      Qt::SmoothTransformation)
                        .copy(QRect(QPoint(0, 0), frame));
    const double scale = share * frame.height() / picture.height();
    const QSize size(int(picture.width() * scale), int(picture.height() * scale));
    const QPoint origin(int(at.x() * (frame.width() - size.width())),
                        int(at.y() * (frame.height() - size.height())));
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(origin, size), picture);
    painter.end();
    const QRectF face(origin.x() + portrait.face.x() * scale, origin.y() + portrait.face.y() * scale,
                      portrait.face.width() * scale, portrait.face.height() * scale);
    return {name, canvas, {face}};
}

std::vector<Labelled> withFaces(const QImage &backgroundA, const QImage &backgroundB)
{
    std::vector<Labelled> set;
    for (const Portrait &portrait : kPortraits) {
        const QImage picture = load(portrait.path);
        if (picture.isNull())
            continue;
        const QString name = QFileInfo(portrait.path).completeBaseName();
        set.push_back({name, picture, {portrait.face}});
        const QRectF f = portrait.face;
        set.push_back({name + QStringLiteral(" mirrored"), picture.mirrored(true, false),
                       {QRectF(picture.width() - f.right(), f.y(), f.width(), f.height())}});
        set.push_back(placed(portrait, picture, backgroundA, QSize(1536, 1024), 0.8,
                             QPointF(0.3, 0.5), name + QStringLiteral(" in a landscape frame")));
        set.push_back(placed(portrait, picture, backgroundB, QSize(1024, 1536), 0.45,
                             QPointF(0.5, 0.2), name + QStringLiteral(" in a portrait frame")));
        set.push_back(placed(portrait, picture, backgroundB, QSize(1536, 1024), 0.55,
                             QPointF(0.9, 0.4), name + QStringLiteral(" smaller, at the side")));
    }
    return set;
}

std::vector<Labelled> withoutPeople()
{
    std::vector<Labelled> set;
    for (const char *name : kWithoutPeople) {
        const QImage image = load(kOpenCV + QLatin1String(name));
        if (!image.isNull())
            set.push_back({QLatin1String(name), image, {}});
    }
    for (const char *name : kSkimageWithoutPeople) {
        const QImage image = load(kSkimage + QLatin1String(name));
        if (!image.isNull())
            set.push_back({QLatin1String(name), image, {}});
    }
    return set;
}

double overlap(const QRectF &a, const QRectF &b)
{
    const QRectF both = a.intersected(b);
    const double shared = both.width() * both.height();
    const double all = a.width() * a.height() + b.width() * b.height() - shared;
    return all > 0 ? shared / all : 0.0;
}

struct Score
{
    int labelled = 0;
    int found = 0;          ///< labelled faces found
    int falseOnPeople = 0;  ///< detections matching no face in images with faces
    int falseOnEmpty = 0;   ///< detections in images without people
    int emptyImages = 0;
    double milliseconds = 0;
    int images = 0;
};

void evaluate(const FaceDetectionBackend &detector, const std::vector<Labelled> &set, int edge,
              Score &score, bool verbose)
{
    for (const Labelled &item : set) {
        const double scale = double(edge) / std::max(item.image.width(), item.image.height());
        const QImage version = item.image.scaled(item.image.size() * scale, Qt::KeepAspectRatio,
                                                 Qt::SmoothTransformation);
        QElapsedTimer timer;
        timer.start();
        const QList<QRect> found = detector.detectFaces(version);
        score.milliseconds += double(timer.nsecsElapsed()) / 1e6;
        ++score.images;
        std::vector<bool> matched(size_t(item.faces.size()), false);
        for (const QRect &rect : found) {
            const QRectF detected(rect.x() / scale, rect.y() / scale, rect.width() / scale,
                                  rect.height() / scale);
            bool isFace = false;
            for (qsizetype i = 0; i < item.faces.size(); ++i) {
                if (!matched[size_t(i)] && overlap(detected, item.faces.at(i)) >= 0.3) {
                    matched[size_t(i)] = true;
                    isFace = true;
                    break;
                }
            }
            if (isFace)
                continue;
            if (item.faces.isEmpty())
                ++score.falseOnEmpty;
            else
                ++score.falseOnPeople;
            if (verbose)
                std::printf("    false face in %s at %d,%d %dx%d\n", qPrintable(item.name),
                            int(detected.x()), int(detected.y()), int(detected.width()),
                            int(detected.height()));
        }
        score.labelled += int(item.faces.size());
        for (bool hit : matched)
            score.found += hit ? 1 : 0;
        if (item.faces.isEmpty())
            ++score.emptyImages;
        if (verbose && !item.faces.isEmpty() && std::count(matched.begin(), matched.end(), true) == 0)
            std::printf("    missed the face in %s\n", qPrintable(item.name));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    const bool verbose = application.arguments().contains(QStringLiteral("--verbose"));
    const std::vector<Labelled> empty = withoutPeople();
    const std::vector<Labelled> faces =
        withFaces(load(kOpenCV + QStringLiteral("data/building.jpg")),
                  load(kSkimage + QStringLiteral("coffee.png")));
    if (empty.empty() || faces.empty()) {
        std::fprintf(stderr, "the sample photographs are missing\n");
        return 1;
    }
    int labelled = 0;
    for (const Labelled &item : faces)
        labelled += int(item.faces.size());
    std::printf("%zu images with %d clear frontal faces, %zu images without people\n\n",
                faces.size(), labelled, empty.size());

    struct Detector
    {
        const char *name;
        std::shared_ptr<const FaceDetectionBackend> backend;
    };
    const Detector detectors[] = {
        {"OpenCV Haar cascade (before)", FaceDetector::makeBackend(FaceDetectorKind::HaarCascade)},
        {"dlib frontal HOG", FaceDetector::makeBackend(FaceDetectorKind::FrontalHOG)},
    };
    std::printf("%-30s %6s %8s %8s %12s %10s %9s %8s\n", "detector", "edge", "recall",
                "found", "false/20", "false(ppl)", "precision", "ms/img");
    for (const Detector &detector : detectors) {
        for (int edge : {256, 512, 1024}) {
            Score score;
            if (verbose)
                std::printf("  %s at %d:\n", detector.name, edge);
            evaluate(*detector.backend, faces, edge, score, verbose);
            evaluate(*detector.backend, empty, edge, score, verbose);
            const int falses = score.falseOnEmpty + score.falseOnPeople;
            const double precision =
                score.found + falses > 0 ? double(score.found) / double(score.found + falses) : 1.0;
            const double recall = score.labelled > 0 ? double(score.found) / score.labelled : 0.0;
            const double per20 = 20.0 * score.falseOnEmpty / std::max(1, score.emptyImages);
            std::printf("%-30s %6d %8.2f %5d/%-2d %12.2f %10d %9.2f %8.1f\n", detector.name, edge,
                        recall, score.found, score.labelled, per20, score.falseOnPeople,
                        precision, score.milliseconds / std::max(1, score.images));
        }
    }
    std::printf("\nGoals: false/20 <= 1.00 on images without people, recall >= 0.90.\n");
    return 0;
}
