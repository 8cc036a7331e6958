/*
 * Sets up an album, fresh or from a keyed archive, and answers questions about its spreads,
 * template picking and gap limits. Two spread lists exist side by side; the page orientation
 * decides which one the count, lookup and cache methods work on, while a separate ghost spread
 * stands behind both. An album must be owned by a shared pointer before it starts observing
 * template notifications, so both ways of making one construct it first and subscribe afterwards.
 * The specification options and the stored flags together decide which templates may be picked,
 * and the gap methods scale library measures to the output size.
 */
#include "AlbumManager.h"

#include "AlbumText_p.h"
#include "AlbumDocument.h"
#include "AlbumProductDefinition.h"
#include "LibraryUnits.h"

#include <clipboard/PasteboardArchiveSupport.h>
#include <foundation/ArchivedColor.h>
#include <foundation/Utilities.h>
#include <librarydb/DBLibraryWrapper.h>
#include <librarydb/TemplatesManager.h>
#include <platform/NotificationCenter.h>

#include <cmath>

using namespace PasteboardArchiveSupport;

using namespace AlbumText;

namespace {

// In the unit of type 0, which the decoder sets along with it when an archive has no gap entry.
constexpr double kDecodedDefaultGapDistance = 0.1;
// Measured at the library's own spread size; maxGapDistanceForCurrentAlbum() scales it to the
// album's output.
constexpr double kMaxGapInLibraryInches = 0.25;

} // namespace

AlbumManager::AlbumManager() = default;

AlbumManager::~AlbumManager()
{
    // The watch is connected with the undo manager as its context, so the end of the album would
    // not disconnect it.
    forgetLatestWholeAlbumUndo();
    for (const quint64 token : std::as_const(m_observerTokens))
        NotificationCenter::defaultCenter().removeObserver(token);
}

// Needs an album already held by a shared pointer: in a constructor weak_from_this() is still
// empty, and the handlers would never find their album. A second call would subscribe again, and
// every spread would be told twice.
void AlbumManager::observeCustomTemplates()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    const std::weak_ptr<AlbumObject> weakAlbum = weak_from_this();
    // The handlers hold the album weakly, so a subscription neither keeps it alive nor reaches it
    // once its last owner is gone; the cast of an empty pointer stays empty.
    const auto albumOf = [weakAlbum] {
        return std::static_pointer_cast<AlbumManager>(weakAlbum.lock());
    };
    m_observerTokens.append(center.addObserver(
        QString::fromLatin1(DBLibraryWrapper::kCustomTemplateDidUpdateNotification), nullptr,
        [albumOf](const Notification &notification) {
            const TemplateLayoutPtr layout = notification.objectValue.value<TemplateLayoutPtr>();
            if (const AlbumManagerPtr album = albumOf())
                album->forEachSpread([&layout](SpreadElement &spread) {
                    // Every spread hears of every changed template; there is no filter here for
                    // the spreads that use it.
                    spread.customTemplateChangedNotification(layout);
                });
        }));
    // A removal carries only the template's key as a string, where an update carries the layout
    // itself.
    m_observerTokens.append(center.addObserver(
        QString::fromLatin1(DBLibraryWrapper::kCustomTemplateWasRemovedNotification), nullptr,
        [albumOf](const Notification &notification) {
            const QString key = notification.objectValue.toString();
            if (const AlbumManagerPtr album = albumOf())
                album->forEachSpread([&key](SpreadElement &spread) {
                    spread.deleteCustomTemplateNotification(key);
                });
        }));
}

// Visits both lists, not just the current one, and the ghost spread last. The method is const, but
// the spreads it hands out may be changed.
void AlbumManager::forEachSpread(const std::function<void(SpreadElement &spread)> &visit) const
{
    // Copies: a handler may change the lists.
    const QList<SpreadElementPtr> spreads = m_arrayPrintSpreads + m_arrayIPadSpreads;
    for (const SpreadElementPtr &spread : spreads) {
        if (spread)
            visit(*spread);
    }
    if (m_ghostSpread)
        visit(*m_ghostSpread);
}

