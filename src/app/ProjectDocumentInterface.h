#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class ProjectWindowInterface;

/// What the application shell asks of an open project document.
class ProjectDocumentInterface
{
public:
    virtual ~ProjectDocumentInterface() = default;
    /// The project's window (not owned), or null before it exists.
    virtual ProjectWindowInterface *docwindow() const = 0;
    virtual QUrl fileURL() const = 0;
    /// The file name without its extension.
    virtual QString documentName() const = 0;
    virtual bool isDocumentEdited() const = 0;
    virtual bool canUndo() const = 0;
    virtual bool canRedo() const = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    /// Undo and redo are barred (template picker, designer, the document's own bar).
    virtual bool isUndoRedoButtonsDisable() const = 0;
    virtual std::optional<QString> proofingPackageId() const = 0;
    virtual bool isValidUserToken() const = 0;
    /// The file has its stored other version (the state last uploaded for proofing).
    virtual bool projectHasOtherVersion() const = 0;
    virtual QUrl cloudProofingURL() const = 0;
    virtual void updateProofingUserTokenWithStatus(bool valid) = 0;
    /// Back to the state last uploaded for proofing, after asking; with no valid proofing login
    /// it asks for the login instead.
    virtual void revertToPreviousUploadedVersion() = 0;
    /// Editing seconds stored in the project file.
    virtual qint64 projectEditingTotalTime() const = 0;
    /// A plain save to the document's file.
    virtual void saveDocument() = 0;
    /// Saves the project to another file, which the document then is; false when not written.
    virtual bool saveDocumentAs(const QUrl &url) = 0;
    /// Every importable image file at or under the paths (its image library's search).
    virtual QStringList findAllFilesInArrayOfPaths(const QStringList &paths) const = 0;
    /// Writes the HTML list of the project's image file names.
    virtual bool exportFileNamesToPath(const QString &path) = 0;
};
