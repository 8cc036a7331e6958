#pragma once
#include "ProjectDocumentController.h"

/// The document controller of this build until project documents exist: nothing is open, and
/// opening a project says so with an alert.
class UnavailableProjectDocumentController final : public ProjectDocumentController
{
public:
    QList<ProjectDocumentInterface *> documents() const override { return {}; }
    ProjectDocumentInterface *currentDocument() const override { return nullptr; }
    void openDocumentWithContentsOfURL(const QUrl &url, bool display) override;
    QList<QUrl> recentDocumentURLs() const override { return {}; }
    void clearRecentDocuments() override {}
    void setAutosavingDelay(double seconds) override { m_autosavingDelay = seconds; }
    double autosavingDelay() const override { return m_autosavingDelay; }

private:
    double m_autosavingDelay = 0.0;
};
