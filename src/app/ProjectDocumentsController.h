#pragma once
#include "ProjectDocumentController.h"
#include "ProjectDocumentInterface.h"
#include "RecentDocuments.h"

#include <document/ProjectFileLock.h>

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class FVProjectDocument;
class ProjectWindowAdapter;
struct FVError;

/// One open project as the application shell sees it: the shell's questions answered by the
/// project's document.
class OpenProjectDocument final : public ProjectDocumentInterface
{
public:
    explicit OpenProjectDocument(std::unique_ptr<FVProjectDocument> document);
    ~OpenProjectDocument() override;

    FVProjectDocument *document() const { return m_document.get(); }
    /// The project's window (owned), or null for a document opened without one.
    ProjectWindowAdapter *window() const { return m_window.get(); }
    void setWindow(std::unique_ptr<ProjectWindowAdapter> window);
    /// The mark beside the project file that it is open here; it goes with this object.
    ProjectFileLock &lock() { return m_lock; }

    ProjectWindowInterface *docwindow() const override;
    QUrl fileURL() const override;
    QString documentName() const override;
    bool isDocumentEdited() const override;
    bool canUndo() const override;
    bool canRedo() const override;
    void undo() override;
    void redo() override;
    bool isUndoRedoButtonsDisable() const override;
    std::optional<QString> proofingPackageId() const override;
    bool isValidUserToken() const override;
    bool projectHasOtherVersion() const override;
    QUrl cloudProofingURL() const override;
    void updateProofingUserTokenWithStatus(bool valid) override;
    void revertToPreviousUploadedVersion() override;
    qint64 projectEditingTotalTime() const override;
    void saveDocument() override;
    bool saveDocumentAs(const QUrl &url) override;
    QStringList findAllFilesInArrayOfPaths(const QStringList &paths) const override;
    bool exportFileNamesToPath(const QString &path) override;

private:
    std::unique_ptr<FVProjectDocument> m_document;
    ProjectFileLock m_lock;
    // After the document: the window goes first, while its document is still whole.
    std::unique_ptr<ProjectWindowAdapter> m_window;
};

/// The shell's document controller over the project documents: it opens project files (one
/// document per file), keeps the open ones in opening order, closes them when their document
/// closes, and notes every project opened, created or saved under a new name in the recent
/// projects. Main thread.
class ProjectDocumentsController final : public QObject, public ProjectDocumentController
{
    Q_OBJECT
public:
    /// Makes the window of an opened project; the document is then handed to it. Empty (as in
    /// tests of the shell): projects open without a window.
    using WindowFactory =
        std::function<std::unique_ptr<ProjectWindowAdapter>(FVProjectDocument &document)>;

    explicit ProjectDocumentsController(QObject *parent = nullptr);
    ~ProjectDocumentsController() override;

    void setWindowFactory(WindowFactory factory) { m_windowFactory = std::move(factory); }

    QList<ProjectDocumentInterface *> documents() const override;
    ProjectDocumentInterface *currentDocument() const override;
    void openDocumentWithContentsOfURL(const QUrl &url, bool display) override;
    QList<QUrl> recentDocumentURLs() const override { return m_recent.recentDocumentURLs(); }
    void clearRecentDocuments() override { m_recent.clearRecentDocuments(); }
    void removeRecentDocumentURL(const QUrl &url) override
    {
        m_recent.removeRecentDocumentURL(url);
    }
    /// Also the delay of every project document's autosave.
    void setAutosavingDelay(double seconds) override;
    double autosavingDelay() const override { return m_autosavingDelay; }

    /// Opens the project file at `url` with autosaved contents in place of the file's: edited,
    /// in its window. False (with *error) when the contents are no project.
    bool openRecoveredDocument(const QUrl &url, const QByteArray &contents, FVError *error);

    /// The open document of that file, or null.
    OpenProjectDocument *documentForURL(const QUrl &url) const;
    /// A project that has just been written under a new name.
    void noteSavedUnderNewName(const QUrl &url) { m_recent.noteNewRecentDocumentURL(url); }

    static constexpr const char *kProjectTypeName = "public.data";

private:
    /// Lists a document that was read, in its window when `display`.
    void adoptDocument(std::unique_ptr<FVProjectDocument> document, bool display);
    void documentDidClose(FVProjectDocument *document);
    /// The project's file moved with its folder: its mark, window and recent entry follow.
    void documentFileMoved(FVProjectDocument *document, const QUrl &from, const QUrl &to);
    /// Another program holds the project open: true when the user opens it here all the same.
    static bool openAlthoughOpenElsewhere(const QString &path, const ProjectFileLock::Holder &holder);

    std::vector<std::unique_ptr<OpenProjectDocument>> m_documents;
    RecentDocuments m_recent;
    WindowFactory m_windowFactory;
    double m_autosavingDelay = 0.0;
};
