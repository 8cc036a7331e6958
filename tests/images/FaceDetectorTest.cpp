#include <images/FaceDetector.h>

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
