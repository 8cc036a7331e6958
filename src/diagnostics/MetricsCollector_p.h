#pragma once
#include "MetricsCollector.h"

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

/// The values of a metrics record that come from the document and the screens, taken on the
/// main thread, in the record's order; the background part adds the machine and settings.
struct MetricsCollector::DocumentValues
{
    std::vector<std::pair<std::string, nlohmann::ordered_json>> leading; // up to "album_specifications"
    nlohmann::ordered_json exportOptions;
    QStringList usedImagePaths;
    QStringList libraryNames;
    QString projectPath; // empty for a document never saved
};

namespace MetricsJSON {
/// A property-list-like value as JSON, keys in the value's own order; null for what JSON
/// cannot carry.
nlohmann::ordered_json fromVariant(const QVariant &value);
} // namespace MetricsJSON
