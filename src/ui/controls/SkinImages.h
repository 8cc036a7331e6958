#pragma once
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

/// The bitmap resources the controls draw with: "Images/<name>.png" and its twice-as-dense
/// "Images/<name>@2x.png" in the resource folder. A name without a file gives a null pixmap,
/// which the controls treat as a missing part. Pixmaps on the main thread only.
namespace SkinImages {

/// The image `name` for a device of `devicePixelRatio`: the @2x file (device pixel ratio 2) on
/// dense devices when it exists, the 1x file otherwise. Sizes in points are
/// `deviceIndependentSize()`. Kept in the pixmap cache once read.
QPixmap imageNamed(const QString &name, qreal devicePixelRatio = 1.0);

/// The same picture as an image, its device pixel ratio set, for reading ahead of its first
/// use on another thread (`QPixmap::fromImage` makes the pixmap). Any thread.
QImage pictureNamed(const QString &name, qreal devicePixelRatio = 1.0);

/// A left cap at its width in points, the centre stretched between, a right cap on the right;
/// caps take the rectangle's height. Draws nothing when a part is null.
void drawThreePartImage(QPainter *painter, const QRectF &rect, const QPixmap &left,
                        const QPixmap &center, const QPixmap &right, qreal opacity = 1.0);

/// Width and height of an image in points (0 x 0 for a null image).
QSizeF pointSize(const QPixmap &image);

/// The picture in the file; a ".png" file is read as PNG without asking the image plug-ins
/// (asking loads every one of them). Null when it cannot be read. Any thread.
QImage readPicture(const QString &path);

} // namespace SkinImages
