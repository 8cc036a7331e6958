#pragma once
#include "AlbumObject.h"
#include "AlbumVersions.h"
#include "ProofingImageNumbersManager.h"
#include "SpreadElement.h"
#include "TimelineElement.h"

#include <clipboard/AlbumManagerInterface.h>
#include <clipboard/SpreadPasteboardItem.h>
#include <foundation/LeftRightIndexes.h>
#include <librarydb/TemplatePickingParams.h>

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <set>

namespace timelinemove {
struct Run;
}

class AlbumDocument;
class AlbumManagerSpreadsViewDelegate;
class AlbumSpecifications;
class PasteboardContainer;
class UndoManager;
class AlbumManagerTimelineViewDelegate;

struct AlbumSnapshot;

class AlbumManager;
using AlbumManagerPtr = std::shared_ptr<AlbumManager>;

/// The album of one project: the print and the tablet spread lists (one of them current), the
/// ghost spread of images imported but not placed, the flat timeline derived from the spreads,
/// the dividers, the album-wide defaults for new spreads and images, the flags that steer the
/// layout choice and the album specification.
///
/// The spreads are the master data; the timeline, the divider set and the two membership sets
/// are rebuilt from them (`updateTimelineForPublishingDestination`) and never archived.
/// Main thread only. Held by `std::shared_ptr` like every album object.
///
/// Edits: every operation that changes spreads registers its undo first, either a snapshot of
/// the album or of some spreads (restoring one registers the opposite snapshot, which gives
/// redo) or the inverse call with the values from before. Operations with an undo flag off, or
/// a temporary flag on, only show a live value and register nothing; the final call registers
/// against the values from before the gesture. Undo goes to the document's undo manager; one
/// user action is one group there (the event's group, or the caller's).
///
/// Topic files: AlbumManager.cpp (structure, settings, coding), AlbumManager+Timeline.cpp (the
/// timeline rebuild and the dividers), AlbumManager+ProductDefinition.cpp (sizes, units and
/// spread types), AlbumManager+AlbumChecks.cpp (page limits, duplicates, hints, refreshes from
/// the catalogue), AlbumManager+Undo.cpp (snapshots and restores), AlbumManager+State.cpp (state
/// stack, versions, proofing numbers), AlbumManager+Background.cpp (backgrounds and removals),
/// AlbumManager+SpreadEdits.cpp, AlbumManager+ImageFrameEdits.cpp, AlbumManager+Drops.cpp,
/// AlbumManager+Moves.cpp and AlbumManager+Paste.cpp.
class AlbumManager final : public AlbumObject, public AlbumManagerInterface
{
public:
    static constexpr const char *kArchiveClassName = "AlbumManager";
    /// Posted with the document (its AlbumDocument pointer) as object when spreads come or go.
    static constexpr const char *kSpreadsCountDidChangeNotification =
        "CloudProofingReportSpreadsCountDidChanged";
    /// `currentProjectFilterMode` when both frame flags are set.
    static constexpr qint64 kNotFound = SpreadElement::kNotFound;

    /// `initWithOrientation:`.
    static AlbumManagerPtr create(qint32 orientation);
    /// `initWithCoder:`; the timeline, dividers and sets stay empty until the owner rebuilds.
    explicit AlbumManager(KeyedUnarchiver &coder);
    ~AlbumManager() override;

    QString className() const override { return QString::fromLatin1(kArchiveClassName); }
    AlbumDocument *albumDocument() const override { return m_document; }

    // Structure

    QList<SpreadElementPtr> &arrayPrintSpreads() { return m_arrayPrintSpreads; }
    const QList<SpreadElementPtr> &arrayPrintSpreads() const { return m_arrayPrintSpreads; }
    void setArrayPrintSpreads(const QList<SpreadElementPtr> &spreads)
    {
        m_arrayPrintSpreads = spreads;
    }
    QList<SpreadElementPtr> &arrayIPadSpreads() { return m_arrayIPadSpreads; }
    const QList<SpreadElementPtr> &arrayIPadSpreads() const { return m_arrayIPadSpreads; }
    void setArrayIPadSpreads(const QList<SpreadElementPtr> &spreads)
    {
        m_arrayIPadSpreads = spreads;
    }
    /// The elements of the current spreads in spread order, then those of the ghost spread.
    const QList<TimelineElementPtr> &arrayTimelineElements() const
    {
        return m_arrayTimelineElements;
    }
    void setArrayTimelineElements(const QList<TimelineElementPtr> &elements)
    {
        m_arrayTimelineElements = elements;
    }
    /// Images of the ordinary current spreads and of the ghost spread.
    const QSet<QString> &dictUUIDsInTimeline() const { return m_dictUUIDsInTimeline; }
    /// Libraries whose layouts the ordinary current spreads use.
    const QSet<QString> &dictLibrariesUsedInProject() const { return m_dictLibrariesUsedInProject; }
    SpreadElementPtr ghostSpread() const { return m_ghostSpread; }
    void setGhostSpread(const SpreadElementPtr &ghostSpread) { m_ghostSpread = ghostSpread; }
    /// Timeline positions followed by a divider, ascending.
    QList<qint64> dividerIndexes() const;

