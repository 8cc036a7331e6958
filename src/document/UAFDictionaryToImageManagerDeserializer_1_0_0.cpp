/*
 * Rebuilds the image library from the "images" array in two passes: the records are first read in
 * parallel, then walked one by one to settle their identifiers. The second pass gives a new
 * identifier to a record without one and drops a record that repeats one, noting each repair and
 * the renaming in the context. Only then are the images and their order handed to the manager.
 */
#include "UAFDictionaryToImageManagerDeserializer_1_0_0.h"

#include "UAFDeserializerContext.h"
#include "UAFDeserializerFactory.h"
#include "UAFNodeValues_p.h"

#include <foundation/LocalizedStrings.h>
#include <images/ImagesManager.h>
#include <platform/Dispatch.h>

#include <QFileInfo>

ImagesManager *UAFDictionaryToImageManagerDeserializer_1_0_0::deserializedObject()
{
    using namespace UAFNodeValues;
    if (!m_imageManager || !isObject(m_resourcesData))
        return nullptr;
    const UAFDeserializerFactory *factory = m_context->factory();
    QHash<QString, ImageResourcePtr> images;
    // The hash has no order of its own, so this list carries the file's order; both must name the
    // same images.
    QStringList uuids;
    // Identifiers match ignoring case: the first record of each identifier is kept.
    QHash<QString, QString> keptByFolded;
    const Node nodes = member(m_resourcesData, "images");
    if (nodes && nodes->is_array()) {
        images.reserve(qsizetype(nodes->size()));
        uuids.reserve(qsizetype(nodes->size()));
        // The records are read on every core (each reader touches its own node and image only);
        // the identifiers are then checked in the file's order.
        std::vector<const nlohmann::json *> records;
        records.reserve(nodes->size());
        for (const nlohmann::json &node : *nodes)
            records.push_back(&node);
        // One slot per record exists before the parallel loop starts, so the vector never grows
        // under it, each call writes only its own index without a lock, and the file's order is
        // kept.
        std::vector<ImageResourcePtr> readImages(records.size());
        // All calls must have finished when this returns: they hold references to locals, and the
        // next loop reads their results.
        Dispatch::concurrentApply(qsizetype(records.size()), [&](qsizetype index) {
            const auto reader =
                factory->imageResourceDeserializer(*m_context, records[size_t(index)]);
            if (reader)
                readImages[size_t(index)] = reader->deserializedObject();
        });
        for (const ImageResourcePtr &image : readImages) {
            // The slot stays null for a record that gave no image, such as a null entry in the
            // array.
            if (!image)
                continue;
            // Held as a copy, because the identifier from the file is still needed after the image
            // has been given a new one.
            const QString read = image->uuid();
            const QString original = image->pathToOriginalFile();
            // Each such record gets an identifier of its own, so two of them are both kept and the
            // second is not taken for a repeat of the first.
            if (read.isEmpty()) {
                // Kept under a new identifier; the placements of the identifier-less image go
                // with the first such record.
                image->setUuid(ImagesManager::newImageIdentifier());
                m_context->renameImageIdentifier(read, image->uuid());
                m_context->noteRepair(
                    QStringLiteral("The image record of \"%1\" had no "
                                   "identifier; it was given %2.")
                        .arg(original, image->uuid()),
                    LocalizedStrings::text(QStringLiteral("ProjectRepairImageWithoutIdentifier"))
                        .arg(QFileInfo(original).fileName()));
            } else if (const auto kept = keptByFolded.constFind(read.toCaseFolded());
                       kept != keptByFolded.constEnd()) {
                // With "ab-1" followed by "AB-1", the second record is dropped and "AB-1" is
                // mapped to "ab-1", the spelling under which the kept image is stored.
                m_context->renameImageIdentifier(read, *kept);
                const QString first = images.value(*kept)->pathToOriginalFile();
                m_context->noteRepair(
                    QStringLiteral("The image record of \"%1\" repeats the "
                                   "identifier %2 of \"%3\"; only the first "
                                   "record was kept.")
                        .arg(original, read, first),
                    LocalizedStrings::text(QStringLiteral("ProjectRepairRepeatedImageIdentifier"))
                        .arg(QFileInfo(original).fileName(), QFileInfo(first).fileName()));
                continue;
            }
            // Asks the image again instead of using `read`, which is empty for a record that was
            // just given an identifier.
            keptByFolded.insert(image->uuid().toCaseFolded(), image->uuid());
            images.insert(image->uuid(), image);
            uuids.append(image->uuid());
        }
    }
    // Reached without an "images" array too: the library is then set to empty collections and does
    // not keep its former images.
    m_imageManager->setDictImageResources(images);
    m_imageManager->setArrayUUIDs(uuids);
    return m_imageManager;
}
