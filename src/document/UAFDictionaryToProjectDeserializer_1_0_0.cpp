/*
 * Loads a whole project by handing each part of the root object to the reader the factory gives
 * for it and storing the results in the target document. The readers share one context, which
 * carries the document and the image identifiers renamed on the way, so the order of the steps
 * matters. A part that yields nothing mostly leaves what the document had; the library names, the
 * export options and the export counter are the exceptions.
 */
#include "UAFDictionaryToProjectDeserializer_1_0_0.h"

#include "FVProjectDocument.h"
#include "ProjectFolders.h"
#include "UAFDeserializerContext.h"
#include "UAFDeserializerFactory.h"
#include "UAFNodeValues_p.h"
#include "UIProjectWindowSettings.h"

#include <album/AlbumManager.h>
#include <images/CategoriesManager.h>
#include <images/ImagesManager.h>
#include <platform/Log.h>

FVProjectDocument *UAFDictionaryToProjectDeserializer_1_0_0::deserializedObject()
{
    using namespace UAFNodeValues;
    if (!m_projectDocument || !m_projectData || m_projectData->is_null())
        return nullptr;
    FVProjectDocument &target = *m_projectDocument;
    // Set before any reader is made, since the readers are given this context.
    m_context->setProjectDocument(&target);
    const UAFDeserializerFactory *factory = m_context->factory();

    QStringList libraries;
    if (const Node names = member(m_projectData, "libraries"); names && names->is_array()) {
        for (const nlohmann::json &name : *names) {
            if (const std::optional<QString> text = stringValue(&name))
                libraries.append(*text);
        }
    }
    // Replaces the former names even when the file has none; the list is then empty.
    target.setArrayLibrariesNames(libraries);

    const Node resources = member(m_projectData, "resources");
    // A reader that gives nothing leaves the document's manager in place.
    if (const auto reader = factory->categoriesManagerDeserializer(
            *m_context, target.categoriesManager(), resources)) {
        reader->deserializedObject();
    }
    // Must run before the album is read: this step records the renamed image identifiers that the
    // album's placements have to follow.
    if (const auto reader =
            factory->imageManagerDeserializer(*m_context, target.imagesManager(), resources)) {
        reader->deserializedObject();
    }
    if (const auto reader = factory->albumManagerDeserializer(
            *m_context, target.sharedAlbumManager(), member(m_projectData, "album"))) {
        // The document's present album stays if the reader gives none.
        if (AlbumManagerPtr album = reader->deserializedObject())
            target.setAlbumManager(std::move(album));
    }

    // Only a canonical identifier is taken: it names folders that are later removed and copied.
    const std::optional<QString> uuid = stringValue(member(m_projectData, "project_uuid"));
    if (uuid && ProjectFolders::isCanonicalProjectUUID(*uuid)) {
        // A missing or null identifier passes silently, and a number or malformed text is logged;
        // in both cases the document keeps the identifier it has.
        target.setProjectUUID(*uuid);
    } else if (!isAbsent(member(m_projectData, "project_uuid"))) {
        FV_LOG(QStringLiteral("The project identifier of the file is not a UUID; ignored."));
    }

    // Only a whole number is taken: 90 is set, while 90.5 or "90" leaves the document's time as it
    // is.
    if (const Node time = member(m_projectData, "project_editing_total_time");
        time && time->is_number_integer()) {
        target.setProjectEditingTotalTime(qint64(time->get<std::int64_t>()));
    }

    // The orientation is not stored: the new album takes the document's until loading derives it.
    target.setLibPageOrientations(target.libPageOrientations());

    const Node exportNode = member(m_projectData, "export_options");
    // The result is passed on even when it is std::nullopt, as it is for an absent node.
    if (const auto reader = factory->exportOptionsDeserializer(*m_context, exportNode))
        target.setExportOptions(reader->deserializedObject());
    // Fetched only now, because the album may have been replaced above and the counter belongs to
    // the new one. Unlike the editing time, a missing or fractional count is written as 0.
    if (AlbumManager *album = target.albumManager()) {
        const Node count = member(exportNode, "export_count");
        album->setExportAlbumCounter(
            count && count->is_number_integer() ? qint64(count->get<std::int64_t>()) : 0);
    }

    const Node uiSettings = member(m_projectData, "ui_parameters");
    // A JSON null is passed as a null pointer, so the factory meets only one form of "no
    // settings".
    if (const auto reader = factory->uiSettingsDeserializer(
            *m_context, isAbsent(uiSettings) ? nullptr : uiSettings)) {
        target.setProjectWindowSettings(reader->deserializedObject());
    }
    return &target;
}
