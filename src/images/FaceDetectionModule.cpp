// The entry of the face-detection module.
#include "FaceDetectionModule_p.h"

#include "DlibFaceDetection_p.h"
#include "OpenCVFaceDetection_p.h"

#include <atomic>

namespace {
// Atomic because worker threads may log while another call of the entry stores a new function.
std::atomic<FaceDetectionModuleLog> s_faceDetectionModuleLog = nullptr;
}

void faceDetectionModuleLog(const QString &message)
{
    // A single load, so the pointer tested is the one called even if a store happens in between.
    if (const FaceDetectionModuleLog log = s_faceDetectionModuleLog.load())
        log(message);
}

extern "C" __attribute__((visibility("default"))) FaceDetectionBackend *
folvaraMakeFaceDetectionBackend(int kind, const char *cascadePath, FaceDetectionModuleLog log)
{
    // Stored before a detector is built, so its constructor can already log.
    s_faceDetectionModuleLog.store(log);
    try {
        if (kind == 1)
            return new OpenCVFaceDetection(QString::fromUtf8(cascadePath ? cascadePath : ""));
        if (kind == 2)
            return new DlibFaceDetection(0, FaceDetector::kFrontalHOGThreshold,
                                         DlibFaceDetection::Scan::Dlib);
        // Reached for 0 and for any other unlisted kind.
        return new DlibFaceDetection();
    } catch (...) {
        // Nothing may cross into the host.
        return nullptr;
    }
}
