/*
 * Answers questions about the album's print product from one shared map, m_specificationsOptions,
 * whose keys come from keyOf. Size and width getters go through specificationSize or
 * albumSpecificationValueForKey, which return the stored number for inches or multiply it by
 * outputDpi. The getters for original values prefer a stored original entry and otherwise convert
 * the inch value into the primary unit. The spread type setters write into the same map, and the
 * two that take a page flag also register undo and refresh the affected spread and the status
 * area.
 */
#include "AlbumManager.h"

#include "AlbumText_p.h"
#include "AlbumDocument.h"
#include "AlbumProjectWindow.h"
#include "AlbumProductDefinition.h"

#include <foundation/Utilities.h>
#include <platform/Log.h>
#include <platform/UndoManager.h>

#include <limits>

using namespace AlbumText;

// A missing key returns 0 x 0 before the dpi is looked at. Otherwise a stored 10 x 8 comes back
// unchanged for inInches, and as 3000 x 2400 at 300 dpi without it. That second case needs a dpi
// entry, because outputDpi answers a missing one with a huge number.
QSizeF AlbumManager::specificationSize(const QString &key, bool inInches) const
{
    const auto found = m_specificationsOptions.constFind(key);
    if (found == m_specificationsOptions.constEnd())
        return QSizeF(0, 0);
    const QSizeF size = AlbumSpecification::sizeOf(*found);
    return inInches ? size : size * double(outputDpi());
}

// Despite the name, the result is in inches only when inInches is true; with false it is in output
// dots. The same holds for the other getters that take this flag.
QSizeF AlbumManager::outputSizeInInches(bool inInches) const
{
    return specificationSize(keyOf("output_size"), inInches);
}

QSizeF AlbumManager::bleedSizeInInches(bool inInches) const
{
    return specificationSize(keyOf("bleed_size"), inInches);
}

QSizeF AlbumManager::safeZoneInInches(bool inInches) const
{
    return specificationSize(keyOf("safe_zone_size"), inInches);
}

QSizeF AlbumManager::albumSizeInInches(bool inInches) const
{
    return specificationSize(keyOf("album_size"), inInches);
}

double AlbumManager::albumSpecificationValueForKey(const QString &key, bool inInches) const
{
    const auto found = m_specificationsOptions.constFind(key);
    if (found == m_specificationsOptions.constEnd())
        return 0.0;
    // The trip through float cuts the value to single precision, so a stored 0.1 comes back as
    // about 0.1000000015. Compare results with a tolerance, not with a double literal.
    const double value = double(float(AlbumSpecification::realOf(*found)));
    return inInches ? value : value * double(outputDpi());
}

double AlbumManager::singlePageInsideBleedWidthInInches(bool inInches) const
{
    return albumSpecificationValueForKey(keyOf("single_page_inside_bleed_width"), inInches);
}

double AlbumManager::doublePageInsideBleedWidthInInches(bool inInches) const
{
    return albumSpecificationValueForKey(keyOf("double_page_inside_bleed_width"), inInches);
}

double AlbumManager::safeZoneGutterInInches(bool inInches) const
{
    return albumSpecificationValueForKey(keyOf("safe_zone_gutter"), inInches);
}

QRectF AlbumManager::individualImagesBleedInInches(bool inInches) const
{
    const double value = albumSpecificationValueForKey(keyOf("individual_image_bleed"), inInches);
    // One number fills x, y, width and height. For 0.125 the rectangle's right() is 0.25, so read
    // the four fields as separate equal amounts, not as an area.
    return QRectF(value, value, value, value);
}

QRectF AlbumManager::individualImagesTrimInInches(bool inInches) const
{
    const double value = albumSpecificationValueForKey(keyOf("individual_image_trim"), inInches);
    return QRectF(value, value, value, value);
}

// A missing entry gives the largest qint64 and not 0, while a stored 0 is passed on as it is. Ask
// hasOutputDpi before using the result in arithmetic; it accepts only a stored positive number.
qint64 AlbumManager::outputDpi() const
{
    const auto found = m_specificationsOptions.constFind(keyOf("dpi"));
    if (found == m_specificationsOptions.constEnd())
        return std::numeric_limits<qint64>::max();
    return AlbumSpecification::integerOf(*found);
}

bool AlbumManager::hasOutputDpi() const
{
    const auto found = m_specificationsOptions.constFind(keyOf("dpi"));
    return found != m_specificationsOptions.constEnd() && AlbumSpecification::integerOf(*found) > 0;
}

// One positive width is enough. Both are compared after scaling by the dpi: 0.125 at 300 dpi gives
// 37.5 and so true, while a stored dpi of 0 gives false whatever the widths are.
bool AlbumManager::innerBleedIsNonZero() const
{
    return singlePageInsideBleedWidthInInches(false) > 0
           || doublePageInsideBleedWidthInInches(false) > 0;
}

