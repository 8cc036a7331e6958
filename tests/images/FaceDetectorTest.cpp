#include <images/FaceDetector.h>
#include <images/FaceDetectionModule_p.h>
#include <images/ModuleFaceDetection_p.h>
#include <platform/KeyedArchive.h>
#include <platform/SharedModule.h>

#include <TestEnvironment.h>

#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

TEST(FaceDetectorTest, RectanglesTurnToTheLowerLeftOrigin)
{
    struct Case
    {
        QRect topLeft;
        int height;
        const char *text;
    };
    const Case cases[] = {
        {QRect(10, 20, 30, 40), 683, "{{10, 623}, {30, 40}}"},
        {QRect(0, 0, 100, 100), 100, "{{0, 0}, {100, 100}}"},
        {QRect(5, 90, 10, 10), 100, "{{5, 0}, {10, 10}}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FaceDetector::faceFrameText(c.topLeft, c.height), QString::fromUtf8(c.text));
    }
}

TEST(FaceDetectorTest, TheCascadeRunsOnPicturesWithoutFaces)
{
    FaceDetector &detector = FaceDetector::sharedInstance();
    detector.setBackend(nullptr);
    EXPECT_TRUE(detector.detectFacesOnImage(QImage()).isEmpty());
    QImage plain(640, 480, QImage::Format_RGB32);
    plain.fill(QColor(120, 160, 200));
    QPainter painter(&plain);
    painter.fillRect(QRect(100, 100, 200, 120), Qt::darkGreen);
    painter.end();
    EXPECT_TRUE(detector.detectFacesOnImage(plain).isEmpty());
}

TEST(FaceDetectorTest, BothDetectorsComeFromTheirModule)
{
    QImage plain(320, 240, QImage::Format_RGB32);
    plain.fill(QColor(200, 180, 160));
    for (const FaceDetectorKind kind :
         {FaceDetectorKind::FrontalHOG, FaceDetectorKind::HaarCascade}) {
        SCOPED_TRACE(int(kind));
        const ModuleFaceDetection detection(kind);
        EXPECT_TRUE(detection.detectFaces(plain).isEmpty());
        EXPECT_EQ(detection.loadError(), QString());
    }
}

TEST(FaceDetectorTest, AMissingModuleFindsNoFacesAndSaysWhy)
{
    LogCapture log;
    const ModuleFaceDetection detection(FaceDetectorKind::FrontalHOG,
                                        QStringLiteral("folvara_no_such_module"));
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::white);
    EXPECT_TRUE(detection.detectFaces(picture).isEmpty());
    EXPECT_TRUE(detection.detectFaces(picture).isEmpty());
    EXPECT_TRUE(detection.loadError().startsWith(QStringLiteral("Faces cannot be detected:")));
    EXPECT_TRUE(detection.loadError().contains(QStringLiteral("libfolvara_no_such_module.so")));
    // Said once, not at every picture.
    EXPECT_EQ(log.lines().filter(QStringLiteral("libfolvara_no_such_module.so")).size(), 1);
}

namespace {

/// A photograph from a Debian package, upright, scaled to the long edge of the big version
/// the import analyses.
QImage analysedVersionOf(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return image;
    const double scale = 1024.0 / std::max(image.width(), image.height());
    return image.scaled(image.size() * scale, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

// The program's detector on real photographs: no face on a dog's head or a spacesuit's
// chest, the astronaut's own face found.
TEST(FaceDetectorTest, RealPhotographsGiveTheirFacesAndNoOthers)
{
    const QString dogs = QStringLiteral("/usr/share/forensics-samples/original-files/");
    const QString skimage = QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/");
    FaceDetector &detector = FaceDetector::sharedInstance();
    detector.setBackend(nullptr);
    for (const char *name : {"pic1/IMG-20191006-WA0002.jpg", "pic2/IMG_20200124_231153.jpg",
                             "pic2/IMG_20200608_111614.jpg"}) {
        SCOPED_TRACE(name);
        const QImage dog = analysedVersionOf(dogs + QLatin1String(name));
        ASSERT_FALSE(dog.isNull()) << "scripts/install-deps installs forensics-samples-files";
        const QStringList found = detector.detectFacesOnImage(dog);
        EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1String("; ")).toStdString();
    }
    const QImage astronaut = analysedVersionOf(skimage + QStringLiteral("astronaut.png"));
    ASSERT_FALSE(astronaut.isNull()) << "scripts/install-deps installs python3-skimage";
    const QStringList faces = detector.detectFacesOnImage(astronaut);
    ASSERT_EQ(faces.size(), 1) << faces.join(QLatin1String("; ")).toStdString();
    // The head lies at (165, 40, 85, 110) of the 512-pixel picture, y down; stored y up.
    const QRectF face = GeometryText::rectFromString(faces.first());
    const double scale = astronaut.width() / 512.0;
    const QRectF head(165 * scale, astronaut.height() - 150 * scale, 85 * scale, 110 * scale);
    EXPECT_TRUE(face.intersects(head)) << faces.first().toStdString();
    EXPECT_TRUE(head.contains(face.center())) << faces.first().toStdString();
}

// Where the processor has AVX2 the faces come from the module built for it: it must find the
// faces of the generic build, with the same rectangles and scores but for float rounding.
TEST(FaceDetectorTest, TheAVX2BuildFindsTheFacesOfTheGenericOne)
{
    if (!__builtin_cpu_supports("avx2"))
        GTEST_SKIP() << "this processor has no AVX2";
    EXPECT_EQ(faceDetectionModuleName(), QLatin1String(kFaceDetectionAVX2ModuleName));
    const ModuleFaceDetection generic(FaceDetectorKind::FrontalHOG,
                                      QString::fromLatin1(kFaceDetectionModuleName));
    const ModuleFaceDetection avx2(FaceDetectorKind::FrontalHOG,
                                   QString::fromLatin1(kFaceDetectionAVX2ModuleName));
    const QString skimage = QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/");
    qsizetype faces = 0;
    for (const char *name : {"astronaut.png", "chelsea.png", "coffee.png"}) {
        SCOPED_TRACE(name);
        const QImage picture = analysedVersionOf(skimage + QLatin1String(name));
        ASSERT_FALSE(picture.isNull()) << "scripts/install-deps installs python3-skimage";
        // Below the program's threshold too, so that near misses are compared as well.
        const QList<ScoredFace> expected = generic.detectScoredFaces(picture, -0.5);
        const QList<ScoredFace> found = avx2.detectScoredFaces(picture, -0.5);
        ASSERT_EQ(found.size(), expected.size());
        for (qsizetype i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].rect, expected[i].rect);
            EXPECT_NEAR(found[i].score, expected[i].score, 1e-5);
        }
        faces += found.size();
    }
    EXPECT_GE(faces, 1) << "the astronaut's face at least";
    EXPECT_TRUE(generic.loadError().isEmpty()) << generic.loadError().toStdString();
    EXPECT_TRUE(avx2.loadError().isEmpty()) << avx2.loadError().toStdString();
}

