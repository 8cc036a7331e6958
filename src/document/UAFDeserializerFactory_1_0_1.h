#pragma once
#include "UAFDeserializerFactory_1_0_0.h"

/// "1.0.1" reads as "1.0.0"; the versions differ in their schemas only.
class UAFDeserializerFactory_1_0_1 : public UAFDeserializerFactory_1_0_0
{
};
