#pragma once
#include "DocumentFileRecord.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QTimer;
class UndoManager;
struct FVError;

/// The document of one file in the platform's model: where its file lies, whether it holds
/// changes that are not saved, and its undo manager. Subclasses read and write the contents.
///
/// The change count goes up with every change done or redone and down with every change
/// undone; the document is edited while it is not 0. The undo manager's steps count by
/// themselves: a new step is a change done, undo and redo are changes undone and redone.
/// Main thread: the document and its undo manager live there (a step made by the event closes
/// with that thread's event loop), and a worker never makes or replaces the undo manager.
class Document : public QObject
{
    Q_OBJECT
public:
    /// The platform's numbering of `updateChangeCount`.
    enum ChangeType : int {
        ChangeDone = 0,
        ChangeUndone = 1,
        ChangeCleared = 2,
        ChangeReadOtherContents = 3,
        ChangeAutosaved = 4,
        ChangeRedone = 5,
        ChangeDiscardable = 256,
    };

    /// The platform's numbering of the save operations.
    enum SaveOperation : int {
        SaveOperationSave = 0,
        SaveOperationSaveAs = 1,
        SaveOperationSaveTo = 2,
        SaveOperationAutosaveElsewhere = 3,
        SaveOperationAutosaveInPlace = 4,
        SaveOperationAutosaveAs = 5,
    };

    explicit Document(QObject *parent = nullptr);
    ~Document() override;

    QUrl fileURL() const { return m_fileURL; }
    void setFileURL(const QUrl &url) { m_fileURL = url; }
    /// The file's name without its extension; empty while there is no file.
    QString displayName() const;

    virtual void updateChangeCount(ChangeType change);
    qint64 changeCount() const { return m_changeCount; }
    bool isDocumentEdited() const { return m_changeCount != 0; }

    /// The undo manager the document holds now; there always is one, on the document's thread.
    UndoManager *undoManager() const;
    /// Replaces the undo manager (null: a fresh one).
    void setUndoManager(std::unique_ptr<UndoManager> undoManager);
    /// Hands the current undo manager over to the caller; the document takes a fresh one.
    std::unique_ptr<UndoManager> takeUndoManager();

    /// Closes the document; whoever shows or lists it reacts to documentDidClose.
    virtual void close();

    // Reading and writing

    /// The file's bytes for a write; std::nullopt (with *error) writes nothing.
    virtual std::optional<QByteArray> dataOfType(const QString &typeName, FVError *error);
    /// Replaces the contents from a file's bytes; false refuses them.
    virtual bool readFromData(const QByteArray &data, const QString &typeName, FVError *error);

    /// Writes dataOfType() to the address: through a temporary file in the same folder that is
    /// renamed over the target, so the file is always the old or the whole new one. Save and
    /// save-as clear the change count and, with save-as, the document moves to the address;
    /// an autosave marks the count autosaved; the others leave the document alone. Nothing of
    /// that happens when the write fails.
    virtual bool saveToURL(const QUrl &url, const QString &typeName, SaveOperation operation,
                           FVError *error);
    /// Called after saveToURL() wrote the data to the address, before the bookkeeping.
    virtual void didWriteData(const QByteArray &data, const QUrl &url, SaveOperation operation);
    /// Reads the file at the address through readFromData(); the document moves to it.
    bool readFromURL(const QUrl &url, const QString &typeName, FVError *error);
    /// Reads the document's file again in place of the contents; the change count is cleared
    /// and the undo history forgotten when that succeeded.
    virtual bool revertToContentsOfURL(const QUrl &url, const QString &typeName, FVError *error);

    // Autosave (Document+Autosave.cpp)

    /// Seconds from the first change after a save or an autosave to the next autosave, for
    /// every document of the process; 0 (the default) autosaves nothing.
    static void setAutosavingDelay(double seconds);
    static double autosavingDelay();
    /// Where this document's autosaves go; empty: it does not autosave. Never its own file.
    virtual QString autosavePath() const { return QString(); }
    /// The work of one autosave: made here from the contents (std::nullopt, with *error, when
    /// there is nothing to write), then run on the autosave queue for the whole file's bytes,
    /// so that only what needs the contents holds the document's thread. The default job gives
    /// dataOfType().
    using AutosaveJob = std::function<std::optional<QByteArray>()>;
    virtual std::optional<AutosaveJob> autosaveJob(FVError *error);
    /// False while the contents cannot be read for an autosave (a worker changes them): the
    /// autosave waits and tries again.
    virtual bool canAutosaveNow() const { return true; }
    /// Writes an autosave now when there are changes since the last save or autosave: the bytes
    /// are made here, the file is written (atomically) on the autosave queue. False when no
    /// autosave was started.
    bool autosaveNow();
    /// Removes the autosave once any autosave still being written is on disk.
    void discardAutosave();
    /// Waits until every autosave started so far is written or removed.
    static void waitForAutosaves();
    /// The file as this document last read or wrote it (save and save-as, never an autosave
    /// or a copy elsewhere), and where its folder is now.
    const DocumentFileRecord &fileRecord() const { return m_fileRecord; }
    DocumentFileRecord &fileRecord() { return m_fileRecord; }

Q_SIGNALS:
    void documentEditedChanged(bool edited);
    /// What the document's undo manager can undo or redo may have changed (also when the
    /// document takes another manager).
    void undoStateChanged();
    void documentDidClose();
    /// An autosave was written (or failed to be) at the path.
    void autosaveWritten(const QString &path, bool written);

private:
    void noteChangeForAutosave(ChangeType change);
    void connectUndoManager();
    /// A save or save-as wrote the document's own file: that file is the one it knows now.
    void noteWrittenFile(const QUrl &url, SaveOperation operation);
    std::unique_ptr<UndoManager> makeUndoManager() const;

    QUrl m_fileURL;
    qint64 m_changeCount = 0;
    std::unique_ptr<UndoManager> m_undoManager;
    QTimer *m_autosaveTimer = nullptr;
    bool m_hasUnautosavedChanges = false;
    /// Where the last autosave went: a save-as or a moved file leaves it there.
    QString m_autosavedPath;
    DocumentFileRecord m_fileRecord;
};
