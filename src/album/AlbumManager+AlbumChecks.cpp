/*
 * Measures the album against the product rules in m_specificationsOptions (page limits and
 * increment, spread forms), finds upscaled and repeated images, picks the hints to show and
 * refreshes the rules from the catalogue. The checks only read that map; the refreshes write it
 * through setSpecificationsOptions, and only when the merged result differs. An album with a
 * custom specification passes the page checks and is left out of the refreshes.
 * validateAlbumSpecifications runs updateAlbumSpecification first and builds on its result.
 */
#include "AlbumManager.h"

#include "AlbumDocument.h"
#include "AlbumImageLookup.h"
#include "AlbumProductDefinition.h"
#include "AlbumSpecifications.h"
#include "AlbumText_p.h"

#include <foundation/AlbumComponentsValidator.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/ImageResourceInterface.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities.h>

#include <QFileInfo>

#include <algorithm>
#include <iterator>

using namespace AlbumText;

namespace {

constexpr qint64 kNoMinimum = -1;
constexpr qint64 kNoMaximum = 2147483647;

/// A page limit, or `noLimit`: "N/A" (any case) says there is none, and so does a product that
/// gives none at all (the key absent, empty text, "NULL", a count of 0 or less), which would
/// otherwise read as "between 0 and 0 pages" and refuse every album.
qint64 pageLimit(const QVariantMap &specification, const char *key, qint64 noLimit)
{
    const auto found = specification.constFind(keyOf(key));
    if (found == specification.constEnd())
        return noLimit;
    // Only text is tested for the words that mean "no limit"; a number goes straight to the
    // conversion. So " n/a " and 0 both give noLimit, while 20 gives 20.
    if (found->typeId() == QMetaType::QString) {
        const QString text = found->toString().trimmed().toUpper();
        if (text.isEmpty() || text == QLatin1String("N/A") || text == QLatin1String("NULL"))
            return noLimit;
    }
    const qint64 limit = AlbumSpecification::integerOf(*found);
    return limit > 0 ? limit : noLimit;
}

/// The project's specification with every key of `update` written over it; the keys only the
/// project holds stay.
QVariantMap mergedSpecification(const QVariantMap &project, const QVariantMap &update)
{
    QVariantMap merged = project;
    for (auto it = update.constBegin(); it != update.constEnd(); ++it)
        merged.insert(it.key(), it.value());
    return merged;
}

// Makes the project's side win for these keys before the merge. A key the project lacks is removed
// from the copy too; otherwise mergedSpecification would bring in the catalogue's value for it.
void carryOver(const QVariantMap &project, QVariantMap &copy,
               std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const auto found = project.constFind(keyOf(key));
        if (found == project.constEnd())
            copy.remove(keyOf(key));
        else
            copy.insert(keyOf(key), *found);
    }
}

// The company's rules for the first and last spread forms, against the forms `options` holds.
bool spreadTypesAreValid(const QVariantMap &options)
{
    // The "stored_" keys hold the rule, the keys without that prefix the forms the album has now.
    // The rule for the first spread decides which kind of comparison applies.
    const qint64 storedFirst =
        AlbumSpecification::integerOf(options.value(keyOf("stored_first_spread_type")));
    if (storedFirst == AlbumSpecification::SpreadTypeBoth)
        return true;
    const QVariant first = options.value(keyOf("first_spread_type"));
    const QVariant last = options.value(keyOf("last_spread_type"));
    // A rule above SpreadTypeBoth leaves the form open but wants the same one at both ends: 1 and
    // 1 pass, 1 and 0 do not.
    if (storedFirst > AlbumSpecification::SpreadTypeBoth)
        return AlbumSpecification::integerOf(first) == AlbumSpecification::integerOf(last);
    const QVariant storedLast = options.value(keyOf("stored_last_spread_type"));
    // Below SpreadTypeBoth each end must match its own stored rule, compared as truth values and
    // not as numbers.
    return AlbumSpecification::truthOf(first)
               == AlbumSpecification::truthOf(options.value(keyOf("stored_first_spread_type")))
           && AlbumSpecification::truthOf(last) == AlbumSpecification::truthOf(storedLast);
}

} // namespace

// Stops at the first placed image whose scale factor is outside normal output quality; an album
// without placed images gives false.
bool AlbumManager::isUpscaledImages() const
{
    for (const TimelineElementPtr &element : m_arrayTimelineElements) {
        if (!AlbumComponentsValidator::isOutputImageQualityNormal(
                element->outputImageScaleFactor()))
            return true;
    }
    return false;
}