    /// 0 tablet libraries, 1 to 3 print libraries; selects the current spread list. The setter
    /// stores the value unchanged.
    qint32 currentLibPageOrientation() const { return m_currentLibPageOrientation; }
    void setCurrentLibPageOrientation(qint32 value) { m_currentLibPageOrientation = value; }
    /// 0 to 3 as they are, 4 to 6 as 0; any other value leaves the field unchanged.
    void setCurrentOrientationFromOrientation(qint32 orientation);

    // Settings

    bool useTemplatesWith3to2FramesRatio() const override
    {
        return m_useTemplatesWith3to2FramesRatio;
    }
    void setUseTemplatesWith3to2FramesRatio(bool value)
    {
        m_useTemplatesWith3to2FramesRatio = value;
    }
    bool useTemplatesWithoutSquareFrames() const override
    {
        return m_useTemplatesWithoutSquareFrames;
    }
    void setUseTemplatesWithoutSquareFrames(bool value)
    {
        m_useTemplatesWithoutSquareFrames = value;
    }
    bool useFullBleedTemplates() const { return m_useFullBleedTemplates; }
    void setUseFullBleedTemplates(bool value) { m_useFullBleedTemplates = value; }
    /// Unit in which the default border width is shown; new elements' `storedUnitType`.
    qint32 defaultFrameBorderType() const override { return m_defaultFrameBorderType; }
    void setDefaultFrameBorderType(qint32 value) { m_defaultFrameBorderType = value; }
    qint32 defaultTemplateLayoutGapDistanceUnitType() const
    {
        return m_defaultTemplateLayoutGapDistanceUnitType;
    }
    void setDefaultTemplateLayoutGapDistanceUnitType(qint32 value)
    {
        m_defaultTemplateLayoutGapDistanceUnitType = value;
    }
    /// Not owned.
    AlbumDocument *document() const { return m_document; }
    void setDocument(AlbumDocument *document) { m_document = document; }
    /// Not owned.
    AlbumManagerSpreadsViewDelegate *spreadsViewDelegate() const { return m_spreadsViewDelegate; }
    void setSpreadsViewDelegate(AlbumManagerSpreadsViewDelegate *delegate)
    {
        m_spreadsViewDelegate = delegate;
    }
    /// Not owned.
    AlbumManagerTimelineViewDelegate *timelineViewDelegate() const
    {
        return m_timelineViewDelegate;
    }
    void setTimelineViewDelegate(AlbumManagerTimelineViewDelegate *delegate)
    {
        m_timelineViewDelegate = delegate;
    }
    /// The album specification (keys of AlbumSpecification).
    const QVariantMap &specificationsOptions() const { return m_specificationsOptions; }
    /// Stores a copy, then `updateTemplatePickingParameters`.
    void setSpecificationsOptions(const QVariantMap &options);
    QColor defaultSpreadBackgourndColor() const { return m_defaultSpreadBackgourndColor; }
    void setDefaultSpreadBackgourndColor(const QColor &value)
    {
        m_defaultSpreadBackgourndColor = value;
    }
    QColor defaultFrameBorderColor() const override { return m_defaultFrameBorderColor; }
    void setDefaultFrameBorderColor(const QColor &value) { m_defaultFrameBorderColor = value; }
    /// Inches.
    double defaultFrameBorderValue() const override { return m_defaultFrameBorderValue; }
    void setDefaultFrameBorderValue(double value) { m_defaultFrameBorderValue = value; }
    double defaultOpacity() const { return m_defaultOpacity; }
    void setDefaultOpacity(double value) { m_defaultOpacity = value; }
    /// Inches, measured against the template library's spread.
    double defaultTemplateLayoutGapDistance() const { return m_defaultTemplateLayoutGapDistance; }
    void setDefaultTemplateLayoutGapDistance(double value)
    {
        m_defaultTemplateLayoutGapDistance = value;
    }
    qint64 exportAlbumCounter() const { return m_exportAlbumCounter; }
    void setExportAlbumCounter(qint64 value) { m_exportAlbumCounter = value; }

    // Current spread list

    /// The print list when `currentLibPageOrientation` is not 0, else the tablet list (live).
    QList<SpreadElementPtr> &spreadsForCurrentPublishingDestinationMutable();
    const QList<SpreadElementPtr> &spreadsForCurrentPublishingDestination() const;
    QList<SpreadElementPtr> spreadsForCurrentPublishingDestinationWithGhost() const;
    QStringList spreadsUUIDForCurrentPublishingDestination() const;
    bool currentPublishingDestinationHasEmptyLastSpread() const;
    qint64 currentSpreadsCount() const;
    qint64 currentPagesCount() const;
    /// Distinct layout unique keys among the current spreads.
    qint64 uniqueLayoutsInProject() const;
    /// Unique keys of the current spreads' chosen layouts in spread order (spreads without one
    /// left out): what the project answers for its template usage counts.
    QStringList originalLayoutUniqueKeysOfCurrentSpreads() const;
    /// The current spread at `index`; null outside the list.
    SpreadElementPtr spreadAtIndex(qint64 index) const;

    // Template picking

