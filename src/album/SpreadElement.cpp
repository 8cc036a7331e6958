/*
 * Keeps the ordered images of one album spread together with its layout, page colours, page side
 * and template candidates. The list holds stored identifiers: an image added a second time gets a
 * derived one, and a map leads from it back to the image. Edits that refresh the layout report the
 * affected positions while the list is still unchanged, then edit it, then call updateLayout. The
 * "WithoutUpdateLayout" variants leave that to the caller. Rearranging images for a candidate
 * saves the previous order, so that it can be undone. Decoding restores the stored state but no
 * saved order or candidates.
 */
#include "SpreadElement.h"

#include "AlbumText_p.h"
#include "AlbumDocument.h"
#include "AlbumManager.h"
#include "AlbumProductDefinition.h"
#include "SpreadElementDelegate.h"

#include <clipboard/PasteboardArchiveSupport.h>
#include <foundation/ArchivedColor.h>
#include <foundation/ColorHex.h>
#include <foundation/Utilities.h>
#include <librarydb/TemplatesManager.h>
#include <platform/CrashReportClient.h>
#include <platform/Log.h>
#include <platform/NotificationCenter.h>
#include <templates/TemplateSpace.h>

#include <QDateTime>
#include <QSet>

#include <algorithm>

using namespace PasteboardArchiveSupport;

using namespace AlbumText;

namespace {

// setCustom writes one of these two types into the layout. isCustom compares with this one alone,
// so a layout of another type counts as not custom.
constexpr qint32 kCustomTemplateType = 2;
constexpr qint32 kOrdinaryTemplateType = 0;

} // namespace

SpreadElement::SpreadElement() = default;

SpreadElement::~SpreadElement() = default;

// The index -1 means "not placed yet". No document is set at this point, so setIndex chooses
// PageSideBoth, and the next setIndex call sees the -1 and refreshes the layout whatever the page
// side.
SpreadElementPtr SpreadElement::create()
{
    SpreadElementPtr spread(new SpreadElement());
    spread->setIndex(-1);
    spread->assignNewID();
    return spread;
}

// Without a document or album the spread keeps the colours, gap and filter mode it was constructed
// with. With one, the album must already be owned by a shared_ptr, because shared_from_this is
// called on it.
SpreadElementPtr SpreadElement::createWithDocument(AlbumDocument *document)
{
    SpreadElementPtr spread = create();
    spread->m_document = document;
    AlbumManager *album = document ? document->albumManager() : nullptr;
    if (album) {
        spread->setParentAlbumObject(album->shared_from_this());
        const AlbumSpecification specification(album->specificationsOptions());
        // The colour from the album's specification wins; the album default is used only if the
        // specification has none.
        const QColor colour =
            specification.displayBackgroundColor().value_or(album->defaultSpreadBackgourndColor());
        spread->m_leftPageColor = colour;
        spread->m_rightPageColor = colour;
        spread->m_templateLayoutGapDistance = album->defaultTemplateLayoutGapDistance();
        spread->m_templateLayoutGapUnitType = album->defaultTemplateLayoutGapDistanceUnitType();
        spread->m_templatePickedFilterMode = album->currentProjectFilterMode();
    }
    spread->m_changedPageSide = ChangedPageNone;
    spread->m_backgroundFrameAlignment = 0;
    spread->m_wasChanged = true;
    return spread;
}

AlbumManager *SpreadElement::album() const
{
    return m_document ? m_document->albumManager() : nullptr;
}

