#pragma once
// The properties a library frame keeps, read from the JSON text of its contents row.
#include "TemplateIndex_p.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace TemplateIndexFrames {

// The three frame properties a library frame keeps, each as the parsed properties object would
// hold it.
struct FrameProperties
{
    std::optional<nlohmann::json> bounds;
    std::optional<nlohmann::json> frameConnection;
    std::optional<nlohmann::json> frameId;
};

// The frame properties of a contents row, parsed from the column's own UTF-8 bytes; a text
// that does not parse so (not UTF-8) is read as QString makes it of them, as it always was.
FrameProperties frameProperties(const LibraryDatabase::Statement &statement, int column);

} // namespace TemplateIndexFrames