    /// "full_bleed_supported" false turns `useFullBleedTemplates` off; nothing turns it on.
    void updateTemplatePickingParameters();
    TemplatePickingParams configureTemplatePickerParametersForSpreadElement(
        const SpreadElement &spreadElement) const;
    /// 1 all templates, 2 without square frames, 3 only 3:2 frames, kNotFound both flags.
    qint64 currentProjectFilterMode() const;
    /// Spreads whose mode is -1 (not yet set) get `currentProjectFilterMode`.
    void setSpreadPickedFilterModeIfItIsUnknown(const QList<SpreadElementPtr> &spreads);
    void clearCachedTemplatesForEachSpreadElement();

    // Gap distances

    /// Output width in inches divided by the physical spread width, in inches, of the project's
    /// last template library; 0 without that library or without a physical width.
    double gapDistanceRescaleCoeficientForCurrentAlbum() const;
    /// The same for an output `inches` wide (the project file's reading of the output size).
    double gapDistanceRescaleCoeficientForOutputWidth(double inches) const;
    /// The largest gap in inches: 0.25 times the coefficient, rounded down to whole points.
    double maxGapDistanceForCurrentAlbum() const;

    // Timeline and dividers (AlbumManager+Timeline.cpp)

    /// Rebuilds the timeline, the divider set and the membership sets from the spreads, reusing
    /// each spread's elements by slot key. The argument is not used.
    void updateTimelineForPublishingDestination(qint32 orientation);
    void updateTimelineForPublishingDestination()
    {
        updateTimelineForPublishingDestination(m_currentLibPageOrientation);
    }
    /// The rebuild after the images of one spread changed their order (a near match applied):
    /// only that spread's stretch of the timeline is rebuilt when the rest is current, which
    /// gives what the whole rebuild gives; otherwise the whole timeline is rebuilt.
    void updateTimelineForSpread(const SpreadElementPtr &spread);
    /// The first element of the spread's list whose parent is the spread and whose slot key is
    /// `uuid`, taken out of the list; null when none.
    TimelineElementPtr getTimelineElementForSpread(SpreadElement &spread, const QString &uuid);
    void updateDividers();
    /// Adds or removes the divider after the element at timeline position `index`, splitting
    /// or merging spreads; registers an undo snapshot first.
    void toggleDividerIndex(qint64 index);
    /// The number of timeline elements of each spread, from the divider set.
    QList<qint64> arrayOfCountsFromDividers() const;
    /// Inserts (or appends) the spread, renumbers, tells the spreads list; no undo, no rebuild.
    void addSpreadToCurrentSpreads(const SpreadElementPtr &spread, qint64 index);
    /// Removes an ordinary spread; a custom one stays. No undo, no rebuild.
    void removeSpreadFromCurrentSpreadsAtIndex(qint64 index);
    void removeEmptySpreads();
    void updateUUIDsInTimeline();
    bool isUUIDinTimeline(const QString &uuid) const;
    /// The membership set as if `spread` held `uuids`.
    void updateUsageOfUUIDs(const QStringList &uuids, const SpreadElement *spread);
    void updateLibrariesUsedInProject();
    bool isLibraryUsedInProject(const QString &libraryName) const;

    // Album specification (AlbumManager+ProductDefinition.cpp). `inInches` true gives inches,
    // false output pixels (inches times `outputDpi`); an absent key gives zero.

    QSizeF outputSizeInInches(bool inInches) const override;
    QSizeF bleedSizeInInches(bool inInches) const;
    QSizeF safeZoneInInches(bool inInches) const;
    QSizeF albumSizeInInches(bool inInches) const override;
    double singlePageInsideBleedWidthInInches(bool inInches) const;
    double doublePageInsideBleedWidthInInches(bool inInches) const;
    double safeZoneGutterInInches(bool inInches) const;
    double albumSpecificationValueForKey(const QString &key, bool inInches) const;
    /// The same inset on every side.
    QRectF individualImagesBleedInInches(bool inInches) const;
    QRectF individualImagesTrimInInches(bool inInches) const;
    /// "dpi"; the largest signed 64-bit value when absent (pixel sizes are then meaningless,
    /// and the layout translation refuses them, see `hasOutputDpi`).
    qint64 outputDpi() const override;
    /// "dpi" is present and positive.
    bool hasOutputDpi() const;
    bool innerBleedIsNonZero() const override;
    bool isMattedAlbum() const override;
    QSizeF originalOutputSize() const;
    QSizeF originalBleedSize() const;
    QSizeF originalSafeZoneSize() const;
    double originalInsideBleed() const;
    double originalSafeZoneGutter() const;
    /// Inches into the unit of "unit_primary" at "dpi".
    QSizeF convertToOriginalSize(const QSizeF &size) const;
    double convertToOriginalValue(double value) const;
    bool isFirstSpreadPage() const;
    bool isLastSpreadPage() const;
    bool isOriginalFirstSpreadPage() const;
    bool isOriginalLastSpreadPage() const;
    bool isOriginalFirstAndLastSpreadBoth() const;
    void setDefaultFirstSpreadType();
    void setDefaultLastSpreadType();
    /// Undoable when `undo` is set: a snapshot of spread 0 and the opposite call.
    void setFirstSpreadTypeAsPage(bool isPage, bool undo);
    /// Always undoable; the album needs at least one spread (nothing happens without).
    void setLastSpreadTypeAsPage(bool isPage);
    bool isSupportFullSpreadLayout() const;
    bool isSizeNameIncludeFirstWidth() const;
    bool isCustomAlbumSpecification() const;
    QString primaryUnit() const;
    bool shouldExportAsPage() const;
    bool shouldExportPagebaseLaoutsAsSpead() const;
    QString getPrimaryColorProfile() const;
    QVariant preferredOutputFormat() const;

