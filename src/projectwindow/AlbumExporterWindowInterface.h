#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

class QWidget;
#include <QString>

/// The export window of one project, as its project window asks it. The window owns it; a
/// window without one (the export window not built yet) asks nothing. Main thread.
class AlbumExporterWindowInterface
{
public:
    virtual ~AlbumExporterWindowInterface() = default;
    /// The cloud-proofing panel shows the page's outdated-copy message, when its page exists.
    virtual void showOutdatedAlert() = 0;
    /// The cloud-proofing project identifier the panel saved last.
    virtual QString currentFVProjectId() const = 0;
    /// An upload to cloud proofing is running.
    virtual bool isExportToCloudProofingActive() const = 0;
    /// The upload is finishing.
    virtual bool isFinishingExportToCloudProofing() const = 0;

    // Opening it (the export entry's last step)
    /// The window is up as a sheet.
    virtual bool isWindowVisible() const { return false; }
    /// Brings the window that is up to the front (asked again while it shows).
    virtual void raiseWindow() {}
    virtual void setDefaultValues() {}
    /// One-based spread numbers: "1-3, 5".
    virtual void setExportRange(const QString &) {}
    virtual void updateExportRange() {}
    virtual void preselectCloudProofingExport() {}
    /// Shows the window as a sheet on `window`; `didClose` runs when the sheet ends.
    virtual void beginSheetForWindow(QWidget *, std::function<void()>) {}
    virtual QVariantMap currentExportOptions() const { return {}; }
};
