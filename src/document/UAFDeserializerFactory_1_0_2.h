#pragma once
#include "UAFDeserializerFactory_1_0_1.h"

/// "1.0.2" reads as "1.0.0"; the versions differ in their schemas only.
class UAFDeserializerFactory_1_0_2 : public UAFDeserializerFactory_1_0_1
{
};