// Prepares three frames of reference: the original layout in the library's own spread size, the
// working layout without bleed, and the bleed layout at full output size. The last two are in
// template units. Taking kWidth as 1000 for an example, an output of 20 x 10 inches gives a scale
// of 50; with a bleed of 0.125 and no inner bleed, the working layout is 987.5 x 487.5 and the
// bleed layout 1000 x 500.
void SpreadElement::configureEmptySpread()
{
    AlbumManager *album = this->album();
    if (!album || !m_document)
        return;
    const QSizeF output = album->outputSizeInInches(false);
    // The width is the divisor of the scale below, so zero must not pass. Written as a negated
    // comparison, the test turns down NaN as well.
    if (!(output.width() > 0) || !album->hasOutputDpi()) {
        FV_LOG(
            QStringLiteral("An empty spread needs an album with an output size and resolution."));
        return;
    }
    const QStringList names = m_document->arrayLibrariesNames();
    // The last library named by the document is used. The empty case is tested first because
    // last() must not be called on an empty list.
    const TemplateLibraryPtr library =
        names.isEmpty() ? nullptr
                        : TemplatesManager::globalManager()->libraryWithName(names.last());
    if (!library) {
        FV_LOG(QStringLiteral("An empty spread needs the project's template library."));
        return;
    }
    const double scale = TemplateSpace::kWidth / output.width();
    const QSizeF scaledOutput = output * scale;
    const QSizeF scaledBleed = album->bleedSizeInInches(false) * scale;
    const double scaledInnerBleed = currentInnerBleedWidth() * scale;

    auto original = std::make_shared<TemplateLayout>();
    original->setSpreadSize(QSizeF(library->spreadWidth(), library->spreadHeight()));
    original->setLibraryName(library->name());
    original->setPhysicalSpreadSize(library->physicalSpreadSize());
    original->updateUniqueKeyWithLibraryId(library->libraryId(), QStringLiteral("none"),
                                           Utilities::randomStringWithLength(4));
    m_originalLayout = original;

    TemplateLayoutPtr layout = TemplateLayout::initWithTemplate(*original);
    // Bleed comes off both sides in each direction, but the inner bleed is taken from the width
    // alone, twice.
    layout->setSpreadSize(
        QSizeF(scaledOutput.width() - 2 * scaledBleed.width() - 2 * scaledInnerBleed,
               scaledOutput.height() - 2 * scaledBleed.height()));
    m_layout = layout;
    TemplateLayoutPtr bleed = TemplateLayout::initWithTemplate(*layout);
    bleed->setSpreadSize(scaledOutput);
    m_layoutBleed = bleed;

    // Applies only while the album counts no spreads. In other cases the page side stays as it is
    // here and is settled by setIndex.
    if (album->isFirstSpreadPage() && album->currentSpreadsCount() == 0)
        m_pageSide = PageSideFirstSinglePage;
}

// Keyed archive

SpreadElement::SpreadElement(KeyedUnarchiver &coder)
    : AlbumObject(coder)
{
    m_index = coder.decodeInt64(keyOf("index"));
    // A spread may be archived without a layout, but an object of another type under this key is
    // an error. After decoding, both members point to the same object, so a change made through
    // m_layout, such as setCustom, also shows in m_originalLayout until one of them is replaced.
    if (const ArchivablePtr layout = coder.decodeObject(keyOf("layout"))) {
        m_originalLayout = std::dynamic_pointer_cast<TemplateLayout>(layout);
        if (!m_originalLayout)
            coder.failWithError(QStringLiteral("\"layout\" of a spread holds no layout"));
        m_layout = m_originalLayout;
    }
    const QVariant uuids = coder.decodeVariant(keyOf("uuids"));
    m_arrayUUIDs = uuids.toStringList();
    m_pageOrientation = coder.decodeInt32(keyOf("page_orientation"));
    m_updatesLayout = coder.decodeBool(keyOf("update_layout"));
    m_isCustom = coder.decodeBool(keyOf("custom"));
    m_timelineElements = decodeListOf<TimelineElement>(coder, keyOf("timeline_lelements"));
    // A colour that cannot be decoded to a valid one becomes white, for either page.
    m_leftPageColor = ArchivedColor::decodeColor(coder, keyOf("left_page_backgound_color"));
    if (!m_leftPageColor.isValid())
        m_leftPageColor = Qt::white;
    m_rightPageColor = ArchivedColor::decodeColor(coder, keyOf("right_page_backgound_color"));
    if (!m_rightPageColor.isValid())
        m_rightPageColor = Qt::white;
    m_pageSide = pageSideFromValue(coder.decodeInt32(keyOf("page_side")));
    // The unit is read only together with the distance, so a stored unit is never paired with the
    // default distance. Archives without the distance get 0.1 in unit 0.
    if (coder.containsValue(keyOf("layout_frame_gap_distance"))) {
        m_templateLayoutGapDistance =
            static_cast<double>(coder.decodeFloat(keyOf("layout_frame_gap_distance")));
        m_templateLayoutGapUnitType = coder.decodeInt32(keyOf("layout_frame_gap_unit_type"));
    } else {
        m_templateLayoutGapDistance = 0.1;
        m_templateLayoutGapUnitType = 0;
    }
    // Keys are derived identifiers, values the images they stand for. Entries of m_arrayUUIDs that
    // are missing here are image identifiers themselves.
    const QVariantMap derived = coder.decodeVariant(keyOf("originalNonOriginalUUIDs")).toMap();
    for (auto it = derived.cbegin(); it != derived.cend(); ++it)
        m_originalNonOriginalUUIDs.insert(it.key(), it.value().toString());
    m_templatePickedFilterMode = coder.containsValue(keyOf("templatePickedFilterMode"))
                                     ? coder.decodeInt64(keyOf("templatePickedFilterMode"))
                                     : -1;
    m_backgroundFrameAlignment = coder.decodeInt32(keyOf("backgroundFrameAlignment"));
    if (coder.containsValue(keyOf("textFrames")))
        m_textFrames = decodeListOf<DVTextFrame>(coder, keyOf("textFrames"));
    if (coder.containsValue(keyOf("content_expanded")))
        m_contentExpended = coder.decodeString(keyOf("content_expanded"));
    // A saved order is not archived, so restoreImageOrder has nothing to restore after decoding.
    m_arrayOriginalUUIDs.clear();
    m_changedPageSide = ChangedPageNone;
    m_wasChanged = true;
}

