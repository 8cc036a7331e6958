/*
 * Answers single texts from the "generator" object of the root; the public getters differ only in
 * the key they pass to one shared lookup.
 */
#include "UAFDictionaryToGeneralInformationDeserializer.h"

#include "UAFNodeValues_p.h"

std::optional<QString> UAFDictionaryToGeneralInformationDeserializer::generatorValue(
    const char *key) const
{
    using namespace UAFNodeValues;
    const Node generator = member(m_projectData, "generator");
    if (!isObject(generator))
        return std::nullopt;
    const Node value = member(generator, key);
    if (!value)
        return std::nullopt;
    // "platform": 3 gives an engaged optional holding a null QString, so has_value() tells whether
    // the key exists, not whether it was readable.
    return stringValue(value).value_or(QString());
}

std::optional<QString> UAFDictionaryToGeneralInformationDeserializer::uafVersion() const
{
    return generatorValue("file_format_version");
}

std::optional<QString> UAFDictionaryToGeneralInformationDeserializer::uafApplicationVersion() const
{
    return generatorValue("application_version");
}

std::optional<QString> UAFDictionaryToGeneralInformationDeserializer::uafPlatform() const
{
    return generatorValue("platform");
}
