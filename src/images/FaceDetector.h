#pragma once
#include <QImage>
#include <QList>
#include <QRect>
#include <QStringList>

#include <memory>

/// Finds faces in a picture. Implementations are called from several worker threads at once.
class FaceDetectionBackend
{
public:
    virtual ~FaceDetectionBackend() = default;
    /// Face rectangles in pixels of the image, origin at the top left, y growing downwards.
    virtual QList<QRect> detectFaces(const QImage &image) const = 0;
};

/// The shared face detector of the image library. Its rectangles have their origin at the
/// lower left of the analysed picture, y growing upwards, as the stored face frames do.
class FaceDetector final
{
public:
    static FaceDetector &sharedInstance();

    /// Rectangle texts "{{x, y}, {w, h}}"; empty for a null picture or when none was found.
    QStringList detectFacesOnImage(const QImage &image) const;

    /// Replaces the backend (tests install a fake); null restores the OpenCV cascade.
    void setBackend(std::shared_ptr<const FaceDetectionBackend> backend);

    /// A top-left-origin rectangle of an image `imageHeight` pixels high as stored text.
    static QString faceFrameText(const QRect &topLeftRect, int imageHeight);

private:
    FaceDetector();
    std::shared_ptr<const FaceDetectionBackend> backend() const;

    std::shared_ptr<const FaceDetectionBackend> m_backend;
};
