#pragma once
#include "ProjectDocumentController.h"
#include "RecentDocuments.h"

/// The document controller of this build until project documents exist: nothing is open,
/// opening a project says so with an alert, and the recent projects are the program's list.
class UnavailableProjectDocumentController final : public ProjectDocumentController
{
public:
    QList<ProjectDocumentInterface *> documents() const override { return {}; }
    ProjectDocumentInterface *currentDocument() const override { return nullptr; }
    void openDocumentWithContentsOfURL(const QUrl &url, bool display) override;
    QList<QUrl> recentDocumentURLs() const override { return m_recent.recentDocumentURLs(); }
    void clearRecentDocuments() override { m_recent.clearRecentDocuments(); }
    void removeRecentDocumentURL(const QUrl &url) override
    {
        m_recent.removeRecentDocumentURL(url);
    }
    void setAutosavingDelay(double seconds) override { m_autosavingDelay = seconds; }
    double autosavingDelay() const override { return m_autosavingDelay; }

private:
    RecentDocuments m_recent;
    double m_autosavingDelay = 0.0;
};
