#pragma once
#include <QImage>
#include <QRect>

class QWidget;

/// Snapshots of widgets. Main thread only.
namespace ViewImage {

/// The widget drawn into an 8-bit RGBA bitmap `outputWidth` pixels wide, its height in
/// proportion (scale and height in single precision, truncated to whole pixels).
QImage bitmapRepresentation(QWidget *view, qint64 outputWidth);
/// A transparent bitmap of the widget's bounds at the screen resolution, the widget drawn in.
QImage cacheImageRepresentation(QWidget *view);
/// The same for a rectangle of the widget.
QImage cacheImageInRect(QWidget *view, const QRect &rect);
QImage cacheImage(QWidget *view);
/// `cacheImage` drawn at the opacity into a new image of the same size.
QImage cacheImageWithOpacity(QWidget *view, double opacity);

} // namespace ViewImage
