#include <images/FaceDetector.h>
#include <images/ModuleFaceDetection_p.h>

#include <TestEnvironment.h>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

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
