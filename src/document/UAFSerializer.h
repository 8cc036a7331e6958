#pragma once
#include <nlohmann/json_fwd.hpp>

#include <optional>

class UAFJSONWriter;

/// A writer of one node of the project file's tree. Made for one node, asked once, dropped.
class UAFSerializer
{
public:
    virtual ~UAFSerializer() = default;
    /// The node's value; std::nullopt when the writer gives nothing (its parent then writes
    /// null where it allows one).
    virtual std::optional<nlohmann::json> serializedObject() = 0;
    /// The same value written as JSON text; false, with nothing written, when the writer gives
    /// nothing. Nodes of many members write their text directly; others dump their value.
    virtual bool writeTo(UAFJSONWriter &out);
};
