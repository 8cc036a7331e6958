#pragma once
#include <album/SpreadElement.h>
#include <clipboard/PasteboardContainer.h>
#include <designer/objects/DVObject.h>
#include <templates/LayoutFrame.h>
#include <templates/TemplateLayout.h>
#include <ui/controls/PreviewPanel.h>

#include <QImage>
#include <QList>
#include <QPoint>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;

/// What the designer asks of the project window that shows it: the designer's scroll view and
/// its main view send these, the project window implements them. Every call is optional: the
/// defaults stand for a window that does not answer (notices are dropped, questions get the
/// neutral answer written beside each). The designer never changes the album itself; whatever
/// must reach the album, the image library or the other panels comes here. Main thread.
///
/// Units: frame sizes in template units (the spread 2,048 wide); view sizes in view points.
class DVDesignerAreaScrollViewDelegate
{
public:
    virtual ~DVDesignerAreaScrollViewDelegate() = default;

    // Writing the design back when the designer is left, in the order they come (the first
    // and the last always, the others only for a spread that changed or must go).

    /// The save steps begin. `isEdited`: the designer's undo manager can undo. The window
    /// takes back the document's undo manager and records the visit as one document step.
    virtual void designerAreaDidStartTemplateSavingForSpreadElement(
        const SpreadElementPtr &spreadElement, bool isEdited)
    {
        Q_UNUSED(spreadElement)
        Q_UNUSED(isEdited)
    }
    /// Rebuild the spread's image elements from the images placed in the design's image
    /// frames (image identifiers and the frames' identifiers, in the same order).
    virtual void designerAreaShouldeUpdateSpreadWithImageUUIDs(const QStringList &imageUUIDs,
                                                              const QStringList &timelineUUIDs)
    {
        Q_UNUSED(imageUUIDs)
        Q_UNUSED(timelineUUIDs)
    }
    /// Take the designed layout as the spread's custom template.
    virtual void designerAreaShouldSaveTemplate(const TemplateLayoutPtr &templateLayout,
                                                const SpreadElementPtr &spreadElement)
    {
        Q_UNUSED(templateLayout)
        Q_UNUSED(spreadElement)
    }
    /// Copy the text frames, the gap and the page colours of the design into the spread
    /// (`elements`: the layout's image and text frames in layout order).
    virtual void designerAreaShouldUpdateParametersWithDesignerElements(
        const QList<DVObjectPtr> &elements)
    {
        Q_UNUSED(elements)
    }
    /// Lay the spread out with the layout, as if it had been picked in the template picker.
    virtual void designerAreaUpdateTemplate(const TemplateLayoutPtr &templateLayout,
                                            const SpreadElementPtr &spreadElement)
    {
        Q_UNUSED(templateLayout)
        Q_UNUSED(spreadElement)
    }
    /// Remove the spread and its timeline elements from the album (it was left without an
    /// image frame).
    virtual void designerAreaShouldRemoveSpreadElement(const SpreadElementPtr &spreadElement)
    {
        Q_UNUSED(spreadElement)
    }
    /// The save steps have ended; always the last of them.
    virtual void designerAreaDidFinishedTemplateSavingForSpreadElement(
        const SpreadElementPtr &spreadElement)
    {
        Q_UNUSED(spreadElement)
    }

    // Opening

    /// Append the spread, made empty for this visit, to the album's spreads (once the entry
    /// transition has finished).
    virtual void designerAreaShouldAddSpreadElement(const SpreadElementPtr &spreadElement)
    {
        Q_UNUSED(spreadElement)
    }

    // Clipboard

    /// A new clipboard container for the document; null when not answered.
    virtual PasteboardContainerPtr designerAreaCreatePasteboardContainer() { return nullptr; }
    /// Checks a container about to be pasted against the project (images whose files are
    /// missing, images of another project), then calls `completion` on the main thread.
    /// Without an answer nothing is pasted.
    virtual void designerAreaVerifyPasteboardContainer(const PasteboardContainerPtr &container,
                                                       const std::function<void()> &completion)
    {
        Q_UNUSED(container)
        Q_UNUSED(completion)
    }

    // Pictures and images of the project

