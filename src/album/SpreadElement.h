#pragma once
#include "AlbumObject.h"
#include "IdentifierList.h"
#include "TimelineElement.h"

#include <clipboard/SpreadElementInterface.h>
#include <designer/objects/DVTextFrame.h>
#include <librarydb/TemplatePickingParams.h>
#include <librarydb/TemplateSearchResults.h>
#include <templates/TemplateLayout.h>

#include <QColor>
#include <QList>
#include <QMap>
#include <QStringList>

#include <functional>
#include <limits>
#include <optional>

class AlbumDocument;
class AlbumManager;
class LayoutContainer;
class SpreadElementDelegate;
struct SpreadArchive;

class SpreadElement;
using SpreadElementPtr = std::shared_ptr<SpreadElement>;

/// The layout candidates of a spread for its current frames code.
struct CachedTemplates
{
    LayoutList exactMatch;
    LayoutList nonExactMatch;
    /// Parallel to `nonExactMatch`.
    RearrangementList rearragesList;
    /// The spread's identifier list when the candidates were stored or last refreshed.
    QStringList originalUUIDs;
};

/// One spread of the album: its images in frame order, the layout chosen for them (in template
/// space and fitted to the output size with and without bleed), page colours, the gap between
/// frames, text boxes and the state of the layout search. The album owns its spreads; the
/// spread cell is told of changes through `SpreadElementDelegate`.
///
/// An image may stand in several frames of one spread: its second and later occurrences are
/// listed under derived identifiers that `originalNonOriginalUUIDs` maps back to the image, so
/// `listOfUniqueIds` never holds a text twice while `uuids` gives the images with repeats.
///
/// Units: `templateLayoutGapDistance` is in inches measured against the template library's
/// spread (`templateLayoutGapUnitType` only chooses how it is shown); `originalLayout` is in
/// template units; `layout` and `layoutBleed` are in template space scaled to a width of 2,048
/// for the album's output proportions.
///
/// Topic files: SpreadElement.cpp (model, coding, identifiers), SpreadElement+LayoutChoice.cpp
/// (choosing the layout), SpreadElement+Translation.cpp (fitting, gaps, colours, text boxes).
class SpreadElement final : public AlbumObject, public SpreadElementInterface
{
public:
    static constexpr const char *kArchiveClassName = "SpreadElement";
    static constexpr qint64 kNotFound = std::numeric_limits<qint64>::max();
    /// Posted with a map {spread uuid: count} as the notification's object value.
    static constexpr const char *kCloudProofingTasksDidChangeNotification =
        "SpreadElementCloudProofingTasksDidChange";

    /// Page sides of a spread.
    using PageSide = ::PageSide;
    static constexpr PageSide PageSideBoth = PageSide::Both;
    static constexpr PageSide PageSideLastSinglePage = PageSide::LastSinglePage;
    static constexpr PageSide PageSideFirstSinglePage = PageSide::FirstSinglePage;
    /// `changedPageSide`: which page of a two-page layout changed last.
    enum ChangedPageSide : qint32 {
        ChangedPageNone = -1,
        ChangedPageBoth = 0,
        ChangedPageSecond = 1,
        ChangedPageFirst = 2,
    };

    /// `init`: the defaults, a new identifier; no document.
    static SpreadElementPtr create();
    /// `initWithDocument:`: `init`, then the document, its album as parent and the album's
    /// defaults for new spreads.
    static SpreadElementPtr createWithDocument(AlbumDocument *document);
    /// `initWithCoder:`.
    explicit SpreadElement(KeyedUnarchiver &coder);
    ~SpreadElement() override;

    QString className() const override { return QString::fromLatin1(kArchiveClassName); }
    AlbumDocument *albumDocument() const override { return m_document; }

    /// An empty layout of the album's output proportions, for the designer.
    void configureEmptySpread();

    // Fields