    // Album checks and hints (AlbumManager+AlbumChecks.cpp). The page limits read "N/A" as no
    // limit and an absent key as 0; a custom specification passes every page check.

    /// The hints of `getHintWithType`: the company's own three (hidden once dismissed), then
    /// the program's texts for what the album company does not allow.
    enum HintType : qint32 {
        HintNewProject = 0,
        HintExport = 1,
        HintDesigner = 2,
        HintGapAdjustmentDisabled = 3,
        HintBackgroundColorAdjustmentDisabled = 4,
        HintBorderAdjustmentDisabled = 5,
        HintBackgroundFramesDisabled = 6,
        HintDesignerDisallowed = 7,
    };

    /// Some timeline element is enlarged beyond the quality threshold.
    bool isUpscaledImages() const;
    bool isValidSpreadTypes() const;
    bool isValidPagesLimitation() const;
    /// The localised text that names the page limits; none for a custom specification or
    /// without limits.
    std::optional<QString> limitationMessage() const;
    /// "pages_count_increment", 0 when absent.
    qint64 pagesIncrementValue() const;
    bool isValidPagesIncrement() const;
    /// Positions of the current spreads that show an image shown more than once.
    QList<qint64> spreadIndexesWhichContainsDuplicateImages() const;
    /// File names of the images shown more than once, each once.
    QStringList getListOfDuplicatedImagesOnSpreads() const;
    /// "correctItems": the paths of the placed images to copy into a lab package;
    /// "duplicatedItems": the names of other files that would land on one of them.
    QVariantMap getListOfDuplicatedAndCopiedItemsItemsForPackgeExport() const;
    /// Hint types 0 to 7; none when the type has no text or its dismissal is stored.
    std::optional<QString> getHintWithType(qint32 type) const;
    void hideHintForType(qint32 type);
    /// MD5 of "company_name" followed by the text.
    QString getHashedHintForString(const QString &text) const;
    /// Refreshes a company specification from the catalogue (the shared one without argument).
    void updateAlbumSpecification();
    void updateAlbumSpecification(const AlbumSpecifications &catalogue);
    /// The refresh of a project being opened.
    void validateAlbumSpecifications();
    void validateAlbumSpecifications(const AlbumSpecifications &catalogue);

    // Undo snapshots (AlbumManager+Undo.cpp)

    /// Registers the whole album (current spreads and ghost spread) as the undo target.
    void registerUndoOperation();
    /// Registers the current spreads at the positions as the undo target.
    void registerUndoOperationForSpreads(const QList<qint64> &indexes);
    void createSpreadElementsFromTimelineElements(const QByteArray &snapshot, bool forUndo);
    void createSpreadElementsFromTimelineElements(const QByteArray &snapshot, bool forUndo,
                                                  qint64 activeSpreadIndex);
    void createSpreadElementsAtIndexes(const QList<qint64> &indexes, const QByteArray &snapshot,
                                       bool forUndo);
    /// The current spreads followed by the ghost spread (left out while the designer is open on
    /// a spread begun from the ghost cell), archived.
    QByteArray storeSpreadElements() const;
    /// The current spreads at the positions, ascending, archived; the flag has no effect.
    QByteArray storeSpreadElementsAtIndexes(const QList<qint64> &indexes,
                                            bool storeGhostSpread) const;

    /// Re-creates every spread from a snapshot of the present state, each layout fitted again
    /// from its chosen layout, and rebuilds the timeline (after a project is read).
    void restoreSpreadElements();
    /// Takes over the other album's spread lists, ghost spread and timeline (the objects
    /// themselves), its three template flags and its specification, then restores the spreads.
    void restoreFromOtherVersionOfAlbumManager(AlbumManager &other);

    // State stack and album versions (AlbumManager+State.cpp)

    /// Pushes a whole-album snapshot (the stack is created on the first push).
    void pushState();
    /// The newest snapshot, taken off the stack; none when the stack is absent or empty.
    std::optional<QByteArray> popState();
    void clearStack() { m_albumManagerStack.reset(); }
    /// A whole-album snapshot of the present state, not pushed.
    QByteArray currentState() const { return storeSpreadElements(); }
    const std::optional<QList<QByteArray>> &albumManagerStack() const
    {
        return m_albumManagerStack;
    }
    void setAlbumManagerStack(const std::optional<QList<QByteArray>> &stack)
    {
        m_albumManagerStack = stack;
    }

    void checkAlbumVersionsFolder() const;
    /// Reads the versions beside the project file (see AlbumVersions).
    QList<QVariantMap> readAlbumVersions(FVError *error = nullptr);
    QList<QVariantMap> albumVersions(FVError *error = nullptr);
    /// Stores a whole-album snapshot under the name; refused for a name in use, an album
    /// without spreads, a project never saved and a damaged versions file.
    bool addNewAlbumVersionWithName(const QString &name, FVError *error = nullptr);
    /// Applies the entry's snapshot at once, without an undo step.
    void loadAlbumVersion(const QVariantMap &entry);
    /// Versions keep the name they were given.
    void renameAlbumVersion(const QVariantMap &entry, const QString &name);

