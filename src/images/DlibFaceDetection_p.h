#pragma once
#include "FaceDetector.h"

/// dlib's frontal-face detector: a HOG window scanned over an image pyramid with a linear
/// classifier. It finds upright frontal faces from about 80 pixels across (40 with one
/// upsampling) and few faces where there are none. The detector is not safe to share between
/// threads, so each thread makes its own on first use.
class DlibFaceDetection final : public FaceDetectionBackend
{
public:
    /// How the picture is scanned: the program's scan, or dlib's own (slower), which finds the
    /// same faces with the same scores and is kept to compare with.
    enum class Scan { Program, Dlib };

    /// `upsampling`: times the picture is doubled before the scan (each finds faces half as
    /// large, at four times the cost). `threshold`: added to the classifier's threshold; above 0
    /// keeps only surer faces.
    explicit DlibFaceDetection(int upsampling = 0,
                               double threshold = FaceDetector::kFrontalHOGThreshold,
                               Scan scan = Scan::Program);
    QList<QRect> detectFaces(const QImage &image) const override;
    QList<ScoredFace> detectScoredFaces(const QImage &image, double threshold) const override;

private:
    int m_upsampling;
    double m_threshold;
    Scan m_scan;
};
