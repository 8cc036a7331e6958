/*
 * Keeps a signed change count in step with undo, saving and reading. Signals of the undo manager
 * end in updateChangeCount(), which adjusts the count and passes the change on to the autosave
 * side. Saving gets its bytes from the virtual dataOfType() and writes them before any state
 * changes; reading hands the file's bytes to the virtual readFromData() and restores the old
 * address when they are refused. The base versions of both refuse every type, so a subclass
 * overrides what it supports.
 */
#include "Document.h"

#include "Assert.h"
#include "FVError.h"
#include "FileWriting.h"
#include "UndoManager.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <utility>

Document::Document(QObject *parent)
    : QObject(parent)
    , m_undoManager(makeUndoManager())
{
    connectUndoManager();
}

Document::~Document() = default;

QString Document::displayName() const
{
    if (m_fileURL.isEmpty())
        return QString();
    // Just the last extension goes: "report.v2.txt" gives "report.v2".
    return QFileInfo(m_fileURL.path()).completeBaseName();
}

// The signal goes out when the edited state flips, not at every step: counts 0, 1, 2 emit once.
// The count may go below zero: a save after three steps sets it to 0, one undo then makes it -1,
// and the document is edited again.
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
    noteChangeForAutosave(change);
    if (wasEdited != isDocumentEdited())
        Q_EMIT documentEditedChanged(isDocumentEdited());
}

UndoManager *Document::undoManager() const
{
    return m_undoManager.get();
}

std::unique_ptr<UndoManager> Document::makeUndoManager() const
{
    // Made on first use, the manager belonged to whichever thread asked first (the loading
    // worker), whose missing event loop never closed a step.
    FV_ASSERT(QThread::currentThread() == thread(),
              QStringLiteral("A document's undo manager is made on the document's thread."));
    return std::make_unique<UndoManager>();
}

// The assignment deletes the old manager, so pointers got earlier from undoManager() must not be
// used afterwards. The change count stays as it was.
void Document::setUndoManager(std::unique_ptr<UndoManager> undoManager)
{
    FV_ASSERT(!undoManager || undoManager->thread() == thread(),
              QStringLiteral("A document's undo manager lives on the document's thread."));
    m_undoManager->disconnect(this);
    m_undoManager = undoManager ? std::move(undoManager) : makeUndoManager();
    connectUndoManager();
    Q_EMIT undoStateChanged();
}

// The old manager lives on with the caller; without the disconnect its later undo or redo would
// still move this document's count. The replacement is made first and swapped in, so m_undoManager
// is never null.
std::unique_ptr<UndoManager> Document::takeUndoManager()
{
    std::unique_ptr<UndoManager> taken = makeUndoManager();
    m_undoManager->disconnect(this);
    m_undoManager.swap(taken);
    connectUndoManager();
    Q_EMIT undoStateChanged();
    return taken;
}

void Document::close()
{
    // Saved, discarded or clean: nothing is left to recover.
    discardAutosave();
    Q_EMIT documentDidClose();
}

// Has to run once for each manager taken in: a second run would count every step twice. The
// lambdas go through the virtual updateChangeCount(), so an override sees undo steps too.
void Document::connectUndoManager()
{
    connect(m_undoManager.get(), &UndoManager::didCloseUndoGroup, this,
            [this] { updateChangeCount(ChangeDone); });
    connect(m_undoManager.get(), &UndoManager::didUndo, this,
            [this] { updateChangeCount(ChangeUndone); });
    connect(m_undoManager.get(), &UndoManager::didRedo, this,
            [this] { updateChangeCount(ChangeRedone); });
    connect(m_undoManager.get(), &UndoManager::changed, this, &Document::undoStateChanged);
}

std::optional<QByteArray> Document::dataOfType(const QString &typeName, FVError *error)
{
    return failWith<std::optional<QByteArray>>(
        error, QStringLiteral("DocumentErrorDomain"), 1,
        QStringLiteral("Documents of the type %1 cannot be written.").arg(typeName));
}

bool Document::readFromData(const QByteArray &data, const QString &typeName, FVError *error)
{
    Q_UNUSED(data);
    return failWith(error, QStringLiteral("DocumentErrorDomain"), 2,
                    QStringLiteral("Documents of the type %1 cannot be read.").arg(typeName));
}

bool Document::saveToURL(const QUrl &url, const QString &typeName, SaveOperation operation,
                         FVError *error)
{
    const std::optional<QByteArray> data = dataOfType(typeName, error);
    if (!data)
        return false;
    if (!FileWriting::writeFile(*data, url.toLocalFile(), {}, error))
        return false;
    // For a save or save-as the file record is renewed before didWriteData() runs, while fileURL()
    // and the change count still have their old values there.
    noteWrittenFile(url, operation);
    didWriteData(*data, url, operation);
    switch (operation) {
    case SaveOperationSaveAs:
        // Moved before the count is cleared, so a listener of documentEditedChanged already finds
        // the new address.
        setFileURL(url);
        [[fallthrough]];
    case SaveOperationSave:
        updateChangeCount(ChangeCleared);
        break;
    case SaveOperationAutosaveInPlace:
        updateChangeCount(ChangeAutosaved);
        break;
    default:
        break;
    }
    return true;
}

void Document::didWriteData(const QByteArray &data, const QUrl &url, SaveOperation operation)
{
    Q_UNUSED(data);
    Q_UNUSED(url);
    Q_UNUSED(operation);
}

bool Document::readFromURL(const QUrl &url, const QString &typeName, FVError *error)
{
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) {
        return failWith(error, QStringLiteral("DocumentErrorDomain"), 3,
                        QStringLiteral("%1 could not be opened: %2")
                            .arg(url.toLocalFile(), file.errorString()));
    }
    const QByteArray data = file.readAll();
    // Looked at through the descriptor, before the contents are taken in: the file noted is
    // the one whose bytes these are, even when another program writes while they are read.
    DocumentFileRecord read;
    read.noteOpenFile(url.toLocalFile(), file.handle());
    const QUrl previous = m_fileURL;
    // Set before the contents are taken in, so that readFromData() can ask fileURL() for the new
    // address. A refusal puts the old one back and leaves m_fileRecord as it was.
    m_fileURL = url;
    if (!readFromData(data, typeName, error)) {
        m_fileURL = previous;
        return false;
    }
    m_fileRecord = std::move(read);
    return true;
}

void Document::noteWrittenFile(const QUrl &url, SaveOperation operation)
{
    if (operation == SaveOperationSave || operation == SaveOperationSaveAs)
        m_fileRecord.note(url.toLocalFile());
}

bool Document::revertToContentsOfURL(const QUrl &url, const QString &typeName, FVError *error)
{
    // A failed read returns with history and count untouched. After a successful one the old undo
    // steps would apply to contents that are gone.
    if (!readFromURL(url, typeName, error))
        return false;
    undoManager()->removeAllActions();
    updateChangeCount(ChangeCleared);
    return true;
}
