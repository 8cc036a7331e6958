#pragma once
#include "ColorProfiles.h"
#include "FaceDetector.h"
#include "ImageVersionBuilder.h"

#include <QtGlobal>

#include <memory>

/// The decoders of the image library (libvips, lcms2, OpenCV) live in a module of their own,
/// loaded the first time a picture, a profile or a face is asked for: the program starts
/// without them. These are the module's entry points; the functions of ImageVersionBuilder,
/// ColorProfiles and the OpenCV face detection that the rest of the program calls forward to
/// them.
struct ImageCodecsTable
{
    /// Raised whenever the table changes: a module of another build is not used.
    static constexpr quint32 kVersion = 1;

    quint32 version = kVersion;
    double (*longEdge)(ImageVersion version) = nullptr;
    QSize (*versionSize)(const QSizeF &originalSize, ImageVersion version) = nullptr;
    QString (*versionFileName)(const QString &uuid, ImageVersion version,
                               const QString &extension) = nullptr;
    ImageVersionResult (*build)(const ImageVersionJob &job,
                                const std::atomic_bool *cancel) = nullptr;
    QSizeF (*sizeOfImageWithPath)(const QString &path) = nullptr;
    QByteArray (*embeddedColorProfile)(const QString &path) = nullptr;
    QByteArray (*imageToPNGData)(const QImage &image) = nullptr;
    QByteArray (*imageToJPEGData)(const QImage &image) = nullptr;
    ColorProfiles::ProfileSpace (*profileSpace)(const QByteArray &iccProfile) = nullptr;
    QString (*profileDescription)(const QByteArray &iccProfile) = nullptr;
    bool (*profileFitsBands)(const QByteArray &iccProfile, int colourBands) = nullptr;
    std::shared_ptr<const FaceDetectionBackend> (*makeOpenCVFaceDetection)(
        const QString &cascadePath) = nullptr;
};

/// The module's one exported symbol.
#define FOLVARA_IMAGE_CODECS_ENTRY "folvara_image_codecs"
extern "C" const ImageCodecsTable *folvara_image_codecs();
