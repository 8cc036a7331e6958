/*
 * Sits between an uploader and a listener for the upload of one document. Callbacks from the
 * uploader are passed on under a mutex, and questions about the document are answered by a
 * synchronous hop to the main thread. The two paths are kept apart: the document queries do not
 * take the listener mutex, and the forwarding methods do not touch the document. create() replaces
 * the raw delegate pointer set by the constructor with a weak one, so it has to run before
 * start().
 */
#include "CloudProofingDocumentUpload.h"

#include <document/FVProjectDocument.h>
#include <document/ProofingProjectKey.h>
#include <platform/Dispatch.h>

CloudProofingDocumentUpload::CloudProofingDocumentUpload(
    FVProjectDocument &document, FVCloudProofingUploaderProtocol *listener,
    FVCloudProofingUploader::Services services, bool existingAlbum)
    : m_document(&document)
    , m_listener(listener)
    , m_uploader(FVCloudProofingUploader::create(services))
{
    // Registers a raw pointer, since no shared pointer to this object exists yet during
    // construction. An object made without create() keeps this registration until its destructor
    // clears it.
    m_uploader->setDelegate(this);
    m_uploader->setIsUploadAsExistingAlbum(existingAlbum);
}

std::shared_ptr<CloudProofingDocumentUpload>
CloudProofingDocumentUpload::create(FVProjectDocument &document,
                                    FVCloudProofingUploaderProtocol *listener,
                                    FVCloudProofingUploader::Services services, bool existingAlbum)
{
    auto upload = std::make_shared<CloudProofingDocumentUpload>(document, listener, services,
                                                                existingAlbum);
    // Possible only now that a shared pointer owns the object. The weak pointer does not keep the
    // upload alive, so upload and uploader form no ownership cycle.
    upload->m_uploader->setDelegate(std::weak_ptr<FVCloudProofingUploaderProtocol>(upload));
    return upload;
}

void CloudProofingDocumentUpload::releaseListener()
{
    // Blocks until a callback running on another thread has returned. The mutex is recursive, so a
    // listener may also call this from inside its own callback.
    std::lock_guard lock(m_listenerMutex);
    m_listener = nullptr;
}

// May run on an uploader thread, when a callback there holds the last reference to the object.
CloudProofingDocumentUpload::~CloudProofingDocumentUpload()
{
    // Steps still running keep the uploader; they must not call back into a gone object.
    m_uploader->setDelegate(nullptr);
}

void CloudProofingDocumentUpload::start(const QString &exportFolder, const QString &userIdToken,
                                        const QString &packageId)
{
    // The order of the arguments differs from start(): token, package id, then folder. All three
    // are strings, so the compiler would not notice a swap.
    m_uploader->startUploadWithQueryUserIdToken(userIdToken, packageId, exportFolder);
}

void CloudProofingDocumentUpload::cloudProofingRecivedTokenError(FVCloudProofingUploader &uploader)
{
    // The lock is held for the whole call, not just the null test; otherwise releaseListener()
    // could return while the listener was still in use. The other forwarding methods follow the
    // same pattern.
    std::lock_guard lock(m_listenerMutex);
    if (m_listener)
        m_listener->cloudProofingRecivedTokenError(uploader);
}

void CloudProofingDocumentUpload::cloudProofingRecivedErrorDuringUploading(
    FVCloudProofingUploader &uploader)
{
    std::lock_guard lock(m_listenerMutex);
    if (m_listener)
        m_listener->cloudProofingRecivedErrorDuringUploading(uploader);
}

// Forwarded to the matching overload, so the listener can tell this error from the one without a
// flag.
void CloudProofingDocumentUpload::cloudProofingRecivedErrorDuringUploading(
    FVCloudProofingUploader &uploader, bool withWebViewErrorMessage)
{
    std::lock_guard lock(m_listenerMutex);
    if (m_listener)
        m_listener->cloudProofingRecivedErrorDuringUploading(uploader, withWebViewErrorMessage);
}

void CloudProofingDocumentUpload::cloudProofingUploaderUploadedAlbumXml(
    FVCloudProofingUploader &uploader, const QString &albumXmlPath)
{
    std::lock_guard lock(m_listenerMutex);
    if (m_listener)
        m_listener->cloudProofingUploaderUploadedAlbumXml(uploader, albumXmlPath);
}

void CloudProofingDocumentUpload::cloudProofingUploaderStartUploading(
    FVCloudProofingUploader &uploader)
{
    std::lock_guard lock(m_listenerMutex);
    if (m_listener)
        m_listener->cloudProofingUploaderStartUploading(uploader);
}

void CloudProofingDocumentUpload::cloudProofingUploaderUploadProgressChanged(
    FVCloudProofingUploader &uploader, double progress)
{
    std::lock_guard lock(m_listenerMutex);
    if (m_listener)
        m_listener->cloudProofingUploaderUploadProgressChanged(uploader, progress);
}

void CloudProofingDocumentUpload::cloudProofingUploaderFinishUploading(
    FVCloudProofingUploader &uploader, const QString &previewUrl, const QString &shareUrl,
    const QString &instructionsPageUrl)
{
    std::lock_guard lock(m_listenerMutex);
    if (m_listener)
        m_listener->cloudProofingUploaderFinishUploading(uploader, previewUrl, shareUrl,
                                                         instructionsPageUrl);
}

void CloudProofingDocumentUpload::cloudProofingUploaderCancelUpload(
    FVCloudProofingUploader &uploader)
{
    std::lock_guard lock(m_listenerMutex);
    if (m_listener)
        m_listener->cloudProofingUploaderCancelUpload(uploader);
}

// Runs the lookup on the main thread and returns nullopt if the document is gone. The listener
// mutex must stay out of this: the main thread may be waiting for it in releaseListener(), and
// holding it across mainSync() would deadlock both threads.
std::optional<QString> CloudProofingDocumentUpload::absoluteProjectPathForCurrentDocument()
{
    std::optional<QString> key;
    // Capturing locals by reference works because mainSync() returns only after the block has run.
    // The QPointer is tested inside the block, on the main thread, so the document cannot be
    // destroyed there between the test and the call.
    Dispatch::mainSync([&] {
        if (m_document)
            key = proofingProjectKey(m_document->cloudProofingURL());
    });
    return key;
}

std::optional<QString> CloudProofingDocumentUpload::projectIdForCurrentDocument()
{
    std::optional<QString> id;
    // Same hop as for the project key; the id stays nullopt when the document no longer exists.
    Dispatch::mainSync([&] {
        if (m_document)
            id = m_document->proofingProjectId();
    });
    return id;
}

std::optional<QString> CloudProofingDocumentUpload::packageIdForCurrentDocument()
{
    std::optional<QString> id;
    Dispatch::mainSync([&] {
        if (m_document)
            id = m_document->proofingPackageId();
    });
    return id;
}

// Carries no uploader argument, but takes the listener lock like the other forwarded callbacks.
void CloudProofingDocumentUpload::cloudProofingUploaderInteraptedProjectIsOutdated()
{
    std::lock_guard lock(m_listenerMutex);
    if (m_listener)
        m_listener->cloudProofingUploaderInteraptedProjectIsOutdated();
}
