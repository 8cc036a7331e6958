#include "FaceDetector.h"

#include "OpenCVFaceDetection_p.h"

#include <platform/KeyedArchive.h>

#include <atomic>

FaceDetector &FaceDetector::sharedInstance()
{
    static FaceDetector detector;
    return detector;
}

FaceDetector::FaceDetector()
    : m_backend(makeOpenCVFaceDetection(QStringLiteral(FOLVARA_FACE_CASCADE)))
{
}

std::shared_ptr<const FaceDetectionBackend> FaceDetector::backend() const
{
    return std::atomic_load(&m_backend);
}

void FaceDetector::setBackend(std::shared_ptr<const FaceDetectionBackend> backend)
{
    if (!backend)
        backend = makeOpenCVFaceDetection(QStringLiteral(FOLVARA_FACE_CASCADE));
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

QString FaceDetector::faceFrameText(const QRect &topLeftRect, int imageHeight)
{
    const double lowerLeftY = double(imageHeight) - double(topLeftRect.y() + topLeftRect.height());
    return GeometryText::fromRect(
        QRectF(topLeftRect.x(), lowerLeftY, topLeftRect.width(), topLeftRect.height()));
}
