#pragma once
#include <QImage>
#include <QList>
#include <QRect>
#include <QSizeF>
#include <QStringList>

#include <memory>

/// A face found with how sure the detector is of it (its score less its threshold).
struct ScoredFace
{
    QRect rect;
    double score = 0;
    friend bool operator==(const ScoredFace &, const ScoredFace &) = default;
};

/// Finds faces in a picture. Implementations are called from several worker threads at once.
class FaceDetectionBackend
{
public:
    virtual ~FaceDetectionBackend() = default;
    /// Face rectangles in pixels of the image, origin at the top left, y growing downwards.
    virtual QList<QRect> detectFaces(const QImage &image) const = 0;
    /// Every face scoring at least `threshold` above the detector's own threshold, with its
    /// score (the evaluation chooses the threshold from them). A detector without scores
    /// answers its faces with score 0. Inline, as every member here: the face-detection
    /// module links none of the program's libraries.
    virtual QList<ScoredFace> detectScoredFaces(const QImage &image, double threshold) const
    {
        (void)threshold;
        QList<ScoredFace> faces;
        for (const QRect &rect : detectFaces(image))
            faces.append({.rect = rect, .score = 0});
        return faces;
    }
};

/// The detectors the program has: dlib's frontal-face HOG detector (the one it uses, far fewer
/// false faces), and OpenCV's frontal-face Haar cascade (kept for comparison). The HOG detector
/// runs on the program's own scan; through dlib's scan it finds the same faces with the same
/// scores, more slowly (kept to compare with).
enum class FaceDetectorKind { FrontalHOG, HaarCascade, FrontalHOGThroughDlib };

/// The shared face detector of the image library. Its rectangles have their origin at the
/// lower left of the analysed picture, y growing upwards, as the stored face frames do.
class FaceDetector final
{
public:
    /// How much surer than its bare threshold dlib's detector must be of a face. Chosen with
    /// bench/FaceDetectionEvaluation over 72 labelled pictures (dogs, textures, objects and
    /// people) at the sizes the import analyses: the surest false face (a sudoku grid at 1,536
    /// pixels) scores +0.58, dogs' heads up to +0.24, while nine in ten clear faces score at
    /// least +0.84.
    static constexpr double kFrontalHOGThreshold = 0.7;

    static FaceDetector &sharedInstance();
    static std::shared_ptr<const FaceDetectionBackend> makeBackend(FaceDetectorKind kind);

    /// Rectangle texts "{{x, y}, {w, h}}"; empty for a null picture or when none was found.
    QStringList detectFacesOnImage(const QImage &image) const;
    /// The same, in the units of a picture of `units` size that `image` is a scaled copy of
    /// (faces are looked for in a small version and stored in the big version's units).
    QStringList detectFacesOnImage(const QImage &image, const QSizeF &units) const;

    /// Replaces the backend (tests install a fake); null restores the default detector.
    void setBackend(std::shared_ptr<const FaceDetectionBackend> backend);

    /// A top-left-origin rectangle of an image `imageHeight` pixels high as stored text.
    static QString faceFrameText(const QRect &topLeftRect, int imageHeight);
    /// The same for a rectangle in units of a picture `unitHeight` units high.
    static QString faceFrameText(const QRectF &topLeftRect, double unitHeight);

private:
    FaceDetector();
    std::shared_ptr<const FaceDetectionBackend> backend() const;

    std::shared_ptr<const FaceDetectionBackend> m_backend;
};
