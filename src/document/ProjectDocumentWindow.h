#pragma once
#include <album/AlbumProjectWindow.h>

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class FVProjectDocument;
struct FVError;
class QObject;
class UndoManager;
struct XMLElement;

/// What the project document asks of its project window, beside what the album asks. The
/// project window implements it; the document points at it without owning it. Main thread.
class ProjectDocumentWindow : public AlbumProjectWindow
{
public:
    /// Posted on the default NotificationCenter by every window that is about to close, with
    /// the window's QObject as the notification's object.
    static constexpr const char *kWindowWillCloseNotification = "NSWindowWillCloseNotification";

    /// The window as a Qt object: the sender of its notifications; its destruction clears the
    /// document's link.
    virtual QObject *windowObject() = 0;

    virtual void setDocument(FVProjectDocument *document) = 0;
    virtual void customInit() = 0;
    virtual void becomeKeyWindow() = 0;
    virtual void makeKeyAndOrderFront() = 0;
    /// Split positions and panel visibility from the settings and the window settings.
    virtual void restoreProjectSettings() = 0;
    /// Window parameters of an older project file.
    virtual void fromXMLElement(const XMLElement &windowParams) = 0;
    virtual void adjustContextViewFrame() = 0;
    /// Refreshes the panels after the model was replaced.
    virtual void updateSubviews() = 0;
    virtual void updateProofingContextViews() = 0;
    /// Stores the split positions, the panel visibility and the window settings.
    virtual void cashProjectSettings() = 0;
    /// Writes the designer's layout back into its spread as one undo step. False, with the
    /// reason in `error`, when the design holds a value the project file cannot store: then
    /// nothing of it was written and the save must not go on as if it had been.
    virtual bool saveDesignerChanges(FVError *error) = 0;
    /// The same write-back for an autosave: no undo step, and the selection and the panels
    /// left as they are.
    virtual bool writeDesignerChangesForAutosave(FVError *error) { return saveDesignerChanges(error); }
    /// The designer is opening or closing: its spread is between the canvas and the album.
    virtual bool isDesignerInTransition() const { return false; }
    virtual bool isPickingTemplateMode() const = 0;
    /// The designer wants undo and redo off.
    virtual bool needDisableUndoRedoCommand() const = 0;
    /// Editing seconds counted since the document's change count was last cleared.
    virtual qint64 projectEditingTime() const = 0;
    virtual void setProjectEditingTime(qint64 seconds) = 0;

    // Saving, proofing and revert; a window without these parts keeps the defaults.

    /// Copies the interface state into the document's window settings before a save.
    virtual void saveUISettings() {}
    /// The window's parameters in the older file form.
    virtual QString asXMLString() const { return QString(); }
    /// An upload to cloud proofing is running.
    virtual bool isExportToCloudProofingActive() const { return false; }
    /// The proofing page drops its cache of incomplete tasks.
    virtual void clearIncompleteTasksCache() {}
    /// A save under a new name gave the project a new path: the proofing page takes the
    /// document's proofing key as it now stands.
    virtual void updatedProjectPath() {}
    virtual void reloadProofingContextViews() {}
    virtual void deselectAllImagesInImageBrowser() {}
    virtual void reSelectedSpread() {}
    /// Leaves the designer without writing its changes back, then runs `then`.
    virtual void closeDesignerViewWithoutSavingChangesWithCompletionBlock(
        const std::function<void()> &then)
    {
        then();
    }
    /// The outdated-copy warning is up.
    virtual bool isOudtatedAlertShown() const { return false; }
    virtual void setOudtatedAlertShown(bool shown) { Q_UNUSED(shown); }

    // Refreshes after changed originals were reloaded.

    /// The designer frames and the context view that show the image.
    virtual void updateImageForUUID(const QString &uuid) { Q_UNUSED(uuid); }
    /// The open designer removes the frames that show the images (they leave the project).
    virtual void updateImageFrameWithUUIDs(const QStringList &uuids) { Q_UNUSED(uuids); }
    /// The open designer's undo manager; null without a designer.
    virtual UndoManager *designerViewUndoManager() const { return nullptr; }
    /// The project-information view of the right panel.
    virtual void updateProjectInfo() {}
    /// Has the window's export window show its outdated-project alert.
    virtual void notifyExportWindowForOutdatedProject() {}
};
