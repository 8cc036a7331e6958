/*
 * Reads optional numbers and strings from JSON objects and prepares single-precision values for
 * output. A missing key, a non-object and a value of the wrong type look the same to the caller:
 * each gives the fallback, or a null string for text. Integer reads share one 64-bit conversion
 * that clamps instead of wrapping, and the 32-bit reader narrows its result.
 */
#include "TemplatesJson_p.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace TemplatesJson {

namespace {

// The result points into the object, so it is valid only while that object lives unchanged.
const nlohmann::json *member(const nlohmann::json &object, const char *key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

} // namespace

double floatValue(const nlohmann::json &object, const char *key, double fallback)
{
    const nlohmann::json *value = member(object, key);
    if (!value || !value->is_number())
        return fallback;
    // Narrowing to float drops digits: 0.1 comes back as 0.10000000149011612.
    return double(float(value->get<double>()));
}

qint64 int64FromNumber(const nlohmann::json &value, qint64 fallback)
{
    // Must precede the signed test, which also accepts unsigned values and would turn those above
    // the signed maximum negative.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        return number > std::uint64_t(std::numeric_limits<qint64>::max())
                   ? std::numeric_limits<qint64>::max()
                   : qint64(number);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number_float()) {
        // Drops the fraction towards zero, so -2.7 gives -2; infinities pass through to the clamps
        // below.
        const double number = std::trunc(value.get<double>());
        if (std::isnan(number))
            return fallback;
        // 2^63 is exactly representable; anything at or above it would overflow the cast.
        if (number >= 9223372036854775808.0)
            return std::numeric_limits<qint64>::max();
        if (number <= -9223372036854775808.0)
            return std::numeric_limits<qint64>::min();
        return qint64(number);
    }
    return fallback;
}

qint64 int64Value(const nlohmann::json &object, const char *key, qint64 fallback)
{
    const nlohmann::json *value = member(object, key);
    return value ? int64FromNumber(*value, fallback) : fallback;
}

qint32 int32Value(const nlohmann::json &object, const char *key, qint32 fallback)
{
    const qint64 value = int64Value(object, key, fallback);
    // 3000000000 becomes 2147483647.
    if (value > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (value < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return qint32(value);
}

QString textValue(const nlohmann::json &object, const char *key)
{
    const nlohmann::json *value = member(object, key);
    if (!value || !value->is_string())
        return QString();
    return QString::fromStdString(value->get<std::string>());
}

// Goes through the shortest decimal text that identifies the float, so 0.1f yields the double 0.1,
// not 0.10000000149011612.
nlohmann::json singlePrecisionNumber(double value)
{
    const float narrowed = float(value);
    if (!std::isfinite(narrowed))
        return double(narrowed);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, narrowed);
    if (result.ec != std::errc())
        return double(narrowed);
    double widened = double(narrowed);
    // from_chars, not strtod: the program runs under the user's locale.
    std::from_chars(buffer, result.ptr, widened);
    return widened;
}

} // namespace TemplatesJson
