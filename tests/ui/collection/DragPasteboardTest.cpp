/*
 * Checks the helpers that turn drag data into text, paths, operations and scaled pictures, and the
 * one that turns wheel events into notches. The tests build QMimeData and QWheelEvent objects by
 * hand, so no real drag or window takes part, and the picture test writes its own files to a
 * temporary folder. Unusable input is expected to give an empty optional or a null image.
 */
#include <ui/collection/DragPasteboard.h>
#include <ui/collection/WheelDelta.h>

#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace DragPasteboard;

TEST(DragPasteboardTest, DragTextTravelsUnderThePrivateTypeOnly)
{
    // The caller owns the returned object, hence the unique_ptr. The Ä takes the round trip beyond
    // ASCII.
    std::unique_ptr<QMimeData> mime(mimeDataWithText(QStringLiteral("A1/B2/Ä3")));
    EXPECT_FALSE(mime->hasText()) << "never text/plain: other programs do not take it";
    EXPECT_TRUE(mime->hasFormat(QString::fromLatin1(kDragTextMimeType)));
    EXPECT_EQ(dragText(mime.get()), QStringLiteral("A1/B2/Ä3"));
    EXPECT_TRUE(holdsPasteboardItem(mime.get()));
    EXPECT_EQ(operationForDrop(mime.get()), DragOperation::Generic);

    QMimeData broken;
    // These bytes never occur in UTF-8, so the whole text has to be refused, not patched with
    // replacement characters.
    broken.setData(QString::fromLatin1(kDragTextMimeType), QByteArray("\xff\xfe\xfd", 3));
    EXPECT_FALSE(dragText(&broken).has_value()) << "not UTF-8";
    QMimeData none;
    EXPECT_FALSE(dragText(&none).has_value());
    EXPECT_FALSE(dragText(nullptr).has_value());
}

TEST(DragPasteboardTest, TextIsGenericAndFilesAreCopies)
{
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    EXPECT_EQ(operationForDrop(&text), DragOperation::Generic);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.jpg")),
                   QUrl(QStringLiteral("https://example.com/b.jpg"))});
    EXPECT_EQ(operationForDrop(&files), DragOperation::Copy);
    EXPECT_EQ(localFilePaths(&files), QStringList{QStringLiteral("/tmp/a.jpg")})
        << "remote addresses are left out";
    EXPECT_EQ(dropAction(DragOperation::None), Qt::IgnoreAction);
    EXPECT_EQ(dropAction(DragOperation::Generic), Qt::CopyAction);
}

TEST(DragPasteboardTest, PicturesComeOnlyFromLocalImagesAndScaledDown)
{
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.png"));
    // Fitted into 160 by 120, the width sets the scale: 160 / 800 = 0.2, and 400 * 0.2 gives the
    // height 80.
    QImage image(800, 400, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    ASSERT_TRUE(image.save(photo));
    const QImage picture = pictureOfFile(photo, QSize(160, 120));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(160, 80));
    EXPECT_EQ(picture.pixelColor(10, 10), QColor(30, 120, 200));

    // The name promises a JPEG but the bytes are text, so the content has to decide.
    const QString text = dir.filePath(QStringLiteral("notes.jpg"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    file.close();
    EXPECT_TRUE(pictureOfFile(text, QSize(160, 120)).isNull());
    EXPECT_TRUE(pictureOfFile(dir.filePath(QStringLiteral("missing.png")), QSize(160, 120)).isNull());
    EXPECT_TRUE(pictureOfFile(dir.path(), QSize(160, 120)).isNull()) << "a folder";
}

TEST(WheelDeltaTest, OneNotchIsOneAndPixelsAreTenthParts)
{
    // Qt counts wheel angles in eighths of a degree, 120 being one step of a common wheel. With no
    // pixel delta, the angle gives 120 / 120 = 1.
    const QWheelEvent notch(QPointF(), QPointF(), QPoint(), QPoint(0, 120), Qt::NoButton,
                            Qt::NoModifier, Qt::NoScrollPhase, false);
    EXPECT_EQ(WheelDelta::deltaOf(notch), QPointF(0, 1));
    const QWheelEvent half(QPointF(), QPointF(), QPoint(), QPoint(-60, -60), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
    EXPECT_EQ(WheelDelta::deltaOf(half), QPointF(-0.5, -0.5));
    // With both deltas present the pixels win: 25 / 10 = 2.5, where the angle would give 1.
    const QWheelEvent pixels(QPointF(), QPointF(), QPoint(0, 25), QPoint(0, 120), Qt::NoButton,
                             Qt::NoModifier, Qt::ScrollUpdate, false);
    EXPECT_EQ(WheelDelta::deltaOf(pixels), QPointF(0, 2.5));
}
