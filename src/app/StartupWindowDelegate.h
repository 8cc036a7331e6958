#pragma once

class QUrl;

/// What the start window asks of the application delegate.
class StartupWindowDelegate
{
public:
    virtual ~StartupWindowDelegate() = default;
    /// Closes the start window and opens the project (nothing for an empty address).
    virtual void startupWindowDidSelectToOpenRecentDocumentFromURL(const QUrl &url) = 0;
    virtual void startupWindowDidSelectToCreateNewDocument() = 0;
    /// Runs the open panel; true whatever the user chose.
    virtual bool startupWindowDidSelectToOpenDocument() = 0;
    virtual void startupWindowDidSelectToExportListOfImagesInProject() = 0;
    virtual void startupWindowDidSelectToClearRecentDocuments() = 0;
    virtual void startupWindowDidSelectToOpenAboutWindow() = 0;
};
