/*
 * Produces the album node in two ways: serializedObject builds a JSON tree, writeTo streams the
 * same members as text without that tree. Both take their child serializers from the context's
 * factory, so a member added or changed in one has to be added or changed in the other.
 */
#include "UAFAlbumDataToDictionarySerializer_1_0_0.h"

#include "UAFJSONWriter_p.h"
#include "UAFNodeValues_p.h"
#include "UAFSerializerContext.h"
#include "UAFSerializerFactory.h"

#include <album/AlbumManager.h>

std::optional<nlohmann::json> UAFAlbumDataToDictionarySerializer_1_0_0::serializedObject()
{
    if (!m_albumManager)
        return std::nullopt;
    using UAFNodeValues::childNode;
    using UAFNodeValues::childNodeOrNull;
    const UAFSerializerFactory *factory = m_context->factory();
    const AlbumManager &album = *m_albumManager;

    nlohmann::json spreads = nlohmann::json::array();
    for (const SpreadElementPtr &spread : album.arrayPrintSpreads()) {
        // A spread whose serializer gives no node is left out; the array gets no null in its
        // place.
        if (auto node =
                childNode(factory->spreadElementSerializer(*m_context, spread.get(), &album)))
            spreads.push_back(std::move(*node));
    }
    // The ghost spread shares the array with the print spreads and has to be appended after the
    // loop to stay last.
    if (auto ghost = childNode(
            factory->ghostSpreadElementSerializer(*m_context, album.ghostSpread().get(), &album)))
        spreads.push_back(std::move(*ghost));

    // A child without a node becomes null here, so its key is present in either case.
    return UAFNodeValues::ObjectNode()
        .set("spreads", std::move(spreads))
        .set("album_specification",
             childNodeOrNull(factory->albumSpecificationSerializer(*m_context, &album)))
        .set("appearance",
             childNodeOrNull(factory->appearanceSettingsSerializer(*m_context, &album)))
        .set("library_filter",
             childNodeOrNull(factory->libraryFilterSerializer(*m_context, &album)))
        .set("first_single_page", album.isFirstSpreadPage())
        .set("last_single_page", album.isLastSpreadPage())
        .take();
}

bool UAFAlbumDataToDictionarySerializer_1_0_0::writeTo(UAFJSONWriter &out)
{
    // Checked before the first write, so a false result leaves the writer untouched.
    if (!m_albumManager)
        return false;
    using UAFNodeText::writeChild;
    using UAFNodeText::writeChildOrNull;
    const UAFSerializerFactory *factory = m_context->factory();
    const AlbumManager &album = *m_albumManager;

    out.beginObject();
    // The keys follow in alphabetical order, the order in which nlohmann::json keeps an object's
    // members. A new key belongs at its alphabetical place, or the text no longer matches the
    // tree's.
    out.key("album_specification");
    writeChildOrNull(out, factory->albumSpecificationSerializer(*m_context, &album));
    out.key("appearance");
    writeChildOrNull(out, factory->appearanceSettingsSerializer(*m_context, &album));
    out.key("first_single_page");
    out.boolean(album.isFirstSpreadPage());
    out.key("last_single_page");
    out.boolean(album.isLastSpreadPage());
    out.key("library_filter");
    writeChildOrNull(out, factory->libraryFilterSerializer(*m_context, &album));
    out.key("spreads");
    out.beginArray();
    for (const SpreadElementPtr &spread : album.arrayPrintSpreads())
        writeChild(out, factory->spreadElementSerializer(*m_context, spread.get(), &album));
    writeChild(
        out, factory->ghostSpreadElementSerializer(*m_context, album.ghostSpread().get(), &album));
    out.endArray();
    out.endObject();
    return true;
}
