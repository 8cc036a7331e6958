/*
 * Turns the album node into a filled album in two phases: a check of the containers in the subtree
 * that changes nothing, then a read that sets the album part by part. The second phase follows a
 * fixed order: specification, orientation, spreads, template filter, appearance. During it the
 * context points at the album being read, and the child readers come from the context's factory,
 * which keeps this code independent of their classes. Running totals over the spreads give each
 * placed image its index in the album.
 */
#include "UAFDictionaryToAlbumManagerDeserializer_1_0_0.h"

#include "UAFAlbumValues_p.h"
#include "UAFDataConvertors.h"
#include "UAFDeserializerContext.h"
#include "UAFDeserializerFactory.h"
#include "UAFNodeValues_p.h"

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <foundation/Utilities.h>

namespace {

using namespace UAFNodeValues;

/// Why the subtree cannot be read (a container of the wrong kind where the readers descend);
/// std::nullopt when it can. Values of the wrong kind read as their defaults.
std::optional<QString> malformedLayout(Node layout)
{
    // An absent layout passes, and the lookups below then run on an absent node and find absent
    // members, which pass as well.
    if (!isObjectOrAbsent(layout))
        return QStringLiteral("a spread's layout is not an object");
    for (const char *key : {"template_size", "physical_template_size", "flipped_items"}) {
        if (!isObjectOrAbsent(member(layout, key)))
            return QStringLiteral("a layout's \"%1\" is not an object").arg(QLatin1String(key));
    }
    for (const char *key : {"layout_frames", "guides"}) {
        if (!isArrayOfObjectsOrAbsent(member(layout, key)))
            return QStringLiteral("a layout's \"%1\" is no list of objects")
                .arg(QLatin1String(key));
    }
    // Only the list itself is checked here; unlike the frames and guides, its entries may be of
    // any kind.
    if (const Node matIds = member(layout, "mat_ids"); !isAbsent(matIds) && !matIds->is_array())
        return QStringLiteral("a layout's \"mat_ids\" is no list");
    return std::nullopt;
}

std::optional<QString> malformedSpread(Node spread)
{
    // The first problem found is returned and ends the check, so a message names one fault even
    // when the spread has several.
    if (std::optional<QString> layout = malformedLayout(member(spread, "layout")))
        return layout;
    const Node images = member(spread, "spread_images");
    if (!isArrayOfObjectsOrAbsent(images))
        return QStringLiteral("a spread's \"spread_images\" is no list of objects");
    // An absent list passed the check above but cannot be dereferenced, hence the second test
    // before the loop.
    if (!isAbsent(images)) {
        for (const nlohmann::json &image : *images) {
            for (const char *key : {"origin_offset", "square_origin_offset"}) {
                if (!isObjectOrAbsent(member(&image, key)))
                    return QStringLiteral("a placed image's \"%1\" is not an object")
                        .arg(QLatin1String(key));
            }
        }
    }
    const Node texts = member(spread, "text_elements");
    if (!isArrayOfObjectsOrAbsent(texts))
        return QStringLiteral("a spread's \"text_elements\" is no list of objects");
    if (!isAbsent(texts)) {
        for (const nlohmann::json &text : *texts) {
            if (!isObjectOrAbsent(member(&text, "text_frame")))
                return QStringLiteral("a text's \"text_frame\" is not an object");
        }
    }
    return std::nullopt;
}

// The text returned here becomes the tail of the message given to the context, so it is worded to
// follow "The album node cannot be read:".
std::optional<QString> malformedAlbum(Node album)
{
    for (const char *key : {"album_specification", "appearance", "library_filter"}) {
        if (!isObjectOrAbsent(member(album, key)))
            return QStringLiteral("the album's \"%1\" is not an object").arg(QLatin1String(key));
    }
    const Node spreads = member(album, "spreads");
    if (!isArrayOfObjectsOrAbsent(spreads))
        return QStringLiteral("the album's \"spreads\" is no list of objects");
    if (!isAbsent(spreads)) {
        for (const nlohmann::json &spread : *spreads) {
            if (std::optional<QString> why = malformedSpread(&spread))
                return why;
        }
    }
    return std::nullopt;
}

/// Gives the spread's elements their places in the album and their keys in the spread.
void placeElements(SpreadElement &spread, qint64 spreadIndex, qint64 firstIndex)
{
    const QList<TimelineElementPtr> &elements = spread.timelineElements();
    // With firstIndex 5 and three elements, the album indexes become 5, 6 and 7, while the indexes
    // within the spread are 0, 1 and 2.
    for (qsizetype j = 0; j < elements.size(); ++j) {
        TimelineElement &element = *elements.at(j);
        element.setSpreadIndex(spreadIndex);
        element.setIndex(firstIndex + j);
        element.setRealIndexInSpread(j);
        // An element without an image adds no key: it gets none, and the keys of the others
        // stay theirs.
        const qsizetype keys = spread.listOfUniqueIds().size();
        spread.addUUIDWithoutUpdateLayout(element.imageUUID());
        if (spread.listOfUniqueIds().size() > keys)
            element.setUniqueKeyInTimeline(spread.listOfUniqueIds().last());
    }
}

// Expects the album to hold its specification already, since the rescale coefficient and the
// output resolution are both asked of the album.
void readAppearance(AlbumManager &album, Node appearance)
{
    const double coefficient = UAFDataConvertors::gapDistanceRescaleCoefficient(&album);
    const double border = floatValue(member(appearance, "border_value"));
    // The gap is rescaled before its unit is converted: a stored 10 with a coefficient of 2 goes
    // on as 5 in the file's unit.
    const double gap = floatValue(member(appearance, "gap_distance")) / coefficient;
    const qint64 dpi = UAFAlbumValues::outputResolution(&album);
    album.setDefaultSpreadBackgourndColor(
        UAFAlbumValues::colorOfText(member(appearance, "background_color")));
    album.setDefaultFrameBorderColor(
        UAFAlbumValues::colorOfText(member(appearance, "border_color")));
    // The album keeps the file's unit as the border type, but the value set next to it is in
    // inches, so the value must not be taken as a number of that unit. The gap below follows the
    // same rule.
    const qint32 borderUnit =
        UAFAlbumValues::unitOfText(member(appearance, "border_unit_type"), -1);
    album.setDefaultFrameBorderType(borderUnit);
    album.setDefaultFrameBorderValue(
        UAFAlbumValues::convertLength(border, borderUnit, Utilities::UnitTypeInch, dpi));
    const qint32 gapUnit = UAFAlbumValues::unitOfText(member(appearance, "gap_unit_type"), -1);
    album.setDefaultTemplateLayoutGapDistanceUnitType(gapUnit);
    album.setDefaultTemplateLayoutGapDistance(
        UAFAlbumValues::convertLength(gap, gapUnit, Utilities::UnitTypeInch, dpi));
}

} // namespace

