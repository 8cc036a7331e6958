#pragma once
#include <clipboard/PasteboardContainer.h>
#include <templates/LayoutFrame.h>

#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DVManager;

/// What the designer model asks of the canvas (and through it of the project window). Every
/// call is optional: the defaults stand for a delegate that does not answer, and a sender acts
/// as the comments say when it gets no answer. Main thread.
class DVManagerDelegate
{
public:
    virtual ~DVManagerDelegate() = default;

    /// The page colours changed: redraw the spread.
    virtual void designerManagerShouldUpdateSpreadContent() {}
    /// An image command of the context menu: 0 preview, 1 reveal the file, 2 reveal in the
    /// image browser, 3 edit in the image editor, 4 reload from the original, 5 replace.
    virtual void designerManagerDidSelectContextMenuItem(DVManager *manager, qint32 itemCode,
                                                         const QStringList &imageUUIDs)
    {
        Q_UNUSED(manager)
        Q_UNUSED(itemCode)
        Q_UNUSED(imageUUIDs)
    }
    /// A new container describing the project, for a copy; null when not answered.
    virtual PasteboardContainerPtr designerManagerCreatePasteBoardContainer() { return nullptr; }
    /// The centre of the visible part of the spread in template units, each coordinate a whole
    /// unit; none when not answered.
    virtual std::optional<QPointF> designerManagerGetViewPortCenter() { return std::nullopt; }
    /// The path of the image's file; empty when the image is not known.
    virtual QString designerManagerPathToOriginalImageWithUUID(const QString &imageUUID)
    {
        Q_UNUSED(imageUUID)
        return QString();
    }
    /// Checks a container before it is pasted (missing files, images of another project) and
    /// then calls `completion` on the main thread. Without an answer nothing is pasted.
    virtual void designerManagerVerifyPasteboardContainer(const PasteboardContainerPtr &container,
                                                          const std::function<void()> &completion)
    {
        Q_UNUSED(container)
        Q_UNUSED(completion)
    }
    /// The layout frame at `index` in the layout of spread `spreadIndex` of the album's current
    /// list; null when there is none. Read only.
    virtual LayoutFramePtr layoutFrameForElementWithIndex(qint64 index, qint64 spreadIndex)
    {
        Q_UNUSED(index)
        Q_UNUSED(spreadIndex)
        return nullptr;
    }
    /// After a paste or a flip: refresh the content, the control panel and the selection box.
    virtual void designerManagerShouldUpdateContextViewAndControlPanelForCopiedFrames() {}
    /// Deselect every frame on the canvas.
    virtual void designerLayoutShouldDeselectAllFrames() {}
    /// Just before a context menu with at least one item pops up.
    virtual void contextMenuDidShow() {}
    /// Whether a drop of these images may go on (the already-used question); a delegate that
    /// does not answer refuses.
    virtual bool checkDuplicatedDropImages(const QStringList &imageUUIDs)
    {
        Q_UNUSED(imageUUIDs)
        return false;
    }
};
