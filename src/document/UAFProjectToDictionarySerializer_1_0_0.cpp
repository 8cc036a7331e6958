/*
 * Assembles the root node of the project, either as a tree or as text written directly. The
 * document supplies the parts, and the context's factory supplies a serializer for each larger
 * one, which both methods ask for with the same arguments. All eight keys are present in both
 * forms: a child that gives nothing becomes null, and a project without libraries gets an empty
 * array.
 */
#include "UAFProjectToDictionarySerializer_1_0_0.h"

#include "UAFJSONWriter_p.h"
#include "FVProjectDocument.h"
#include "UAFNodeValues_p.h"
#include "UAFSerializerContext.h"
#include "UAFSerializerFactory.h"

std::optional<nlohmann::json> UAFProjectToDictionarySerializer_1_0_0::serializedObject()
{
    if (!m_projectDocument)
        return std::nullopt;
    FVProjectDocument &document = *m_projectDocument;
    const UAFSerializerFactory *factory = m_context->factory();
    using UAFNodeValues::childNodeOrNull;
    using UAFNodeValues::text;

    nlohmann::json root = nlohmann::json::object();
    const QString uuid = document.projectUUID();
    // An empty identifier is stored as null, matching textOrNull() in writeTo().
    root["project_uuid"] = uuid.isEmpty() ? nlohmann::json(nullptr) : text(uuid);
    root["generator"] = childNodeOrNull(factory->generatorSerializer(*m_context, &document));
    root["ui_parameters"] = childNodeOrNull(
        factory->uiSettingsSerializer(*m_context, document.projectWindowSettings()));
    root["resources"] = childNodeOrNull(factory->resourceSerializer(
        *m_context, document.categoriesManager(), document.imagesManager()));
    nlohmann::json libraries = nlohmann::json::array();
    for (const QString &name : document.arrayLibrariesNames())
        libraries.push_back(text(name));
    root["libraries"] = std::move(libraries);
    root["album"] =
        childNodeOrNull(factory->albumDataSerializer(*m_context, document.albumManager()));
    root["export_options"] = childNodeOrNull(factory->exportDataSerializer(*m_context, &document));
    // The explicit 64-bit type makes this an integer node, the counterpart of integer() in
    // writeTo().
    root["project_editing_total_time"] = std::int64_t(document.projectEditingTime());
    return root;
}

bool UAFProjectToDictionarySerializer_1_0_0::writeTo(UAFJSONWriter &out)
{
    if (!m_projectDocument)
        return false;
    using UAFNodeText::writeChildOrNull;
    FVProjectDocument &document = *m_projectDocument;
    const UAFSerializerFactory *factory = m_context->factory();

    out.beginObject();
    // Sorted key order also sets the order in which the children run: here the album comes before
    // the resources, in serializedObject() after them. A child serializer therefore cannot count
    // on another one having run first.
    out.key("album");
    writeChildOrNull(out, factory->albumDataSerializer(*m_context, document.albumManager()));
    out.key("export_options");
    writeChildOrNull(out, factory->exportDataSerializer(*m_context, &document));
    out.key("generator");
    writeChildOrNull(out, factory->generatorSerializer(*m_context, &document));
    out.key("libraries");
    out.beginArray();
    for (const QString &name : document.arrayLibrariesNames())
        out.text(name);
    out.endArray();
    out.key("project_editing_total_time");
    out.integer(std::int64_t(document.projectEditingTime()));
    out.key("project_uuid");
    out.textOrNull(document.projectUUID());
    out.key("resources");
    writeChildOrNull(out, factory->resourceSerializer(*m_context, document.categoriesManager(),
                                                      document.imagesManager()));
    out.key("ui_parameters");
    writeChildOrNull(out,
                     factory->uiSettingsSerializer(*m_context, document.projectWindowSettings()));
    out.endObject();
    // True says that a node was written, not that the text is usable: a value refused further down
    // shows only in out.failed().
    return true;
}
