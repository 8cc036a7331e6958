#pragma once
#include "UAFDeserializerFactory.h"

#include <QString>

#include <memory>

class UAFDeserializerFactoryCreator
{
public:
    /// A new factory of "1.0.0", "1.0.1" or "1.0.2" (exact text); null for any other text.
    static std::unique_ptr<UAFDeserializerFactory> factoryByUAFVersion(const QString &version);
};
