#pragma once
#include "FVCloudProofingUploader.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

class FVProjectDocument;

/// The cloud-proofing upload of one document's exported album: what the export window's
/// upload panel calls once its page has handed over the user's id token and the album's
/// package id. It answers the uploader's questions about the document (its project key and
/// proofing ids, read on the main thread) and passes every other callback on to the listener.
///
///     upload = CloudProofingDocumentUpload::create(*document, this);
///     upload->start(exportFolder, userIdToken, packageId);   // main thread
///     upload->uploader().setExportingWasFinished(true);       // when the export has ended
///     upload->releaseListener();                             // before the listener goes
///
/// Made with create(), each of the uploader's callbacks keeps the upload alive until it returns,
/// so the owner may let it go while a step on another thread is about to call it.
class CloudProofingDocumentUpload final : public FVCloudProofingUploaderProtocol
{
public:
    /// `listener` (not owned; may be null) gets the uploader's callbacks on the uploader's
    /// threads. With `existingAlbum` the album already exists on the service.
    CloudProofingDocumentUpload(FVProjectDocument &document,
                                FVCloudProofingUploaderProtocol *listener,
                                FVCloudProofingUploader::Services services = {},
                                bool existingAlbum = false);
    ~CloudProofingDocumentUpload() override;
    static std::shared_ptr<CloudProofingDocumentUpload>
    create(FVProjectDocument &document, FVCloudProofingUploaderProtocol *listener,
           FVCloudProofingUploader::Services services = {}, bool existingAlbum = false);

    /// No callback reaches the listener after this returns; one running on another thread is
    /// waited for (the listener's callbacks never wait for the main thread).
    void releaseListener();

    FVCloudProofingUploader &uploader() { return *m_uploader; }
    /// Starts the upload of `exportFolder` (main thread).
    void start(const QString &exportFolder, const QString &userIdToken,
               const QString &packageId);

    void cloudProofingRecivedTokenError(FVCloudProofingUploader &uploader) override;
    void cloudProofingRecivedErrorDuringUploading(FVCloudProofingUploader &uploader) override;
    void cloudProofingRecivedErrorDuringUploading(FVCloudProofingUploader &uploader,
                                                  bool withWebViewErrorMessage) override;
    void cloudProofingUploaderUploadedAlbumXml(FVCloudProofingUploader &uploader,
                                               const QString &albumXmlPath) override;
    void cloudProofingUploaderStartUploading(FVCloudProofingUploader &uploader) override;
    void cloudProofingUploaderUploadProgressChanged(FVCloudProofingUploader &uploader,
                                                    double progress) override;
    void cloudProofingUploaderFinishUploading(FVCloudProofingUploader &uploader,
                                              const QString &previewUrl, const QString &shareUrl,
                                              const QString &instructionsPageUrl) override;
    void cloudProofingUploaderCancelUpload(FVCloudProofingUploader &uploader) override;
    std::optional<QString> absoluteProjectPathForCurrentDocument() override;
    std::optional<QString> projectIdForCurrentDocument() override;
    std::optional<QString> packageIdForCurrentDocument() override;
    void cloudProofingUploaderInteraptedProjectIsOutdated() override;

private:
    QPointer<FVProjectDocument> m_document;
    // Held while the listener is called and when it is released.
    std::recursive_mutex m_listenerMutex;
    FVCloudProofingUploaderProtocol *m_listener = nullptr; // not owned
    std::shared_ptr<FVCloudProofingUploader> m_uploader;
};
