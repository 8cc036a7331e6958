#pragma once
// What the image library and its face-detection module agree on. The detectors (dlib, OpenCV)
// bring some twenty shared libraries, so they live in a module opened on the first detection.
#include <QString>

class FaceDetectionBackend;

extern "C" {
/// How the module writes to the program's log (it links none of the program's libraries).
using FaceDetectionModuleLog = void (*)(const QString &message);
/// Makes a detector: `kind` 0 is dlib's frontal HOG, 1 OpenCV's Haar cascade read from
/// `cascadePath`, 2 dlib's frontal HOG through dlib's own scan. The caller owns the result and
/// deletes it through its virtual destructor.
using FaceDetectionModuleEntry = FaceDetectionBackend *(*)(int kind, const char *cascadePath,
                                                           FaceDetectionModuleLog log);
}

inline constexpr char kFaceDetectionModuleName[] = "folvara_faces";
/// The same module built for processors with AVX2: its scan costs about a quarter less.
inline constexpr char kFaceDetectionAVX2ModuleName[] = "folvara_faces_avx2";

/// The module this processor runs the detection in.
inline QString faceDetectionModuleName()
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return QString::fromLatin1(avx2 ? kFaceDetectionAVX2ModuleName : kFaceDetectionModuleName);
}
inline constexpr char kFaceDetectionModuleEntry[] = "folvaraMakeFaceDetectionBackend";
/// `int ()`: how often the module has decoded dlib's face model (once per process at most).
inline constexpr char kFaceDetectionModelDecodesEntry[] = "folvaraFaceDetectionModelDecodes";

/// Inside the module: a line in the program's log.
void faceDetectionModuleLog(const QString &message);