// The ghost spread is made here because the restore code uses it without a null check. Subscribing
// comes last, when the shared pointer exists and the fields are set.
AlbumManagerPtr AlbumManager::create(qint32 orientation)
{
    AlbumManagerPtr album(new AlbumManager());
    album->m_ghostSpread = SpreadElement::create();
    album->m_defaultSpreadBackgourndColor = Qt::white;
    album->m_exportAlbumCounter = 0;
    album->m_useTemplatesWith3to2FramesRatio = false;
    album->m_useTemplatesWithoutSquareFrames = false;
    album->m_useFullBleedTemplates = true;
    album->setCurrentOrientationFromOrientation(orientation);
    album->assignNewID();
    album->observeCustomTemplates();
    return album;
}

// Values are read by key, so their order need not match encodeWithCoder(), but the key names must.
// The steps that depend on each other are the filter modes before the frame flags, and the
// template picking parameters after the options and the full-bleed flag.
AlbumManager::AlbumManager(KeyedUnarchiver &coder)
    : AlbumObject(coder)
{
    // Until a document is set, undoManager() returns null and undo registration does nothing.
    m_document = nullptr;
    setCurrentOrientationFromOrientation(coder.decodeInt32(keyOf("orientation")));
    m_arrayIPadSpreads = decodeListOf<SpreadElement>(coder, keyOf("ipad_spreads"));
    m_arrayPrintSpreads = decodeListOf<SpreadElement>(coder, keyOf("print_spreads"));
    // Before the frame flags are read: spreads without a mode get the mode of both flags off.
    setSpreadPickedFilterModeIfItIsUnknown(m_arrayPrintSpreads);
    if (const ArchivablePtr ghost = coder.decodeObject(keyOf("ghost_spread"))) {
        m_ghostSpread = std::dynamic_pointer_cast<SpreadElement>(ghost);
        // A wrong object under this key fails the decoding, while a missing one is accepted and
        // replaced by a new ghost spread below.
        if (!m_ghostSpread)
            coder.failWithError(QStringLiteral("\"ghost_spread\" holds no spread"));
    }
    if (!m_ghostSpread)
        m_ghostSpread = SpreadElement::create();
    m_specificationsOptions = coder.decodeVariant(keyOf("specifications_options")).toMap();
    m_defaultSpreadBackgourndColor =
        ArchivedColor::decodeColor(coder, keyOf("default_background_color"));
    // A colour that is missing or does not decode to a valid one becomes white; the frame border
    // colour further down has no such fallback and may stay invalid.
    if (!m_defaultSpreadBackgourndColor.isValid())
        m_defaultSpreadBackgourndColor = Qt::white;
    m_exportAlbumCounter = coder.decodeInt64(keyOf("export_album_counter"));
    m_defaultFrameBorderColor =
        ArchivedColor::decodeColor(coder, keyOf("default_frame_border_color"));
    m_defaultFrameBorderValue =
        static_cast<double>(coder.decodeFloat(keyOf("default_frame_border_value")));
    m_defaultFrameBorderType = coder.decodeInt32(keyOf("default_frame_border_type"));
    m_defaultOpacity = static_cast<double>(coder.decodeFloat(keyOf("default_opacity")));
    // Zero opacity does not survive an archive: 0.0 is read as fully opaque.
    if (m_defaultOpacity == 0.0)
        m_defaultOpacity = 1.0;
    // The presence of the distance decides for both values, so a distance and its unit never come
    // from different sources. A stored distance of 0 is kept, since presence is tested and not the
    // value.
    if (coder.containsValue(keyOf("default_template_layout_gap_distance"))) {
        m_defaultTemplateLayoutGapDistance =
            static_cast<double>(coder.decodeFloat(keyOf("default_template_layout_gap_distance")));
        m_defaultTemplateLayoutGapDistanceUnitType =
            coder.decodeInt32(keyOf("default_template_layout_gap_unit_type"));
    } else {
        m_defaultTemplateLayoutGapDistance = kDecodedDefaultGapDistance;
        m_defaultTemplateLayoutGapDistanceUnitType = 0;
    }
    m_useTemplatesWith3to2FramesRatio =
        coder.decodeBool(keyOf("use_templates_with_3_to_2_templates_ratio"));
    m_useTemplatesWithoutSquareFrames =
        coder.decodeBool(keyOf("use_templates_without_square_frames"));
    // An archive without the key counts as allowing full bleed, so the default has to be told
    // apart from a stored false.
    m_useFullBleedTemplates = coder.containsValue(keyOf("use_full_bleed_templates"))
                                  ? coder.decodeBool(keyOf("use_full_bleed_templates"))
                                  : true;
    m_proofingImageNumbersManager = ProofingImageNumbersManager(coder);
    // Has to follow the options and the flag read above: options that rule out full bleed override
    // a stored true.
    updateTemplatePickingParameters();
}