    qint64 index() const override { return m_index; }
    /// The layout fitted to the output size without bleed; what the cell shows.
    TemplateLayoutPtr layout() const { return m_layout; }
    /// The layout without taking hold of it; null without one.
    const TemplateLayout *layoutObject() const { return m_layout.get(); }
    /// The layout fitted with bleed; what the renderers and the spread's elements use.
    TemplateLayoutPtr layoutBleed() const { return m_layoutBleed; }
    void setLayoutBleed(const TemplateLayoutPtr &layout) { m_layoutBleed = layout; }
    /// The chosen layout in template space, before fitting.
    TemplateLayoutPtr originalLayout() const override { return m_originalLayout; }
    void setOriginalLayout(const TemplateLayoutPtr &layout) { m_originalLayout = layout; }
    qint32 pageOrientation() const { return m_pageOrientation; }
    void setPageOrientation(qint32 value) { m_pageOrientation = value; }
    /// Not owned: the cell unbinds itself (setDelegate with null) before it goes.
    SpreadElementDelegate *delegate() const { return m_delegate; }
    /// Stores the delegate and tells it `observedSpreadElementDidChangeItself`.
    void setDelegate(SpreadElementDelegate *delegate);
    QString formattedCode() const { return m_formattedCode; }
    QString contentExpended() const { return m_contentExpended; }
    void setContentExpended(const QString &value) { m_contentExpended = value; }
    bool updatesLayout() const { return m_updatesLayout; }
    void setUpdatesLayout(bool value) { m_updatesLayout = value; }
    bool shouldUseTemporaryColor() const { return m_shouldUseTemporaryColor; }
    QColor temporaryLeftPageColor() const { return m_tempLeftPageColor; }
    QColor temporaryRightPageColor() const { return m_tempRightPageColor; }
    const QList<TimelineElementPtr> &timelineElements() const { return m_timelineElements; }
    void setTimelineElements(const QList<TimelineElementPtr> &elements)
    {
        m_timelineElements = elements;
    }
    void setTimelineElements(QList<TimelineElementPtr> &&elements)
    {
        m_timelineElements = std::move(elements);
    }
    qint32 changedPageSide() const { return m_changedPageSide; }
    bool wasChanged() const { return m_wasChanged; }
    void setWasChanged(bool value) { m_wasChanged = value; }
    bool isTemplatePickingDisabled() const { return m_isTemplatePickingDisabled; }
    void setIsTemplatePickingDisabled(bool value) { m_isTemplatePickingDisabled = value; }
    PageSide pageSide() const override { return m_pageSide; }
    void setPageSide(PageSide value) { m_pageSide = value; }
    qint32 templateLayoutGapUnitType() const override { return m_templateLayoutGapUnitType; }
    void setTemplateLayoutGapUnitType(qint32 value) { m_templateLayoutGapUnitType = value; }
    qint32 backgroundFrameAlignment() const override { return m_backgroundFrameAlignment; }
    void setBackgroundFrameAlignment(qint32 value) { m_backgroundFrameAlignment = value; }
    /// Not owned.
    AlbumDocument *document() const { return m_document; }
    void setDocument(AlbumDocument *document) { m_document = document; }
    /// The rearrangement applied last, while it is pending.
    const std::optional<QList<ImageMove>> &rearrange() const { return m_rearrange; }
    QColor leftPageColor() const override { return m_leftPageColor; }
    void setLeftPageColor(const QColor &value) { m_leftPageColor = value; }
    QColor rightPageColor() const override { return m_rightPageColor; }
    void setRightPageColor(const QColor &value) { m_rightPageColor = value; }
    /// Inches.
    double templateLayoutGapDistance() const override { return m_templateLayoutGapDistance; }
    /// 1, 2, 3 or kNotFound; -1 while not yet set.
    qint64 templatePickedFilterMode() const override { return m_templatePickedFilterMode; }
    void setTemplatePickedFilterMode(qint64 value) { m_templatePickedFilterMode = value; }
    quint64 cloudProofingTasks() const { return m_cloudProofingTasks; }
    /// Stores the count and posts kCloudProofingTasksDidChangeNotification, changed or not.
    void setCloudProofingTasks(quint64 count);
    const QList<DVTextFramePtr> &textFrames() const { return m_textFrames; }
    void setTextFrames(const QList<DVTextFramePtr> &frames) { m_textFrames = frames; }
    QList<ArchivablePtr> pasteboardTextFrames() const override;
    const std::optional<QMap<QString, qint64>> &storedTextFrames() const
    {
        return m_storedTextFrames;
    }
    const QMap<QString, QString> &originalNonOriginalUUIDs() const
    {
        return m_originalNonOriginalUUIDs;
    }
    const QStringList &arrayOriginalUUIDs() const { return m_arrayOriginalUUIDs; }

    // Image identifiers

