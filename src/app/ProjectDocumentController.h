#pragma once
#include <QList>
#include <QUrl>

class ProjectDocumentInterface;

/// Opening and the list of open and recent projects, as the application shell uses them. The
/// project document subsystem implements it; until then UnavailableProjectDocumentController
/// refuses to open with an alert.
class ProjectDocumentController
{
public:
    virtual ~ProjectDocumentController() = default;
    /// The open documents in the order they were opened (not owned).
    virtual QList<ProjectDocumentInterface *> documents() const = 0;
    /// The document of the active window, or null.
    virtual ProjectDocumentInterface *currentDocument() const = 0;
    /// Opens the project file and shows its window when `display`; a failure is reported to
    /// the user here, as for any document.
    virtual void openDocumentWithContentsOfURL(const QUrl &url, bool display) = 0;
    /// Recent project files, the most recent first.
    virtual QList<QUrl> recentDocumentURLs() const = 0;
    virtual void clearRecentDocuments() = 0;
    /// Takes a project that no longer exists out of the recent projects.
    virtual void removeRecentDocumentURL(const QUrl &) {}
    /// Seconds between autosaves.
    virtual void setAutosavingDelay(double seconds) = 0;
    virtual double autosavingDelay() const = 0;
};
