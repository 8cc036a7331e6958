/*
 * Keeps one process-wide list of open project pointers under a mutex. Readers get a copy of the
 * list, so they walk it without holding the lock.
 */
#include "DocumentRegistry.h"

#include "ProjectContext.h"

#include <QMutexLocker>

DocumentRegistry &DocumentRegistry::shared()
{
    static DocumentRegistry registry;
    return registry;
}

void DocumentRegistry::addDocument(ProjectContext *document)
{
    if (!document)
        return;
    QMutexLocker lock(&m_mutex);
    if (!m_documents.contains(document))
        m_documents.append(document);
}

void DocumentRegistry::removeDocument(ProjectContext *document)
{
    QMutexLocker lock(&m_mutex);
    m_documents.removeAll(document);
}

QList<ProjectContext *> DocumentRegistry::documents() const
{
    QMutexLocker lock(&m_mutex);
    return m_documents;
}

QStringList DocumentRegistry::openProjectUUIDs() const
{
    QStringList identifiers;
    // documents() takes and releases the lock itself; holding it here too would deadlock, as a
    // plain QMutex is not recursive.
    for (const ProjectContext *document : documents())
        identifiers.append(document->projectUUID());
    return identifiers;
}