    /// The images in frame order, derived identifiers replaced by their image.
    QStringList uuids() const;
    /// `images` is what `uuids` gives; told without making that list when no image repeats.
    bool hasUUIDs(const QStringList &images) const
    {
        return m_originalNonOriginalUUIDs.isEmpty() ? images == m_arrayUUIDs.list()
                                                    : images == uuids();
    }
    /// The stored list, derived identifiers included.
    const QStringList &listOfUniqueIds() const { return m_arrayUUIDs.list(); }
    /// The identifier to store for one more occurrence of `uuid`.
    QString validateUUID(const QString &uuid);
    void addUUID(const QString &uuid);
    void addUUIDWithoutUpdateLayout(const QString &uuid);
    void addUUIDs(const QStringList &uuids);
    /// One identifier per index, inserted in ascending index order; a set that does not fit
    /// (another count, an index beyond the list at its turn) is logged and ignored.
    void insertUUIDs(const QStringList &uuids, const QList<qint64> &indexes);
    void removeUUIDs(const QStringList &uuids);
    /// `uuids` followed by every derived identifier of them, which leave the map.
    QStringList convertToStoredUUIDs(const QStringList &uuids);
    /// A set with an index outside the list is logged and ignored.
    void removeUUIDsAtIndexes(const QList<qint64> &indexes);
    void removeUUIDsAtIndexesWithoutUpdateLayout(const QList<qint64> &indexes);
    /// Takes the timeline elements at the ascending positions out first, so that the layout
    /// chosen on the way sees the images left, then the images.
    void removeUUIDsAndTimelineElementsAtIndexes(const QList<qint64> &indexes);
    void removeAllUUIDs();
    void exchangeUUIDAtIndex(qint64 index, const QString &uuid, bool shouldUpdateLayout);
    void moveUUIDAtIndex(qint64 fromIndex, qint64 toIndex);
    /// With as many elements as entries, each element showing the image at its position takes
    /// that position's entry as its slot key.
    void validateTimelineElements();
    /// Takes over the other spread's identifier list and derived identifiers as they are (a
    /// restored ghost spread keeps the slot keys its elements name).
    void takeImageIdentifiersOf(const SpreadElement &other);

    // Rearrangement (a permutation of the images after a background image)

    /// Stores it; a present list is applied.
    void setRearrange(const std::optional<QList<ImageMove>> &rearrange);
    void clearRearrange() { m_rearrange.reset(); }
    /// Moves each image to its entry's "newIndex"; a list that is no permutation of the images
    /// is logged and ignored.
    void rearrageImagesUUIDSWithRearrage(const QList<ImageMove> &rearrange);
    void restoreImagesUUIDSWithRearrage(const QList<ImageMove> &rearrange);
    void restoreImageOrder();
    /// Undoes the rearrangement of the current layout's near-match candidate.
    void restoreOriginalOrder();
    void updateCashedOriginalUUIDs();

    // Custom flag, index, page side

    /// The layout's type 2 when there is a layout, else the stored flag.
    bool isCustom() const;
    /// The stored flag (what the archive says the spread was).
    bool storedCustomFlag() const { return m_isCustom; }
    void setCustom(bool custom);
    /// Stores the index and derives the page side; a new page side (or the first placement)
    /// chooses the layout again.
    void setIndex(qint64 index);
    void updateIndex(qint64 index) { m_index = index; }
    qint64 numberOfFrames() const;
    /// MD5 hex of the layout key, contents, page side, colours, gap and alignment, then `string`.
    QString objectHashWithString(const QString &string) const;

    // Layout choice (SpreadElement+LayoutChoice.cpp)

