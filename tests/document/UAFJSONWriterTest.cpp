// The project file's text writer against the dump of the same values: texts, numbers, nesting,
// absent keys and values that make the text fail.
#include <document/UAFJSONWriter_p.h>

#include <QString>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using nlohmann::json;

// Each text is written three ways into one array, and the result must equal, byte for byte, what
// the json dump gives for the same UTF-8.
TEST(UAFJSONWriterTest, TextsAreEscapedAsTheDumpEscapesThem)
{
    // The last entry starts with a low surrogate that has no partner. toUtf8 puts a replacement in
    // its place, so text() has to make the same substitution to match.
    const QList<QString> texts{
        QString(),
        QStringLiteral("plain ASCII 0123"),
        QStringLiteral("quote \" backslash \\ slash /"),
        QString::fromUtf8("\b\f\n\r\t \x01\x1f\x7f"),
        QString::fromUtf8("Café – 日本 😀"),
        QString::fromUtf8("é\"\n"),
        QString(QChar(0xDC00)) + QStringLiteral("lone surrogate"),
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QByteArray utf8 = text.toUtf8();
        const std::string bytes(utf8.constData(), size_t(utf8.size()));
        UAFJSONWriter out;
        out.beginArray();
        out.text(text);
        out.string(bytes);
        // For the empty string the array is ["","",null]: text keeps it as a text, textOrNull
        // turns it into null.
        out.textOrNull(text);
        out.endArray();
        EXPECT_FALSE(out.failed());
        EXPECT_EQ(out.result().toStdString(),
                  json::array({bytes, bytes, text.isEmpty() ? json(nullptr) : json(bytes)}).dump());
    }
}

TEST(UAFJSONWriterTest, NumbersAreWrittenAsTheDumpWritesThem)
{
    // The values range over signed zero, plain fractions and magnitudes that need an exponent. 1.0
    // must keep its fraction, since a bare 1 would parse as an integer.
    const QList<double> reals{0.0,
                              -0.0,
                              1.0,
                              0.1,
                              -12.345678901,
                              1e20,
                              1e-7,
                              1e15,
                              1e16,
                              123456789012345678.0,
                              2.8,
                              1.0 / 3,
                              3.0e38 /* near the single-precision end */,
                              std::numeric_limits<double>::denorm_min()};
    for (const double real : reals) {
        SCOPED_TRACE(real);
        UAFJSONWriter out;
        out.beginArray();
        // number keeps the double while floatNumber narrows it first: 0.1 gives
        // [0.1,0.10000000149011612]. The smallest denormal narrows to zero, so its second entry is
        // 0.0.
        out.number(real);
        out.floatNumber(real);
        out.endArray();
        EXPECT_FALSE(out.failed());
        EXPECT_EQ(out.result().toStdString(), json::array({real, double(float(real))}).dump());
        // A real reads back as a real, never as an integer.
        EXPECT_TRUE(json::parse(out.result().toStdString()).at(0).is_number_float());
    }
    // The minimum is the delicate one: its magnitude, 9223372036854775808, does not fit in a
    // signed 64-bit integer, so it cannot simply be negated before its digits are written. Here
    // the number is the whole text, with no array around it.
    for (const std::int64_t integer :
         {std::int64_t(0), std::int64_t(-1), std::numeric_limits<std::int64_t>::min(),
          std::numeric_limits<std::int64_t>::max()}) {
        UAFJSONWriter out;
        out.integer(integer);
        EXPECT_EQ(out.result().toStdString(), json(integer).dump());
    }
}

// The keys are written in the order a, b, c because json sorts the keys of an object, and the dump
// compared with at the end has that order.
TEST(UAFJSONWriterTest, NestingKeysAndDroppedKeysMakeTheDumpOfTheTree)
{
    UAFJSONWriter out;
    out.beginObject();
    out.key("a");
    out.beginArray();
    out.beginArray();
    out.endArray();
    out.beginObject();
    out.endObject();
    out.null();
    out.boolean(true);
    out.boolean(false);
    out.endArray();
    out.key("absent");
    // Takes back the key just announced, for a value that turns out to be absent. "b" must then
    // follow the array with a single comma and no trace of "absent".
    out.dropKey();
    out.key("b");
    // A ready tree can stand wherever a single value can. {1.5, "z"} becomes an array, since its
    // elements are not name and value pairs.
    out.value(json{{"x", 1}, {"y", {1.5, "z"}}});
    out.key("c");
    out.value(json("text"));
    out.endObject();
    EXPECT_FALSE(out.failed());
    const json expected{{"a", {json::array(), json::object(), nullptr, true, false}},
                        {"b", {{"x", 1}, {"y", {1.5, "z"}}}},
                        {"c", "text"}};
    EXPECT_EQ(out.result().toStdString(), expected.dump());
}

TEST(UAFJSONWriterTest, ValuesNoFileCanHoldFailTheTextAndKeepItWellFormed)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char *name;
        std::function<void(UAFJSONWriter &)> write;
    };
    // 1e300 is finite as a double but above the largest float, about 3.4e38. "caf\xc3" stops after
    // the first byte of a two-byte character.
    const QList<Case> cases{
        {"not a number", [&](UAFJSONWriter &out) { out.number(nan); }},
        {"infinity", [&](UAFJSONWriter &out) { out.floatNumber(-infinity); }},
        {"too large for single precision", [](UAFJSONWriter &out) { out.floatNumber(1e300); }},
        {"invalid UTF-8", [](UAFJSONWriter &out) { out.string("\xff\xfe"); }},
        {"cut UTF-8", [](UAFJSONWriter &out) { out.string("caf\xc3"); }},
        {"not a number in a tree",
         [&](UAFJSONWriter &out) {
             // The tree is replaced as a whole: the text has "value":null, not "value":{"x":null},
             // which a plain dump would give.
             out.value(json{{"x", nan}});
         }},
        {"lone real", [&](UAFJSONWriter &out) { out.value(json(infinity)); }},
        {"invalid UTF-8 in a tree",
         [](UAFJSONWriter &out) { out.value(json::array({std::string("\xc0")})); }},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        UAFJSONWriter out;
        out.beginObject();
        out.key("value");
        test.write(out);
        // A valid pair after the bad value shows that commas and nesting still work and that later
        // good values do not clear the failure.
        out.key("w");
        out.integer(1);
        out.endObject();
        EXPECT_TRUE(out.failed());
        EXPECT_EQ(out.result().toStdString(), R"({"value":null,"w":1})");
    }
}
