#pragma once
#include <designer/objects/DVFrame.h>
#include <designer/objects/DVObject.h>
#include <designer/objects/DVStaticGuide.h>
#include <designer/objects/DVTextFrame.h>
#include <templates/TemplateLayout.h>

#include <QList>
#include <QRectF>
#include <QStringList>

#include <memory>
#include <utility>

class QEvent;
struct RearrangementResult;

class DVTemplateLayout;
using DVTemplateLayoutPtr = std::shared_ptr<DVTemplateLayout>;

/// What the designer's canvas hears of a layout's changes. Every call is optional: the
/// defaults do nothing. The layout and the tools send them; the first argument is the layout.
class DVTemplateLayoutDelegate
{
public:
    virtual ~DVTemplateLayoutDelegate() = default;

    /// After the selection was moved or resized, with its new bounding box.
    virtual void designerLayoutDidUpdateSelectionBox(DVTemplateLayout *layout, const QRectF &box)
    {
        Q_UNUSED(layout)
        Q_UNUSED(box)
    }
    /// After the frames were bound to new layout frames or their gaps changed: redraw all.
    virtual void designerLayoutShouldUpdateAllFrames(DVTemplateLayout *layout) { Q_UNUSED(layout) }
    /// After `deselectAll` cleared a selection.
    virtual void designerLayoutShouldDeselectAllFrames(DVTemplateLayout *layout)
    {
        Q_UNUSED(layout)
    }
    /// Clear the smart guides drawn on the canvas.
    virtual void designerLayoutRemoveAllGuides(DVTemplateLayout *layout) { Q_UNUSED(layout) }
    virtual void designerLayoutDidAddNewGuide(DVTemplateLayout *layout,
                                              const DVStaticGuidePtr &guide)
    {
        Q_UNUSED(layout)
        Q_UNUSED(guide)
    }
    virtual void designerLayoutDidRemoveGuide(DVTemplateLayout *layout,
                                              const DVStaticGuidePtr &guide)
    {
        Q_UNUSED(layout)
        Q_UNUSED(guide)
    }
    /// After an image frame was added.
    virtual void designerLayoutDidAddNewFrame(DVTemplateLayout *layout, const DVObjectPtr &frame)
    {
        Q_UNUSED(layout)
        Q_UNUSED(frame)
    }
    /// After an object of any kind was removed (also one that was not in the layout).
    virtual void designerLayoutDidRemoveNewFrame(DVTemplateLayout *layout,
                                                 const DVObjectPtr &frame)
    {
        Q_UNUSED(layout)
        Q_UNUSED(frame)
    }
    /// After a text frame was added, or a present one took the new one's parameters.
    virtual void designerLayoutDidAddNewTextFrame(DVTemplateLayout *layout,
                                                  const DVTextFramePtr &textFrame)
    {
        Q_UNUSED(layout)
        Q_UNUSED(textFrame)
    }
    /// Text frames enter in-place editing.
    virtual void designerLayoutDidAllowEditingModeForFrames(DVTemplateLayout *layout,
                                                            const QList<DVObjectPtr> &frames)
    {
        Q_UNUSED(layout)
        Q_UNUSED(frames)
    }
    /// Select what lies under the event (null: no event).
    virtual void designerLayoutDidAllowSelectionForEvent(DVTemplateLayout *layout,
                                                         const QEvent *event)
    {
        Q_UNUSED(layout)
        Q_UNUSED(event)
    }
    /// The image-frame limit would be passed: deselect all and show the frame-limit alert.
    virtual void designerLayoutDidExeedFrameLimit(DVTemplateLayout *layout) { Q_UNUSED(layout) }
};