    ProofingImageNumbersManager &proofingImageNumbersManager()
    {
        return m_proofingImageNumbersManager;
    }
    const ProofingImageNumbersManager &proofingImageNumbersManager() const
    {
        return m_proofingImageNumbersManager;
    }
    /// Gives the elements at the timeline positions that have a number already the new number
    /// and caption; no undo.
    void updateProofingForTimelineElementAtIndexes(const QList<qint64> &indexes,
                                                   qint64 proofingImageNumber,
                                                   const QString &proofingImageName);

    // Backgrounds and removal of placed images (AlbumManager+Background.cpp)

    void addBackgroundImageWithUUID(const QString &uuid, qint64 spreadIndex);
    void addOrReplaceBackgroundImageWithUUID(const QString &uuid, qint64 spreadIndex);
    /// The spread's background image; null when it has none.
    QString backgroundImageUUIDForSpreadAtIndex(qint64 spreadIndex) const;
    void makeAsBackgroundTimelineElement(const TimelineElementPtr &element);
    void removeBackgroundForSpreadAtIndex(qint64 spreadIndex);
    /// Removes the placed images of these images (as a set, ignoring case); false when none
    /// was placed, and then no undo step is registered.
    bool removeTimelineElementsWithUUIDS(const QStringList &uuids);
    /// Removes the elements at the timeline positions; custom spreads keep their images.
    void removeTimelineElementsAtIndexes(const QList<qint64> &indexes);

    // Spread edits (AlbumManager+SpreadEdits.cpp). Spread indexes are current positions; one
    // outside the list makes an operation do nothing unless stated.

    void markSpreadAtIndex(qint64 spreadIndex, bool asCustom);
    /// Puts another image into one frame; it keeps the orientation of the image it replaces.
    void exchangeUUIDAtIndex(qint64 imageIndex, const QString &uuid, qint64 spreadIndex,
                             bool withCMD);
    /// Swaps two images (source spread -1: the ghost spread) or, with the source position
    /// kNotFound, moves the destination's image to the source spread; both spreads keep their
    /// layouts.
    void exchangeImageAtSpread(qint64 sourceSpreadIndex, qint64 sourceImageIndex,
                               qint64 destinationImageIndex, qint64 destinationSpreadIndex,
                               bool withCMD);
    void updateLayoutForSpreadAtIndex(quint64 spreadIndex, const TemplateLayoutPtr &layout,
                                      bool rearangeSpreadView, bool addToUndoStack);
    void addTextFramesUndoRedoCommandForSpreadAtIndex(qint64 spreadIndex);
    /// Frames without an entry keep their index.
    void recoveryDVTextZIndexs(const QMap<QString, qint64> &indexes, qint64 spreadIndex);
    /// The layout with the rearrangement computed from the two layouts' contents.
    void updateLayoutForSpreadAtIndexWithComputedRearrangement(quint64 spreadIndex,
                                                               const TemplateLayoutPtr &layout);
    void updateTemplateLayoutFrameGapDistanceForSpreadElements(const QList<qint64> &spreadIndexes,
                                                               double gapDistance,
                                                               qint32 storedUnit,
                                                               bool addToUndoStack);
    /// A change of less than 0.001 in the same unit only shows the gap.
    void updateTemplateLayoutFrameGapDistanceForSpreadAtIndex(qint64 spreadIndex,
                                                              double gapDistance, qint32 storedUnit,
                                                              bool addToUndoStack);
    void findConnectionsBetweenFramesForAllUsedTemplates();
    void updateSpreadElementsBackgroundAtIndexes(const QList<qint64> &spreadIndexes,
                                                 const QColor &leftColor, const QColor &rightColor,
                                                 bool isTemporary);
    void updateSpreadElementBackgroundAtIndex(qint64 spreadIndex, const QColor &leftColor,
                                              const QColor &rightColor, bool isTemporary);
    /// Marks the spread changed and refreshes the status area once its cell has redrawn.
    void updateSpreadView(const SpreadElementPtr &spread);
    /// A snapshot of the spread first, also for an index outside the list.
    bool updateWithNextLayoutSpreadAtIndex(quint64 spreadIndex);
    bool updateWithPreviousLayoutSpreadAtIndex(quint64 spreadIndex);
    void updateAllSpreadThumbnail();

    // Image-frame edits (AlbumManager+ImageFrameEdits.cpp), by timeline position; positions
    // outside the timeline are skipped, images of the ghost spread are not cropped or bordered.