    /// The spreads list's cached picture of the active spread, shown while the spread shrinks
    /// back on leaving; null when not answered.
    virtual QImage designerAreaSpreadProxyImage() { return QImage(); }
    using ImageCallback = std::function<void(const QImage &picture)>;
    /// The picture of an image for a frame of `viewSize` view points shown at
    /// `devicePixelRatio` pixels per point (a size fit for it, read off the GUI thread). A
    /// picture already in memory is returned at once and `done` is not called; otherwise a
    /// null picture is returned and `done` runs later on the GUI thread (never inside this
    /// call) with the picture, or a null one when there is none, unless `context` is destroyed
    /// first. Without an answer: a null picture and no call.
    virtual QImage returnImageForUUID(const QString &imageUUID, const QSizeF &viewSize,
                                      qreal devicePixelRatio, QObject *context,
                                      const ImageCallback &done)
    {
        Q_UNUSED(imageUUID)
        Q_UNUSED(viewSize)
        Q_UNUSED(devicePixelRatio)
        Q_UNUSED(context)
        Q_UNUSED(done)
        return QImage();
    }
    /// Width / height of the original image; 1.0 when either side is not positive or the image
    /// is unknown.
    virtual double returnRealImageSizeForUUID(const QString &imageUUID)
    {
        Q_UNUSED(imageUUID)
        return 1.0;
    }
    /// How much the image shown in a frame of `frameSize` (template units) with the crop scale
    /// `scale` is enlarged in the output; -1 when the image's pixel size is not known.
    virtual double outputScaleFactorForImageWithUUID(const QString &imageUUID,
                                                     const QSizeF &frameSize, double scale)
    {
        Q_UNUSED(imageUUID)
        Q_UNUSED(frameSize)
        Q_UNUSED(scale)
        return -1.0;
    }
    /// The path of the image's original file; empty when unknown.
    virtual QString designerAreaPathToOriginalImageWithUUID(const QString &imageUUID)
    {
        Q_UNUSED(imageUUID)
        return QString();
    }
    /// Whether the image is landscape; false when unknown.
    virtual bool isLandscapeImage(const QString &imageUUID)
    {
        Q_UNUSED(imageUUID)
        return false;
    }
    /// The pixel size of the image's small cached version; empty when unknown.
    virtual QSizeF imageSize(const QString &imageUUID)
    {
        Q_UNUSED(imageUUID)
        return QSizeF();
    }
    /// The pixel size of the original image; empty when unknown.
    virtual QSizeF originalImageSize(const QString &imageUUID)
    {
        Q_UNUSED(imageUUID)
        return QSizeF();
    }
    /// Files dropped onto the canvas: the window imports those new to the project (under its
    /// import progress) and then calls `completion` on the main thread with the identifiers of
    /// the images of all the files it accepted. Without an answer nothing is dropped.
    virtual void designerAreaVerifyArrayFilenames(
        const QStringList &paths, const std::function<void(const QStringList &imageUUIDs)> &completion)
    {
        Q_UNUSED(paths)
        Q_UNUSED(completion)
    }
    /// Whether images dropped onto the canvas may be placed although the album uses them
    /// already; none stands for a window that does not answer, and the drop is then refused.
    virtual std::optional<bool> designerAreaCheckDropedDuplicatedImages(
        const QStringList &imageUUIDs)
    {
        Q_UNUSED(imageUUIDs)
        return std::nullopt;
    }
    /// The layout frame of element `index` of spread `spreadIndex` of the album's current
    /// spreads (read only); null when there is none.
    virtual LayoutFramePtr rectForIndex(qint64 index, qint64 spreadIndex)
    {
        Q_UNUSED(index)
        Q_UNUSED(spreadIndex)
        return nullptr;
    }

    // Selection and the other panels

    /// The selection changed: the designer objects now selected.
    virtual void designerAreaShouldSelectElement(const QList<DVObjectPtr> &selectedElements)
    {
        Q_UNUSED(selectedElements)
    }
    /// Nothing is selected any more: deselect the timeline and refresh the context panel.
    /// Show the hint that Ctrl forces a refused drop near the pointer (global coordinates);
    /// type 2 is the background variant.
    virtual void designerAreaShowForceDropHint(quint64 type, const QPoint &globalPoint)
    {
        Q_UNUSED(type)
        Q_UNUSED(globalPoint)
    }
    virtual void designerAreaHideForceDropHint() {}
    virtual void designerAreaViewDeselectAllImages() {}
    /// The selection's frame or values changed: refresh the context panel.
    virtual void designerAreaDidUpdateSelectionBoundingBox() {}
    /// The images the design uses changed: refresh the image browser's usage marks.
    virtual void designerAreaDidUpdateSelectionInImageBrowser() {}
    /// A context-menu command on images: 0 preview, 1 reveal the file, 2 reveal in the image
    /// browser, 3 open in the image editor, 4 reload from the original, 5 replace.
    virtual void selectContextMenuItem(qint32 command, const QStringList &imageUUIDs)
    {
        Q_UNUSED(command)
        Q_UNUSED(imageUUIDs)
    }
    virtual void showHideImageBrowser() {}
    virtual void showHideContextView() {}
    virtual bool isImageBrowserHidden() { return false; }
    virtual bool isContextViewHidden() { return false; }

    // Buttons of the control panel

    /// The user asks to leave the designer (sent on the next turn of the event loop); the
    /// window starts the leaving sequence.
    virtual void backButtonWasPressed() {}
    /// The user asks to store the design as a custom template; the answer goes back to the
    /// control panel. False when not answered.
    virtual bool saveTemplateWasPressed() { return false; }

    // Asked by the designer's main view

    /// The preview item of an image of the project (its original file and its name), for the
    /// preview panel; none when the image is unknown.
    virtual std::optional<PreviewItem> designerAreaPreviewItemForImageUUID(
        const QString &imageUUID)
    {
        Q_UNUSED(imageUUID)
        return std::nullopt;
    }
};
