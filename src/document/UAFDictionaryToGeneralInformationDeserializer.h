#pragma once
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

/// Reads the generator node of a file's root object before any factory exists. Each answer is
/// std::nullopt when the root or its "generator" is no object or the key is missing; a key
/// whose value is no text answers a null QString.
class UAFDictionaryToGeneralInformationDeserializer
{
public:
    /// `uafProjectData` must outlive the reader; null reads as no root.
    explicit UAFDictionaryToGeneralInformationDeserializer(const nlohmann::json *uafProjectData)
        : m_projectData(uafProjectData)
    {
    }

    /// "file_format_version".
    std::optional<QString> uafVersion() const;
    /// "application_version".
    std::optional<QString> uafApplicationVersion() const;
    /// "platform".
    std::optional<QString> uafPlatform() const;

private:
    std::optional<QString> generatorValue(const char *key) const;

    const nlohmann::json *m_projectData;
};
