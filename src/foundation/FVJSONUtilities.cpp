/*
 * Stores a size as a JSON object with two numbers and reads it back, tolerating malformed input.
 */
#include "FVJSONUtilities.h"
#include <nlohmann/json.hpp>

namespace {
float floatEntry(const nlohmann::json &object, const char *key)
{
    if (!object.is_object())
        return 0.0f;
    const auto it = object.find(key);
    // Converting a string or null to float would throw, so {"width":"12","height":7} reads as 0 by
    // 7.
    if (it == object.end() || !it->is_number())
        return 0.0f;
    return it->get<float>();
}
} // namespace

nlohmann::json FVJSONUtilities::jsonObjectFromSize(const QSizeF &size)
{
    return nlohmann::json{{"width", float(size.width())}, {"height", float(size.height())}};
}

QSizeF FVJSONUtilities::sizeFromJsonObject(const nlohmann::json &jsonObject)
{
    return QSizeF(double(floatEntry(jsonObject, "width")),
                  double(floatEntry(jsonObject, "height")));
}