// The import looks for faces on a pool of worker threads: each new thread finds the same faces
// and the model is decoded once for the whole process, not once per thread.
TEST(FaceDetectorTest, WorkerThreadsShareOneDecodedModel)
{
    const QImage astronaut = analysedVersionOf(
        QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/astronaut.png"));
    ASSERT_FALSE(astronaut.isNull()) << "scripts/install-deps installs python3-skimage";
    const ModuleFaceDetection detection(FaceDetectorKind::FrontalHOG);
    const QList<QRect> first = detection.detectFaces(astronaut);
    ASSERT_EQ(first.size(), 1);
    constexpr int kThreads = 4;
    std::vector<QList<QRect>> found(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] { found[size_t(i)] = detection.detectFaces(astronaut); });
    for (std::thread &thread : threads)
        thread.join();
    for (const QList<QRect> &faces : found)
        EXPECT_EQ(faces, first);
    const auto decodes = reinterpret_cast<int (*)()>(SharedModule::moduleEntry(
        faceDetectionModuleName(), kFaceDetectionModelDecodesEntry));
    ASSERT_NE(decodes, nullptr);
    EXPECT_EQ(decodes(), 1);
}

// The program scans with its own pyramid step: on real photographs at the sizes the import
// analyses (and odd sizes, whose last columns dlib works out apart), in the generic build and in
// the AVX2 one, it must find dlib's own faces, near misses included, with the very same scores.
TEST(FaceDetectorTest, TheProgramsScanFindsDlibsFacesWithTheirScores)
{
    const QString skimage = QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/");
    const QString dogs = QStringLiteral("/usr/share/forensics-samples/original-files/");
    const QStringList photographs = {
        skimage + QStringLiteral("astronaut.png"),
        skimage + QStringLiteral("coffee.png"),
        skimage + QStringLiteral("chelsea.png"),
        QStringLiteral("/usr/share/matplotlib/mpl-data/sample_data/grace_hopper.jpg"),
        dogs + QStringLiteral("pic2/IMG_20200608_111614.jpg"),
    };
    QStringList modules = {QString::fromLatin1(kFaceDetectionModuleName)};
    if (__builtin_cpu_supports("avx2"))
        modules.append(QString::fromLatin1(kFaceDetectionAVX2ModuleName));
    qsizetype faces = 0;
    for (const QString &module : modules) {
        const ModuleFaceDetection program(FaceDetectorKind::FrontalHOG, module);
        const ModuleFaceDetection dlib(FaceDetectorKind::FrontalHOGThroughDlib, module);
        for (const QString &path : photographs) {
            QImageReader reader(path);
            reader.setAutoTransform(true);
            const QImage photograph = reader.read();
            ASSERT_FALSE(photograph.isNull())
                << "scripts/install-deps installs " << path.toStdString();
            for (const int edge : {1024, 1536, 1021}) {
                SCOPED_TRACE(QStringLiteral("%1 at %2 px, %3")
                                 .arg(path)
                                 .arg(edge)
                                 .arg(module)
                                 .toStdString());
                const QImage picture =
                    photograph.scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                const QList<ScoredFace> expected = dlib.detectScoredFaces(picture, -0.5);
                EXPECT_EQ(program.detectScoredFaces(picture, -0.5), expected);
                faces += expected.size();
            }
        }
        EXPECT_TRUE(program.loadError().isEmpty()) << program.loadError().toStdString();
        EXPECT_TRUE(dlib.loadError().isEmpty()) << dlib.loadError().toStdString();
    }
    EXPECT_GE(faces, 3 * modules.size()) << "the faces and near misses compared";
}

// A photo's faces may still be looked for as the program quits: the scan on its worker thread
// must not read the decoded model while the end of the process destroys it.
TEST(FaceDetectorTest, AScanStillRunningAsTheProcessEndsDoesNotCrashIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QImage astronaut = analysedVersionOf(
        QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/astronaut.png"));
    ASSERT_FALSE(astronaut.isNull()) << "scripts/install-deps installs python3-skimage";
    EXPECT_EXIT(
        {
            const auto detection =
                std::make_shared<ModuleFaceDetection>(FaceDetectorKind::FrontalHOG);
            detection->detectFaces(astronaut);
            for (int i = 0; i < 4; ++i)
                std::thread([detection, astronaut] {
                    for (;;)
                        detection->detectFaces(astronaut);
                }).detach();
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