/// The layout the designer edits: a template layout that also holds the designer objects on
/// the spread (image and text frames in one list, in template units), the user guides and the
/// safe-zone guides. Main thread only.
///
/// Invariant: every image frame of `frames` wraps a layout frame that stands, as the same
/// object, in `arrayFrames`; text frames have none. An image frame's index equals its layout
/// frame's layer order and ordinal number (setting the index sets all three).
///
/// The layout registers no undo: callers register the inverse call before they change it.
///
/// Keyed archive: the template's own keys, then "designerFrames" and "designerStaticGuides".
class DVTemplateLayout : public TemplateLayout
{
public:
    static constexpr const char *kArchiveClassName = "DVTemplateLayout";
    /// Most image frames (with an image or empty) a layout may hold.
    static constexpr qsizetype kMaxImageFrames = 24;
    /// Most frames of a layout the designer opens: its image frames and a background frame.
    /// A library or a project file may hold layouts of thousands; the designer's steps compare
    /// frames with each other.
    static constexpr qsizetype kMaxOpenedLayoutFrames = kMaxImageFrames + 1;

    /// Why the designer cannot open a spread's layout: more than kMaxOpenedLayoutFrames frames,
    /// or geometry outside the bounds of LayoutBounds; the empty text when it can.
    static QString designProblem(const TemplateLayout &layout);

    /// An empty layout: the fields of a new template layout, no objects, no guides.
    DVTemplateLayout() = default;
    explicit DVTemplateLayout(KeyedUnarchiver &coder);
    ~DVTemplateLayout() override;

    /// A designer layout for the template: no objects, the template's fields (the frame list a
    /// new list of the same frame objects, the like state as a value), no mirrored variants,
    /// no divider, no background frame.
    static DVTemplateLayoutPtr initWithTemplateLayout(const TemplateLayout &source);
    /// A copy that owns its lists but shares every object and the delegate with `source`.
    static DVTemplateLayoutPtr initWithDesignerTemplateLayout(const DVTemplateLayout &source);

    /// The image frame (tag 8) or text frame (tag 4) an object is; null for other kinds.
    static DVFramePtr asImageFrame(const DVObjectPtr &object);
    static DVTextFramePtr asTextFrame(const DVObjectPtr &object);

    /// Not owned.
    DVTemplateLayoutDelegate *delegate() const { return m_delegate; }
    void setDelegate(DVTemplateLayoutDelegate *delegate) { m_delegate = delegate; }

    /// Image and text frames; new ones are appended. Code that builds a layout (the spread
    /// converter) may append directly.
    const QList<DVObjectPtr> &frames() const { return m_frames; }
    QList<DVObjectPtr> &frames() { return m_frames; }
    /// The user guides; the guides manager adds and removes them directly.
    const QList<DVStaticGuidePtr> &staticGuides() const { return m_staticGuides; }
    QList<DVStaticGuidePtr> &staticGuides() { return m_staticGuides; }
    /// The guides of the safe zone, while it is shown.
    const QList<DVStaticGuidePtr> &safeZoneGuides() const { return m_safeZoneGuides; }
    QList<DVStaticGuidePtr> &safeZoneGuides() { return m_safeZoneGuides; }

    /// The largest index among `frames`; 0 when there is none or all are below 0.
    qint64 maxFrameZIndex() const;

    // Frames

    /// Adds an object on top (index `maxFrameZIndex` + 1). An image frame beyond the limit is
    /// refused (the delegate is told); a text frame whose identifier is present updates that
    /// frame in place.
    void addFrame(const DVObjectPtr &object);
    /// Removes the object (by identity) and its layout frame, tells the delegate, renumbers.
    void removeFrame(const DVObjectPtr &object);
    /// Appends as they are: no limit, no index, no layout frames, no delegate call.
    void addFrames(const QList<DVObjectPtr> &objects);
    /// True when `count` more image frames stay within the limit; otherwise the delegate is told.
    bool preprocessAddingNewFramesWithCount(qsizetype count);
    /// Removes the image frames without a placement and their layout frames; no delegate call.
    void removeEmptyFrames();
    /// Empties the objects, the layout frames and the user guides; the safe-zone guides stay.
    void clear();

    // Lookups, in list order