void SpreadElement::encodeWithCoder(KeyedArchiver &coder) const
{
    // Emptied at the start of a run and not at the end, so whatever the colour calls place in it
    // stays alive after this method returns.
    m_retainedForArchive.clear();
    AlbumObject::encodeWithCoder(coder);
    coder.encodeInt64(keyOf("index"), m_index);
    // Only the original layout is written, and decoding uses it for m_layout too. The key is left
    // out when there is none, which the decoding constructor accepts.
    if (m_originalLayout)
        coder.encodeObject(keyOf("layout"), m_originalLayout.get());
    coder.encodeVariant(keyOf("uuids"), QVariant(m_arrayUUIDs.list()));
    coder.encodeInt32(keyOf("page_orientation"), m_pageOrientation);
    coder.encodeBool(keyOf("update_layout"), m_updatesLayout);
    // Asks isCustom() instead of writing m_isCustom, so the type of the current layout decides if
    // there is one.
    coder.encodeBool(keyOf("custom"), isCustom());
    if (!m_timelineElements.isEmpty())
        coder.encodeObjectList(keyOf("timeline_lelements"), archivables(m_timelineElements));
    ArchivedColor::encodeColor(coder, keyOf("left_page_backgound_color"), m_leftPageColor,
                               m_retainedForArchive);
    ArchivedColor::encodeColor(coder, keyOf("right_page_backgound_color"), m_rightPageColor,
                               m_retainedForArchive);
    coder.encodeInt32(keyOf("page_side"), pageSideValue(m_pageSide));
    // The distance is a double in memory but a float in the archive, so 0.1 comes back as about
    // 0.1000000015. Don't compare a decoded distance for exact equality.
    coder.encodeFloat(keyOf("layout_frame_gap_distance"),
                      static_cast<float>(m_templateLayoutGapDistance));
    coder.encodeInt32(keyOf("layout_frame_gap_unit_type"), m_templateLayoutGapUnitType);
    QVariantMap derived;
    for (auto it = m_originalNonOriginalUUIDs.cbegin(); it != m_originalNonOriginalUUIDs.cend();
         ++it)
        derived.insert(it.key(), it.value());
    coder.encodeVariant(keyOf("originalNonOriginalUUIDs"), derived);
    coder.encodeInt64(keyOf("templatePickedFilterMode"), m_templatePickedFilterMode);
    coder.encodeInt64(keyOf("backgroundFrameAlignment"), m_backgroundFrameAlignment);
    if (!m_textFrames.isEmpty())
        coder.encodeObjectList(keyOf("textFrames"), archivables(m_textFrames));
    coder.encodeString(keyOf("content_expanded"), m_contentExpended);
}

ArchiveFactory SpreadElement::archiveFactory()
{
    return [](KeyedUnarchiver &coder) -> ArchivablePtr {
        return std::make_shared<SpreadElement>(coder);
    };
}

// The list is new but its pointers lead to the spread's own frames, so a change to a frame made
// through it also changes the spread.
QList<ArchivablePtr> SpreadElement::pasteboardTextFrames() const
{
    return QList<ArchivablePtr>(m_textFrames.cbegin(), m_textFrames.cend());
}

// Image identifiers

