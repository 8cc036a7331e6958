/*
 * Keeps the open project documents in one list and answers the application shell's questions from
 * them. A project file passes the duplicate, readability and open-elsewhere checks, is read, and
 * only then reaches adoptDocument, which recovered work goes through as well. There the document
 * gets its owner in m_documents, its mark beside the file, its signal connections, its recent
 * entry and last its window. Later changes come back as signals: a close takes the document off
 * the list, a move or a save under another name updates the recent projects. The raw document
 * pointers held by the connections rely on m_documents keeping the objects alive.
 */
#include "ProjectDocumentsController.h"

#include "AppDelegate.h"
#include "ProjectWindowAdapter.h"

#include <document/FVProjectDocument.h>
#include <images/ImagesManager.h>
#include <projectwindow/FVProjectWindow.h>

#include <foundation/AlertService.h>
#include <foundation/LocalizedStrings.h>
#include <platform/FVError.h>
#include <platform/Log.h>
#include <platform/UndoManager.h>

#include <QFileInfo>

OpenProjectDocument::OpenProjectDocument(std::unique_ptr<FVProjectDocument> document)
    : m_document(std::move(document))
{
}

// Defined here because the header only forward-declares the document and the window adapter, and
// unique_ptr needs the complete types to delete them.
OpenProjectDocument::~OpenProjectDocument() = default;

void OpenProjectDocument::setWindow(std::unique_ptr<ProjectWindowAdapter> window)
{
    m_window = std::move(window);
}

ProjectWindowInterface *OpenProjectDocument::docwindow() const
{
    return m_window.get();
}

QUrl OpenProjectDocument::fileURL() const
{
    return m_document->fileURL();
}

QString OpenProjectDocument::documentName() const
{
    return m_document->documentName();
}

bool OpenProjectDocument::isDocumentEdited() const
{
    return m_document->isDocumentEdited();
}

// The undo and redo calls go straight to the document's undo manager and do not consult
// isUndoRedoButtonsDisable(); a caller that has to respect the bar asks for it separately.
bool OpenProjectDocument::canUndo() const
{
    return m_document->undoManager()->canUndo();
}

bool OpenProjectDocument::canRedo() const
{
    return m_document->undoManager()->canRedo();
}

void OpenProjectDocument::undo()
{
    m_document->undoManager()->undo();
}

void OpenProjectDocument::redo()
{
    m_document->undoManager()->redo();
}

bool OpenProjectDocument::isUndoRedoButtonsDisable() const
{
    return m_document->isUndoRedoButtonsDisable();
}

std::optional<QString> OpenProjectDocument::proofingPackageId() const
{
    return m_document->proofingPackageId();
}

bool OpenProjectDocument::isValidUserToken() const
{
    return m_document->isValidUserToken();
}

bool OpenProjectDocument::projectHasOtherVersion() const
{
    return m_document->projectHasOtherVersion();
}

QUrl OpenProjectDocument::cloudProofingURL() const
{
    return m_document->cloudProofingURL();
}

void OpenProjectDocument::updateProofingUserTokenWithStatus(bool valid)
{
    m_document->updateProofingUserTokenWithStatus(valid);
}

void OpenProjectDocument::revertToPreviousUploadedVersion()
{
    m_document->revertToPreviousUploadedVersion();
}

qint64 OpenProjectDocument::projectEditingTotalTime() const
{
    return m_document->projectEditingTotalTime();
}

void OpenProjectDocument::saveDocument()
{
    m_document->saveDocument();
}

// Saves first and lets the mark and the title follow, so a failed save returns false with both
// unchanged. The error is only logged here. The recent entry is left to the documentEditedChanged
// connection made in adoptDocument, which notices the different URL.
bool OpenProjectDocument::saveDocumentAs(const QUrl &url)
{
    FVError error;
    // The document copies its resources under a new identity and moves to the new file.
    const QString type = QString::fromLatin1(ProjectDocumentsController::kProjectTypeName);
    if (!m_document->saveToURL(url, type, Document::SaveOperationSaveAs, &error)) {
        FV_LOG(QStringLiteral("saving as %1 failed: %2").arg(url.toLocalFile(), error.message));
        return false;
    }
    m_lock.moveTo(url.toLocalFile());
    // A document opened without a window has no adapter, and an adapter may have no project
    // window, hence both tests.
    if (m_window && m_window->projectWindow())
        m_window->projectWindow()->setWindowTitle(m_document->documentName());
    return true;
}

QStringList OpenProjectDocument::findAllFilesInArrayOfPaths(const QStringList &paths) const
{
    ImagesManager *images = m_document->imagesManager();
    // Without an image library the answer is the same empty list as for a search that finds
    // nothing.
    return images ? images->findAllFilesInArrayOfPaths(paths) : QStringList();
}

bool OpenProjectDocument::exportFileNamesToPath(const QString &path)
{
    ImagesManager *images = m_document->imagesManager();
    if (!images)
        return false;
    images->exportFileNamesToPath(path);
    // The result is read from the disk: true when a file exists at the path after the export.
    return QFileInfo::exists(path);
}

