#pragma once
#include <images/ImageResource.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class AlbumExporterWindowInterface;
class FVProjectDocument;
class FVProjectWindow;
class QFileDialog;

/// A project window's door for images and albums: the import panel, the hand-off to the image
/// set and its progress window, the checks before the export window, the alerts about images
/// and album rules, and the relink and replace of an image's original. Owned by the window.
/// Main thread.
class ProjectImageImport final
{
public:
    /// The delay before the import progress window is set up.
    static constexpr int kImportProgressDelayMilliseconds = 100;

    using ExportWindowFactory =
        std::function<std::unique_ptr<AlbumExporterWindowInterface>(FVProjectDocument &document)>;

    /// Without a factory the window has no export window.
    ProjectImageImport(FVProjectWindow &window, ExportWindowFactory exportWindowFactory);
    ~ProjectImageImport();

    // Import and export entry (ProjectImageImport.cpp)

    /// The configured import panel, not yet shown (the caller owns it).
    std::unique_ptr<QFileDialog> openPanelForImportImages();
    /// The open panels' filter of importable images: a name, then the extensions.
    static QString importImagesNameFilter();
    void importImagesToProject();
    void importImagesToProjectWithPaths(const QStringList &paths);
    void saveLastImportImagePath(const QString &path);
    /// The browser's import of dropped or chosen paths: the image set takes them under the
    /// progress window, then the browser and the status field refresh; when nothing new came,
    /// the names that could not be imported are reported.
    void didReceiveDropOnImageTableWithPaths(const QStringList &paths);
    /// The export window of the window's document, made once the window is set up.
    void makeExportWindow();
    AlbumExporterWindowInterface *albumExporterWindow() const
    {
        return m_albumExporterWindow.get();
    }
    QString notiFyExportWindowForFVprojectIdValue() const;
    bool isFinishingExportToCloudProofing() const;
    void exportAlbum();
    void exportCloudProofingAlbum();
    void exportAlbumAtRange(const std::optional<QString> &range, bool preselectCloudProofing);
    void didCloseExportWindow();
    QVariantMap currentExportOptions() const;
    std::optional<QString> getNameForExportedPackage() const;
    /// The panel in use (tests answer it), or null.
    QFileDialog *openPanel() const { return m_openPanel.get(); }
    /// After 0.1 s the import's progress window runs modally while the image library still
    /// loads; the completion then gets the identifiers of the images whose import was cancelled.
    void showImprotingProgressWindow(std::function<void(const QStringList &canceledUUIDs)> done);

    // Image alerts, relink and replace (ProjectImageImport+Alerts.cpp)

    int showUpscaledImageWarnings();
    int showIncorrectExportLayoutAlert();
    int showPagesLimitationAlert();
    void showHintWithType(qint32 type);
    QString getCurrentFilteringModeHintText() const;
    void displayColorProfileAlertForImages(const QStringList &uuids);
    void reloadSelectedImageResources(const QList<ImageResourcePtr> &images,
                                      const std::function<void()> &completion = {});
    void showRelinkPanelForResources(const QList<ImageResourcePtr> &images);
    void relinkMissedResources(const QList<ImageResourcePtr> &images, const QString &folder);
    static QString selectedFileNamesFromSelectedResources(const QList<ImageResourcePtr> &images);
    void onReplaceImageResourceMenuItem(const ImageResourcePtr &image);
    void replaceImageResourceUUID(const QString &uuid, const QString &path);
    /// Clears the progress requirement however a load ends.
    void finishImageLoad();

private:
    /// Runs the panel as a window-modal sheet; `done` gets the chosen paths on OK.
    void beginOpenPanelSheet(std::unique_ptr<QFileDialog> panel,
                             std::function<void(const QStringList &paths)> done);
    /// Selection to restore after a relink or replace.
    struct RememberedSelection
    {
        QString timelineElementUUID;
        QString imageUUID;
    };
    RememberedSelection rememberSelection() const;
    void restoreSelection(const RememberedSelection &selection);

    FVProjectWindow &m_window;
    std::unique_ptr<QFileDialog> m_openPanel;
    ExportWindowFactory m_exportWindowFactory;
    std::unique_ptr<AlbumExporterWindowInterface> m_albumExporterWindow;
};