bool AlbumManager::isValidSpreadTypes() const
{
    return spreadTypesAreValid(m_specificationsOptions);
}

bool AlbumManager::isValidPagesLimitation() const
{
    if (isCustomAlbumSpecification())
        return true;
    const qint64 pages = currentPagesCount();
    // Both ends are included: with limits 20 and 40, albums of 20 and 40 pages pass and one of 41
    // does not.
    return pageLimit(m_specificationsOptions, "min_pages_count", kNoMinimum) <= pages
           && pages <= pageLimit(m_specificationsOptions, "max_pages_count", kNoMaximum);
}

// Words the limits without looking at the page count, so an album within them gets a text too;
// isValidPagesLimitation tells whether to show it. No value means there is no limit to name.
std::optional<QString> AlbumManager::limitationMessage() const
{
    if (isCustomAlbumSpecification())
        return std::nullopt;
    const qint64 minimum = pageLimit(m_specificationsOptions, "min_pages_count", kNoMinimum);
    const qint64 maximum = pageLimit(m_specificationsOptions, "max_pages_count", kNoMaximum);
    const bool hasMinimum = minimum != kNoMinimum;
    const bool hasMaximum = maximum != kNoMaximum;
    // The case with both limits comes first, since either single test below would also match and
    // drop the other limit from the text.
    if (hasMinimum && hasMaximum)
        return localized("LimitationsIcorrectSpreadCount").arg(minimum).arg(maximum);
    if (hasMinimum)
        return localized("LimitationsIcorrectSpreadCountMinimum").arg(minimum);
    if (hasMaximum)
        return localized("LimitationsIcorrectSpreadCountMaximum").arg(maximum);
    return std::nullopt;
}

qint64 AlbumManager::pagesIncrementValue() const
{
    return AlbumSpecification::integerOf(
        m_specificationsOptions.value(keyOf("pages_count_increment")));
}

bool AlbumManager::isValidPagesIncrement() const
{
    if (isCustomAlbumSpecification())
        return true;
    const qint64 increment = pagesIncrementValue();
    // An increment of 0 or less means no rule, and testing it first keeps the remainder from
    // dividing by zero. With an increment of 4, 24 pages pass and 22 (remainder 2) do not.
    return increment <= 0 || currentPagesCount() % increment == 0;
}

// Duplicates

namespace {

/// Each identifier shown more than once on the spreads, in the order of its second showing.
QStringList duplicatedUUIDs(const QList<SpreadElementPtr> &spreads)
{
    // Two sets, so that a third showing is not listed again: the sequence A, B, B, A, B gives B,
    // A.
    QSet<QString> seen;
    QSet<QString> duplicated;
    QStringList result;
    for (const SpreadElementPtr &spread : spreads) {
        for (const QString &uuid : spread->uuids()) {
            if (!seen.contains(uuid)) {
                seen.insert(uuid);
            } else if (!duplicated.contains(uuid)) {
                duplicated.insert(uuid);
                result.append(uuid);
            }
        }
    }
    return result;
}

} // namespace

// The positions count within the spreads of the current publishing destination, in ascending
// order, and a spread with several repeated images appears once.
QList<qint64> AlbumManager::spreadIndexesWhichContainsDuplicateImages() const
{
    const QList<SpreadElementPtr> &spreads = spreadsForCurrentPublishingDestination();
    const QStringList duplicated = duplicatedUUIDs(spreads);
    QList<qint64> positions;
    if (duplicated.isEmpty())
        return positions;
    const QSet<QString> duplicatedSet(duplicated.cbegin(), duplicated.cend());
    for (qsizetype i = 0; i < spreads.size(); ++i) {
        const QStringList uuids = spreads.at(i)->uuids();
        if (std::any_of(uuids.cbegin(), uuids.cend(),
                        [&](const QString &uuid) { return duplicatedSet.contains(uuid); }))
            positions.append(i);
    }
    return positions;
}

QStringList AlbumManager::getListOfDuplicatedImagesOnSpreads() const
{
    QStringList names;
    const AlbumImageLookup *images = m_document ? m_document->imageLookup() : nullptr;
    if (!images)
        return names;
    // Identifiers the library does not know are skipped and two images may share a file name, so
    // the result does not match duplicatedUUIDs entry by entry.
    for (const QString &uuid : duplicatedUUIDs(spreadsForCurrentPublishingDestination())) {
        if (const ImageResourceInterface *image = images->imageResourceWithUUID(uuid))
            names.append(QFileInfo(image->pathToOriginalFile()).fileName());
    }
    return names;
}