ProjectDocumentsController::ProjectDocumentsController(QObject *parent)
    : QObject(parent)
{
}

// Members are destroyed before the QObject base cuts its connections. Without the disconnect, a
// signal sent by a dying document could still enter documentDidClose and change m_documents during
// its own destruction.
ProjectDocumentsController::~ProjectDocumentsController()
{
    // The documents go without closing: the program ends.
    for (const std::unique_ptr<OpenProjectDocument> &open : m_documents)
        disconnect(open->document(), nullptr, this, nullptr);
}

QList<ProjectDocumentInterface *> ProjectDocumentsController::documents() const
{
    // The list is a copy, but its pointers still belong to m_documents: one kept from it must not
    // be used after its document has closed.
    QList<ProjectDocumentInterface *> list;
    for (const std::unique_ptr<OpenProjectDocument> &open : m_documents)
        list.append(open.get());
    return list;
}

ProjectDocumentInterface *ProjectDocumentsController::currentDocument() const
{
    for (const std::unique_ptr<OpenProjectDocument> &open : m_documents) {
        // Documents without a window are passed over here, though the fallback below can still
        // return one.
        if (open->window() && open->window()->isKeyWindow())
            return open.get();
    }
    // Without an active window the last opened one counts, as the menus expect.
    return m_documents.empty() ? nullptr : m_documents.back().get();
}

OpenProjectDocument *ProjectDocumentsController::documentForURL(const QUrl &url) const
{
    const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
    for (const std::unique_ptr<OpenProjectDocument> &open : m_documents) {
        if (QFileInfo(open->fileURL().toLocalFile()).absoluteFilePath() == path)
            return open.get();
    }
    return nullptr;
}

void ProjectDocumentsController::openDocumentWithContentsOfURL(const QUrl &url, bool display)
{
    // A URL that is no local file is ignored without an alert.
    if (!url.isLocalFile())
        return;
    // An open project is not read again, so its unsaved edits stay; its window comes forward and
    // its recent entry is renewed under the URL the document itself uses.
    if (OpenProjectDocument *open = documentForURL(url)) {
        if (display && open->window())
            open->window()->orderFront();
        m_recent.noteNewRecentDocumentURL(open->fileURL());
        return;
    }
    const QString path = url.toLocalFile();
    // isFile also turns away folders. When /disk/a/book.x is gone but /disk/a is there, the recent
    // entry goes; when /disk/a is missing too, the entry stays.
    if (!QFileInfo(path).isFile() || !QFileInfo(path).isReadable()) {
        FV_LOG(QStringLiteral("cannot open %1: no readable file").arg(path));
        AlertWithHelp::alertWithMessageText(localized("ProjectNotFound"),
                                            {localized("OkPopupAlertButton")}, QString(),
                                            localized("ProjectNotFoundInformativeText").arg(path))
            .runModal();
        // A project that is gone stays out of the recent projects; one that only cannot be
        // read now (a disk not mounted) keeps its place.
        if (!QFileInfo::exists(path) && QFileInfo(QFileInfo(path).path()).isDir())
            m_recent.removeRecentDocumentURL(url);
        return;
    }
    // Asked before anything is read or marked, so declining leaves no trace of the attempt.
    if (const std::optional<ProjectFileLock::Holder> holder = ProjectFileLock::otherHolder(path);
        holder && !openAlthoughOpenElsewhere(path, *holder))
        return;
    FV_LOG(QStringLiteral("opening %1").arg(path));
    // Until adoptDocument takes it, the document belongs to this function: after a failed read it
    // is destroyed on return, with no mark, connection or recent entry made for it.
    auto document = std::make_unique<FVProjectDocument>();
    FVError error;
    // The document shows why contents cannot be read.
    if (!document->readFromURL(url, QString::fromLatin1(kProjectTypeName), &error)) {
        FV_LOG(QStringLiteral("cannot open %1: %2").arg(path, error.message));
        return;
    }
    adoptDocument(std::move(document), display);
}

bool ProjectDocumentsController::openRecoveredDocument(const QUrl &url, const QByteArray &contents,
                                                       FVError *error)
{
    // A project that is already open counts as success, with neither the contents nor *error used.
    if (documentForURL(url))
        return true;
    FV_LOG(QStringLiteral("recovering the autosaved work of %1").arg(url.toLocalFile()));
    auto document = std::make_unique<FVProjectDocument>();
    if (!document->readRecoveredContents(url, contents, error))
        return false;
    // The unique_ptr is empty after the move; the object lives on in m_documents, so the plain
    // pointer still serves for the autosave.
    FVProjectDocument *raw = document.get();
    adoptDocument(std::move(document), true);
    // Autosaved again at once: the recovered work is kept as safe as before it was opened.
    raw->autosaveNow();
    return true;
}

