/*
 * Finds skin pictures on disk, decodes them and draws them as stretched three-part bars.
 * imageNamed() looks in QPixmapCache first and on a miss goes through pictureNamed(), which picks
 * the density, to readPicture(), which decodes the file. Those last two work on QImage alone,
 * which is what lets them run off the main thread.
 */
#include "SkinImages.h"

#include <platform/MemoryPages.h>
#include <platform/ResourceLocator.h>

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>

namespace SkinImages {

QImage readPicture(const QString &path)
{
    QImageReader reader(path);
    // With detection off only the PNG decoder is tried, so a JPEG renamed to ".png" gives a null
    // image.
    if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        reader.setFormat("png");
        reader.setAutoDetectImageFormat(false);
    }
    // The decoder fills the picture row by row; its pages are made ready first, all at once.
    // The reader fills an image of its size and format in place.
    QImage picture;
    const QSize size = reader.size();
    const QImage::Format format = reader.imageFormat();
    // Widened to 64 bits before multiplying, so that large dimensions do not overflow int. 1000 x
    // 500 pixels at 32 bits each come to 2,000,000 bytes.
    const qint64 bytes =
        qint64(size.width()) * size.height() * QImage::toPixelFormat(format).bitsPerPixel() / 8;
    // Qt's limit is in megabytes, 0 meaning none. A picture above it is not allocated here; read()
    // then gets a null image.
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (size.isValid() && format != QImage::Format_Invalid && (limit == 0 || bytes <= limit)) {
        picture = QImage(size, format);
        MemoryPages::prepareForWriting(picture.bits(), size_t(picture.sizeInBytes()));
    }
    if (!reader.read(&picture))
        return {};
    return picture;
}

QImage pictureNamed(const QString &name, qreal devicePixelRatio)
{
    if (name.isEmpty())
        return {};
    const QString base = ResourceLocator::resourceDirectory() + QStringLiteral("/Images/") + name;
    // Any ratio above 1 counts as dense: at 1.5 the @2x file is tried first, and the 1x file only
    // if that fails.
    if (devicePixelRatio > 1.0) {
        QImage dense = readPicture(base + QStringLiteral("@2x.png"));
        if (!dense.isNull()) {
            // Makes a 32-pixel-wide @2x picture measure 16 points, like its 1x twin.
            dense.setDevicePixelRatio(2.0);
            return dense;
        }
    }
    return readPicture(base + QStringLiteral(".png"));
}

// The key holds the folder and the density as well as the name, so neither a changed resource
// folder nor another density gets the wrong bitmap. Ratios 1.5 and 2 share one entry.
QPixmap imageNamed(const QString &name, qreal devicePixelRatio)
{
    // Every photo frame of a panel asks for the same few icons: each file is read once.
    const QString key = QStringLiteral("SkinImages/%1/%2/%3")
                            .arg(ResourceLocator::resourceDirectory(), name)
                            .arg(devicePixelRatio > 1.0 ? 2 : 1);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap::fromImage(pictureNamed(name, devicePixelRatio));
    // Failures are not cached, so a missing file is looked for again at each call.
    if (!pixmap.isNull())
        QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QSizeF pointSize(const QPixmap &image)
{
    if (image.isNull())
        return {0, 0};
    return image.deviceIndependentSize();
}

void drawThreePartImage(QPainter *painter, const QRectF &rect, const QPixmap &left,
                        const QPixmap &center, const QPixmap &right, qreal opacity)
{
    if (left.isNull() || center.isNull() || right.isNull() || rect.isEmpty())
        return;
    painter->save();
    // Multiplied, so the caller's own opacity still counts: 0.5 on top of 0.5 draws at 0.25.
    painter->setOpacity(painter->opacity() * opacity);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Caps keep their width unless the rectangle is narrower than both together.
    qreal leftWidth = pointSize(left).width();
    qreal rightWidth = pointSize(right).width();
    if (leftWidth + rightWidth > rect.width()) {
        // One factor shrinks both caps: two 10-point caps in a width of 15 become 7.5 each and
        // leave no centre.
        const qreal scale = rect.width() / (leftWidth + rightWidth);
        leftWidth *= scale;
        rightWidth *= scale;
    }
    const qreal centerWidth = rect.width() - leftWidth - rightWidth;
    painter->drawPixmap(QRectF(rect.left(), rect.top(), leftWidth, rect.height()), left,
                        QRectF(left.rect()));
    if (centerWidth > 0)
        painter->drawPixmap(QRectF(rect.left() + leftWidth, rect.top(), centerWidth, rect.height()),
                            center, QRectF(center.rect()));
    painter->drawPixmap(
        QRectF(rect.left() + rect.width() - rightWidth, rect.top(), rightWidth, rect.height()),
        right, QRectF(right.rect()));
    painter->restore();
}

} // namespace SkinImages