    /// Chooses the layout again now: the page kept of a two-page layout, the last-used layout,
    /// the best exact match, then (when the setting allows) the best near match. The frames
    /// code is read from the timeline elements, so a choice made by an edit before the album's
    /// timeline rebuild sees the elements as they were; the spread cell asks again when it is
    /// bound or refreshed (an album without cells asks its spreads itself).
    void updateLayout();
    /// `formattedCode` and `contentExpended` from the timeline elements.
    void updateFormattedCode();
    QStringList usedLibraryNames() const;
    void updateWithPageBaseTemplate(const QString &oldContent, const TemplatePickingParams &params);
    /// The unique-key pattern that keeps one page of a two-page layout; none for other changes.
    std::optional<QString> getSearchTemplateKey(const TemplateLayout &layout,
                                                const QString &oldContent,
                                                const QString &newContent) const;
    void updateWithCashedTemplate(const TemplatePickingParams &params);
    void restoreOriginalLayout();
    void updateWithNewTemplate(const TemplatePickingParams &params, bool animated);
    void updateWithNonExactMatchTemplate(const TemplatePickingParams &params, bool animated);
    /// Applies a near match: rearranges the images, rebuilds the album's timeline, takes the
    /// layout.
    void setLayout(const TemplateLayoutPtr &layout, const QList<ImageMove> &rearrange,
                   bool animated);
    void updateFromLayout(const TemplateLayoutPtr &layout, bool notifyDelegate);
    /// Forgets `rearrange`, then takes the layout with notification.
    void updateFromLayout(const TemplateLayoutPtr &layout);
    void removeLastUsedTemplates();
    void updatedPageBaseLayoutAtIndex(qint64 index);
    void updatedPageBaseLayoutAtIndexes(const QList<qint64> &indexes);
    void setSpreadChangedSide(qint32 page, qint64 index);
    void forceSetSpreadChangedSide(qint32 page) { m_changedPageSide = page; }

    // Candidates

    const std::optional<CachedTemplates> &cachedTemplates() const { return m_cachedTemplates; }
    /// Stores the candidates as given.
    void setCachedTemplates(const std::optional<CachedTemplates> &templates)
    {
        m_cachedTemplates = templates;
    }
    /// Stores a copy with "originalUUIDs" the current list; none clears the store.
    void setCashedTemplates(const std::optional<CachedTemplates> &templates);
    /// Fills the store from a full search for the current frames code.
    void createCashedTemplates();

    // Cycling, preview and pick (SpreadElement+Candidates.cpp). Exact and near matches form
    // one ring, exact first; copies sorted by like state are cycled, the store keeps its order.

    /// Applies the next (or previous) candidate without an undo step; false without one.
    bool cycleToTemplate(bool forward);
    bool updateWithNextLayout() { return cycleToTemplate(true); }
    bool updateWithPreviousLayout() { return cycleToTemplate(false); }
    /// Calls `completion` once, before returning, with the next candidate (null without one)
    /// and its rearrangement.
    void searchTemplateInCycleList(
        bool forward,
        const std::function<void(const TemplateLayoutPtr &layout,
                                 const std::optional<QList<ImageMove>> &rearrange)> &completion);
    /// The ring step from `layout`.
    static TemplateLayoutPtr getNewTemplateLayoutForLayout(const TemplateLayoutPtr &layout,
                                                           const LayoutList &exact,
                                                           const LayoutList &near, bool forward);
    /// The position of that very layout, else of the first with its unique key; kNotFound.
    static qint64 indexOfTemplate(const TemplateLayoutPtr &layout, const LayoutList &layouts);
    /// The rearrangement of the last near match with the layout's unique key; none for a layout
    /// that is not among the near matches.
    std::optional<QList<ImageMove>> rearrangementOfCandidate(const TemplateLayoutPtr &layout) const;
    /// Shows a candidate while the user points at it in the template picker; null ends the
    /// preview and puts the spread's own layout and text-box layers back. No undo.
    void updateWithTemporaryLayout(const TemplateLayoutPtr &layout);
    /// The user's pick, as one undo step; the text boxes go above the images.
    void templatePickerSelectedLayout(const TemplateLayoutPtr &layout);
    /// `shouldMoveTextFrameToTop` NO keeps the text boxes' layers (the designer's hand-back).
    void templatePickerSelectedLayout(const TemplateLayoutPtr &layout,
                                      bool shouldMoveTextFrameToTop);
    /// The layout held back while a preview runs.
    const std::optional<TemplateLayoutPtr> &storedOriginalLayout() const
    {
        return m_storedOriginalLayout;
    }
    /// "CustomTemplateDidUpdateNotification": a spread showing that template takes it.
    void customTemplateChangedNotification(const TemplateLayoutPtr &layout);
    /// "DeleteCustomTemplate": candidates naming that key are searched again; the spread's
    /// own layout stays.
    void deleteCustomTemplateNotification(const QString &uniqueKey);

    // Fitting, gaps, colours and text boxes (SpreadElement+Translation.cpp)