void ProjectDocumentsController::setAutosavingDelay(double seconds)
{
    // This copy only answers autosavingDelay(), which reports 0.0 until the first call; the
    // documents take theirs from Document.
    m_autosavingDelay = seconds;
    Document::setAutosavingDelay(seconds);
}

// Expects a document that has been read, since its file URL feeds the mark and the recent entry.
void ProjectDocumentsController::adoptDocument(std::unique_ptr<FVProjectDocument> document,
                                               bool display)
{
    FVProjectDocument *raw = document.get();
    m_documents.push_back(std::make_unique<OpenProjectDocument>(std::move(document)));
    // Refers to the object on the heap, not to the slot in the vector, so it outlasts a
    // reallocation of m_documents.
    OpenProjectDocument &open = *m_documents.back();
    open.lock().acquire(raw->fileURL().toLocalFile());
    connect(raw, &Document::documentDidClose, this, [this, raw] { documentDidClose(raw); });
    connect(raw, &FVProjectDocument::projectFileMoved, this,
            [this, raw](const QUrl &from, const QUrl &to) { documentFileMoved(raw, from, to); });
    // A save that moved the project (save-as) lists it under its new name.
    connect(raw, &Document::documentEditedChanged, this,
            [this, raw, last = raw->fileURL()](bool edited) mutable {
                // The lambda remembers the last URL it saw. Opened as A and saved as B, the
                // document reports unedited with B, which is noted and remembered; further plain
                // saves find B equal to B and do nothing.
                if (edited || raw->fileURL() == last)
                    return;
                last = raw->fileURL();
                m_recent.noteNewRecentDocumentURL(last);
            });
    // Save, Undo and Redo follow the project at once: their keys work only while enabled.
    const auto refreshMenus = [] {
        if (AppDelegate *application = AppDelegate::shared())
            application->updateMainMenu();
    };
    connect(raw, &Document::documentEditedChanged, this, refreshMenus);
    connect(raw, &Document::undoStateChanged, this, refreshMenus);
    m_recent.noteNewRecentDocumentURL(raw->fileURL());
    // Without display or a factory the project is still open, marked and listed as recent, just
    // windowless. The same holds when the factory returns null.
    if (!display || !m_windowFactory)
        return;
    std::unique_ptr<ProjectWindowAdapter> window = m_windowFactory(*raw);
    if (!window)
        return;
    // projectWindow() has to be read before the move below empties `window`. The load notice comes
    // last, when both the document and its OpenProjectDocument know the window.
    raw->setDocwindow(window->projectWindow());
    open.setWindow(std::move(window));
    raw->windowControllerDidLoadNib();
}

void ProjectDocumentsController::documentDidClose(FVProjectDocument *document)
{
    for (auto it = m_documents.begin(); it != m_documents.end(); ++it) {
        if ((*it)->document() != document)
            continue;
        // The document is still in its own close: it goes once that returned.
        OpenProjectDocument *closing = it->release();
        // The entry leaves the list at once, so documents() no longer shows it, while the window,
        // the mark and the document wait for the queued delete.
        m_documents.erase(it);
        QMetaObject::invokeMethod(
            this, [closing] { delete closing; }, Qt::QueuedConnection);
        // The erase has invalidated the iterator, so the loop must not go on.
        return;
    }
}

void ProjectDocumentsController::documentFileMoved(FVProjectDocument *document, const QUrl &from,
                                                   const QUrl &to)
{
    for (const std::unique_ptr<OpenProjectDocument> &open : m_documents) {
        if (open->document() != document)
            continue;
        open->lock().moveTo(to.toLocalFile());
        if (open->window() && open->window()->projectWindow())
            open->window()->projectWindow()->setWindowTitle(document->documentName());
    }
    // Taking out the old entry before noting the new one leaves the moved project listed once, as
    // the most recent.
    m_recent.removeRecentDocumentURL(from);
    m_recent.noteNewRecentDocumentURL(to);
}

bool ProjectDocumentsController::openAlthoughOpenElsewhere(const QString &path,
                                                           const ProjectFileLock::Holder &holder)
{
    FV_LOG(QStringLiteral("%1 is open in process %2 on %3")
               .arg(path)
               .arg(holder.pid)
               .arg(holder.host));
    // completeBaseName drops only the last extension: Trip.v2.x is shown as Trip.v2.
    AlertWithHelp alert = AlertWithHelp::plainAlertWithMessageText(
        localized("ProjectOpenElsewhereTitle").arg(QFileInfo(path).completeBaseName()),
        {localized("OpenAnywayAlertButton"), localized("CancelAlertButton")},
        localized("ProjectOpenElsewhereText").arg(holder.host).arg(holder.pid));
    // Return and Escape both leave the other program's project alone.
    alert.request().defaultButtonIndex = 1;
    alert.request().escapeButtonIndex = 1;
    // Button indexes count from 0 in the order of the titles, so the first button is the one that
    // opens the project and index 1 is Cancel.
    return alert.runModal() == AlertFirstButtonReturn;
}