void AlbumManager::encodeWithCoder(KeyedArchiver &coder) const
{
    // Emptied first, so that repeated saves do not pile up whatever the two colour calls below
    // leave in it.
    m_retainedForArchive.clear();
    AlbumObject::encodeWithCoder(coder);
    coder.encodeObjectList(keyOf("ipad_spreads"), archivables(m_arrayIPadSpreads));
    coder.encodeObjectList(keyOf("print_spreads"), archivables(m_arrayPrintSpreads));
    coder.encodeObject(keyOf("ghost_spread"), m_ghostSpread.get());
    coder.encodeInt32(keyOf("orientation"), m_currentLibPageOrientation);
    coder.encodeVariant(keyOf("specifications_options"), m_specificationsOptions);
    ArchivedColor::encodeColor(coder, keyOf("default_background_color"),
                               m_defaultSpreadBackgourndColor, m_retainedForArchive);
    coder.encodeInt64(keyOf("export_album_counter"), m_exportAlbumCounter);
    ArchivedColor::encodeColor(coder, keyOf("default_frame_border_color"),
                               m_defaultFrameBorderColor, m_retainedForArchive);
    // Doubles are stored as floats and widened again on reading, so 0.1 comes back as about
    // 0.1000000015. Do not compare a decoded value with the original for equality.
    coder.encodeFloat(keyOf("default_frame_border_value"),
                      static_cast<float>(m_defaultFrameBorderValue));
    coder.encodeInt32(keyOf("default_frame_border_type"), m_defaultFrameBorderType);
    coder.encodeFloat(keyOf("default_opacity"), static_cast<float>(m_defaultOpacity));
    coder.encodeFloat(keyOf("default_template_layout_gap_distance"),
                      static_cast<float>(m_defaultTemplateLayoutGapDistance));
    coder.encodeInt32(keyOf("default_template_layout_gap_unit_type"),
                      m_defaultTemplateLayoutGapDistanceUnitType);
    coder.encodeBool(keyOf("use_templates_with_3_to_2_templates_ratio"),
                     m_useTemplatesWith3to2FramesRatio);
    coder.encodeBool(keyOf("use_templates_without_square_frames"),
                     m_useTemplatesWithoutSquareFrames);
    coder.encodeBool(keyOf("use_full_bleed_templates"), m_useFullBleedTemplates);
    m_proofingImageNumbersManager.encodeWithCoder(coder);
}

// The subscription cannot move into the decoding constructor, because the shared pointer that
// observeCustomTemplates() relies on exists only after make_shared returns.
ArchiveFactory AlbumManager::archiveFactory()
{
    return [](KeyedUnarchiver &coder) -> ArchivablePtr {
        const auto album = std::make_shared<AlbumManager>(coder);
        album->observeCustomTemplates();
        return album;
    };
}

// Values 0 to 3 are taken as they are and 4 to 6 fold to 0, so 5 selects the iPad list just as 0
// does. Any other value leaves the present orientation alone.
void AlbumManager::setCurrentOrientationFromOrientation(qint32 orientation)
{
    if (orientation >= 0 && orientation <= 3)
        m_currentLibPageOrientation = orientation;
    else if (orientation >= 4 && orientation <= 6)
        m_currentLibPageOrientation = 0;
}

QList<qint64> AlbumManager::dividerIndexes() const
{
    return QList<qint64>(m_dividerIndexes.cbegin(), m_dividerIndexes.cend());
}

void AlbumManager::setSpecificationsOptions(const QVariantMap &options)
{
    m_specificationsOptions = options;
    updateTemplatePickingParameters();
}

// Current spread list

QList<SpreadElementPtr> &AlbumManager::spreadsForCurrentPublishingDestinationMutable()
{
    // Returns the list itself, which the restore code empties and refills in place. The choice
    // must match the const version below, or reads and writes would go to different lists.
    return m_currentLibPageOrientation != 0 ? m_arrayPrintSpreads : m_arrayIPadSpreads;
}

