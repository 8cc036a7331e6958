#pragma once
#include "UAFSerializerFactory_1_0_0.h"

/// "1.0.1": only the generator node names its own version.
class UAFSerializerFactory_1_0_1 : public UAFSerializerFactory_1_0_0
{
public:
    Writer generatorSerializer(UAFSerializerContext &context,
                               FVProjectDocument *projectDocument) const override;
};