    void setForcedOrientationForTimelineElementAtIndexes(const QList<qint64> &indexes);
    void setForcedOrientationForTimelineElement(const TimelineElementPtr &element);
    void setHorizontalFlipForTimelineElementAtIndexes(const QList<qint64> &indexes);
    void setVerticalFlipForTimelineElementAtIndexes(const QList<qint64> &indexes);
    void updateTimelineElementAtIndex(qint64 index, double zoom, const QPointF &offset,
                                      double rotateAngle, double opacity, bool addToUndoStack);
    void updateTimelineElementAtIndexes(const QList<qint64> &indexes, qint32 strokeType,
                                        double width, const QColor &color, qint32 storedUnit,
                                        bool addToUndoStack);
    void updateTimelineElementAtIndexesWithStrokeType(const QList<qint64> &indexes,
                                                      qint32 strokeType, qint32 storedUnit,
                                                      bool addToUndoStack);
    void updateTimelineElementAtIndexesWithStrokeWidth(const QList<qint64> &indexes, double width,
                                                       qint32 storedUnit, bool addToUndoStack);
    void updateTimelineElementAtIndexesWithStrokeColor(const QList<qint64> &indexes,
                                                       const QColor &color, qint32 storedUnit,
                                                       bool addToUndoStack);
    /// The width is stored in the unit given.
    void updateTimelineElementAtIndex(qint64 index, qint32 strokeType, double width,
                                      const QColor &color, qint32 storedUnit, bool addToUndoStack);
    void updateTimelineElementAtIndexesWithOpacity(const QList<qint64> &indexes, double opacity,
                                                   bool addToUndoStack);
    void updateTimelineElementAtIndexWithOpacity(qint64 index, double opacity, bool addToUndoStack);

    // Drops (AlbumManager+Drops.cpp). Each registers a whole-album snapshot first and rebuilds
    // the timeline at the end.

    /// Images dropped between timeline cells (the left position counts); with Command they
    /// become a spread of their own, splitting the spread there.
    void processUUIDsAddedToTimelineBetweenIndexes(const QStringList &uuids,
                                                   const LeftRightIndexes &indexes, bool withCMD);
    void processUUIDsAddedToTimelineCellAtIndex(const QStringList &uuids, qint64 cellIndex,
                                                bool withCMD, bool dropAfter);
    /// A new spread at the right spread position.
    void processUUIDsAddedToSpreadsViewBetweenIndexes(const QStringList &uuids,
                                                      const LeftRightIndexes &indexes,
                                                      bool withCMD);
    /// Drop page side: 0 the middle, 1 the right page, 2 the left page; a hot-corner alignment
    /// other than 0 makes the first image the spread's background.
    void processUUIDsAddedToSpreadAtIndex(const QStringList &uuids, qint64 spreadIndex,
                                          qint32 dropPageSide, qint32 hotCornerDropAlignement,
                                          bool withCMD);
    /// Dragged timeline elements become a new spread at the right spread position.
    SpreadElementPtr processIndexesAddedToSpreadsViewBetweenIndexes(const QList<qint64> &indexes,
                                                                    const LeftRightIndexes &spreads,
                                                                    bool withCMD);
    /// True when the timeline is unchanged.
    bool processIndexesAddedToSpreadAtIndex(const QList<qint64> &indexes, qint64 spreadIndex,
                                            qint32 dropPageSide, qint32 hotCornerDropAlignement,
                                            bool withCMD);
    /// The designer's write-back: the spread is emptied and takes the images again.
    void recreateSpreadElementsAtIndex(qint64 spreadIndex, const QStringList &uuids);
    /// The elements that `prepare` added to the timeline, in timeline order.
    void prepareAddNewTimelineElements(
        const std::function<void()> &prepare,
        const std::function<void(const QList<TimelineElementPtr> &added)> &completion);

    // Moves (AlbumManager+Moves.cpp)

    /// Moves dragged timeline elements in front of or behind the element at `toIndex` (past
    /// the end: into the ghost spread). Forced change side 0 resets the changed page of the
    /// spreads involved. True when the timeline is the same afterwards.
    bool moveTimelineElementsFromIndexes(const QList<qint64> &indexes, qint64 toIndex,
                                         bool insertBefore, qint32 forcedSpreadChangeSide);
    /// Equal counts; the moved spreads stand at the destination positions afterwards.
    void moveSpreadsAtIndexes(const QList<qint64> &fromIndexes, const QList<qint64> &toIndexes);
    void moveSpreadAtIndex(qint64 fromIndex, qint64 toIndex);
    void setForcedChangeSide(qint32 side, SpreadElement &spread);

    // Pastes (AlbumManager+Paste.cpp). Containers come from the clipboard's checked decoder.

    /// The image items take the identifiers of this project's images of the same original
    /// files (none when the project has no such image).
    void updatePasteboardContainterWithNewUUIDs(PasteboardContainer &container) const;
    bool checkIfPasteboardHasSameParametersAsCurrentProject(
        const PasteboardContainer &container) const;
    /// The album's proportions and the copied ones agree within 0.01 after rounding both to
    /// two decimals; sizes that are not finite and positive never agree.
    bool checkIfPasteboardHasSameLibraryRatio(const PasteboardContainer &container) const;
    bool checkIfPasteboardSuitableWithInnerBleedOfCurrentProject(
        const PasteboardContainer &container) const;
    bool checkIfPasteboardHasSameTemplateFilter(const PasteboardContainer &container) const;
    qint64 numberOfIncompatibleFilterSpreads(const PasteboardContainer &container) const;
    void pasteboardContainerAddedToTimelineBetweenIndexes(PasteboardContainer &container,
                                                          const LeftRightIndexes &indexes,
                                                          bool dropAfter, bool withCMD);
    void pasteboardContainerAddedToTimelineCellAtIndex(PasteboardContainer &container,
                                                       qint64 cellIndex, bool withCMD,
                                                       bool dropAfter);
    /// Copied spreads become spreads of their own behind the anchor timeline position.
    void processSpreadPasteboardItems(const QList<SpreadPasteboardItemPtr> &spreads,
                                      qint64 anchorIndex, bool dropAfter);
    void processCopiedItemsAddedToTimelineBetweenIndexes(const QList<ImagePateboardItemPtr> &items,
                                                         const LeftRightIndexes &indexes,
                                                         bool withCMD);
    void processCopiedItemsAddedToTimelineCellAtIndex(const QList<ImagePateboardItemPtr> &items,
                                                      qint64 cellIndex, bool withCMD,
                                                      bool dropAfter);
    /// Crop, tilt, flip, opacity, border (the album's default border for an image copied from
    /// the image browser) and forced orientation of the copied image.
    void updateCropAndTiltParametersForTimelineElement(TimelineElement &element,
                                                       const ImagePateboardItem &item) const;

