// The quick schema check against the full validator on small schemas, keyword by keyword.
#define VALIJSON_USE_EXCEPTIONS 1

#include <foundation/JSONSchemaSubset.h>

#include <nlohmann/json.hpp>
#include <valijson/adapters/nlohmann_json_adapter.hpp>
#include <valijson/schema.hpp>
#include <valijson/schema_parser.hpp>
#include <valijson/validator.hpp>

#include <gtest/gtest.h>

using nlohmann::json;
using Verdict = JSONSchemaSubset::Verdict;

namespace {

// Builds the schema anew for each call and passes no list for error details, since only yes or no
// is compared. With exceptions enabled above, a schema that valijson cannot parse throws instead
// of giving an answer.
bool fullValidatorAccepts(const json &schemaDocument, const json &document)
{
    valijson::Schema schema;
    valijson::SchemaParser().populateSchema(valijson::adapters::NlohmannJsonAdapter(schemaDocument),
                                            schema);
    return valijson::Validator().validate(schema, valijson::adapters::NlohmannJsonAdapter(document),
                                          nullptr);
}

} // namespace

TEST(JSONSchemaSubsetTest, VerdictsMatchTheFullValidator)
{
    // The whole schema, not just its "point" definition. The top level requires no key, so each
    // document can test one property alone. "list" refers to itself through "items", so a
    // reference has to be followed as the document is walked and cannot be expanded beforehand.
    const json point = json::parse(R"({
        "definitions": {
            "point": {"type": "object", "required": ["x"], "additionalProperties": false,
                      "properties": {"x": {"type": "number"}, "y": {"type": "number"}}},
            "list": {"type": ["array", "null"], "items": {"$ref": "#/definitions/list"}}
        },
        "type": "object",
        "properties": {
            "at": {"$ref": "#/definitions/point"},
            "side": {"type": "integer", "enum": [0, 1, 2]},
            "unit": {"oneOf": [{"type": "null"}, {"type": "string", "enum": ["in", "cm"]}]},
            "both": {"oneOf": [{"type": "number"}, {"type": "integer"}]},
            "frames": {"type": "array", "minItems": 1, "items": {"type": "number", "minimum": 0}},
            "width": {"type": "number", "minimum": 1, "maximum": 100000},
            "version": {"const": "1.0.2"},
            "nested": {"$ref": "#/definitions/list"},
            "never": false,
            "extra": {"type": "object", "additionalProperties": {"type": "string"}}
        }
    })");
    struct Case
    {
        const char *name;
        const char *document;
        Verdict verdict;
    };
    // Integers and reals are kept apart as they were written: 1.0 fails "side" although 1 is in
    // its enum. In "both", 3 satisfies number and integer and so breaks oneOf, while 3.5 satisfies
    // number alone. Bounds are inclusive, and 1e308 and 1e-300 try them with extreme magnitudes.
    const Case cases[] = {
        {"empty object", "{}", Verdict::Valid},
        {"not an object", "[]", Verdict::Invalid},
        {"point", R"({"at": {"x": 1, "y": 2.5}})", Verdict::Valid},
        {"point without a required key", R"({"at": {"y": 2}})", Verdict::Invalid},
        {"point with an unknown key", R"({"at": {"x": 1, "z": 0}})", Verdict::Invalid},
        {"integer in the enum", R"({"side": 2})", Verdict::Valid},
        {"integer outside the enum", R"({"side": 3})", Verdict::Invalid},
        {"real where an integer is due", R"({"side": 1.0})", Verdict::Invalid},
        {"one of null or unit", R"({"unit": null})", Verdict::Valid},
        {"unit outside the enum", R"({"unit": "mm"})", Verdict::Invalid},
        {"an integer matches both branches", R"({"both": 3})", Verdict::Invalid},
        {"a real matches one branch", R"({"both": 3.5})", Verdict::Valid},
        {"frames", R"({"frames": [0, 2.5]})", Verdict::Valid},
        {"no frames", R"({"frames": []})", Verdict::Invalid},
        {"a negative frame", R"({"frames": [1, -0.5]})", Verdict::Invalid},
        {"width at its bounds", R"({"width": 100000})", Verdict::Valid},
        {"width at its lower bound", R"({"width": 1.0})", Verdict::Valid},
        {"width above its maximum", R"({"width": 1e308})", Verdict::Invalid},
        {"width just above its maximum", R"({"width": 100000.5})", Verdict::Invalid},
        {"width below its minimum", R"({"width": 1e-300})", Verdict::Invalid},
        {"the constant", R"({"version": "1.0.2"})", Verdict::Valid},
        {"another constant", R"({"version": "1.0.1"})", Verdict::Invalid},
        {"a list of lists", R"({"nested": [[], null, [[null]]]})", Verdict::Valid},
        {"a list holding a number", R"({"nested": [[1]]})", Verdict::Invalid},
        {"a property that is never valid", R"({"never": 1})", Verdict::Invalid},
        {"additional properties of a schema", R"({"extra": {"a": "b"}})", Verdict::Valid},
        {"additional property of the wrong type", R"({"extra": {"a": 1}})", Verdict::Invalid},
    };
    // Compiled once and used for all cases, so a check must leave nothing behind that changes the
    // next one.
    const std::optional<JSONSchemaSubset> quick = JSONSchemaSubset::compile(point);
    ASSERT_TRUE(quick);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const json document = json::parse(c.document);
        // Unsure would fail here: for these keywords and documents the quick check has to decide
        // by itself.
        EXPECT_EQ(quick->check(document), c.verdict);
        // The second opinion guards the table too: an expected verdict that the full validator
        // does not share fails the test.
        EXPECT_EQ(fullValidatorAccepts(point, document), c.verdict == Verdict::Valid);
    }
}

