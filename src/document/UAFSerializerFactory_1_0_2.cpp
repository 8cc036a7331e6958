/*
 * Overrides the generator again, replacing the 1.0.1 writer; all other operations still run the
 * bodies inherited from the 1.0.0 factory.
 */
#include "UAFSerializerFactory_1_0_2.h"

#include "UAFGeneratorInformatioToDictionarySerializer_1_0_2.h"

UAFSerializerFactory::Writer UAFSerializerFactory_1_0_2::generatorSerializer(
    UAFSerializerContext &context, FVProjectDocument *projectDocument) const
{
    return std::make_unique<UAFGeneratorInformatioToDictionarySerializer_1_0_2>(context,
                                                                                projectDocument);
}
