/*
 * Builds the generator node as a tree in one step; the format version is asked through the virtual
 * uafVersion(), so a derived class changes that entry by overriding it.
 */
#include "UAFGeneratorInformatioToDictionarySerializer_1_0_0.h"

#include "UAFNodeValues_p.h"
#include "UAFVersions.h"

#include <foundation/ApplicationVersion.h>

QString UAFGeneratorInformatioToDictionarySerializer_1_0_0::uafVersion() const
{
    return QString::fromLatin1(UAF_VERSION_1_0_0);
}

std::optional<nlohmann::json> UAFGeneratorInformatioToDictionarySerializer_1_0_0::serializedObject()
{
    // The document is only tested for presence; none of the values below are read from it.
    if (!m_projectDocument)
        return std::nullopt;
    using UAFNodeValues::text;
    return nlohmann::json{{"file_format_version", text(uafVersion())},
                          {"application_name", UAFApplicationName},
                          {"application_version", text(ApplicationVersion::shortVersionString())},
                          {"platform", UAFPlatformValue}};
}
