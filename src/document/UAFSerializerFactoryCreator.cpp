/*
 * Picks the factory by comparing the whole version text, so "1.0" or "1.0.3" falls through to null
 * and the caller must test the result before using it.
 */
#include "UAFSerializerFactoryCreator.h"

#include "UAFSerializerFactory_1_0_2.h"
#include "UAFVersions.h"

std::unique_ptr<UAFSerializerFactory> UAFSerializerFactoryCreator::factoryByUAFVersion(
    const QString &version)
{
    if (version == QLatin1String(UAF_VERSION_1_0_0))
        return std::make_unique<UAFSerializerFactory_1_0_0>();
    if (version == QLatin1String(UAF_VERSION_1_0_1))
        return std::make_unique<UAFSerializerFactory_1_0_1>();
    if (version == QLatin1String(UAF_VERSION_1_0_2))
        return std::make_unique<UAFSerializerFactory_1_0_2>();
    return nullptr;
}