QStringList SpreadElement::uuids() const
{
    // With no derived identifiers the stored list already names the images. Otherwise each entry
    // is looked up and falls back to itself: [A, D] with D mapped to A gives [A, A]. Length and
    // order match the stored list, which validateTimelineElements relies on.
    if (m_originalNonOriginalUUIDs.isEmpty())
        return m_arrayUUIDs.list();
    QStringList images;
    images.reserve(m_arrayUUIDs.size());
    for (const QString &entry : m_arrayUUIDs)
        images.append(m_originalNonOriginalUUIDs.value(entry, entry));
    return images;
}

// Returns the identifier to store for an image. The first copy keeps its own; a further copy gets
// a derived one, entered in the map before the caller has stored it. The result therefore has to
// go into m_arrayUUIDs, or the map keeps an entry without an image.
QString SpreadElement::validateUUID(const QString &uuid)
{
    if (!m_arrayUUIDs.contains(uuid))
        return uuid;
    // The time and a fresh random identifier make the result differ between calls, so a third copy
    // of an image does not get the identifier of the second.
    const QVariantMap properties{
        {QStringLiteral("date"), QDateTime::currentDateTimeUtc()},
        {QStringLiteral("uuid"), Utilities::generateStringUUID()},
    };
    const QString derived = generateNewIDBasedOnString(uuid, properties);
    m_originalNonOriginalUUIDs.insert(derived, uuid);
    if (m_arrayUUIDs.contains(derived)) {
        const QString message = QStringLiteral("Generated the same uuid: ") + derived + "!!!";
        FV_LOG(message);
        FV_REPORT(QStringLiteral("error"), message);
    }
    return derived;
}

void SpreadElement::addUUID(const QString &uuid)
{
    if (uuid.isEmpty())
        return;
    // The current size is the position the new image will take, so this must run before the
    // append.
    updatedPageBaseLayoutAtIndex(m_arrayUUIDs.size());
    m_arrayUUIDs.append(validateUUID(uuid));
    updateLayout();
}

// Leaves the layout as it was; the caller has to update it once the last image is in.
void SpreadElement::addUUIDWithoutUpdateLayout(const QString &uuid)
{
    if (uuid.isEmpty())
        return;
    m_arrayUUIDs.append(validateUUID(uuid));
}

void SpreadElement::addUUIDs(const QStringList &uuids)
{
    if (uuids.isEmpty())
        return;
    updatedPageBaseLayoutAtIndex(m_arrayUUIDs.size());
    // Each image is appended before the next is validated, so duplicates inside the batch are
    // found too: adding [A, A] to an empty spread stores A and one derived identifier. The layout
    // is updated once for the whole batch.
    for (const QString &uuid : uuids)
        m_arrayUUIDs.append(validateUUID(uuid));
    updateLayout();
}

// Returns the positions in ascending order without repeats, or nullopt if one of them is out of
// range, so callers act on the full set or not at all. With a count of 4, [3, 1, 3] becomes [1,
// 3]; with a count of 3 it is turned down. An empty input is valid and gives an empty list.
std::optional<QList<qint64>> SpreadElement::checkedIndexes(const QList<qint64> &indexes,
                                                           qint64 count,
                                                           const char *operation) const
{
    QList<qint64> sorted = indexes;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // The list is sorted, so testing its two ends covers what lies between them.
    if (!sorted.isEmpty() && (sorted.first() < 0 || sorted.last() >= count)) {
        FV_LOG(QStringLiteral("%1: positions outside the spread's %2 images are ignored.")
                   .arg(QString::fromLatin1(operation))
                   .arg(count));
        return std::nullopt;
    }
    return sorted;
}

// Positions refer to the finished list, and the first identifier goes to the smallest position.
// Inserting X, Y at 1, 3 into [A, B] gives [A, X, B] and then [A, X, B, Y]; 3 is accepted because
// X has already made the list longer. The positions must be distinct and as many as the images, or
// nothing is inserted.
void SpreadElement::insertUUIDs(const QStringList &uuids, const QList<qint64> &indexes)
{
    if (uuids.isEmpty())
        return;
    QList<qint64> sorted = indexes;
    std::sort(sorted.begin(), sorted.end());
    bool fits = sorted.size() == uuids.size();
    for (qsizetype i = 0; fits && i < sorted.size(); ++i) {
        // Each index at most the length of the list at its turn.
        fits = sorted.at(i) >= 0 && sorted.at(i) <= m_arrayUUIDs.size() + i
               && (i == 0 || sorted.at(i) != sorted.at(i - 1));
    }
    if (!fits) {
        FV_LOG(QStringLiteral("Inserting %1 images at positions that do not fit the spread's %2 "
                              "images is ignored.")
                   .arg(uuids.size())
                   .arg(m_arrayUUIDs.size()));
        return;
    }
    updatedPageBaseLayoutAtIndexes(sorted);
    // Works in ascending order, so a later insertion does not shift an image that is already in
    // place.
    for (qsizetype i = 0; i < sorted.size(); ++i)
        m_arrayUUIDs.insert(sorted.at(i), validateUUID(uuids.at(i)));
    m_originalLayout.reset();
    updateLayout();
}

