#pragma once
#include "DVTemplateLayout.h"

#include <designer/objects/DVFrame.h>
#include <designer/objects/DVImageFrame.h>
#include <designer/objects/DVTextFrame.h>

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <functional>
#include <optional>

class DVDropManager;
class DVManager;
class ImagePateboardItem;
class PasteboardContainer;
class QMimeData;

/// The program's private drag type: a binary property list of dragged items, image
/// identifiers or the records of images dragged out of spreads.
inline constexpr const char *kDesignerDraggedItemsMimeType =
    "application/x-folvara-dragged-items";
/// The key of a spread image's record that names its timeline element.
inline constexpr const char *kSelectedTimelineElementIndexKey = "selected_timeline_element_index";

/// What the drop manager asks of the canvas about images. Every call is optional.
class DVDropManagerDelegate
{
public:
    virtual ~DVDropManagerDelegate() = default;

    /// The frame's image changed: rebuild its layer, keeping its selected flag.
    virtual void dropManagerShouldUpdateFrame(DVDropManager *dropManager, const DVFramePtr &frame)
    {
        Q_UNUSED(dropManager)
        Q_UNUSED(frame)
    }
    /// Whether the image is landscape; NO for an identifier that names no image.
    virtual bool dropManagerLandscapeImageOrientation(DVDropManager *dropManager,
                                                      const QString &imageUUID)
    {
        Q_UNUSED(dropManager)
        Q_UNUSED(imageUUID)
        return false;
    }
    /// The pixel size of the image's small cached version.
    virtual QSizeF dropManagerImageSize(DVDropManager *dropManager, const QString &imageUUID)
    {
        Q_UNUSED(dropManager)
        Q_UNUSED(imageUUID)
        return QSizeF();
    }
    /// The pixel size of the image file; zero for an identifier that names no image.
    virtual QSizeF dropManagerOriginalImageSize(DVDropManager *dropManager,
                                                const QString &imageUUID)
    {
        Q_UNUSED(dropManager)
        Q_UNUSED(imageUUID)
        return QSizeF();
    }
};

/// Turns images that arrive in the designer into frames of its layout: a drop on the canvas
/// fills or replaces one frame's image or makes new frames, images the project window adds,
/// and containers copied outside the designer. Each drop or paste is one undo step on the
/// designer's undo manager. Main thread only.
///
/// Only identifiers of the project's images are taken: anything else a drag or a container
/// carries is left out. Points are in template units, except where a name says view points.
class DVDropManager
{
public:
    /// Step between frames made in one go, in output pixels on each axis.
    static constexpr double kCascadeStep = 50.0;
    /// Margin of the first frame on an empty spread, in the library's physical units.
    static constexpr double kFirstFrameMargin = 300.0;

    /// `manager` (not owned) owns this drop manager.
    explicit DVDropManager(DVManager *manager);

    /// Not owned.
    DVDropManagerDelegate *dropingDelegate() const { return m_dropingDelegate; }
    void setDropingDelegate(DVDropManagerDelegate *delegate) { m_dropingDelegate = delegate; }
    /// The current keyboard modifiers; the application's by default (tests give their own).
    void setKeyboardModifiersSource(std::function<Qt::KeyboardModifiers()> source);

    /// The image identifiers of the current drag.
    const QStringList &droppedFilesArray() const { return m_droppedFilesArray; }