// Sorts the images in use by whether their file names can stand together in one folder. With
// /a/IMG_1.jpg shown before /b/IMG_1.jpg, "correctItems" gets the full first path and
// "duplicatedItems" the bare name "IMG_1.jpg". Without an image library both lists are empty.
QVariantMap AlbumManager::getListOfDuplicatedAndCopiedItemsItemsForPackgeExport() const
{
    QStringList correctPaths;
    QStringList duplicatedNames;
    const AlbumImageLookup *images = m_document ? m_document->imageLookup() : nullptr;
    // The images of the current spreads, each once, at its first showing.
    QSet<QString> used;
    for (const SpreadElementPtr &spread : spreadsForCurrentPublishingDestination()) {
        for (const QString &uuid : spread->uuids()) {
            if (used.contains(uuid))
                continue;
            used.insert(uuid);
            const ImageResourceInterface *image =
                images ? images->imageResourceWithUUID(uuid) : nullptr;
            if (!image)
                continue;
            const QString path = image->pathToOriginalFile();
            const QFileInfo info(path);
            const bool clashes =
                std::any_of(correctPaths.cbegin(), correctPaths.cend(), [&](const QString &kept) {
                    // The same path under a second identifier is no clash; the contains test below
                    // then keeps it from being listed twice.
                    const QFileInfo keptInfo(kept);
                    return kept != path && keptInfo.fileName() == info.fileName()
                           && keptInfo.suffix() == info.suffix();
                });
            if (clashes)
                duplicatedNames.append(info.fileName());
            else if (!correctPaths.contains(path))
                correctPaths.append(path);
        }
    }
    return QVariantMap{{QStringLiteral("duplicatedItems"), duplicatedNames},
                       {QStringLiteral("correctItems"), correctPaths}};
}

// Hints

namespace {

/// Where the text of each hint type comes from, in type order.
struct HintSource
{
    // A key of the specification for a company hint, a key of the localised texts for the others.
    const char *key;
    /// The specification's text, hidden once its digest is stored; else a localised text.
    bool isCompanyHint;
};
// The hint type is the index into this table, so the rows must keep the order of the type values.
constexpr HintSource kHintSources[] = {
    {"user_new_project_hint", true},
    {"user_export_hint", true},
    {"user_dv_hint", true},
    {"PopupHintGapAdjustmentDisabled", false},
    {"PopupHintBackgroundColorAdjustmentDisabled", false},
    {"PopupHintBorderColorAndWidthColorAdjustmentDisabled", false},
    {"PopupHintBackgroundFramesDisabled", false},
    {"PopupHintDesignerViewDisallow", false},
};
// Catches a type added without its row, or a row without its type, but not two rows in the wrong
// order.
static_assert(std::size(kHintSources) == AlbumManager::HintDesignerDisallowed + 1);

} // namespace

std::optional<QString> AlbumManager::getHintWithType(qint32 type) const
{
    if (type < 0 || type >= qint32(std::size(kHintSources)))
        return std::nullopt;
    const auto specificationText = [this](const char *key) {
        const QVariant value = m_specificationsOptions.value(keyOf(key));
        return value.isValid() ? value.toString() : QStringLiteral("");
    };
    const HintSource &source = kHintSources[type];
    QString hint = source.isCompanyHint ? specificationText(source.key) : localized(source.key);
    // The designer's refusal has a place for the company's own designer hint. It is read straight
    // from the specification, so it appears here even after that hint was hidden by itself;
    // without one the place is filled with empty text.
    if (type == HintDesignerDisallowed)
        hint = hint.arg(specificationText("user_dv_hint"));
    if (hint.isEmpty())
        return std::nullopt;
    // Stored digests count for company hints alone; a localised hint is returned at every call.
    if (source.isCompanyHint
        && DefaultsCenter::sharedInstance().wasUsedHintWithHash(getHashedHintForString(hint)))
        return std::nullopt;
    return hint;
}

void AlbumManager::hideHintForType(qint32 type)
{
    DefaultsCenter::sharedInstance().storeHintWithHash(
        getHashedHintForString(getHintWithType(type).value_or(QString())));
}

// The company name is part of the digest, so hiding a hint does not hide the same words from
// another company, and a company hint whose wording changes shows again.
QString AlbumManager::getHashedHintForString(const QString &text) const
{
    const QVariant company = m_specificationsOptions.value(keyOf("company_name"));
    return Utilities::stringMD5HashWithString((company.isValid() ? company.toString() : QString())
                                              + text);
}