// Collects the identifiers under which the given images may be stored: the images' own and the
// derived ones. This is no mere lookup, as it also erases the map entries it finds, so the caller
// must remove the returned identifiers from the list. With [A, B, D] and D mapped to A, asking for
// A returns [A, D].
QStringList SpreadElement::convertToStoredUUIDs(const QStringList &uuids)
{
    QStringList stored = uuids;
    const QSet<QString> wanted(uuids.cbegin(), uuids.cend());
    for (auto it = m_originalNonOriginalUUIDs.begin(); it != m_originalNonOriginalUUIDs.end();) {
        if (wanted.contains(it.value())) {
            stored.append(it.key());
            // erase returns the next valid iterator, so the loop advances by hand only when an
            // entry is kept.
            it = m_originalNonOriginalUUIDs.erase(it);
        } else {
            ++it;
        }
    }
    return stored;
}

// Removes all copies of the given images, including those under derived identifiers. To remove a
// single copy, use removeUUIDsAtIndexes.
void SpreadElement::removeUUIDs(const QStringList &uuids)
{
    if (uuids.isEmpty())
        return;
    const QStringList storedList = convertToStoredUUIDs(uuids);
    const QSet<QString> stored(storedList.cbegin(), storedList.cend());
    // Collected before the removal, because the positions are those of the old list.
    QList<qint64> positions;
    for (qsizetype i = 0; i < m_arrayUUIDs.size(); ++i) {
        if (stored.contains(m_arrayUUIDs.at(i)))
            positions.append(i);
    }
    updatedPageBaseLayoutAtIndexes(positions);
    m_arrayUUIDs.removeIf([&stored](const QString &entry) { return stored.contains(entry); });
    updateLayout();
}

void SpreadElement::removeUUIDsAtIndexes(const QList<qint64> &indexes)
{
    if (indexes.isEmpty())
        return;
    // Checked before anything is touched, so a set with a position out of range leaves list, map
    // and layout as they are.
    const std::optional<QList<qint64>> checked =
        checkedIndexes(indexes, m_arrayUUIDs.size(), "removeUUIDsAtIndexes");
    if (!checked)
        return;
    updatedPageBaseLayoutAtIndexes(*checked);
    removeUUIDsAtIndexesWithoutUpdateLayout(*checked);
    m_originalLayout.reset();
    updateLayout();
    m_wasChanged = true;
}

// Timeline elements and images are matched by position, so the same set of positions is applied to
// both lists.
void SpreadElement::removeUUIDsAndTimelineElementsAtIndexes(const QList<qint64> &indexes)
{
    // One pass, also for a spread of many images.
    const QSet<qint64> leaving(indexes.cbegin(), indexes.cend());
    QList<TimelineElementPtr> elements;
    elements.reserve(m_timelineElements.size());
    for (qsizetype i = 0; i < m_timelineElements.size(); ++i) {
        if (!leaving.contains(i))
            elements.append(m_timelineElements.at(i));
    }
    setTimelineElements(elements);
    removeUUIDsAtIndexes(indexes);
}

void SpreadElement::removeUUIDsAtIndexesWithoutUpdateLayout(const QList<qint64> &indexes)
{
    if (indexes.isEmpty())
        return;
    const std::optional<QList<qint64>> checked =
        checkedIndexes(indexes, m_arrayUUIDs.size(), "removeUUIDsAtIndexesWithoutUpdateLayout");
    if (!checked)
        return;
    // The map entries go first, while the positions still lead to the right identifiers. For an
    // image stored under its own identifier there is no entry and remove does nothing.
    for (const qint64 position : *checked)
        m_originalNonOriginalUUIDs.remove(m_arrayUUIDs.at(position));
    m_arrayUUIDs.removeAtPositions(*checked);
    m_wasChanged = true;
}

void SpreadElement::removeAllUUIDs()
{
    m_arrayUUIDs.clear();
    m_originalNonOriginalUUIDs.clear();
    updateLayout();
    m_wasChanged = true;
}

