/*
 * Runs face detection through one shared, replaceable backend and turns each rectangle it finds
 * into text. Both detection calls fetch the backend, run it on the image in pixels and pass each
 * result through faceFrameText, which flips it to a lower-left origin. The backend pointer is the
 * only shared state, and it is read and written atomically.
 */
#include "FaceDetector.h"

#include "ModuleFaceDetection_p.h"

#include <platform/KeyedArchive.h>

#include <atomic>

FaceDetector &FaceDetector::sharedInstance()
{
    static FaceDetector detector;
    return detector;
}

std::shared_ptr<const FaceDetectionBackend> FaceDetector::makeBackend(FaceDetectorKind kind)
{
    return std::make_shared<ModuleFaceDetection>(kind);
}

FaceDetector::FaceDetector()
    : m_backend(makeBackend(FaceDetectorKind::FrontalHOG))
{
}

std::shared_ptr<const FaceDetectionBackend> FaceDetector::backend() const
{
    // The returned copy keeps this backend alive until its caller has finished, even if setBackend
    // swaps it meanwhile.
    return std::atomic_load(&m_backend);
}

void FaceDetector::setBackend(std::shared_ptr<const FaceDetectionBackend> backend)
{
    if (!backend)
        backend = makeBackend(FaceDetectorKind::FrontalHOG);
    std::atomic_store(&m_backend, std::move(backend));
}

QStringList FaceDetector::detectFacesOnImage(const QImage &image) const
{
    QStringList frames;
    if (image.isNull())
        return frames;
    for (const QRect &face : backend()->detectFaces(image))
        frames.append(faceFrameText(face, image.height()));
    return frames;
}

QStringList FaceDetector::detectFacesOnImage(const QImage &image, const QSizeF &units) const
{
    QStringList frames;
    if (image.isNull() || units.isEmpty())
        return frames;
    // A 400 x 300 copy of a 4000 x 3000 picture gives factors of 10, so a face at x 25 is stored
    // at 250.
    const double sx = units.width() / double(image.width());
    const double sy = units.height() / double(image.height());
    for (const QRect &face : backend()->detectFaces(image))
        frames.append(faceFrameText(
            QRectF(face.x() * sx, face.y() * sy, face.width() * sx, face.height() * sy),
            units.height()));
    return frames;
}

QString FaceDetector::faceFrameText(const QRect &topLeftRect, int imageHeight)
{
    return faceFrameText(QRectF(topLeftRect), double(imageHeight));
}

QString FaceDetector::faceFrameText(const QRectF &topLeftRect, double unitHeight)
{
    // The rectangle's bottom edge becomes its y: with height 100, y 10 and h 30 it is 60.
    const double lowerLeftY = unitHeight - (topLeftRect.y() + topLeftRect.height());
    return GeometryText::fromRect(
        QRectF(topLeftRect.x(), lowerLeftY, topLeftRect.width(), topLeftRect.height()));
}
