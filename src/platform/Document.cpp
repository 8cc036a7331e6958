#include "Document.h"

#include "UndoManager.h"

#include <QFileInfo>

Document::Document(QObject *parent)
    : QObject(parent)
{
}

Document::~Document() = default;

QString Document::displayName() const
{
    if (m_fileURL.isEmpty())
        return QString();
    return QFileInfo(m_fileURL.path()).completeBaseName();
}

void Document::updateChangeCount(ChangeType change)
{
    const bool wasEdited = isDocumentEdited();
    switch (change) {
    case ChangeDone:
    case ChangeRedone:
    case ChangeReadOtherContents:
    case ChangeDiscardable:
        ++m_changeCount;
        break;
    case ChangeUndone:
        --m_changeCount;
        break;
    case ChangeCleared:
        m_changeCount = 0;
        break;
    case ChangeAutosaved:
        break;
    }
    if (wasEdited != isDocumentEdited())
        Q_EMIT documentEditedChanged(isDocumentEdited());
}

UndoManager *Document::undoManager() const
{
    if (!m_undoManager) {
        m_undoManager = std::make_unique<UndoManager>();
        const_cast<Document *>(this)->connectUndoManager();
    }
    return m_undoManager.get();
}

void Document::setUndoManager(std::unique_ptr<UndoManager> undoManager)
{
    if (m_undoManager)
        m_undoManager->disconnect(this);
    m_undoManager = std::move(undoManager);
    if (m_undoManager)
        connectUndoManager();
}

std::unique_ptr<UndoManager> Document::takeUndoManager()
{
    if (m_undoManager)
        m_undoManager->disconnect(this);
    return std::move(m_undoManager);
}

void Document::close()
{
    Q_EMIT documentDidClose();
}

void Document::connectUndoManager()
{
    connect(m_undoManager.get(), &UndoManager::didCloseUndoGroup, this,
            [this] { updateChangeCount(ChangeDone); });
    connect(m_undoManager.get(), &UndoManager::didUndo, this,
            [this] { updateChangeCount(ChangeUndone); });
    connect(m_undoManager.get(), &UndoManager::didRedo, this,
            [this] { updateChangeCount(ChangeRedone); });
}