    QString archiveClassName() const override { return QString::fromLatin1(kArchiveClassName); }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    static ArchiveFactory archiveFactory();

    /// Undo snapshots take an element as unchanged while its content revision is: with the
    /// check on (tests), they also compare its fields and treat a difference as a broken
    /// invariant. Off by default.
    static void setChecksSnapshotRevisions(bool checks);

private:
    AlbumManager();
    QSizeF specificationSize(const QString &key, bool inInches) const;
    void postSpreadsCountDidChange() const;
    /// Gives the current spreads from `from` on their positions as index (the whole list from
    /// 0); a spread whose index and page side stay the same is left alone by `setIndex`.
    void renumberCurrentSpreads(qint64 from = 0);
    /// The spread's new element list, reusing elements by slot key, numbered from `firstIndex`.
    QList<TimelineElementPtr> rebuildElementsOfSpread(const SpreadElementPtr &spread,
                                                      qint64 firstIndex);
    void removeDivider(qint64 index);
    void addDivider(qint64 index);
    /// The first `count` slots of the ghost spread made into a new last spread, which is
    /// returned; the timeline is not updated.
    SpreadElementPtr cutFrontOfGhostSpread(qint64 count);
    /// The timeline after `spread` was cut from the front of the ghost spread as the new last
    /// spread: only its stretch and the ghost spread's are rebuilt while those in front stand.
    void updateTimelineForSpreadCutFromGhostSpread(const SpreadElementPtr &spread);
    /// The ghost spread's elements set as appending them at `first` would, where they already
    /// stand at the timeline's end from `first`, each for its slot in order; false otherwise.
    bool standGhostSpreadInPlace(qint64 first);
    /// The ghost spread's elements at the end of the timeline.
    void appendGhostSpreadToTimeline();
    /// The spreads of a snapshot; std::nullopt (logged) when it does not decode.
    std::optional<QList<SpreadElementPtr>> decodeSnapshot(const QByteArray &snapshot) const;
    /// The whole album as an undo step holds it: what `storeSpreadElements` archives, with
    /// each spread's archive kept from the last snapshot while the spread is unchanged.
    std::shared_ptr<const AlbumSnapshot> storeSpreadElementsForUndo() const;
    /// The whole-album restore of such a snapshot; spreads that still hold what the snapshot
    /// says are taken back as they stand, the others decoded.
    void createSpreadElementsFromSnapshot(const std::shared_ptr<const AlbumSnapshot> &snapshot,
                                          bool forUndo, qint64 activeSpreadIndex);
    /// Registers the present whole album as the step that undoes (or redoes) what follows;
    /// true when that is all (a registration outside undo and redo). Outside undo and redo,
    /// nothing is registered while the newest step of the open group is such a registration:
    /// undoing the group ends with that older one, which gives the whole album back anyway.
    bool registerWholeAlbumUndo();
    /// The whole-album step just registered in `manager` is the newest of its open group, until
    /// the manager changes in any way.
    void noteLatestWholeAlbumUndo(UndoManager *manager);
    void forgetLatestWholeAlbumUndo();
    /// Where the current spread at `place` begins in the flat timeline, while the restores of
    /// spreads in front of it have moved the elements behind them by `shift`.
    qint64 timelineStartOf(qint64 place, qint64 shift) const;
    /// The end of a whole-album restore: the timeline from the spreads' elements, numbering,
    /// sets, dividers, and the scroll to `activeSpreadIndex`.
    void finishWholeAlbumRestore(qint64 activeSpreadIndex);
    void registerUndoCall(std::function<void(AlbumManager &album)> call);
    /// Hands the custom-template notifications to every spread of the album.
    void observeCustomTemplates();
    void forEachSpread(const std::function<void(SpreadElement &spread)> &visit) const;
    UndoManager *undoManager() const;
    bool isUndoingOrRedoing() const;
    /// Opens (or closes) an undo group when `grouped`.
    void beginUndoGroup(bool grouped);
    void endUndoGroup(bool grouped);
    /// Visits the timeline elements at the existing positions, ascending, in one undo group
    /// when `addToUndoStack`.
    /// An edit of the values of a placed timeline element (AlbumManager+ImageFrameEdits.cpp).
    template <typename Values>
    struct TimelineValueEdit
    {
        std::function<Values(const TimelineElement &element)> read;
        /// Whether the values wanted differ from the old ones enough for an undo step.
        std::function<bool(const Values &old)> counts;
        /// The edit again with the old values: the undo step.
        std::function<void(AlbumManager &album, const Values &old)> undo;
        std::function<void(TimelineElement &element, const Values &values)> store;
        /// Tells the element's spread of the change at the element's place in it.
        std::function<void(SpreadElement &spread, qint64 position)> notify;
    };
    /// The one road of an edit of a placed element's values: the undo step when it counts (and
    /// the cell selected again after an undo), the values stored and the spread told; a live
    /// change (no undo) is only shown, and the old values go back.
    template <typename Values>
    void editPlacedTimelineElement(qint64 index, const Values &wanted, bool addToUndoStack,
                                   const TimelineValueEdit<Values> &edit);
    void forEachTimelineElementInUndoGroup(
        const QList<qint64> &indexes, bool addToUndoStack,
        const std::function<void(qint64 index, const TimelineElement &element)> &visit);
    /// Empties the current spreads and, when the snapshot carries one, the ghost spread, then
    /// takes the snapshot's spreads; `refit` fits each layout again from the last-used store.
    void takeSpreadsOfSnapshot(const QList<SpreadElementPtr> &decoded, bool refit);
    /// A new spread of the album holding `uuids` and, in step with them, `elements`.
    SpreadElementPtr newSpreadWith(const QStringList &uuids,
                                   const QList<TimelineElementPtr> &elements = {});
    /// The position just behind timeline position `position` in its spread.
    qint64 slotAfter(qint64 position) const;
    /// The position of the element at timeline position `position` in its spread.
    qint64 positionInSpread(qint64 position) const;
    /// The spread at `spreadIndex`, the ghost spread for -1.
    SpreadElementPtr spreadOrGhostAtIndex(qint64 spreadIndex) const;
    // The steps of a timeline move (AlbumManager+Moves.cpp)
    struct TimelineMove;
    /// The moved images leave their spreads; the move learns its target spread and place.
    void takeMovedImagesOut(TimelineMove &move);
    void moveImagesIntoSpread(TimelineMove &move);
    void moveIntoCutSpread(TimelineMove &move);
    void moveIntoGhostSpread(TimelineMove &move);
    void moveBesideCustomSpread(TimelineMove &move);
    /// The ghost spread's first `head` images leave it with their elements.
    timelinemove::Run cutGhostHead(qint64 head);
    void prependToGhostSpread(const timelinemove::Run &run);
    /// The new spreads stand at `at` (or at the end) of the current spreads.
    void placeNewSpreads(const QList<SpreadElementPtr> &newSpreads, qint64 at, bool append);
    void dropLoneBackgrounds(const QList<SpreadElementPtr> &spreads);
    void showDropIntoCustomSpreadAlert() const;
    /// Frame type (0 horizontal, 1 vertical, 2 square) of the element's frame in its spread's
    /// chosen layout.
    qint32 frameTypeOfTimelineElement(const TimelineElement &element) const;
    void selectTimelineCellAfterUndo(qint64 index) const;
    void selectSpreadCellAfterUndo(qint64 index) const;