bool AlbumManager::isMattedAlbum() const
{
    return AlbumSpecification(m_specificationsOptions).isMattedAlbum();
}

// The size passed in must be in inches. The dpi is read straight from the options and not through
// outputDpi, so a missing entry does not bring that method's huge number into the conversion.
QSizeF AlbumManager::convertToOriginalSize(const QSizeF &size) const
{
    const qint32 unit = Utilities::unitTypeFromUnitSymbol(primaryUnit());
    const qint64 dpi = AlbumSpecification::integerOf(m_specificationsOptions.value(keyOf("dpi")));
    return Utilities::convertSizeValue(size, Utilities::UnitTypeInch, unit, dpi);
}

double AlbumManager::convertToOriginalValue(double value) const
{
    const qint32 unit = Utilities::unitTypeFromUnitSymbol(primaryUnit());
    const qint64 dpi = AlbumSpecification::integerOf(m_specificationsOptions.value(keyOf("dpi")));
    return Utilities::convertUnitValue(value, Utilities::UnitTypeInch, unit, dpi);
}

// The presence of the key decides, not its value: a stored original size is returned unconverted,
// even 0 x 0. Without the key the output size is fetched in inches, as convertToOriginalSize
// expects.
QSizeF AlbumManager::originalOutputSize() const
{
    if (m_specificationsOptions.contains(keyOf("original_output_size")))
        return AlbumSpecification::sizeOf(
            m_specificationsOptions.value(keyOf("original_output_size")));
    return convertToOriginalSize(outputSizeInInches(true));
}

QSizeF AlbumManager::originalBleedSize() const
{
    if (m_specificationsOptions.contains(keyOf("original_bleed_size")))
        return AlbumSpecification::sizeOf(
            m_specificationsOptions.value(keyOf("original_bleed_size")));
    return convertToOriginalSize(bleedSizeInInches(true));
}

QSizeF AlbumManager::originalSafeZoneSize() const
{
    if (m_specificationsOptions.contains(keyOf("original_safe_zone_size")))
        return AlbumSpecification::sizeOf(
            m_specificationsOptions.value(keyOf("original_safe_zone_size")));
    return convertToOriginalSize(safeZoneInInches(true));
}

double AlbumManager::originalInsideBleed() const
{
    const QString key = keyOf("original_single_page_inside_bleed_width");
    if (m_specificationsOptions.contains(key))
        return double(float(AlbumSpecification::realOf(m_specificationsOptions.value(key))));
    return convertToOriginalValue(singlePageInsideBleedWidthInInches(true));
}

double AlbumManager::originalSafeZoneGutter() const
{
    const QString key = keyOf("original_safe_zone_gutter");
    if (m_specificationsOptions.contains(key))
        return double(float(AlbumSpecification::realOf(m_specificationsOptions.value(key))));
    return convertToOriginalValue(safeZoneGutterInInches(true));
}

// Spread types

bool AlbumManager::isFirstSpreadPage() const
{
    // Any non-zero code counts as a page here, whereas isOriginalFirstSpreadPage accepts only
    // SpreadTypeSinglePage, and reads it from a different key.
    return AlbumSpecification::integerOf(m_specificationsOptions.value(keyOf("first_spread_type")))
           != 0;
}

bool AlbumManager::isLastSpreadPage() const
{
    return AlbumSpecification::integerOf(m_specificationsOptions.value(keyOf("last_spread_type")))
           != 0;
}

bool AlbumManager::isOriginalFirstSpreadPage() const
{
    const QString key = keyOf("stored_first_spread_type");
    return m_specificationsOptions.contains(key)
           && AlbumSpecification::integerOf(m_specificationsOptions.value(key))
                  == AlbumSpecification::SpreadTypeSinglePage;
}

bool AlbumManager::isOriginalLastSpreadPage() const
{
    const QString key = keyOf("stored_last_spread_type");
    return m_specificationsOptions.contains(key)
           && AlbumSpecification::integerOf(m_specificationsOptions.value(key))
                  == AlbumSpecification::SpreadTypeSinglePage;
}

// Both stored codes must agree and exceed 1: 2 and 2 give true, while 1 and 1 or 2 and 3 give
// false.
bool AlbumManager::isOriginalFirstAndLastSpreadBoth() const
{
    const qint64 first = AlbumSpecification::integerOf(
        m_specificationsOptions.value(keyOf("stored_first_spread_type")));
    const qint64 last = AlbumSpecification::integerOf(
        m_specificationsOptions.value(keyOf("stored_last_spread_type")));
    return first == last && first > 1;
}

// Derives the working type from the stored one: true for SpreadTypeSinglePage, false for another
// code or a missing key. It registers no undo and refreshes no view.
void AlbumManager::setDefaultFirstSpreadType()
{
    m_specificationsOptions.insert(keyOf("first_spread_type"), isOriginalFirstSpreadPage());
}

