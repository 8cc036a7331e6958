/*
 * Finds faces with an OpenCV cascade: the calling thread's own classifier searches a grey,
 * contrast-equalized copy of the picture, and its hits come back as rectangles in the picture's
 * pixels. A cascade that does not load, a null picture and an OpenCV exception all give an empty
 * list, just like a picture without faces.
 */
#include "OpenCVFaceDetection_p.h"

#include "FaceDetectionModule_p.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <map>
#include <memory>
#include <vector>

namespace {

// The pointer belongs to the calling thread's map: it must not go to another thread or outlive
// this one.
cv::CascadeClassifier *classifierForThread(const QString &cascadePath)
{
    thread_local std::map<QString, std::unique_ptr<cv::CascadeClassifier>> classifiers;
    auto &slot = classifiers[cascadePath];
    if (!slot) {
        auto classifier = std::make_unique<cv::CascadeClassifier>();
        try {
            if (!classifier->load(cascadePath.toStdString()))
                faceDetectionModuleLog(
                    QStringLiteral("The face cascade could not be loaded: %1").arg(cascadePath));
        } catch (const cv::Exception &exception) {
            faceDetectionModuleLog(QStringLiteral("The face cascade could not be loaded: %1")
                                       .arg(QString::fromUtf8(exception.what())));
        }
        // Kept even when loading failed, so a thread tries and logs a bad path once; later calls
        // get null.
        slot = std::move(classifier);
    }
    return slot->empty() ? nullptr : slot.get();
}

} // namespace

OpenCVFaceDetection::OpenCVFaceDetection(QString cascadePath)
    : m_cascadePath(std::move(cascadePath))
{
}

QList<QRect> OpenCVFaceDetection::detectFaces(const QImage &image) const
{
    cv::CascadeClassifier *classifier = classifierForThread(m_cascadePath);
    if (!classifier || image.isNull())
        return {};
    // equalizeHist accepts only 8-bit single-channel pixels.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // The QImage keeps the pixels alive for as long as the matrix is used.
    cv::Mat pixels(gray.height(), gray.width(), CV_8UC1, const_cast<uchar *>(gray.constBits()),
                   size_t(gray.bytesPerLine()));
    cv::Mat equalized;
    std::vector<cv::Rect> found;
    try {
        cv::equalizeHist(pixels, equalized);
        // A 4000 x 3000 picture gives 150 pixels; 400 x 300 would give 15, so 24 applies.
        const int smallest = std::max(24, std::min(gray.width(), gray.height()) / 20);
        classifier->detectMultiScale(equalized, found, 1.1, 5, 0, cv::Size(smallest, smallest));
    } catch (const cv::Exception &exception) {
        faceDetectionModuleLog(
            QStringLiteral("Face detection failed: %1").arg(QString::fromUtf8(exception.what())));
        return {};
    }
    QList<QRect> faces;
    faces.reserve(qsizetype(found.size()));
    for (const cv::Rect &rect : found)
        faces.append(QRect(rect.x, rect.y, rect.width, rect.height));
    return faces;
}