// With kNotFound no image is replaced, yet the delegate is still notified if a layout update is
// wanted. With shouldUpdateLayout false the identifier is stored as given, with no check for a
// duplicate.
void SpreadElement::exchangeUUIDAtIndex(qint64 index, const QString &uuid, bool shouldUpdateLayout)
{
    if (index != kNotFound) {
        if (index < 0 || index >= m_arrayUUIDs.size()) {
            FV_LOG(QStringLiteral("Exchanging the image at position %1 of %2 is ignored.")
                       .arg(index)
                       .arg(m_arrayUUIDs.size()));
        } else {
            QString entry = uuid;
            if (shouldUpdateLayout && !m_originalNonOriginalUUIDs.contains(m_arrayUUIDs.at(index)))
                entry = validateUUID(uuid);
            m_arrayUUIDs.replace(index, entry);
            // The cached candidates carry a copy of the identifier list, which has to follow the
            // replacement.
            updateCashedOriginalUUIDs();
        }
    }
    if (shouldUpdateLayout && m_delegate)
        m_delegate->observedSpreadElementDidChangeItself();
}

// toIndex is the position in the finished list, not a gap in the old one. Moving 0 to 2 in [A, B,
// C, D] first leaves [B, C, D] and then gives [B, C, A, D]. The last position is valid as well,
// since insertion at the end of the shortened list is allowed.
void SpreadElement::moveUUIDAtIndex(qint64 fromIndex, qint64 toIndex)
{
    const qint64 count = m_arrayUUIDs.size();
    if (fromIndex < 0 || fromIndex >= count || toIndex < 0 || toIndex >= count) {
        FV_LOG(QStringLiteral("Moving an image from %1 to %2 in a spread of %3 is ignored.")
                   .arg(fromIndex)
                   .arg(toIndex)
                   .arg(count));
        return;
    }
    const QString entry = m_arrayUUIDs.takeAt(fromIndex);
    m_arrayUUIDs.insert(toIndex, entry);
}

// Gives each timeline element the stored identifier at its position, which tells apart two copies
// of one image. Lists of different length cannot be paired, so nothing happens then. An element
// that shows another image than its position holds keeps its key.
void SpreadElement::validateTimelineElements()
{
    if (m_timelineElements.size() != m_arrayUUIDs.size())
        return;
    const QStringList images = uuids();
    for (qsizetype i = 0; i < m_timelineElements.size(); ++i) {
        const TimelineElementPtr &element = m_timelineElements.at(i);
        if (element && element->imageUUID() == images.at(i))
            element->setUniqueKeyInTimeline(m_arrayUUIDs.at(i));
    }
}

// List and map must be taken together: without the map, a derived identifier no longer leads to
// its image.
void SpreadElement::takeImageIdentifiersOf(const SpreadElement &other)
{
    m_arrayUUIDs = other.m_arrayUUIDs;
    m_originalNonOriginalUUIDs = other.m_originalNonOriginalUUIDs;
    m_wasChanged = true;
}

// Rearrangement

QStringList SpreadElement::imagesAfterBackground(QString *backgroundImage) const
{
    // With a non-zero background alignment the first image is the background and takes no part in
    // rearrangements; moves count from the image after it. Otherwise *backgroundImage is not
    // written, so callers pass a null string and later test it with isNull().
    QStringList remaining = m_arrayUUIDs;
    if (m_backgroundFrameAlignment != 0 && !remaining.isEmpty())
        *backgroundImage = remaining.takeFirst();
    return remaining;
}

// Accepts only a permutation: as many moves as images, with no source or target used twice or out
// of range. Every position is then filled exactly once. For 3 images, the targets 0, 2, 2 fail at
// the third move.
bool SpreadElement::isRearrangementApplicable(const QList<ImageMove> &rearrange, qint64 count) const
{
    if (rearrange.size() != count) {
        FV_LOG(QStringLiteral("A rearrangement of %1 moves for %2 images is ignored.")
                   .arg(rearrange.size())
                   .arg(count));
        return false;
    }
    QList<bool> seenIndex(count, false);
    QList<bool> seenNewIndex(count, false);
    for (const ImageMove &move : rearrange) {
        const bool inside =
            move.index >= 0 && move.index < count && move.newIndex >= 0 && move.newIndex < count;
        if (!inside || seenIndex[move.index] || seenNewIndex[move.newIndex]) {
            FV_LOG(QStringLiteral("A rearrangement that is no permutation of %1 images is ignored.")
                       .arg(count));
            return false;
        }
        seenIndex[move.index] = true;
        seenNewIndex[move.newIndex] = true;
    }
    return true;
}

