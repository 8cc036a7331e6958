#pragma once
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class UndoManager;

/// The document of one file in the platform's model: where its file lies, whether it holds
/// changes that are not saved, and its undo manager. Subclasses read and write the contents.
///
/// The change count goes up with every change done or redone and down with every change
/// undone; the document is edited while it is not 0. The undo manager's steps count by
/// themselves: a new step is a change done, undo and redo are changes undone and redone.
/// Main thread.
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

    explicit Document(QObject *parent = nullptr);
    ~Document() override;

    QUrl fileURL() const { return m_fileURL; }
    void setFileURL(const QUrl &url) { m_fileURL = url; }
    /// The file's name without its extension; empty while there is no file.
    QString displayName() const;

    virtual void updateChangeCount(ChangeType change);
    qint64 changeCount() const { return m_changeCount; }
    bool isDocumentEdited() const { return m_changeCount != 0; }

    /// The undo manager the document holds now, made on first use.
    UndoManager *undoManager() const;
    /// Replaces the undo manager (null: a fresh one is made on next use).
    void setUndoManager(std::unique_ptr<UndoManager> undoManager);
    /// Hands the current undo manager over to the caller; the document then has none.
    std::unique_ptr<UndoManager> takeUndoManager();

    /// Closes the document; whoever shows or lists it reacts to documentDidClose.
    virtual void close();

Q_SIGNALS:
    void documentEditedChanged(bool edited);
    void documentDidClose();

private:
    void connectUndoManager();

    QUrl m_fileURL;
    qint64 m_changeCount = 0;
    mutable std::unique_ptr<UndoManager> m_undoManager;
};