qint32 UAFDictionaryToAlbumManagerDeserializer_1_0_0::orientationOfSpecification(
    const QVariantMap &specification)
{
    const QVariant orientation = specification.value(QStringLiteral("orientation"));
    // Only the three exact letters decide; other text, or a value that is not text, falls through
    // to the comparison of the sides.
    if (orientation.typeId() == QMetaType::QString) {
        const QString text = orientation.toString();
        if (text == QLatin1String("h"))
            return 3;
        if (text == QLatin1String("v"))
            return 1;
        if (text == QLatin1String("s"))
            return 2;
    }
    const QSizeF size =
        AlbumSpecification::sizeOf(specification.value(QStringLiteral("album_size")));
    // An album size of 12 by 8 gives 3, 8 by 8 gives 2 and 8 by 12 gives 1.
    if (size.width() > size.height())
        return 3;
    return size.width() == size.height() ? 2 : 1;
}

std::shared_ptr<AlbumManager> UAFDictionaryToAlbumManagerDeserializer_1_0_0::deserializedObject()
{
    // A missing node is not an error: the result is null and the context is not told, whereas a
    // malformed node below fails the read.
    if (isAbsent(m_albumData))
        return nullptr;
    // The check must come before the first setter, as nothing later undoes a partly filled album.
    const std::optional<QString> malformed =
        m_albumData->is_object() ? malformedAlbum(m_albumData)
                                 : std::optional<QString>(QStringLiteral("it is not an object"));
    if (malformed) {
        m_context->failWithError(
            QStringLiteral("The album node cannot be read: %1.").arg(*malformed));
        return nullptr;
    }
    const UAFDeserializerFactory *factory = m_context->factory();
    const std::shared_ptr<AlbumManager> album =
        m_albumManager ? m_albumManager : AlbumManager::create(-1);
    // The context's album is swapped for the duration of the read and put back at the end. A
    // return added in between would leave the context with a raw pointer to this album, which may
    // be gone by the time it is used.
    AlbumManager *const outerAlbum = m_context->albumManager();
    m_context->setAlbumManager(album.get());
    album->proofingImageNumbersManager().clear();

    // The specification goes in before the spreads, whose readers are created with this album in
    // the context, and before the orientation, which is worked out from it.
    if (const auto reader = factory->albumSpecificationDeserializer(*m_context, m_albumData)) {
        if (const std::optional<QVariantMap> specification = reader->deserializedObject())
            album->setSpecificationsOptions(*specification);
    }
    album->setCurrentOrientationFromOrientation(
        orientationOfSpecification(album->specificationsOptions()));

    QList<SpreadElementPtr> printSpreads;
    SpreadElementPtr ghostSpread;
    if (const Node spreads = member(m_albumData, "spreads"); spreads && spreads->is_array()) {
        const qint64 count = qint64(spreads->size());
        qint64 elementsBefore = 0;
        for (qint64 i = 0; i < count; ++i) {
            const auto reader =
                factory->spreadElementDeserializer(*m_context, &(*spreads)[size_t(i)]);
            // The number counts from 1, and 0 is set again after each spread to say that none is
            // being read.
            m_context->setSpreadNumberBeingRead(i + 1);
            const SpreadElementPtr spread = reader ? reader->deserializedObject() : nullptr;
            m_context->setSpreadNumberBeingRead(0);
            if (!spread)
                continue;
            // A spread that yields null still uses up its position but adds no elements. If three
            // spreads give 2 elements, null and 3 elements, the third has spread index 2 and its
            // elements are numbered 2, 3 and 4 in the album.
            placeElements(*spread, i, elementsBefore);
            elementsBefore += spread->timelineElements().size();
            spread->updateIndex(i);
            // Position matters as well as the empty identifier: an earlier spread without
            // identifier stays a print spread.
            if (i == count - 1 && spread->uuid().isEmpty())
                ghostSpread = spread;
            else
                printSpreads.append(spread);
        }
    }
    // The album is given a ghost spread in every case, a new one if the file's last spread has an
    // identifier, could not be read or does not exist.
    if (!ghostSpread)
        ghostSpread = SpreadElement::create();
    album->setArrayPrintSpreads(printSpreads);
    album->setGhostSpread(ghostSpread);

    const Node filter = member(m_albumData, "library_filter");
    album->setUseTemplatesWith3to2FramesRatio(boolValue(member(filter, "frames_with_3_to_2")));
    album->setUseTemplatesWithoutSquareFrames(boolValue(member(filter, "frames_without_square")));
    readAppearance(*album, member(m_albumData, "appearance"));

    m_context->setAlbumManager(outerAlbum);
    return album;
}