// An empty optional clears the stored moves and leaves the image order alone.
void SpreadElement::setRearrange(const std::optional<QList<ImageMove>> &rearrange)
{
    m_rearrange = rearrange;
    if (rearrange)
        rearrageImagesUUIDSWithRearrage(*rearrange);
}

void SpreadElement::rearrageImagesUUIDSWithRearrage(const QList<ImageMove> &rearrange)
{
    QString background;
    const QStringList remaining = imagesAfterBackground(&background);
    if (!isRearrangementApplicable(rearrange, remaining.size()))
        return;
    m_rearrange = rearrange;
    // Saves the whole list, background included, for restoreImageOrder. A further rearrangement
    // overwrites it with the order at that time.
    m_arrayOriginalUUIDs = m_arrayUUIDs;
    QStringList working = remaining;
    // The move at place i is applied to image i; its index member is not read. Targets 2, 0, 1
    // turn [A, B, C] into [B, C, A].
    for (qsizetype i = 0; i < remaining.size(); ++i)
        working[rearrange.at(i).newIndex] = remaining.at(i);
    // isNull separates "no background" from a stored identifier that is merely empty.
    m_arrayUUIDs = background.isNull() ? working : QStringList{background} + working;
}

// Inverse of rearrageImagesUUIDSWithRearrage, provided the move at place i has index i. With
// targets 2, 0, 1, [B, C, A] becomes [A, B, C] again. The moves are computed backwards, so no
// saved list is needed.
void SpreadElement::restoreImagesUUIDSWithRearrage(const QList<ImageMove> &rearrange)
{
    QString background;
    const QStringList remaining = imagesAfterBackground(&background);
    if (!isRearrangementApplicable(rearrange, remaining.size()))
        return;
    QStringList working = remaining;
    for (const ImageMove &move : rearrange)
        working[move.index] = remaining.at(move.newIndex);
    m_arrayUUIDs = background.isNull() ? working : QStringList{background} + working;
}

// Brings back the complete saved list and not just its order, so call it before images are added
// or removed. The saved list is used up, and a second call does nothing.
void SpreadElement::restoreImageOrder()
{
    if (m_arrayOriginalUUIDs.isEmpty())
        return;
    m_arrayUUIDs = m_arrayOriginalUUIDs;
    m_arrayOriginalUUIDs.clear();
}

// Finds the current layout among the near matches by its unique key and undoes the moves that came
// with it. The search runs from the end, so the last of several equal keys counts, and it stops
// there even if that candidate has no moves.
void SpreadElement::restoreOriginalOrder()
{
    if (!m_cachedTemplates || !m_originalLayout)
        return;
    const QString key = m_originalLayout->uniqueKey();
    const LayoutList &near = m_cachedTemplates->nonExactMatch;
    for (qsizetype i = near.size() - 1; i >= 0; --i) {
        if (!near.at(i) || near.at(i)->uniqueKey() != key)
            continue;
        // Moves belong to the near match at the same place in the list, but that list may be
        // shorter, so the bound is tested first.
        if (i < m_cachedTemplates->rearragesList.size()
            && !m_cachedTemplates->rearragesList.at(i).rearrages.isEmpty()) {
            restoreImagesUUIDSWithRearrage(m_cachedTemplates->rearragesList.at(i).rearrages);
            if (AlbumManager *album = this->album())
                album->updateTimelineForSpread(
                    std::static_pointer_cast<SpreadElement>(shared_from_this()));
        }
        return;
    }
}

void SpreadElement::updateCashedOriginalUUIDs()
{
    if (m_cachedTemplates)
        m_cachedTemplates->originalUUIDs = m_arrayUUIDs;
}

// Custom flag, index and page side

bool SpreadElement::isCustom() const
{
    // The type of an existing layout outranks the flag, which counts only while there is no
    // layout.
    return m_layout ? m_layout->type() == kCustomTemplateType : m_isCustom;
}

// Sets both places, so that isCustom gives the same answer if the layout is dropped later.
void SpreadElement::setCustom(bool custom)
{
    if (m_layout)
        m_layout->setType(custom ? kCustomTemplateType : kOrdinaryTemplateType);
    m_isCustom = custom;
}

