#include "DlibFaceDetection_p.h"

#include "FaceDetectionModule_p.h"

#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/image_transforms/interpolation.h>

#include <atomic>
#include <cstring>
#include <memory>

namespace {

std::atomic_int s_modelDecodes = 0;

/// The model, decoded once per process: decoding it (text to filters) costs far more than
/// copying it.
const dlib::frontal_face_detector &decodedModel()
{
    static const dlib::frontal_face_detector model = [] {
        ++s_modelDecodes;
        return dlib::get_frontal_face_detector();
    }();
    return model;
}

/// A scan keeps its state in the detector, so each thread scans with a copy of its own.
dlib::frontal_face_detector &detectorForThread()
{
    thread_local std::unique_ptr<dlib::frontal_face_detector> detector;
    if (!detector)
        detector = std::make_unique<dlib::frontal_face_detector>(decodedModel());
    return *detector;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int folvaraFaceDetectionModelDecodes()
{
    return s_modelDecodes.load();
}

DlibFaceDetection::DlibFaceDetection(int upsampling, double threshold)
    : m_upsampling(std::max(0, upsampling))
    , m_threshold(threshold)
{
}

QList<QRect> DlibFaceDetection::detectFaces(const QImage &image) const
{
    QList<QRect> faces;
    for (const ScoredFace &face : detectScoredFaces(image, m_threshold))
        faces.append(face.rect);
    return faces;
}

QList<ScoredFace> DlibFaceDetection::detectScoredFaces(const QImage &image, double threshold) const
{
    if (image.isNull())
        return {};
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    QList<ScoredFace> faces;
    try {
        dlib::array2d<unsigned char> pixels(gray.height(), gray.width());
        for (int y = 0; y < gray.height(); ++y)
            std::memcpy(&pixels[y][0], gray.constScanLine(y), size_t(gray.width()));
        double scale = 1.0;
        for (int i = 0; i < m_upsampling; ++i) {
            dlib::pyramid_up(pixels);
            scale *= 2.0;
        }
        std::vector<dlib::rect_detection> found;
        detectorForThread()(pixels, found, threshold);
        faces.reserve(qsizetype(found.size()));
        for (const dlib::rect_detection &detection : found) {
            const dlib::rectangle &rect = detection.rect;
            // Back to the picture's pixels, kept inside it.
            const QRect face(int(rect.left() / scale), int(rect.top() / scale),
                             int(rect.width() / scale), int(rect.height() / scale));
            faces.append({.rect = face.intersected(gray.rect()),
                          .score = detection.detection_confidence});
        }
    } catch (const std::exception &exception) {
        faceDetectionModuleLog(
            QStringLiteral("Face detection failed: %1").arg(QString::fromUtf8(exception.what())));
        return {};
    }
    return faces;
}