const QList<SpreadElementPtr> &AlbumManager::spreadsForCurrentPublishingDestination() const
{
    return m_currentLibPageOrientation != 0 ? m_arrayPrintSpreads : m_arrayIPadSpreads;
}

// Returns a copy, so appending the ghost leaves the album's list alone. The ghost's position here
// equals currentSpreadsCount(), an index for which spreadAtIndex() returns null.
QList<SpreadElementPtr> AlbumManager::spreadsForCurrentPublishingDestinationWithGhost() const
{
    QList<SpreadElementPtr> spreads = spreadsForCurrentPublishingDestination();
    if (m_ghostSpread)
        spreads.append(m_ghostSpread);
    return spreads;
}

QStringList AlbumManager::spreadsUUIDForCurrentPublishingDestination() const
{
    QStringList identifiers;
    for (const SpreadElementPtr &spread : spreadsForCurrentPublishingDestination())
        identifiers.append(spread->uuid());
    return identifiers;
}

bool AlbumManager::currentPublishingDestinationHasEmptyLastSpread() const
{
    const QList<SpreadElementPtr> &spreads = spreadsForCurrentPublishingDestination();
    // An album without spreads answers false, not true.
    return !spreads.isEmpty() && spreads.last()->listOfUniqueIds().isEmpty();
}

qint64 AlbumManager::currentSpreadsCount() const
{
    return spreadsForCurrentPublishingDestination().size();
}

// A spread counts as two pages, less one for a first or last spread that covers a single side.
// Five spreads with both ends single-sided give 10 - 1 - 1 = 8.
qint64 AlbumManager::currentPagesCount() const
{
    const QList<SpreadElementPtr> &spreads = spreadsForCurrentPublishingDestination();
    const qint64 count = spreads.size();
    qint64 pages = 2 * count;
    if (count > 0) {
        if (spreads.first()->pageSide() != PageSide::Both)
            --pages;
        // With one spread, first and last are the same object and must not be deducted twice: a
        // lone single-sided spread gives 2 - 1 = 1 page.
        if (spreads.last()->pageSide() != PageSide::Both && spreads.last() != spreads.first())
            --pages;
    }
    return pages;
}

qint64 AlbumManager::uniqueLayoutsInProject() const
{
    QSet<QString> keys;
    for (const SpreadElementPtr &spread : spreadsForCurrentPublishingDestination()) {
        const TemplateLayoutPtr layout = spread->layout();
        // Layouts without a key are left out, so they do not count together as one more layout.
        if (layout && !layout->uniqueKey().isNull())
            keys.insert(layout->uniqueKey());
    }
    return keys.size();
}

// Keeps duplicates and spread order, but skips spreads without a chosen layout, so a position in
// the result is not a spread index.
QStringList AlbumManager::originalLayoutUniqueKeysOfCurrentSpreads() const
{
    QStringList keys;
    for (const SpreadElementPtr &spread : spreadsForCurrentPublishingDestination()) {
        if (const TemplateLayoutPtr layout = spread->originalLayout())
            keys.append(layout->uniqueKey());
    }
    return keys;
}

SpreadElementPtr AlbumManager::spreadAtIndex(qint64 index) const
{
    const QList<SpreadElementPtr> &spreads = spreadsForCurrentPublishingDestination();
    // Out-of-range indexes give null, which storeSpreadElementsAtIndexes() relies on to skip them.
    return index >= 0 && index < spreads.size() ? spreads.at(index) : nullptr;
}

// Template picking

void AlbumManager::updateTemplatePickingParameters()
{
    // Only switches full bleed off. A missing, invalid or true option leaves the flag as it was.
    const auto found = m_specificationsOptions.constFind(QStringLiteral("full_bleed_supported"));
    if (found != m_specificationsOptions.constEnd() && found->isValid()
        && !AlbumSpecification::truthOf(*found))
        m_useFullBleedTemplates = false;
}