// The page side follows from the position. In an album of 5 spreads with a single last page, index
// 4 is the last side; the album must already count this spread for that to match. Index 0 is
// tested first, so the only spread of an album never gets the last side.
void SpreadElement::setIndex(qint64 index)
{
    const qint64 oldIndex = m_index;
    const PageSide oldPageSide = m_pageSide;
    m_index = index;
    m_pageSide = PageSideBoth;
    if (const AlbumManager *album = this->album()) {
        if (index == 0) {
            if (album->isFirstSpreadPage())
                m_pageSide = PageSideFirstSinglePage;
        } else if (album->spreadsForCurrentPublishingDestination().size() == index + 1
                   && album->isLastSpreadPage()) {
            m_pageSide = PageSideLastSinglePage;
        }
    }
    // A layout is tied to its page side, so it is dropped when the side changes or the spread is
    // placed for the first time. Moving between inner positions keeps it.
    if (oldIndex == -1 || m_pageSide != oldPageSide) {
        m_originalLayout.reset();
        updateLayout();
    }
}

qint64 SpreadElement::numberOfFrames() const
{
    return m_layout ? qint64(m_layout->numFrames()) : 0;
}

// The labels, their order and the number formats are all part of the hashed text, so changing one
// changes every hash. The layout enters by its unique key alone, and the images are not included;
// what else should count must come in through the string argument.
QString SpreadElement::objectHashWithString(const QString &string) const
{
    const QString text =
        QStringLiteral("_layout:")
        + textOrNull(m_originalLayout ? m_originalLayout->uniqueKey() : QString())
        + QStringLiteral(", _contentExpended:") + textOrNull(m_contentExpended)
        + QStringLiteral(", _pageSide:") + QString::number(pageSideValue(m_pageSide))
        + QStringLiteral(", _leftPageColor:") + colourText(m_leftPageColor)
        + QStringLiteral(", _rightPageColor:") + colourText(m_rightPageColor)
        + QStringLiteral(", _templateLayoutGapUnitType:")
        + QString::number(m_templateLayoutGapUnitType)
        + QStringLiteral(", _templateLayoutGapDistance:") + twoDecimals(m_templateLayoutGapDistance)
        + QStringLiteral(", _backgroundFrameAlignment:")
        + QString::number(m_backgroundFrameAlignment) + QStringLiteral(", _hash:")
        + textOrNull(string);
    return Utilities::stringMD5HashWithString(text);
}

// A new delegate is called from inside the setter, so it must be ready before it is passed. Null
// detaches without a call.
void SpreadElement::setDelegate(SpreadElementDelegate *delegate)
{
    m_delegate = delegate;
    if (m_delegate)
        m_delegate->observedSpreadElementDidChangeItself();
}

void SpreadElement::setCloudProofingTasks(quint64 count)
{
    m_cloudProofingTasks = count;
    // Receivers get a map from this spread's identifier to the count, posted on every call, even
    // when the count is the same.
    const QVariantMap object{{uuid(), QVariant::fromValue(count)}};
    NotificationCenter::defaultCenter().postNotificationWithValue(
        QString::fromLatin1(kCloudProofingTasksDidChangeNotification), object);
}

// Candidates

void SpreadElement::setCashedTemplates(const std::optional<CachedTemplates> &templates)
{
    if (!templates) {
        m_cachedTemplates.reset();
        return;
    }
    CachedTemplates copy = *templates;
    // The order recorded is that of the spread at this moment; whatever the argument holds there
    // is replaced, which is why createCashedTemplates leaves it empty.
    copy.originalUUIDs = m_arrayUUIDs;
    m_cachedTemplates = std::move(copy);
}

void SpreadElement::createCashedTemplates()
{
    const AlbumManager *album = this->album();
    if (!album || !m_document)
        return;
    const TemplatePickingParams params =
        album->configureTemplatePickerParametersForSpreadElement(*this);
    // The callback uses this directly, so the spread must still exist when it runs. Missing
    // results become empty lists, so a search without matches still leaves a candidate set in
    // place, unlike an empty optional, which clears it.
    TemplatesManager::templatesForCode(
        m_formattedCode, m_document->projectLibraryWrapper(), params,
        [this](const OptionalLayoutList &exact, const OptionalLayoutList &near,
               const OptionalRearrangementList &rearranges) {
            setCashedTemplates(CachedTemplates{
                .exactMatch = exact.value_or(LayoutList()),
                .nonExactMatch = near.value_or(LayoutList()),
                .rearragesList = rearranges.value_or(RearrangementList()),
                .originalUUIDs = {},
            });
        });
}
