#pragma once
#include <QString>

#include <optional>

/// Which schema resource a format version of the project file is checked against.
class UAFValidator
{
public:
    /// "uaf_schema_<version>.json" for the three known versions (exact text); std::nullopt
    /// for any other.
    static std::optional<QString> jsonSchemeByVersionId(const QString &version);
};
