#pragma once
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>

/// A quick check of a JSON document against a schema that uses only the common keywords: "type",
/// "required", "properties", "additionalProperties", "items" (one schema), "$ref" to
/// "#/definitions/...", "oneOf", "enum", "const", "minItems", "minimum" and "maximum"
/// ("$schema", "title", "description" and "definitions" are read as annotations). It walks the
/// document once without building paths or messages, which a full validator does for every
/// value.
///
/// It answers `Valid` only where a full draft-7 validator would accept too; where it cannot be
/// sure (a number compared with a number of the other kind) it answers `Unsure`. Callers run the
/// full validator on anything that is not `Valid`, for the verdict and its messages.
class JSONSchemaSubset
{
public:
    enum class Verdict { Valid, Invalid, Unsure };

    /// The compiled schema, or nothing when it uses a keyword or form this check does not know.
    static std::optional<JSONSchemaSubset> compile(const nlohmann::json &schema);

    Verdict check(const nlohmann::json &document) const;

    JSONSchemaSubset(JSONSchemaSubset &&) noexcept;
    JSONSchemaSubset &operator=(JSONSchemaSubset &&) noexcept;
    ~JSONSchemaSubset();

    struct Compiled; // opaque outside its source

private:
    explicit JSONSchemaSubset(std::unique_ptr<const Compiled> compiled);
    std::unique_ptr<const Compiled> m_compiled;
};