TEST(JSONSchemaSubsetTest, NumbersOfTheOtherKindInAnEnumAreLeftToTheFullValidator)
{
    // One integer and one real, so that each can be met by a number of its own kind and the
    // integer also by 1.0.
    const json schema = json::parse(R"({"enum": [1, 2.5]})");
    const std::optional<JSONSchemaSubset> quick = JSONSchemaSubset::compile(schema);
    ASSERT_TRUE(quick);
    EXPECT_EQ(quick->check(json::parse("1")), Verdict::Valid);
    EXPECT_EQ(quick->check(json::parse("2.5")), Verdict::Valid);
    // 1.0 equals the listed 1 in value but is a real, so the quick check does not decide. The text
    // "1" is no number at all and is plainly Invalid.
    EXPECT_EQ(quick->check(json::parse("1.0")), Verdict::Unsure);
    EXPECT_EQ(quick->check(json::parse("\"1\"")), Verdict::Invalid);
    // Unsure inside one branch makes the whole choice unsure.
    const json choice = json::parse(R"({"oneOf": [{"enum": [1]}, {"type": "string"}]})");
    // The string branch certainly fails, but whether one branch matches or none depends on the
    // undecided enum, so neither Valid nor Invalid would be justified.
    EXPECT_EQ(JSONSchemaSubset::compile(choice)->check(json::parse("1.0")), Verdict::Unsure);
}

// An empty result from compile() tells the caller that the quick check cannot stand in for the
// full validator with this schema.
TEST(JSONSchemaSubsetTest, SchemasBeyondItsKeywordsAreNotCompiled)
{
    // Each text is well-formed JSON refused for one reason: a keyword outside the subset, "items"
    // as an array, a reference to another document or to a missing definition, a keyword beside
    // "$ref", an unknown type, a bound that is no number, or a schema that is a mere string. The
    // references a to b to a form a circle that never steps into the document, unlike "list"
    // above, which goes one level deeper each time.
    const char *schemas[] = {
        R"({"pattern": "^a"})",
        R"({"anyOf": [{"type": "string"}]})",
        R"({"items": [{"type": "string"}]})",
        R"({"$ref": "other.json#/definitions/a"})",
        R"({"$ref": "#/definitions/missing", "definitions": {}})",
        R"({"properties": {"a": {"$ref": "#/definitions/a", "type": "string"}},
            "definitions": {"a": {}}})",
        R"({"properties": {"a": {"$ref": "#/definitions/a"}},
            "definitions": {"a": {"$ref": "#/definitions/b"}, "b": {"$ref": "#/definitions/a"}}})",
        R"({"type": "decimal"})",
        R"({"minimum": "0"})",
        R"({"maximum": null})",
        R"("not a schema")",
    };
    for (const char *text : schemas) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(JSONSchemaSubset::compile(json::parse(text)));
    }
}
