// Face detection over a labelled set of sample photographs from Debian packages
// (`scripts/install-deps --bench`: opencv-doc, python-matplotlib-data, python3-skimage,
// forensics-samples-files): images with clear frontal faces and images without people
// (buildings, an electronic board, logos, animals and their faces, dogs, textures, text). Each
// detector runs on copies scaled to the long edges the import analyses (the smallest cached
// version that reaches 1,024 pixels at the display's scale) and prints recall, false faces and
// precision per size; a sweep of dlib's threshold over the detections' scores shows where the
// program's threshold lies. Goals: no false face, faces found on at least nine of ten clear
// frontal faces.
//
// The packages hold two clear frontal faces; the ten frames with faces are made from them as a
// photographer meets faces: the portrait itself, mirrored, and smaller inside a landscape and a
// portrait frame over other sample photographs.

#include <images/FaceDetector.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const QString kOpenCV = QStringLiteral("/usr/share/doc/opencv-doc/examples/");
const QString kSkimage = QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/");
const QString kMatplotlib = QStringLiteral("/usr/share/matplotlib/mpl-data/sample_data/");
const QString kForensics = QStringLiteral("/usr/share/forensics-samples/original-files/");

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
// Dogs on grass, under a tree and on a tiled floor, a city, a room, a circuit board, logos.
const char *const kForensicsWithoutPeople[] = {
    "pic1/IMG-20191006-WA0002.jpg", "pic1/IMG_1054.JPG", "pic1/IMG_20200827_231612.jpg",
    "pic1/debian_logo.jpg", "pic2/IMG_20191224_234846.jpg", "pic2/IMG_20200124_231153.jpg",
    "pic2/IMG_20200608_111614.jpg", "pic2/d-debian.jpg",
};

