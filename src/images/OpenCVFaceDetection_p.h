#pragma once
#include "FaceDetector.h"

#include <QString>

#include <memory>

/// OpenCV's frontal-face Haar cascade. The classifier is not safe to share between threads,
/// so each thread loads its own on first use.
class OpenCVFaceDetection final : public FaceDetectionBackend
{
public:
    explicit OpenCVFaceDetection(QString cascadePath);
    QList<QRect> detectFaces(const QImage &image) const override;

private:
    QString m_cascadePath;
};

/// The OpenCV face detection of the cascade file at `cascadePath`.
std::shared_ptr<const FaceDetectionBackend> makeOpenCVFaceDetection(const QString &cascadePath);
