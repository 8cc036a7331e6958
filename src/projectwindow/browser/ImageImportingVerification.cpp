/*
 * Starts the checks on the document's images manager and turns each positive answer into an alert.
 * Without a document both checks return at once, so callers may pass null.
 */
#include "ImageImportingVerification.h"

#include <document/FVProjectDocument.h>
#include <foundation/Utilities+Alerts.h>
#include <images/ImagesManager.h>

void ImageImportingVerification::checkExportedImageOnlyForAlreadyExportedVerification(
    bool alreadyImportedOnly, const QStringList &uuids, FVProjectDocument *document)
{
    // Only this check is limited to `uuids`. The next one asks the manager without them, so it
    // runs even for an empty list.
    if (!alreadyImportedOnly)
        checkImageColourProfileForUUIDsArray(uuids, document);
    checkAlreadyUploadedImagesForUUIDsArray(uuids, document);
}

void ImageImportingVerification::checkColorProfileForUUIDsArray(const QStringList &uuids,
                                                                FVProjectDocument *document)
{
    checkImageColourProfileForUUIDsArray(uuids, document);
}

void ImageImportingVerification::checkImageColourProfileForUUIDsArray(const QStringList &uuids,
                                                                      FVProjectDocument *document)
{
    if (!document)
        return;
    document->imagesManager()->detectImagesWithoutColorProfileForUUIDS(
        uuids, [](bool found, const QString &text) {
            // The callback captures nothing, so it depends on neither the document nor the
            // identifier list still existing when it is called. A negative answer stays silent.
            if (found)
                Utilities::displayAlertWithImagesWithoutColorProfileInfoString(text);
        });
}

void ImageImportingVerification::checkAlreadyUploadedImagesForUUIDsArray(const QStringList &,
                                                                         FVProjectDocument *document)
{
    if (!document)
        return;
    document->imagesManager()->detectAlreadyUploadedImagesForUUIDSWithComplitionBlock(
        [](bool found, const QString &text) {
            if (found)
                Utilities::displayAlertWithImagesWhichAlreadyUploadedInfoString(text);
        });
}
