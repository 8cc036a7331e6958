#pragma once
#include <QStringList>

class FVProjectDocument;

/// The checks that follow every import of files: images without an embedded colour profile,
/// and files that were already in the project (each a modal alert when due). Stateless;
/// main thread.
class ImageImportingVerification final
{
public:
    ImageImportingVerification() = delete;

    /// With `alreadyImportedOnly` off, first the colour-profile check of `uuids`; then, always,
    /// the already-imported check.
    static void checkExportedImageOnlyForAlreadyExportedVerification(bool alreadyImportedOnly,
                                                                     const QStringList &uuids,
                                                                     FVProjectDocument *document);
    static void checkColorProfileForUUIDsArray(const QStringList &uuids, FVProjectDocument *document);
    static void checkImageColourProfileForUUIDsArray(const QStringList &uuids,
                                                     FVProjectDocument *document);
    /// Reports and empties the library's list of files found already present; `uuids` plays
    /// no part.
    static void checkAlreadyUploadedImagesForUUIDsArray(const QStringList &uuids,
                                                        FVProjectDocument *document);
};
