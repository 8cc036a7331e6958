#pragma once
#include "UAFSerializerFactory_1_0_1.h"

/// "1.0.2", the version written: only the generator node names its own version.
class UAFSerializerFactory_1_0_2 : public UAFSerializerFactory_1_0_1
{
public:
    Writer generatorSerializer(UAFSerializerContext &context,
                               FVProjectDocument *projectDocument) const override;
};
