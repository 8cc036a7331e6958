#pragma once
#include <designer/objects/DVObject.h>

#include <QList>
#include <QStringList>

/// The image commands of the designer's context menu, as the project window receives them with
/// the identifiers of the images concerned.
enum DVContextMenuItemType : qint32 {
    DVContextMenuItemQuickLook = 0,
    DVContextMenuItemRevealInFinder = 1,
    DVContextMenuItemRevealInImageBrowser = 2,
    DVContextMenuItemEditInPhotoshop = 3,
    DVContextMenuItemReloadFromOriginal = 4,
    DVContextMenuItemReplaceImage = 5,
};

/// Where the designer's menu commands go: the canvas carries each out on the designer's model
/// (clipboard on the pasteboard manager, frames on the selection tool and the frame-ratio
/// manager, each with its undo step) or passes it to the project window. Frames are the
/// layout's selected frames as the validation source gave them. Main thread.
class DVContextMenuTarget
{
public:
    virtual ~DVContextMenuTarget() = default;

    // The pasteboard manager's operations on the current selection.
    virtual void processCutSelection() = 0;
    virtual void processCopySelection() = 0;
    virtual void processCopyFilenamesSelection() = 0;
    virtual void processPaste() = 0;

    // The selection tool and the frame-ratio manager.
    virtual void removeSelectedFrames() = 0;
    /// Toggles the flip bit (1 horizontal, 2 vertical) of the frames' images.
    virtual void flipImagesForFrames(const QList<DVObjectPtr> &frames, qint32 flipType) = 0;
    /// 2 bring to front, 4 bring forward, 8 send backward, 16 send to back.
    virtual void arrangeSelectionWithType(qint32 arrangeType) = 0;
    /// Reshapes the frames to the frame-ratio list's entry (index 8: each image's own ratio).
    virtual void convertFramesToNewRatio(const QList<DVObjectPtr> &frames, qint32 ratioIndex) = 0;

    /// An image command for the project window (the designer manager's delegate passes it on).
    virtual void designerDidSelectContextMenuItem(DVContextMenuItemType item,
                                                  const QStringList &imageUUIDs) = 0;
    /// A context menu with at least one item is about to show: clear mode ends.
    virtual void contextMenuDidShow() = 0;

    // The zoom commands, as the typed shortcuts Ctrl+0, Ctrl+1, Ctrl+= and Ctrl+- do them.
    virtual void zoomToFit() = 0;
    virtual void zoomToRealSize() = 0;
    virtual void zoomIn() = 0;
    virtual void zoomOut() = 0;
};
