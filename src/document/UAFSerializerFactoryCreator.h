#pragma once
#include "UAFSerializerFactory.h"

#include <QString>

#include <memory>

class UAFSerializerFactoryCreator
{
public:
    /// A new factory of "1.0.0", "1.0.1" or "1.0.2" (exact text); null for any other text.
    static std::unique_ptr<UAFSerializerFactory> factoryByUAFVersion(const QString &version);
};
