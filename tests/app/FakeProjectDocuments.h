/*
 * These fakes stand in for the project shell's document controller, documents and windows, so a
 * test can drive shell code and then read back what it was asked to do. The controller owns its
 * documents, a document owns its window, and callers get plain pointers that last only as long as
 * those owners do. State flows through public fields: a test sets the answers before running the
 * code, and afterwards looks at the recorded calls. Opening, saving and exporting only leave a
 * record; the image search is the one part that reads the disk.
 */
#pragma once
#include <app/ProjectDocumentController.h>
#include <app/ProjectDocumentInterface.h>
#include <app/ProjectWindowInterface.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

/// A project window that records what the shell asks of it.
class FakeProjectWindow final : public ProjectWindowInterface
{
public:
    QWidget *window() const override { return widget.get(); }
    bool isKeyWindow() const override { return keyWindow; }
    double lastEditTime() const override { return lastEdit; }
    void incrementProjectTimeUsage() override
    {
        // The call is recorded even when the window is not key, but time is counted only while it
        // is. Three calls with keyWindow false for one of them give three records and an
        // editingTime of 2.
        calls << "incrementProjectTimeUsage";
        if (keyWindow)
            ++editingTime;
    }
    qint64 projectEditingTime() const override { return editingTime; }
    bool isDesignerViewMode() const override { return designerMode; }
    void updateImagesBrowser() override { calls << "updateImagesBrowser"; }
    void updateSpreadsView() override { calls << "updateSpreadsView"; }
    void updateTimelineView() override { calls << "updateTimelineView"; }
    void updateContextView() override { calls << "updateContextView"; }
    void updateDVContentView() override { calls << "updateDVContentView"; }
    void updateDVFramesImageNumbers(bool hide) override
    {
        // The flag is written as a number, so hiding is recorded as "updateDVFramesImageNumbers:1"
        // and showing as "updateDVFramesImageNumbers:0".
        calls << QStringLiteral("updateDVFramesImageNumbers:%1").arg(hide);
    }
    void exportAlbum() override { calls << "exportAlbum"; }
    void handButtonSelected() override { calls << "handButtonSelected"; }
    void mouseButtonSelected() override { calls << "mouseButtonSelected"; }
    void selectAllSpreads() override { calls << "selectAllSpreads"; }
    void showHintWithType(qint32 type) override
    {
        calls << QStringLiteral("showHint:%1").arg(type);
    }
    void importImagesToProjectWithPaths(const QStringList &paths) override
    {
        calls << "import";
        // Appends the whole list as one element, so importedPaths has one entry per import call,
        // even for an empty list, and its size matches the number of "import" records.
        importedPaths << paths;
    }
    void orderFront() override { calls << "orderFront"; }
    QString getCurrentFilteringModeHintText() const override { return filterModeTitle; }
    std::optional<bool> validateMenuItem(QAction *item) override
    {
        // An empty std::function throws when called, so an unset one has to be tested for first;
        // the caller then gets no answer rather than a yes or no.
        return validate ? validate(item) : std::nullopt;
    }

    // A real widget is built with the window, so a QApplication must exist before any fake window
    // or document is created.
    std::unique_ptr<QWidget> widget = std::make_unique<QWidget>();
    bool keyWindow = true;
    double lastEdit = 0;
    qint64 editingTime = 0;
    bool designerMode = false;
    QString filterModeTitle;
    /// The window's answer to the menu's validation; none when unset.
    std::function<std::optional<bool>(QAction *item)> validate;
    // Holds the recorded names in call order, so a test can check the sequence as well as the
    // presence of a call.
    QStringList calls;
    QList<QStringList> importedPaths;
};