    QList<SpreadElementPtr> m_arrayPrintSpreads;
    QList<SpreadElementPtr> m_arrayIPadSpreads;
    QList<TimelineElementPtr> m_arrayTimelineElements;
    QSet<QString> m_dictUUIDsInTimeline;
    /// How `m_dictUUIDsInTimeline` was counted: per spread, the images it gave the set.
    struct TimelineMembership
    {
        struct Contribution
        {
            SpreadElementPtr spread;
            QStringList uuids;
            quint64 generation = 0;
        };
        QHash<const SpreadElement *, Contribution> contributions;
        QHash<QString, qint32> counts;
        quint64 generation = 0;
        /// False after the set was filled another way.
        bool isCurrent = false;
    };
    TimelineMembership m_timelineMembership;
    QSet<QString> m_dictLibrariesUsedInProject;
    SpreadElementPtr m_ghostSpread;
    std::set<qint64> m_dividerIndexes;
    QPointer<UndoManager> m_latestWholeAlbumUndoIn;
    QMetaObject::Connection m_latestWholeAlbumUndoWatch;
    qint32 m_currentLibPageOrientation = 0;
    bool m_useTemplatesWith3to2FramesRatio = false;
    bool m_useTemplatesWithoutSquareFrames = false;
    bool m_useFullBleedTemplates = true;
    qint32 m_defaultFrameBorderType = 0;
    qint32 m_defaultTemplateLayoutGapDistanceUnitType = 0;
    AlbumDocument *m_document = nullptr;                                // not owned
    AlbumManagerSpreadsViewDelegate *m_spreadsViewDelegate = nullptr;   // not owned
    AlbumManagerTimelineViewDelegate *m_timelineViewDelegate = nullptr; // not owned
    QVariantMap m_specificationsOptions;
    QColor m_defaultSpreadBackgourndColor = Qt::white;
    QColor m_defaultFrameBorderColor;
    double m_defaultFrameBorderValue = 0.0;
    double m_defaultOpacity = 0.0;
    double m_defaultTemplateLayoutGapDistance = 0.0;
    qint64 m_exportAlbumCounter = 0;
    ProofingImageNumbersManager m_proofingImageNumbersManager;
    std::optional<QList<QByteArray>> m_albumManagerStack;
    AlbumVersions m_albumVersions;
    QList<quint64> m_observerTokens;
    mutable QList<ArchivablePtr> m_retainedForArchive;
};
