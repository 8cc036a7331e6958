/*
 * Pins down how FVJSON turns text and bytes into nlohmann::json values and back, and how
 * FVJSONUtilities keeps a size as JSON. The reading tests check number types, the depth limit and
 * the reported errors. The writing tests hand in a json value, a Qt variant container or text, and
 * compare the exact bytes that come out. A failure shows as an empty optional, and the WithError
 * forms also fill an FVError. The tests share no state and can run in any order.
 */
#include <foundation/FVJSON.h>
#include <foundation/FVJSONUtilities.h>

#include <platform/FVError.h>

#include <QDateTime>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using nlohmann::json;

namespace {
QString nested(int depth)
{
    // The brackets balance, so nested(3) gives "[[[]]]": valid JSON that only a depth limit can
    // turn down.
    return QString(depth, QLatin1Char('[')) + QString(depth, QLatin1Char(']'));
}
} // namespace

TEST(FVJSONTest, ReadingKeepsIntegersApartFromRealsAndExact)
{
    // The last three numbers are the limits of the signed and unsigned 64-bit types. A detour
    // through double, with its 53 bits of precision, would round them.
    const std::optional<json> value = FVJSON::jsonObjectFromString(QStringLiteral(
        "[1, 1.0, 9223372036854775807, -9223372036854775808, 18446744073709551615]"));
    ASSERT_TRUE(value);
    ASSERT_EQ(value->size(), 5u);
    EXPECT_TRUE((*value)[0].is_number_integer());
    EXPECT_TRUE((*value)[1].is_number_float());
    EXPECT_EQ((*value)[2].get<std::int64_t>(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ((*value)[3].get<std::int64_t>(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ((*value)[4].get<std::uint64_t>(), std::numeric_limits<std::uint64_t>::max());

    // The split between integer and real must survive the step to QVariant too: 1 arrives as
    // LongLong and 1.0 as Double.
    const QVariant variant = FVJSON::variantFromJSON(*value);
    const QVariantList list = variant.toList();
    EXPECT_EQ(list.at(0).typeId(), QMetaType::LongLong);
    EXPECT_EQ(list.at(1).typeId(), QMetaType::Double);
    EXPECT_EQ(list.at(2).toLongLong(), std::numeric_limits<qint64>::max());
}

TEST(FVJSONTest, PlainAndMutableFormsReadTheSameValue)
{
    const QString text = QStringLiteral("[\"a\", {\"b\": 2}]");
    std::optional<json> plain = FVJSON::jsonObjectFromString(text);
    std::optional<json> changeable = FVJSON::mutableJSONObjectFromString(text);
    ASSERT_TRUE(plain && changeable);
    EXPECT_EQ(*plain, *changeable);
    changeable->push_back(3);
    EXPECT_EQ(changeable->size(), 3u);
    EXPECT_EQ(FVJSON::mutableJSONObjectFromData(text.toUtf8()),
              FVJSON::jsonObjectFromData(text.toUtf8()));
}

TEST(FVJSONTest, UnreadableInputGivesNoObjectAndTheParserError)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // The bytes 0xff and 0xfe occur nowhere in valid UTF-8. The last case is well-formed JSON one
    // level past the limit, and it reports the same code as broken text.
    const Case cases[] = {
        {"truncated", "[1, 2"},
        {"empty", ""},
        {"trailing text", "{} x"},
        {"bad utf-8", "[\"\xff\xfe\"]"},
        {"too deep", nested(FVJSON::kMaxDepth + 1).toUtf8()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(FVJSON::jsonObjectFromData(c.bytes));
        FVError error;
        EXPECT_FALSE(FVJSON::jsonObjectFromDataWithError(c.bytes, &error));
        EXPECT_EQ(error.code, FVJSON::kFVParserErrorCodeUnreadable);
        EXPECT_EQ(error.domain, QString::fromLatin1(FVJSON::kErrorDomain));
        EXPECT_FALSE(error.message.isEmpty());
    }
}

TEST(FVJSONTest, DepthLimitCountsOnlyStructureOutsideStrings)
{
    // The limit is inclusive: exactly kMaxDepth levels are read, one more is refused.
    EXPECT_TRUE(FVJSON::jsonObjectFromString(nested(FVJSON::kMaxDepth)));
    EXPECT_FALSE(FVJSON::jsonObjectFromString(nested(FVJSON::kMaxDepth + 1)));
    // Brackets inside text (also after an escaped quote) are no nesting.
    const QString deepText =
        QStringLiteral("[\"\\\"") + QString(1000, QLatin1Char('[')) + QStringLiteral("\"]");
    const std::optional<json> value = FVJSON::jsonObjectFromString(deepText);
    ASSERT_TRUE(value);
    // The escape \" decodes to one quote, so the text holds 1 + 1000 = 1001 characters.
    EXPECT_EQ((*value)[0].get<std::string>().size(), 1001u);
}

TEST(FVJSONTest, WritersAlwaysWriteCompactJSON)
{
    // nlohmann::json keeps object keys sorted, which is why "a" comes first in the output although
    // "b" is written first here.
    const json object = json::parse(R"({"b": [1, 2.5, "x"], "a": {"c": null}})");
    const std::optional<QByteArray> data =
        FVJSON::JSONDataRepresentationWithOptions(object, 1, nullptr);
    ASSERT_TRUE(data);
    EXPECT_EQ(*data, QByteArray(R"({"a":{"c":null},"b":[1,2.5,"x"]})"));
    EXPECT_EQ(FVJSON::JSONStringRepresentation(object), QString::fromUtf8(*data));
    EXPECT_EQ(FVJSON::JSONDataRepresentation(QString::fromUtf8("  {\"é\" : [1,\n 2]}  ")),
              QByteArray("{\"\xc3\xa9\":[1,2]}"));
}

TEST(FVJSONTest, InvalidObjectsGiveNoDataAndErrorFormsReport1001)
{
    struct Case
    {
        const char *name;
        json value;
    };
    std::string badUtf8 = "\xff";
    // The json type itself can hold all of these values, so the refusal has to come from the
    // writer. Left alone, nlohmann's dump would write a NaN or an infinity as null without
    // complaint, and would throw on text that is not UTF-8.
    const Case cases[] = {
        {"scalar at the top", json(42)},
        {"text at the top", json("text")},
        {"not a number inside", json::array({1.0, std::nan("")})},
        {"infinity inside", json::object({{"a", std::numeric_limits<double>::infinity()}})},
        {"broken text inside", json::array({badUtf8})},
        {"bytes inside", json::array({json::binary({1, 2, 3})})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(FVJSON::JSONDataRepresentation(c.value));
        FVError error;
        EXPECT_FALSE(FVJSON::JSONDataRepresentationWithError(c.value, &error));
        EXPECT_EQ(error.code, 1001);
        EXPECT_EQ(error.message, QStringLiteral("Folvara could not write the data as JSON."));
    }
}

TEST(FVJSONTest, PropertyListValuesWithADateAreNoJSON)
{
    // JSON has no date type, and a date is refused rather than turned into text.
    const QVariantMap withDate{{QStringLiteral("when"), QDateTime::currentDateTimeUtc()}};
    EXPECT_FALSE(FVJSON::JSONDataRepresentation(withDate));
    FVError error;
    EXPECT_FALSE(FVJSON::JSONDataRepresentationWithError(withDate, &error));
    EXPECT_EQ(error.code, FVJSON::kFVParserErrorCodeBadData);

    // QVariantMap iterates in key order, hence flag, list, n, none in the result. An invalid
    // QVariant becomes null, and the largest 64-bit integer keeps all its digits.
    const QVariantMap plain{{QStringLiteral("n"), qint64(9223372036854775807LL)},
                            {QStringLiteral("list"), QStringList{QStringLiteral("a")}},
                            {QStringLiteral("flag"), true},
                            {QStringLiteral("none"), QVariant()}};
    EXPECT_EQ(FVJSON::JSONDataRepresentation(plain),
              QByteArray(R"({"flag":true,"list":["a"],"n":9223372036854775807,"none":null})"));
    EXPECT_EQ(FVJSON::JSONDataRepresentation(QVariantList{1.5, QStringLiteral("x")}),
              QByteArray(R"([1.5,"x"])"));
}

TEST(FVJSONTest, TextThatIsNoArrayOrObjectGivesNoData)
{
    // The first three are valid JSON on their own, but the top level has to be an array or an
    // object.
    for (const char *text : {"42", "\"text\"", "null", "not json"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(FVJSON::JSONDataRepresentation(QString::fromLatin1(text)));
    }
    FVError error;
    EXPECT_FALSE(FVJSON::JSONDataRepresentationWithError(QStringLiteral("[1,"), &error));
    // Broken text fails while being read, so the code is the reader's and not the one for values
    // that cannot be written.
    EXPECT_EQ(error.code, FVJSON::kFVParserErrorCodeUnreadable);
}

TEST(FVJSONUtilitiesTest, SizeGoesThroughSinglePrecision)
{
    // 1.1 has no exact binary form, and its nearest float differs from its nearest double. The
    // value that comes back is therefore double(1.1f), not the 1.1 put in.
    const json object = FVJSONUtilities::jsonObjectFromSize(QSizeF(1.1, 2.2));
    ASSERT_TRUE(object["width"].is_number_float());
    EXPECT_EQ(object["width"].get<double>(), double(1.1f));
    const QSizeF size = FVJSONUtilities::sizeFromJsonObject(object);
    EXPECT_EQ(size.width(), double(1.1f));
    EXPECT_EQ(size.height(), double(2.2f));
    EXPECT_NE(size.width(), 1.1);

    // A side that is missing or not a number counts as 0 without spoiling the other side; a value
    // that is no object gives 0 for both.
    EXPECT_EQ(FVJSONUtilities::sizeFromJsonObject(json::parse(R"({"height": 3})")), QSizeF(0, 3));
    EXPECT_EQ(FVJSONUtilities::sizeFromJsonObject(json::parse(R"({"width": "wide"})")),
              QSizeF(0, 0));
    EXPECT_EQ(FVJSONUtilities::sizeFromJsonObject(json::array()), QSizeF(0, 0));
}
