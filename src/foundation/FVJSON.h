#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <nlohmann/json_fwd.hpp>

#include <optional>

struct FVError;

/// Reading and writing helpers shared by every JSON format of the program.
///
/// Values are nlohmann::json, which keeps integers (exact signed and unsigned 64-bit) apart from
/// reals. Text is read and written as UTF-8. Every reader refuses nesting deeper than
/// `kMaxDepth` levels. The "mutable" forms give the same value as the plain ones: a json value
/// always belongs to its caller, who may change it. Stateless; any thread.
namespace FVJSON {

inline constexpr int kMaxDepth = 250;

/// Error domain of the helpers.
inline constexpr const char *kErrorDomain = "com.example.Folvara.JSON";
/// A value that is no valid JSON object for writing (description: "FVJSONErrorCode1001" with
/// the short application name).
inline constexpr qint64 kFVParserErrorCodeBadData = 1001;
/// Text or bytes that are no JSON, or nest deeper than kMaxDepth (description: the parser's).
inline constexpr qint64 kFVParserErrorCodeUnreadable = 1000;

enum ReadingOptions : int {
    ReadingPlain = 0,
    ReadingMutableContainers = 1,
};

// Reading text (encoded as UTF-8 first)
std::optional<nlohmann::json> jsonObjectFromString(const QString &string);
std::optional<nlohmann::json> mutableJSONObjectFromString(const QString &string);
std::optional<nlohmann::json> jsonObjectFromStringWithError(const QString &string, FVError *error);
std::optional<nlohmann::json> mutableJSONObjectFromStringWithError(const QString &string,
                                                                   FVError *error);
std::optional<nlohmann::json> jsonObjectFromStringWithOptions(const QString &string, int options,
                                                              FVError *error);

// Reading bytes (parsed as they are)
std::optional<nlohmann::json> jsonObjectFromData(const QByteArray &data);
std::optional<nlohmann::json> mutableJSONObjectFromData(const QByteArray &data);
std::optional<nlohmann::json> jsonObjectFromDataWithError(const QByteArray &data, FVError *error);
std::optional<nlohmann::json> mutableJSONObjectFromDataWithError(const QByteArray &data,
                                                                 FVError *error);
std::optional<nlohmann::json> jsonObjectFromDataWithOptions(const QByteArray &data, int options,
                                                            FVError *error);

/// True for an array or object at the top holding only JSON values with finite numbers and
/// valid UTF-8 text.
bool isValidJSONObject(const nlohmann::json &object);

// Writing (always compact UTF-8; `options` is accepted and has no effect). An invalid JSON
// object gives std::nullopt; the forms with an error out report kFVParserErrorCodeBadData.
std::optional<QByteArray> JSONDataRepresentation(const nlohmann::json &object);
std::optional<QByteArray> JSONDataRepresentationWithError(const nlohmann::json &object,
                                                          FVError *error);
std::optional<QByteArray> JSONDataRepresentationWithOptions(const nlohmann::json &object,
                                                            int options, FVError *error);
std::optional<QString> JSONStringRepresentation(const nlohmann::json &object);
std::optional<QString> JSONStringRepresentationWithError(const nlohmann::json &object,
                                                         FVError *error);
std::optional<QString> JSONStringRepresentationWithOptions(const nlohmann::json &object,
                                                           int options, FVError *error);

// Writing property-list-like values: QVariantMap/QVariantHash (objects), QVariantList and
// QStringList (arrays), QString, bool, integers, finite reals and invalid/null (JSON null).
// Anything else (a date, bytes, a colour) makes the value invalid.
std::optional<QByteArray> JSONDataRepresentation(const QVariantMap &dictionary);
std::optional<QByteArray> JSONDataRepresentationWithError(const QVariantMap &dictionary,
                                                          FVError *error);
std::optional<QByteArray> JSONDataRepresentation(const QVariantList &array);
std::optional<QByteArray> JSONDataRepresentationWithError(const QVariantList &array,
                                                          FVError *error);
std::optional<QString> JSONStringRepresentation(const QVariantMap &dictionary);
std::optional<QString> JSONStringRepresentation(const QVariantList &array);

// Text that holds JSON: parsed (parser error out) and written again compact when it is an
// array or an object; any other result gives std::nullopt.
std::optional<QByteArray> JSONDataRepresentation(const QString &jsonText);
std::optional<QByteArray> JSONDataRepresentationWithError(const QString &jsonText, FVError *error);
std::optional<QByteArray> JSONDataRepresentationWithOptions(const QString &jsonText, int options,
                                                            FVError *error);

// Conversions between json and property-list-like QVariant values. Integers stay qint64 (or
// quint64 above the signed range), reals double.
QVariant variantFromJSON(const nlohmann::json &value);
/// std::nullopt when the value holds something JSON cannot carry.
std::optional<nlohmann::json> jsonFromVariant(const QVariant &value);

} // namespace FVJSON