// Page side and background alignment come from the spread; the other parameters are the same for
// the whole album.
TemplatePickingParams AlbumManager::configureTemplatePickerParametersForSpreadElement(
    const SpreadElement &spreadElement) const
{
    return TemplatePickingParams{
        .pageSide = spreadElement.pageSide(),
        .isSupportFullSpreadLayout = isSupportFullSpreadLayout(),
        .useTemplatesWith3to2FramesRatio = m_useTemplatesWith3to2FramesRatio,
        .useTemplatesWithoutSquareFrames = m_useTemplatesWithoutSquareFrames,
        .useFullBleedTemplates = m_useFullBleedTemplates,
        .innerBleedIsNonZero = innerBleedIsNonZero(),
        .backgroundFrameAlignment = spreadElement.backgroundFrameAlignment(),
    };
}

qint64 AlbumManager::currentProjectFilterMode() const
{
    if (!m_useTemplatesWith3to2FramesRatio && !m_useTemplatesWithoutSquareFrames)
        return 1;
    if (m_useTemplatesWith3to2FramesRatio && !m_useTemplatesWithoutSquareFrames)
        return 3;
    if (!m_useTemplatesWith3to2FramesRatio && m_useTemplatesWithoutSquareFrames)
        return 2;
    // Both flags set at once have no mode of their own.
    return kNotFound;
}

void AlbumManager::setSpreadPickedFilterModeIfItIsUnknown(const QList<SpreadElementPtr> &spreads)
{
    for (const SpreadElementPtr &spread : spreads) {
        // -1 marks a spread without a recorded mode; a mode already recorded is kept, whatever the
        // album's flags say now.
        if (spread && spread->templatePickedFilterMode() == -1)
            spread->setTemplatePickedFilterMode(currentProjectFilterMode());
    }
}

void AlbumManager::clearCachedTemplatesForEachSpreadElement()
{
    if (m_document && m_document->projectLibraryWrapper())
        m_document->projectLibraryWrapper()->clearCachedTemplates();
    // The project library's cache and the spreads' own caches are separate, so both have to be
    // dropped before templates are looked up afresh.
    for (const SpreadElementPtr &spread : spreadsForCurrentPublishingDestination())
        spread->setCashedTemplates(std::nullopt);
}

// Gap distances

double AlbumManager::gapDistanceRescaleCoeficientForCurrentAlbum() const
{
    return gapDistanceRescaleCoeficientForOutputWidth(outputSizeInInches(true).width());
}

// Output width divided by the spread width of the last library the document names: 12 inches on an
// 8 inch library give 1.5. A result of 0.0 means that no ratio could be formed, for want of a
// document, a library or a usable width.
double AlbumManager::gapDistanceRescaleCoeficientForOutputWidth(double inches) const
{
    const QStringList names = m_document ? m_document->arrayLibrariesNames() : QStringList();
    const TemplateLibraryPtr library =
        names.isEmpty() ? nullptr
                        : TemplatesManager::globalManager()->libraryWithName(names.last());
    if (!library)
        return 0.0;
    const double libraryWidth =
        LibraryUnits::inchesFromLibraryUnits(library->physicalSpreadSize().width());
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // widths.
    if (!(libraryWidth > 0.0))
        return 0.0;
    const double coefficient = inches / libraryWidth;
    return std::isfinite(coefficient) ? coefficient : 0.0;
}

// Rounds the limit down to whole points, so it never exceeds the scaled value. At 72 points to the
// inch, a coefficient of 1.3 gives 0.325 inches or 23.4 points, cut to 23, about 0.319 inches.
// Without a coefficient the limit is 0.
double AlbumManager::maxGapDistanceForCurrentAlbum() const
{
    const qint64 dpi = outputDpi();
    const double points = Utilities::convertUnitValue(
        kMaxGapInLibraryInches * gapDistanceRescaleCoeficientForCurrentAlbum(),
        Utilities::UnitTypeInch, Utilities::UnitTypePoint, dpi);
    return Utilities::convertUnitValue(std::floor(points), Utilities::UnitTypePoint,
                                       Utilities::UnitTypeInch, dpi);
}

// The document is the sender, so observers can tell projects apart. Restoring single spreads posts
// this even when the number of spreads is unchanged, so a receiver must not assume that it
// differs.
void AlbumManager::postSpreadsCountDidChange() const
{
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kSpreadsCountDidChangeNotification), m_document);
}
