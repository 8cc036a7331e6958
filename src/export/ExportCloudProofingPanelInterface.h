#pragma once
#include <QString>

#include <functional>
#include <optional>

class AlbumExporter;
class ExportCloudProofingProtocol;
class FVProjectDocument;
class FVSpreadRendererDelegate;
class QWidget;

/// The cloud-proofing upload panel as the export window drives it: the window hands over its
/// finished run's exporter (switched to cloud proofing) and shows the panel modally; the panel
/// renders, shows the service's upload page, uploads and reports back through
/// ExportCloudProofingProtocol. The window owns the panel; the panel never owns the exporter.
class ExportCloudProofingPanelInterface
{
public:
    virtual ~ExportCloudProofingPanelInterface() = default;

    virtual void setCloudExportDelegate(ExportCloudProofingProtocol *delegate) = 0; // not owned
    virtual void setDocumentName(const QString &name) = 0;
    /// Not owned; lives until the window's next run or its closing.
    virtual void setCloudProofingExporter(AlbumExporter *exporter) = 0;
    /// 0 a new album, 1 an existing album picked on the page, 2 the published album.
    virtual void setCloudProofingExportType(qint64 type) = 0;
    virtual void setAlbumPackageId(const std::optional<QString> &packageId) = 0;
    virtual void setParentWindow(QWidget *window) = 0;
    /// The renderers' delegate of the cloud-proofing run.
    virtual FVSpreadRendererDelegate *rendererDelegate() = 0;

    /// Prepares the page request and starts loading it.
    virtual void initializeWebView() = 0;
    /// Shows the panel, starts the run and returns when the panel has closed.
    virtual void showWebProfoofingPanelForModalWindow(QWidget *window) = 0;
    /// Asks the uploader to keep the project identifier of the upload.
    virtual void storeProjectIDKeyWithCompletionBlock(std::function<void(bool stored)> completion) = 0;
    /// The project-outdated message, when the page exists.
    virtual void callOutdatedCallbackIfWebViewExistForProjectDocument(FVProjectDocument *document) = 0;
    virtual QString returnLastSavedFVProjectId() const = 0;
    virtual bool isExportToCloudProofingActive() const = 0;
    /// The panel has an uploader and it is finishing its upload.
    virtual bool isFinishingUpload() const = 0;
};
