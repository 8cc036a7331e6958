/*
 * Builds a schema file name from an exactly matching version: "1.0.1" gives
 * "uaf_schema_1.0.1.json", while "1.0" gives nothing.
 */
#include "UAFValidator.h"

#include "UAFVersions.h"

std::optional<QString> UAFValidator::jsonSchemeByVersionId(const QString &version)
{
    for (const char *known : {UAF_VERSION_1_0_0, UAF_VERSION_1_0_1, UAF_VERSION_1_0_2}) {
        if (version == QLatin1String(known))
            return QStringLiteral("uaf_schema_%1.json").arg(version);
    }
    return std::nullopt;
}
