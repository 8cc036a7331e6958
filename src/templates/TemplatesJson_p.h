#pragma once
#include <QString>

#include <nlohmann/json.hpp>

// Readers of the template model's JSON forms. A missing key or a value of the wrong kind reads
// as the given fallback, as the stored forms expect; no reader throws.
namespace TemplatesJson {

/// A number as the float the stored forms hold, widened to double; `fallback` otherwise.
double floatValue(const nlohmann::json &object, const char *key, double fallback = 0.0);
/// An integer value: integers exactly, reals truncated toward zero and clamped into the signed
/// 64-bit range (NaN gives the fallback).
qint64 int64Value(const nlohmann::json &object, const char *key, qint64 fallback = 0);
/// The same clamped into the 32-bit range.
qint32 int32Value(const nlohmann::json &object, const char *key, qint32 fallback = 0);
qint64 int64FromNumber(const nlohmann::json &value, qint64 fallback);
/// Text; a null QString when the key is missing or not text.
QString textValue(const nlohmann::json &object, const char *key);
/// A single-precision value written as a JSON number with the float's shortest decimals
/// (10.3f is written 10.3, not 10.300000190734863); reading it as a float gives the same float.
nlohmann::json singlePrecisionNumber(double value);

} // namespace TemplatesJson
