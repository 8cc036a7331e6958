#pragma once
#include <QList>
#include <QMutex>
#include <QStringList>

class ProjectContext;

/// The documents open in the application, in the order they were opened. The document
/// controller registers each project document when it opens and removes it when it closes.
/// Thread-safe; the documents themselves are used on the main thread.
class DocumentRegistry
{
public:
    static DocumentRegistry &shared();

    void addDocument(ProjectContext *document); // not owned
    void removeDocument(ProjectContext *document);
    QList<ProjectContext *> documents() const;
    /// Project identifiers of every open document.
    QStringList openProjectUUIDs() const;

private:
    mutable QMutex m_mutex;
    QList<ProjectContext *> m_documents;
};
