/*
 * Swaps only the generator writer; the other nodes keep their 1.0.0 writers, and parents pick up
 * the change through the virtual call.
 */
#include "UAFSerializerFactory_1_0_1.h"

#include "UAFGeneratorInformatioToDictionarySerializer_1_0_1.h"

UAFSerializerFactory::Writer UAFSerializerFactory_1_0_1::generatorSerializer(
    UAFSerializerContext &context, FVProjectDocument *projectDocument) const
{
    return std::make_unique<UAFGeneratorInformatioToDictionarySerializer_1_0_1>(context,
                                                                                projectDocument);
}
