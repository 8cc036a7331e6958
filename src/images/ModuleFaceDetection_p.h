#pragma once
#include "FaceDetector.h"

#include <QString>

#include <memory>
#include <mutex>

/// A detector of the face-detection module, which is opened on the first detection (from any
/// thread). When the module cannot be opened, every detection finds no face, the reason is
/// logged once and loadError() tells it.
class ModuleFaceDetection final : public FaceDetectionBackend
{
public:
    explicit ModuleFaceDetection(FaceDetectorKind kind, QString moduleName = {});
    ~ModuleFaceDetection() override;
    QList<QRect> detectFaces(const QImage &image) const override;
    QList<ScoredFace> detectScoredFaces(const QImage &image, double threshold) const override;
    /// Why the module gives no detector (it is opened first if it was not yet); empty when it
    /// works.
    QString loadError() const;

private:
    const FaceDetectionBackend *loaded() const;

    FaceDetectorKind m_kind;
    QString m_moduleName;
    mutable std::once_flag m_once;
    mutable std::unique_ptr<const FaceDetectionBackend> m_backend;
    mutable QString m_loadError;
};
