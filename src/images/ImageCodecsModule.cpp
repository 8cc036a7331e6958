/*
 * Fills one table with the addresses of the decoding, colour profile and face detection functions
 * and hands it to the program that loads the module.
 */
#include "ImageCodecs_p.h"

#include "OpenCVFaceDetection_p.h"

// C linkage and default visibility keep the plain name findable by dlsym.
extern "C" __attribute__((visibility("default"))) const ImageCodecsTable *folvara_image_codecs()
{
    // Static, so the returned pointer stays valid while the module is loaded.
    static const ImageCodecsTable table{
        .version = ImageCodecsTable::kVersion,
        .longEdge = &ImageVersionBuilder::longEdge,
        .versionSize = &ImageVersionBuilder::versionSize,
        .versionFileName = &ImageVersionBuilder::versionFileName,
        .build = &ImageVersionBuilder::build,
        .sizeOfImageWithPath = &ImageVersionBuilder::sizeOfImageWithPath,
        .embeddedColorProfile = &ImageVersionBuilder::embeddedColorProfile,
        .imageToPNGData = &ImageVersionBuilder::imageToPNGData,
        .imageToJPEGData = &ImageVersionBuilder::imageToJPEGData,
        .profileSpace = &ColorProfiles::profileSpace,
        .profileDescription = &ColorProfiles::profileDescription,
        .profileFitsBands = &ColorProfiles::profileFitsBands,
        .makeOpenCVFaceDetection = &makeOpenCVFaceDetection,
    };
    return &table;
}