    /// A drag released over the spread: one image onto an image frame fills or replaces it
    /// (Alt, inverted by the setting `optionKeyAction`, makes new frames instead); otherwise new
    /// frames. Nothing happens unless the canvas allows the images (the already-used question).
    void updateImageFrameForDropPasteboard(const QStringList &draggedList, const QPointF &dropPoint);
    /// One new frame for the first identifier, centred on the point.
    void createImageFromUUIDs(const QStringList &uuids, const QPointF &dropPoint);
    /// New frames for every identifier, cascading from the point, as one undo step.
    void createImageFromUUIDsList(const QStringList &uuids, const QPointF &dropPoint);
    /// The placement of a dropped image: zoom 1, no offset, no tilt.
    DVImageFramePtr createEmptyImageFrameWithUUID(const QString &uuid);
    /// Frames for the image items (and the spreads' text frames) of a container copied
    /// outside the designer, cascading from the point, selected, as one undo step.
    void createImageFramesFromPasteboardContainer(const PasteboardContainer &container,
                                                  const QPointF &pastePoint);
    /// Stores the list of the current drag (only the project's images).
    void createListOfDroppedFiles(const QStringList &list);
    /// The layout frame a copied image had in its source spread, centred on the point; null
    /// when that frame cannot be found.
    LayoutFramePtr layoutFrameForPasteboardImage(const ImagePateboardItem &item,
                                                 const QPointF &centerPoint);
    /// A frame of the other orientation's box for a copied image that sat in such a frame.
    DVFramePtr createFrameForForcedPasteboardItems(const ImagePateboardItem &item,
                                                   const QPointF &centerPoint,
                                                   const DVImageFramePtr &imageFrame);
    /// The project images a drag carries: identifiers joined by "/" as text, or the private
    /// item list (identifiers, or spread image records mapped to their element's image);
    /// none when the drag carries neither.
    std::optional<QStringList> listOfDroppedFiles(const QMimeData *pasteboard) const;
    /// The topmost object whose rectangle holds the point (edges at the larger coordinates
    /// outside); null when none does.
    DVObjectPtr frameWhereFilesDropped(const QPointF &point) const;
    /// Sizes, places and adds one new frame with the album's default border.
    void createDVFrameWithMinFrameSizeForImageUUID(const QString &uuid, const QPointF &droppedPoint,
                                                   const DVImageFramePtr &imageFrame);
    /// The largest frame of the image's proportions in the box, centred on the point and moved
    /// inside the spread.
    DVFramePtr createFrameForDroppedImage(const QString &uuid, const QSizeF &minSize,
                                          const QPointF &centerFramePoint,
                                          const DVImageFramePtr &createdImageFrame, bool select);
    /// The box for a new frame: the smallest width and height among the image frames turned to
    /// the image's orientation, or the spread size without one.
    QSizeF minFrameSizeForImageOrientation(bool landscape) const;
    bool detectIfDVframesExistInThisSpread() const;
    QSizeF frameSizeDeffineFromFrameOrientation(const DVFrame &frame,
                                                bool isImageHasLandscapeOrientation) const;
    /// The first frame on an empty spread: the edited page(s) less the margin on every side.
    QRectF rectForFirstFrameInSpread() const;
    /// Puts the placement into the frame, registering the opposite first.
    void shouldAddImageFrame(const DVImageFramePtr &imageFrame, const DVFramePtr &frame,
                             bool addToUndo);
    /// Adds (snapped, grown into the bleed) or removes a frame, registering the opposite.
    void addNewFrame(const DVFramePtr &frame);
    void removeNewFrame(const DVFramePtr &frame);
    void addNewTextFrame(const DVTextFramePtr &textFrame);
    void removeNewTextFrame(const DVTextFramePtr &textFrame);
    /// The target image frame of the current drag at a view point: one that does not show the
    /// dragged image already; empty for a drag of several images or no such frame.
    QString uuidOfDropppedFrame(const QPointF &viewPoint) const;
    /// Whether the dragged image's orientation fits the frame (a square frame takes any).
    bool isAllowedDropForFrameWithUUID(const QString &uuid) const;
    DVObjectPtr scaledFrameWhereFilesDropped(const QPointF &viewPoint) const;

private:
    bool isOptionStateOn() const;
    QSizeF originalImageSize(const QString &uuid);
    QStringList projectImagesOf(const QStringList &uuids) const;
    /// The image of the timeline element at that timeline position; empty when none.
    QString imageOfTimelineElementAtIndex(qint64 index) const;
    QPointF cascadeStep() const;
    DVTemplateLayout &layout() const;

    DVManager *m_manager = nullptr; // not owned
    QStringList m_droppedFilesArray;
    DVDropManagerDelegate *m_dropingDelegate = nullptr; // not owned
    std::function<Qt::KeyboardModifiers()> m_modifiers;
};
