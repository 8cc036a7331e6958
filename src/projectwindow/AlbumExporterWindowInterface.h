#pragma once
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
};