// Refreshes from the catalogue

void AlbumManager::updateAlbumSpecification()
{
    // Tested here as well as in the overload, so that a custom album does not reach for the shared
    // catalogue.
    if (isCustomAlbumSpecification())
        return;
    updateAlbumSpecification(AlbumSpecifications::sharedObject());
}

namespace {

// The catalogue is searched by type and subtype in one text, such as "Fine Art Album - All Paper &
// Cover Types". A subtype that is empty or not text adds nothing.
QString catalogueAlbumType(const QVariantMap &specification)
{
    QString albumType = specification.value(keyOf("album_type_name")).toString();
    const QVariant subtype = specification.value(keyOf("album_type"));
    if (subtype.typeId() == QMetaType::QString && !subtype.toString().isEmpty())
        albumType += QStringLiteral(" - ") + subtype.toString();
    return albumType;
}

std::optional<QVariantMap> catalogueEntry(const AlbumSpecifications &catalogue,
                                          const QVariantMap &specification, const QSizeF &size,
                                          bool inInches)
{
    return catalogue.getAlbumSpecificationForCompany(
        specification.value(keyOf("company_name")).toString(), size,
        catalogueAlbumType(specification), specification.value(keyOf("album_subtype")).toString(),
        inInches, specification.value(keyOf("orientation")).toString());
}

} // namespace

void AlbumManager::updateAlbumSpecification(const AlbumSpecifications &catalogue)
{
    if (isCustomAlbumSpecification())
        return;
    std::optional<QVariantMap> copy = catalogueEntry(
        catalogue, m_specificationsOptions,
        AlbumSpecification::sizeOf(m_specificationsOptions.value(keyOf("album_size"))), true);
    if (!copy)
        return;
    // The project's selected name, its custom mark and its chosen first and last forms outlive the
    // refresh; for other keys the catalogue's value wins where it has one.
    carryOver(
        m_specificationsOptions, *copy,
        {"selected_name", "is_custom_specification", "first_spread_type", "last_spread_type"});
    const QVariantMap merged = mergedSpecification(m_specificationsOptions, *copy);
    // An unchanged specification is not set again, so a refresh that brings nothing new has no
    // effect on the album.
    if (merged != m_specificationsOptions)
        setSpecificationsOptions(merged);
}

void AlbumManager::validateAlbumSpecifications()
{
    if (isCustomAlbumSpecification())
        return;
    validateAlbumSpecifications(AlbumSpecifications::sharedObject());
}

void AlbumManager::validateAlbumSpecifications(const AlbumSpecifications &catalogue)
{
    if (isCustomAlbumSpecification())
        return;
    // Must come first: options below refers to the member itself, so the tests and the second
    // merge work on the refreshed values.
    updateAlbumSpecification(catalogue);

    // This album type's first and last spread forms come from the catalogue, not the project.
    const QVariantMap &options = m_specificationsOptions;
    if (options.value(keyOf("company_name")).toString() != QLatin1String("Folio Albums")
        || albumSizeInInches(true) != QSizeF(12, 12)
        || options.value(keyOf("album_type_name")).toString() != QLatin1String("Fine Art Album")
        || options.value(keyOf("album_type")).toString()
               != QLatin1String("All Paper & Cover Types"))
        return;
    std::optional<QVariantMap> copy = catalogueEntry(catalogue, options, QSizeF(12, 12), false);
    if (!copy)
        return;
    // Unlike in updateAlbumSpecification, the spread forms are not carried over, so the copy holds
    // the catalogue's until the loop below puts the user's back.
    carryOver(options, *copy, {"selected_name", "is_custom_specification"});
    // A form the user switched to stays when the company's rules allow it: both forms if they
    // can, else the one that can, else the catalogue's.
    const std::initializer_list<const char *> candidates[] = {
        {"first_spread_type", "last_spread_type"}, {"first_spread_type"}, {"last_spread_type"}};
    // Each try starts from the untouched copy, so a failed one leaves nothing behind, and is
    // judged by the catalogue's rules. If the rules want true first and false last and the user
    // has true and true, the first try fails; the second keeps the user's first form and passes if
    // the catalogue's last is false.
    for (const std::initializer_list<const char *> &kept : candidates) {
        QVariantMap candidate = *copy;
        carryOver(options, candidate, kept);
        if (spreadTypesAreValid(candidate)) {
            *copy = candidate;
            break;
        }
    }
    const QVariantMap merged = mergedSpecification(options, *copy);
    if (merged != options)
        setSpecificationsOptions(merged);
}