void AlbumManager::setDefaultLastSpreadType()
{
    m_specificationsOptions.insert(keyOf("last_spread_type"), isOriginalLastSpreadPage());
}

void AlbumManager::setFirstSpreadTypeAsPage(bool isPage, bool undo)
{
    UndoManager *undoManager = m_document ? m_document->undoManager() : nullptr;
    // Undo is registered before the option changes, so that what is recorded for spread 0 is its
    // earlier state. The reverse call gets the same undo flag and can therefore register the way
    // back.
    if (undo && undoManager) {
        undoManager->beginUndoGrouping();
        registerUndoOperationForSpreads({0});
        registerUndoCall(
            [isPage, undo](AlbumManager &album) { album.setFirstSpreadTypeAsPage(!isPage, undo); });
        undoManager->endUndoGrouping();
    }
    m_specificationsOptions.insert(keyOf("first_spread_type"), isPage);
    if (const SpreadElementPtr first = spreadAtIndex(0)) {
        // The index keeps its value; the setter is run again only once the new type is stored.
        first->setIndex(first->index());
        first->sortedTextLayerToTop();
    }
    if (AlbumProjectWindow *window = m_document ? m_document->albumProjectWindow() : nullptr)
        window->updateStatusArea();
}

void AlbumManager::setLastSpreadTypeAsPage(bool isPage)
{
    const qint64 count = currentSpreadsCount();
    // Without spreads, count - 1 would be -1, so the method leaves before it registers or stores
    // anything.
    if (count == 0) {
        FV_LOG(QStringLiteral("The last spread's type of an album without spreads is left alone."));
        return;
    }
    if (UndoManager *undoManager = m_document ? m_document->undoManager() : nullptr) {
        undoManager->beginUndoGrouping();
        registerUndoOperationForSpreads({count - 1});
        registerUndoCall([isPage](AlbumManager &album) { album.setLastSpreadTypeAsPage(!isPage); });
        undoManager->endUndoGrouping();
    }
    m_specificationsOptions.insert(keyOf("last_spread_type"), isPage);
    // With 5 spreads, index 4 is refreshed. A single spread is also the first one; its type is
    // stored, but it is not refreshed here.
    if (count > 1) {
        const SpreadElementPtr last = spreadAtIndex(count - 1);
        last->setIndex(last->index());
        last->sortedTextLayerToTop();
    }
    if (AlbumProjectWindow *window = m_document ? m_document->albumProjectWindow() : nullptr)
        window->updateStatusArea();
}

// Other settings

bool AlbumManager::isSupportFullSpreadLayout() const
{
    const auto found = m_specificationsOptions.constFind(keyOf("full_spread_supported"));
    // A missing entry means yes; only a stored value that truthOf reads as false turns this off.
    return found == m_specificationsOptions.constEnd() || AlbumSpecification::truthOf(*found);
}

bool AlbumManager::isSizeNameIncludeFirstWidth() const
{
    const auto found = m_specificationsOptions.constFind(keyOf("size_name_width_first"));
    return found == m_specificationsOptions.constEnd() || AlbumSpecification::truthOf(*found);
}

bool AlbumManager::isCustomAlbumSpecification() const
{
    return AlbumSpecification::truthOf(
        m_specificationsOptions.value(keyOf("is_custom_specification")));
}

QString AlbumManager::primaryUnit() const
{
    const QVariant value = m_specificationsOptions.value(keyOf("unit_primary"));
    return value.isValid() ? value.toString() : QString();
}

bool AlbumManager::shouldExportAsPage() const
{
    // Case is ignored but spaces are not: "Page" matches, "page " does not. A missing entry
    // becomes an empty string and gives false.
    return m_specificationsOptions.value(keyOf("base_primary")).toString().toLower()
           == QLatin1String("page");
}

bool AlbumManager::shouldExportPagebaseLaoutsAsSpead() const
{
    return m_specificationsOptions.value(keyOf("page_export_type")).toString().toLower()
           == QLatin1String("spread");
}

QString AlbumManager::getPrimaryColorProfile() const
{
    const QVariant value = m_specificationsOptions.value(keyOf("color_space_subtype"));
    if (!value.isValid())
        return QStringLiteral("sRGB");
    // Keeps the text before the first comma: "A,B" gives "A", and text without a comma is returned
    // whole. A stored empty string stays empty, since sRGB is used only for a missing entry.
    return value.toString().section(QLatin1Char(','), 0, 0);
}

// Hands out the raw QVariant, so a missing entry arrives as an invalid one that callers can test
// for.
QVariant AlbumManager::preferredOutputFormat() const
{
    return m_specificationsOptions.value(keyOf("preferred_spread_output_format"));
}