/// A project document; its image search is the real rule (importable extensions, recursive).
class FakeProjectDocument final : public ProjectDocumentInterface
{
public:
    // An empty path gives an empty URL, which is how a document that has never been saved is set
    // up.
    explicit FakeProjectDocument(const QString &path = QString())
        : url(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path))
    {
    }
    ProjectWindowInterface *docwindow() const override { return projectWindow.get(); }
    QUrl fileURL() const override { return url; }
    QString documentName() const override
    {
        // Drops only the last suffix: "/tmp/a.b.proj" is named "a.b". A document without a URL has
        // an empty name.
        return QFileInfo(url.toLocalFile()).completeBaseName();
    }
    bool isDocumentEdited() const override { return edited; }
    bool canUndo() const override { return undoable; }
    bool canRedo() const override { return redoable; }
    void undo() override { calls << "undo"; }
    void redo() override { calls << "redo"; }
    bool isUndoRedoButtonsDisable() const override { return undoRedoBarred; }
    std::optional<QString> proofingPackageId() const override { return packageId; }
    bool isValidUserToken() const override { return validToken; }
    bool projectHasOtherVersion() const override { return otherVersion; }
    QUrl cloudProofingURL() const override { return proofingURL; }
    void updateProofingUserTokenWithStatus(bool valid) override
    {
        calls << QStringLiteral("updateProofingUserTokenWithStatus:%1").arg(valid);
    }
    void revertToPreviousUploadedVersion() override { calls << "revertToPreviousUploadedVersion"; }
    qint64 projectEditingTotalTime() const override { return totalTime; }
    void saveDocument() override { calls << "saveDocument"; }
    bool saveDocumentAs(const QUrl &url) override
    {
        // Reports success without writing a file; url and edited keep their values, so a test that
        // needs them changed sets them itself.
        calls << QStringLiteral("saveDocumentAs %1").arg(url.toLocalFile());
        return true;
    }
    QStringList findAllFilesInArrayOfPaths(const QStringList &paths) const override
    {
        static const QStringList extensions{"jpg", "jpeg", "tiff", "tif", "psd", "png"};
        QStringList found;
        for (const QString &path : paths) {
            const QFileInfo info(path);
            // The suffix is lowered before the lookup, so "photo.JPG" matches "jpg". A path named
            // directly keeps the spelling the caller gave it.
            if (info.isFile() && extensions.contains(info.suffix().toLower()))
                found << path;
            // Paths that do not exist end here too, and are skipped without an error.
            if (!info.isDir())
                continue;
            // The iterator promises no order, so compare the results sorted or as a set. A file
            // listed both by itself and through its folder is found twice.
            QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                if (extensions.contains(QFileInfo(file).suffix().toLower()))
                    found << file;
            }
        }
        return found;
    }
    bool exportFileNamesToPath(const QString &path) override
    {
        calls << QStringLiteral("exportFileNamesToPath:%1").arg(path);
        return true;
    }

    // Created with the document and destroyed with it, so docwindow() is not null unless a test
    // resets this field.
    std::unique_ptr<FakeProjectWindow> projectWindow = std::make_unique<FakeProjectWindow>();
    QUrl url;
    bool edited = false;
    bool undoable = false;
    bool redoable = false;
    bool undoRedoBarred = false;
    std::optional<QString> packageId;
    bool validToken = false;
    bool otherVersion = false;
    QUrl proofingURL;
    qint64 totalTime = 0;
    QStringList calls;
};

/// A document controller whose documents the test sets; opening records the address and, when
/// asked, opens a fake document for it.
class FakeDocumentController final : public ProjectDocumentController
{
public:
    QList<ProjectDocumentInterface *> documents() const override
    {
        QList<ProjectDocumentInterface *> list;
        // The list follows the order of opening and lends the pointers; ownership stays with the
        // controller.
        for (const auto &document : open)
            list << document.get();
        return list;
    }
    ProjectDocumentInterface *currentDocument() const override
    {
        // An index outside the list, including the initial -1, means there is no current document.
        // The size is made signed for the comparison and the index unsigned only once it is known
        // not to be negative.
        return current >= 0 && current < qsizetype(open.size()) ? open[size_t(current)].get()
                                                                : nullptr;
    }
    void openDocumentWithContentsOfURL(const QUrl &url, bool display) override
    {
        // The request is recorded whether or not a document is opened, and opened and displayed
        // grow together, so the same index in both describes one call.
        opened << url;
        displayed << display;
        if (opensDocuments) {
            open.push_back(std::make_unique<FakeProjectDocument>(url.toLocalFile()));
            // The document just opened becomes the current one, as it does in add().
            current = qsizetype(open.size()) - 1;
        }
    }
    QList<QUrl> recentDocumentURLs() const override { return recent; }
    void clearRecentDocuments() override
    {
        recent.clear();
        // Counts the calls, so clearing a list that is already empty still shows.
        ++clearedRecent;
    }
    void removeRecentDocumentURL(const QUrl &url) override { recent.removeAll(url); }
    void setAutosavingDelay(double seconds) override { delay = seconds; }
    double autosavingDelay() const override { return delay; }

    FakeProjectDocument *add(const QString &path = QString())
    {
        open.push_back(std::make_unique<FakeProjectDocument>(path));
        current = qsizetype(open.size()) - 1;
        // The pointer stays valid when more documents are added, because the vector moves the
        // owning pointers and not the documents themselves.
        return open.back().get();
    }

    std::vector<std::unique_ptr<FakeProjectDocument>> open;
    // A position in open, not a pointer: removing a document from the list does not adjust it.
    qsizetype current = -1;
    bool opensDocuments = false;
    QList<QUrl> opened;
    QList<bool> displayed;
    QList<QUrl> recent;
    int clearedRecent = 0;
    double delay = 0;
};
