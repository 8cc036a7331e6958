/*
 * Converts between JSON text, json values and QVariant trees, with failures reported as an empty
 * optional. String readers encode to UTF-8 and join the byte readers, which all end in
 * parseBytes(), where depth is measured before the parser runs. Writers of json values meet in
 * write(), which validates first and serializes second. Writers of maps and lists go through
 * jsonFromVariant() before that same step, and writers of JSON text parse it and write it again.
 * No state is kept between calls.
 */
#include "FVJSON.h"

#include "BrandedBuildManager.h"
#include "LocalizedStrings.h"

#include <platform/FVError.h>
#include <platform/VariantKind.h>

#include <QMetaType>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

using nlohmann::json;

namespace FVJSON {

namespace {

// The deepest nesting of arrays and objects in JSON text, counted outside strings. Measured
// before parsing so that a hostile document never builds a deep value.
int nestingDepth(const char *begin, const char *end)
{
    // Brackets are counted without matching their kinds, which is enough for a limit. For
    // [{"a":[1]}] the depth climbs 1, 2, 3 and the result is 3, while "[[" inside quotes adds
    // nothing. Malformed text still gets a number here; rejecting it is left to the parser.
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (const char *p = begin; p != end; ++p) {
        const char c = *p;
        if (inString) {
            // A backslash takes the next character with it, so the quote in "a\"[" does not end
            // the string and the bracket after it stays uncounted. The end test keeps a trailing
            // backslash from pushing p past the buffer, where the loop condition would miss it.
            if (c == '\\' && p + 1 != end)
                ++p;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            // The increment comes before the comparison, so the bracket just opened counts as a
            // level: a lone [] has depth 1 and a bare number depth 0.
            deepest = std::max(deepest, ++depth);
            break;
        case ']':
        case '}':
            // A stray closing bracket can take the count below zero. That does not hide deep
            // nesting from the limit, since the parser stops with an error at that same bracket
            // and never reaches what follows.
            --depth;
            break;
        default:
            break;
        }
    }
    return deepest;
}

std::optional<json> parseBytes(const QByteArray &data, FVError *error)
{
    const char *begin = data.constData();
    const char *end = begin + data.size();
    // Exactly kMaxDepth levels are accepted and one more is refused. The limit also bounds the
    // recursion of isValidValue() and variantFromJSON() for values that were read here.
    if (nestingDepth(begin, end) > kMaxDepth) {
        return failWith<std::optional<json>>(
            error, kErrorDomain, kFVParserErrorCodeUnreadable,
            QStringLiteral("JSON nests deeper than %1 levels.").arg(kMaxDepth));
    }
    try {
        // Any JSON value is accepted at the top, so the text 42 reads as a number although write()
        // would refuse it. Empty input is a parse error.
        return json::parse(begin, end);
    } catch (const json::exception &e) {
        // The base exception class is caught because parsing can raise more than syntax errors: a
        // number such as 1e999 is out of range for a double and ends up here too.
        setError(error, QString::fromLatin1(kErrorDomain), kFVParserErrorCodeUnreadable,
                 QString::fromUtf8(e.what()));
    }
    return std::nullopt;
}

// Walks the whole tree and stops at the first value that JSON text cannot express. Empty arrays
// and objects pass, since there is nothing in them to fail.
bool isValidValue(const json &value)
{
    switch (value.type()) {
    case json::value_t::null:
    case json::value_t::boolean:
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::string:
        return true;
    case json::value_t::number_float:
        // JSON has no NaN or infinity, and dump() would quietly write null for them. Refusing them
        // here turns silent data loss into a reported failure.
        return std::isfinite(value.get<double>());
    case json::value_t::array:
        for (const json &element : value) {
            if (!isValidValue(element))
                return false;
        }
        return true;
    case json::value_t::object:
        for (const auto &item : value.items()) {
            if (!isValidValue(item.value()))
                return false;
        }
        return true;
    case json::value_t::binary:
    case json::value_t::discarded:
        return false;
    }
    // Reached only if the type is none of the listed enumerators; it also gives the function a
    // result on every path.
    return false;
}

void setBadDataError(FVError *error)
{
    // The table's text is a format of ours; the argument is the build's own name.
    setError(error, QString::fromLatin1(kErrorDomain), kFVParserErrorCodeBadData,
             LocalizedStrings::text(QStringLiteral("FVJSONErrorCode1001"))
                 .arg(BrandedBuildManager::shortAppName()));
}

// The shared end of the writers. Validation has to precede dump(), which would also accept a bare
// scalar; both kinds of failure report the same bad-data error.
std::optional<QByteArray> write(const json &object, FVError *error)
{
    if (!isValidJSONObject(object)) {
        setBadDataError(error);
        return std::nullopt;
    }
    try {
        // Strict UTF-8: a string with invalid bytes makes the object invalid.
        const std::string text = object.dump();
        return QByteArray(text.data(), qsizetype(text.size()));
    } catch (const json::exception &) {
        // The exception's own text is dropped, so callers see one description whether validation
        // or serialization failed.
        setBadDataError(error);
    }
    return std::nullopt;
}

std::optional<QString> asString(const std::optional<QByteArray> &data)
{
    // Passes a failed write on as an empty optional, which keeps it distinct from an empty string.
    if (!data)
        return std::nullopt;
    return QString::fromUtf8(*data);
}

std::optional<QByteArray> writeVariant(const QVariant &value, FVError *error)
{
    // A value with no JSON counterpart fails here, before any text exists, and gets the same error
    // as an invalid json value.
    const std::optional<json> object = jsonFromVariant(value);
    if (!object) {
        setBadDataError(error);
        return std::nullopt;
    }
    return write(*object, error);
}

} // namespace

std::optional<json> jsonObjectFromString(const QString &string)
{
    return jsonObjectFromStringWithOptions(string, ReadingPlain, nullptr);
}

std::optional<json> mutableJSONObjectFromString(const QString &string)
{
    return jsonObjectFromStringWithOptions(string, ReadingMutableContainers, nullptr);
}

std::optional<json> jsonObjectFromStringWithError(const QString &string, FVError *error)
{
    return jsonObjectFromStringWithOptions(string, ReadingPlain, error);
}

std::optional<json> mutableJSONObjectFromStringWithError(const QString &string, FVError *error)
{
    return jsonObjectFromStringWithOptions(string, ReadingMutableContainers, error);
}

std::optional<json> jsonObjectFromStringWithOptions(const QString &string, int options,
                                                    FVError *error)
{
    return jsonObjectFromDataWithOptions(string.toUtf8(), options, error);
}

std::optional<json> jsonObjectFromData(const QByteArray &data)
{
    return jsonObjectFromDataWithOptions(data, ReadingPlain, nullptr);
}

std::optional<json> mutableJSONObjectFromData(const QByteArray &data)
{
    return jsonObjectFromDataWithOptions(data, ReadingMutableContainers, nullptr);
}

std::optional<json> jsonObjectFromDataWithError(const QByteArray &data, FVError *error)
{
    return jsonObjectFromDataWithOptions(data, ReadingPlain, error);
}

std::optional<json> mutableJSONObjectFromDataWithError(const QByteArray &data, FVError *error)
{
    return jsonObjectFromDataWithOptions(data, ReadingMutableContainers, error);
}

// The options are ignored, so plain and mutable reads take the same path and get the same depth
// limit and errors.
std::optional<json> jsonObjectFromDataWithOptions(const QByteArray &data, int /*options*/,
                                                  FVError *error)
{
    return parseBytes(data, error);
}

bool isValidJSONObject(const json &object)
{
    // The container test applies to the top level only: [5] is valid, 5 alone is not, and null is
    // fine as an element.
    return (object.is_array() || object.is_object()) && isValidValue(object);
}

std::optional<QByteArray> JSONDataRepresentation(const json &object)
{
    return write(object, nullptr);
}

std::optional<QByteArray> JSONDataRepresentationWithError(const json &object, FVError *error)
{
    return write(object, error);
}

std::optional<QByteArray> JSONDataRepresentationWithOptions(const json &object, int /*options*/,
                                                            FVError *error)
{
    return write(object, error);
}

std::optional<QString> JSONStringRepresentation(const json &object)
{
    return asString(write(object, nullptr));
}

std::optional<QString> JSONStringRepresentationWithError(const json &object, FVError *error)
{
    return asString(write(object, error));
}

std::optional<QString> JSONStringRepresentationWithOptions(const json &object, int /*options*/,
                                                           FVError *error)
{
    return asString(write(object, error));
}

std::optional<QByteArray> JSONDataRepresentation(const QVariantMap &dictionary)
{
    return writeVariant(dictionary, nullptr);
}

std::optional<QByteArray> JSONDataRepresentationWithError(const QVariantMap &dictionary,
                                                          FVError *error)
{
    return writeVariant(dictionary, error);
}

std::optional<QByteArray> JSONDataRepresentation(const QVariantList &array)
{
    return writeVariant(array, nullptr);
}

std::optional<QByteArray> JSONDataRepresentationWithError(const QVariantList &array, FVError *error)
{
    return writeVariant(array, error);
}

std::optional<QString> JSONStringRepresentation(const QVariantMap &dictionary)
{
    return asString(writeVariant(dictionary, nullptr));
}

std::optional<QString> JSONStringRepresentation(const QVariantList &array)
{
    return asString(writeVariant(array, nullptr));
}

std::optional<QByteArray> JSONDataRepresentation(const QString &jsonText)
{
    return JSONDataRepresentationWithOptions(jsonText, 0, nullptr);
}

std::optional<QByteArray> JSONDataRepresentationWithError(const QString &jsonText, FVError *error)
{
    return JSONDataRepresentationWithOptions(jsonText, 0, error);
}

std::optional<QByteArray> JSONDataRepresentationWithOptions(const QString &jsonText, int options,
                                                            FVError *error)
{
    const std::optional<json> parsed = jsonObjectFromStringWithOptions(jsonText, options, error);
    // Text such as 42 parses without trouble but is no container, so this returns empty without
    // setting an error. Callers must test the returned optional, not the error.
    if (!parsed || !(parsed->is_array() || parsed->is_object()))
        return std::nullopt;
    return write(*parsed, error);
}

// Recursively builds a QVariant tree. Null becomes an invalid QVariant, which jsonFromVariant()
// turns back into null; binary and discarded values also become invalid.
QVariant variantFromJSON(const json &value)
{
    switch (value.type()) {
    case json::value_t::null:
    case json::value_t::discarded:
    case json::value_t::binary:
        return {};
    case json::value_t::boolean:
        return value.get<bool>();
    case json::value_t::number_integer:
        return qint64(value.get<std::int64_t>());
    case json::value_t::number_unsigned: {
        const std::uint64_t number = value.get<std::uint64_t>();
        // The parser stores non-negative integers as unsigned, so a plain 5 arrives here.
        // Narrowing what fits gives 5 and -5 the same type; 9223372036854775807 still becomes
        // qint64, and 9223372036854775808 stays quint64.
        if (number <= std::uint64_t(std::numeric_limits<qint64>::max()))
            return qint64(number);
        return quint64(number);
    }
    case json::value_t::number_float:
        return value.get<double>();
    case json::value_t::string:
        return QString::fromStdString(value.get<std::string>());
    case json::value_t::array: {
        QVariantList list;
        list.reserve(qsizetype(value.size()));
        for (const json &element : value)
            list.append(variantFromJSON(element));
        return list;
    }
    case json::value_t::object: {
        QVariantMap map;
        for (const auto &item : value.items())
            map.insert(QString::fromStdString(item.key()), variantFromJSON(item.value()));
        return map;
    }
    }
    return {};
}

// Recursively builds a json value. One element that cannot be converted fails the whole tree, so a
// caller never gets a container with entries silently left out.
std::optional<json> jsonFromVariant(const QVariant &value)
{
    if (!value.isValid())
        return json(nullptr);
    switch (variantKind(value)) {
    case VariantKind::Boolean:
        return json(value.toBool());
    case VariantKind::SignedInteger:
        return json(std::int64_t(value.toLongLong()));
    case VariantKind::UnsignedInteger:
        return json(std::uint64_t(value.toULongLong()));
    case VariantKind::Real: {
        const double number = value.toDouble();
        // Checked here as well as in isValidValue(), because this function is also called
        // directly, without a write afterwards.
        if (!std::isfinite(number))
            return std::nullopt;
        return json(number);
    }
    case VariantKind::Text:
        return json(value.toString().toStdString());
    case VariantKind::TextList: {
        json array = json::array();
        for (const QString &text : value.toStringList())
            array.push_back(text.toStdString());
        return array;
    }
    case VariantKind::List: {
        // Starting from an explicit array matters for empty lists: a default json is null, and
        // with no push_back() it would be written as null instead of []. The map and hash cases
        // start from an object for the same reason.
        json array = json::array();
        for (const QVariant &element : value.toList()) {
            std::optional<json> converted = jsonFromVariant(element);
            if (!converted)
                return std::nullopt;
            array.push_back(std::move(*converted));
        }
        return array;
    }
    case VariantKind::Map: {
        json object = json::object();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            std::optional<json> converted = jsonFromVariant(it.value());
            if (!converted)
                return std::nullopt;
            object[it.key().toStdString()] = std::move(*converted);
        }
        return object;
    }
    case VariantKind::Hash: {
        json object = json::object();
        const QVariantHash hash = value.toHash();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
            std::optional<json> converted = jsonFromVariant(it.value());
            if (!converted)
                return std::nullopt;
            // A hash has no fixed order, but json's default object keeps its keys sorted, so equal
            // hashes give the same text.
            object[it.key().toStdString()] = std::move(*converted);
        }
        return object;
    }
    case VariantKind::Null:
        return json(nullptr);
    default:
        return std::nullopt;
    }
}

} // namespace FVJSON