    /// Fits the layout to the album's output size into `layout` and `layoutBleed`; null, a
    /// layout out of LayoutBounds, an album without output width, resolution or room inside its
    /// bleed clears both.
    void translateLayout(const TemplateLayoutPtr &layout);
    /// Fits `originalLayout` with its gaps changed to `gap` inches; a negative gap keeps them.
    void translateCurrentLayoutWithNewGapDistance(double gap);
    /// The album's inner bleed in output pixels for this spread's page side.
    double currentInnerBleedWidth() const;
    /// Stores the layout and hands it to every element, which recomputes itself.
    void setLayout(const TemplateLayoutPtr &layout);
    void setTemplateLayoutGapDistance(double gap);
    void updateLayoutWithTemporaryGapDistance(double gap);
    void updateTemplateLayoutGapDistance(double gap);
    void updateTemplateConnectionsWithDefaultGapDistance(double gap);
    void updateSpreadWithLeftPageColor(const QColor &leftPageColor, const QColor &rightPageColor,
                                       bool isTemporary);
    void sendUpdateNotification();
    void saveTextZIndexOrder();
    /// Puts the text boxes above every image frame, keeping their order among themselves.
    void sortedTextLayerToTop();

    QString archiveClassName() const override { return QString::fromLatin1(kArchiveClassName); }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    static ArchiveFactory archiveFactory();

    /// The spread's last archive for undo snapshots, with the content it was written from (a
    /// snapshot writes it again only when the content differs).
    const std::shared_ptr<const SpreadArchive> &cachedArchive() const { return m_cachedArchive; }
    void setCachedArchive(std::shared_ptr<const SpreadArchive> archive) const
    {
        m_cachedArchive = std::move(archive);
    }

    /// What the spread's layout searches ask of the libraries: its album's picking settings.
    TemplatePickingParams pickingParameters() const;

private:
    SpreadElement();
    AlbumManager *album() const;
    void recordAsLastUsed(const TemplateLayout &layout, const TemplatePickingParams &params);
    void applyContainer(const LayoutContainer &container);
    void restoreSavedTextLayers();
    /// Undoes the current candidate's rearrangement, applies the layout's and has the album
    /// take it without an undo step.
    void applyCandidate(const TemplateLayoutPtr &layout,
                        const std::optional<QList<ImageMove>> &rearrange);
    /// The list without the background image, and that image (empty when there is none).
    QStringList imagesAfterBackground(QString *backgroundImage) const;
    bool isRearrangementApplicable(const QList<ImageMove> &rearrange, qint64 count) const;
    /// Positions as an ascending list without repeats; std::nullopt (logged) when one lies
    /// outside [0, count).
    std::optional<QList<qint64>> checkedIndexes(const QList<qint64> &indexes, qint64 count,
                                                const char *operation) const;

    qint64 m_index = -1;
    TemplateLayoutPtr m_layout;
    IdentifierList m_arrayUUIDs;
    qint32 m_pageOrientation = -1;
    SpreadElementDelegate *m_delegate = nullptr; // not owned
    QString m_formattedCode;
    bool m_updatesLayout = true;
    bool m_isCustom = false;
    QStringList m_arrayOriginalUUIDs;
    QColor m_tempLeftPageColor;
    QColor m_tempRightPageColor;
    bool m_shouldUseTemporaryColor = false;
    QList<TimelineElementPtr> m_timelineElements;
    QMap<QString, QString> m_originalNonOriginalUUIDs;
    qint32 m_changedPageSide = ChangedPageNone;
    std::optional<QMap<QString, qint64>> m_storedTextFrames;
    bool m_wasChanged = true;
    bool m_isTemplatePickingDisabled = false;
    PageSide m_pageSide = PageSideBoth;
    qint32 m_templateLayoutGapUnitType = 0;
    qint32 m_backgroundFrameAlignment = 0;
    AlbumDocument *m_document = nullptr; // not owned
    TemplateLayoutPtr m_originalLayout;
    TemplateLayoutPtr m_layoutBleed;
    QString m_contentExpended = QStringLiteral("");
    std::optional<QList<ImageMove>> m_rearrange;
    std::optional<CachedTemplates> m_cachedTemplates;
    std::optional<TemplateLayoutPtr> m_storedOriginalLayout;
    QColor m_leftPageColor = Qt::white;
    QColor m_rightPageColor = Qt::white;
    double m_templateLayoutGapDistance = 0.0;
    qint64 m_templatePickedFilterMode = -1;
    quint64 m_cloudProofingTasks = 0;
    QList<DVTextFramePtr> m_textFrames;
    mutable QList<ArchivablePtr> m_retainedForArchive;
    mutable std::shared_ptr<const SpreadArchive> m_cachedArchive;
};