QImage load(const QString &path)
{
    // Upright as the import decodes it: a camera's orientation tag is applied.
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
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
    for (const char *name : kForensicsWithoutPeople) {
        const QImage image = load(kForensics + QLatin1String(name));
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

/// One detection of a run, with its score and whether it is one of the labelled faces.
struct Detection
{
    double score = 0;
    bool isFace = false;
    bool onEmptyImage = false;
    QString image;
    QRectF rect;
};

struct Run
{
    std::vector<Detection> detections;
    int labelled = 0;
    int emptyImages = 0;
    int images = 0;
    double milliseconds = 0;
};

/// Every detection scoring at least `floor` in each picture scaled to `edge`; a labelled face
/// is matched by at most one detection (the surest).
Run evaluate(const FaceDetectionBackend &detector, const std::vector<Labelled> &set, int edge,
             double floor)
{
    Run run;
    for (const Labelled &item : set) {
        const double scale = double(edge) / std::max(item.image.width(), item.image.height());
        const QImage version = item.image.scaled(item.image.size() * scale, Qt::KeepAspectRatio,
                                                 Qt::SmoothTransformation);
        QElapsedTimer timer;
        timer.start();
        QList<ScoredFace> found = detector.detectScoredFaces(version, floor);
        run.milliseconds += double(timer.nsecsElapsed()) / 1e6;
        ++run.images;
        std::sort(found.begin(), found.end(),
                  [](const ScoredFace &a, const ScoredFace &b) { return a.score > b.score; });
        std::vector<bool> matched(size_t(item.faces.size()), false);
        for (const ScoredFace &face : found) {
            const QRect &rect = face.rect;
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
            run.detections.push_back({face.score, isFace, item.faces.isEmpty(), item.name,
                                      detected});
        }
        run.labelled += int(item.faces.size());
        if (item.faces.isEmpty())
            ++run.emptyImages;
    }
    return run;
}

struct Figures
{
    int found = 0;
    int falseOnEmpty = 0;
    int falseOnPeople = 0;
    double recall = 0;
    double precision = 1;
};

/// The run as a detector whose threshold is `threshold` would have answered it.
Figures figuresAt(const Run &run, double threshold)
{
    Figures figures;
    for (const Detection &detection : run.detections) {
        if (detection.score < threshold)
            continue;
        if (detection.isFace)
            ++figures.found;
        else if (detection.onEmptyImage)
            ++figures.falseOnEmpty;
        else
            ++figures.falseOnPeople;
    }
    const int falses = figures.falseOnEmpty + figures.falseOnPeople;
    figures.recall = run.labelled > 0 ? double(figures.found) / run.labelled : 0.0;
    figures.precision =
        figures.found + falses > 0 ? double(figures.found) / double(figures.found + falses) : 1.0;
    return figures;
}

/// The long edge in pixels of the version the import analyses at a display scale: the
/// smallest cached version (256, 512, 1,024 units) whose pixels reach 1,024.
int analysedEdge(double displayScale)
{
    for (const int units : {256, 512, 1024}) {
        if (units * std::max(1.0, displayScale) >= 1024.0)
            return int(units * displayScale);
    }
    return int(1024 * displayScale);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    const bool verbose = application.arguments().contains(QStringLiteral("--verbose"));
    std::vector<Labelled> set = withoutPeople();
    const qsizetype emptyCount = qsizetype(set.size());
    const std::vector<Labelled> faces =
        withFaces(load(kOpenCV + QStringLiteral("data/building.jpg")),
                  load(kSkimage + QStringLiteral("coffee.png")));
    if (set.empty() || faces.empty()) {
        std::fprintf(stderr, "the sample photographs are missing\n");
        return 1;
    }
    set.insert(set.end(), faces.begin(), faces.end());
    int labelled = 0;
    for (const Labelled &item : faces)
        labelled += int(item.faces.size());
    std::printf("%zu labelled pictures: %zu with %d clear frontal faces, %lld without people\n",
                set.size(), faces.size(), labelled, static_cast<long long>(emptyCount));

    std::vector<int> edges;
    std::printf("The import analyses, at display scale:");
    for (const double displayScale : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        const int edge = analysedEdge(displayScale);
        std::printf(" %.2f -> %d px;", displayScale, edge);
        if (std::find(edges.begin(), edges.end(), edge) == edges.end())
            edges.push_back(edge);
    }
    std::printf("\n\n");

    const auto haar = FaceDetector::makeBackend(FaceDetectorKind::HaarCascade);
    const auto hog = FaceDetector::makeBackend(FaceDetectorKind::FrontalHOG);
    const double chosen = FaceDetector::kFrontalHOGThreshold;
    // dlib scores its detections above its bare threshold (0); the sweep starts there.
    const double floor = 0.0;
    std::vector<Run> hogRuns;
    std::printf("%-34s %6s %8s %8s %10s %10s %9s %8s\n", "detector", "edge", "recall", "found",
                "false(no)", "false(ppl)", "precision", "ms/img");
    const auto row = [](const char *name, int edge, const Figures &f, int labelled,
                        const Run &run) {
        std::printf("%-34s %6d %8.2f %5d/%-2d %10d %10d %9.2f %8.1f\n", name, edge, f.recall,
                    f.found, labelled, f.falseOnEmpty, f.falseOnPeople, f.precision,
                    run.milliseconds / std::max(1, run.images));
    };
    bool goalsMet = true;
    for (const int edge : edges) {
        const Run haarRun = evaluate(*haar, set, edge, 0.0);
        row("OpenCV Haar cascade (before)", edge, figuresAt(haarRun, 0.0), haarRun.labelled,
            haarRun);
        hogRuns.push_back(evaluate(*hog, set, edge, floor));
        const Run &run = hogRuns.back();
        row("dlib HOG, bare threshold", edge, figuresAt(run, floor), run.labelled, run);
        const Figures used = figuresAt(run, chosen);
        const QByteArray name = QStringLiteral("dlib HOG, program's +%1").arg(chosen).toUtf8();
        row(name.constData(), edge, used, run.labelled, run);
        goalsMet = goalsMet && used.falseOnEmpty + used.falseOnPeople == 0 && used.recall >= 0.9;
        if (verbose) {
            for (const Detection &detection : run.detections) {
                if (!detection.isFace)
                    std::printf("    false face %+.2f in %s at %d,%d %dx%d\n", detection.score,
                                qPrintable(detection.image), int(detection.rect.x()),
                                int(detection.rect.y()), int(detection.rect.width()),
                                int(detection.rect.height()));
            }
        }
    }

    // Where the threshold may lie: no false face at any size, recall kept.
    std::printf("\nThreshold sweep of dlib's detector (false faces and recall per edge):\n");
    std::printf("%9s", "threshold");
    for (const int edge : edges)
        std::printf("  %5d: false recall", edge);
    std::printf("\n");
    double surestFalse = -1;
    double weakestFace = 1e9;
    for (const Run &run : hogRuns) {
        std::vector<double> faceScores;
        for (const Detection &detection : run.detections) {
            if (!detection.isFace)
                surestFalse = std::max(surestFalse, detection.score);
            else
                faceScores.push_back(detection.score);
        }
        // The score that keeps nine in ten of the labelled faces.
        std::sort(faceScores.rbegin(), faceScores.rend());
        const size_t needed = size_t(std::ceil(0.9 * run.labelled));
        if (needed > 0 && faceScores.size() >= needed)
            weakestFace = std::min(weakestFace, faceScores.at(needed - 1));
        else
            weakestFace = -1;
    }
    for (double threshold = 0.0; threshold <= 1.001; threshold += 0.1) {
        std::printf("%9.2f", threshold);
        for (const Run &run : hogRuns) {
            const Figures f = figuresAt(run, threshold);
            std::printf("  %12d %6.2f", f.falseOnEmpty + f.falseOnPeople, f.recall);
        }
        std::printf("\n");
    }
    std::printf("\nSurest false face %+.2f; nine in ten faces score at least %+.2f; the program "
                "uses %+.2f.\n",
                surestFalse, weakestFace, chosen);
    std::printf("Goals: no false face, recall >= 0.90 at every size: %s.\n",
                goalsMet ? "met" : "missed");
    return goalsMet ? 0 : 2;
}
