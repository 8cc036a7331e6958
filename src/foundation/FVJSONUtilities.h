#pragma once
#include <QSizeF>

#include <nlohmann/json_fwd.hpp>

/// Sizes in JSON documents: {"width": w, "height": h}, both written as 32-bit floats.
class FVJSONUtilities
{
public:
    static nlohmann::json jsonObjectFromSize(const QSizeF &size);
    /// The float values of "width" and "height" widened to double; a missing or non-numeric
    /// entry reads as 0.
    static QSizeF sizeFromJsonObject(const nlohmann::json &jsonObject);
};