    DVObjectPtr getFrameForUUID(const QString &uuid) const;
    QList<DVFramePtr> getListOfFramesForImageUUID(const QString &imageUUID) const;
    /// Image frames whose placement has an image identifier.
    QList<DVFramePtr> allImageFrames() const;
    /// Their image identifiers (an image placed twice is listed twice).
    QStringList allImageFrameUUIDs() const;
    /// Image frames without a placement.
    QList<DVFramePtr> emptyFrames() const;
    /// The identifiers of the image frames.
    QStringList allFrameUUIDs() const;
    /// No image frame (text frames do not count).
    bool isEmpty() const;
    bool hasEmptyFrames() const;
    bool hasFramesWithImage() const;

    // Selection

    QList<DVObjectPtr> selectedFrames() const;
    QList<DVObjectPtr> notSelectedFrames() const;
    QList<DVStaticGuidePtr> selectedGuides() const;
    QList<DVObjectPtr> selectedFramesWithProperty(qint32 objectProperties) const;
    QList<DVObjectPtr> selectedImageFrames() const;
    QList<DVObjectPtr> selectedTextFrames() const;
    /// The box round the selected objects, or round the selected guides when no object is
    /// selected; (2147483647, 2147483647, 2147483647, 2147483647) with nothing selected.
    QRectF selectionBoundingBox() const;
    /// With something selected in `frames`: clears every object's flag and tells the delegate.
    /// Guides keep their flags.
    void deselectAll();

    // Order and geometry

    /// `arrayFrames` by ordinal number, `frames` by index (both stable).
    void sortFramesByIndex();
    /// Sorts, then numbers the objects 0, 1, 2, ... (their layout frames with them).
    void updateFramesIndexes();
    /// Puts the image frames (empty ones included) and their layout frames into the new order.
    /// Only when the moves are a permutation of the image frames and each image frame stands
    /// where its layout frame does; otherwise logs it, reports it and leaves both lists as
    /// they were. True when the order was applied.
    bool sortFramesWithRearrange(const RearrangementResult &rearrange);
    /// Places in the stacking (0 at the bottom) of the objects among `frames`, by identifier:
    /// what restoreStackingPlaces needs to put them back where they were.
    QList<std::pair<QString, qsizetype>> stackingPlacesOf(const QList<DVObjectPtr> &objects) const;
    /// Moves each named object to its place in the stacking (lowest place first, so the
    /// places a removal recorded come back as they were), then numbers all 0, 1, 2, ...
    /// Names that are not in the layout are skipped.
    void restoreStackingPlaces(const QList<std::pair<QString, qsizetype>> &places);
    /// Puts `arrayFrames` into the order of their image frames in `frames` (a change of the
    /// stacking reorders only `frames`); layout frames of no image frame go last.
    void alignLayoutFramesWithImageFrames();
    /// Every image frame whose index equals a layout frame's layer order takes that layout
    /// frame; with `notifyDelegate` the delegate then redraws all frames.
    void updateTranslatedFramesAndNotifyDelegate(bool notifyDelegate);
    /// `fullSpreadLayout` from whether a layout frame crosses the middle of the spread.
    void updateTemplateParameters();

    // Guides

    /// Appends a new guide (with a new identifier) for each.
    void createStaticGuidesWithJsonObjects(const QList<TemplateGuide> &guides);
    /// The user guides in the form a template layout keeps, in list order.
    QList<TemplateGuide> staticGuidesJsonObjects() const;

    QString archiveClassName() const override { return QString::fromLatin1(kArchiveClassName); }
    QStringList archiveClassHierarchy() const override;
    void encodeWithCoder(KeyedArchiver &coder) const override;
    static ArchiveFactory archiveFactory();
    /// A designer layout archive's classes: layouts, their frames and the designer objects.
    static ArchiveClassList archiveClassList();

private:
    qsizetype countedImageFrames() const;

    DVTemplateLayoutDelegate *m_delegate = nullptr; // not owned
    QList<DVObjectPtr> m_frames;
    QList<DVStaticGuidePtr> m_staticGuides;
    QList<DVStaticGuidePtr> m_safeZoneGuides;
};
