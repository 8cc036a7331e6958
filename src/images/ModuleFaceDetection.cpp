/*
 * Detects faces through a backend that a separately loaded module supplies. Both detection calls
 * and the error query go through one lazy load, whose result, a backend or an error text, is kept
 * for later calls. After a failed load detection returns empty lists, so only the error text tells
 * "no detector" from "no faces".
 */
#include "ModuleFaceDetection_p.h"

#include "FaceDetectionModule_p.h"

#include <platform/Log.h>
#include <platform/SharedModule.h>

namespace {

void moduleFaceDetectionLog(const QString &message)
{
    Log::write("face detection module", 0, message);
}

} // namespace

// Nothing is loaded here, so a wrong module name shows only at the first use.
ModuleFaceDetection::ModuleFaceDetection(FaceDetectorKind kind, QString moduleName)
    : m_kind(kind)
    , m_moduleName(moduleName.isEmpty() ? faceDetectionModuleName() : std::move(moduleName))
{
}

ModuleFaceDetection::~ModuleFaceDetection() = default;

const FaceDetectionBackend *ModuleFaceDetection::loaded() const
{
    // Threads that arrive during the first load wait for it, then read the finished members
    // without a lock. A failed load is not tried again.
    std::call_once(m_once, [this] {
        QString error;
        auto entry = reinterpret_cast<FaceDetectionModuleEntry>(
            SharedModule::moduleEntry(m_moduleName, kFaceDetectionModuleEntry, &error));
        // An installation without the AVX2 build still detects, at the generic speed.
        if (!entry && m_moduleName == QLatin1String(kFaceDetectionAVX2ModuleName))
            entry = reinterpret_cast<FaceDetectionModuleEntry>(SharedModule::moduleEntry(
                QString::fromLatin1(kFaceDetectionModuleName), kFaceDetectionModuleEntry, &error));
        if (entry) {
            // The entry takes a plain number: HaarCascade gives 1, FrontalHOGThroughDlib 2, other
            // kinds 0.
            const int kind = m_kind == FaceDetectorKind::HaarCascade             ? 1
                             : m_kind == FaceDetectorKind::FrontalHOGThroughDlib ? 2
                                                                                 : 0;
            m_backend.reset(entry(kind, FOLVARA_FACE_CASCADE, &moduleFaceDetectionLog));
            if (!m_backend)
                error = QStringLiteral("the module made no detector");
        }
        if (!m_backend) {
            m_loadError = QStringLiteral("Faces cannot be detected: %1").arg(error);
            FV_LOG(m_loadError);
        }
    });
    return m_backend.get();
}

QList<QRect> ModuleFaceDetection::detectFaces(const QImage &image) const
{
    const FaceDetectionBackend *backend = loaded();
    return backend ? backend->detectFaces(image) : QList<QRect>();
}

QList<ScoredFace> ModuleFaceDetection::detectScoredFaces(const QImage &image,
                                                         double threshold) const
{
    const FaceDetectionBackend *backend = loaded();
    return backend ? backend->detectScoredFaces(image, threshold) : QList<ScoredFace>();
}

QString ModuleFaceDetection::loadError() const
{
    // Without this load, a query before the first detection would miss a failure.
    loaded();
    return m_loadError;
}
