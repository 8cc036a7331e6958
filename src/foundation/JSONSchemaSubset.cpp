/*
 * Compiles a JSON Schema into a flat vector of nodes and walks documents against it recursively,
 * giving one of three verdicts. A Compiler turns the schema into nodes and gives up at the first
 * keyword or form it does not handle; chains of references that loop are refused afterwards. Nodes
 * refer to each other by index in that vector, with node 0 as the root and -1 for no node, which
 * lets a definition point back to itself. A check starts at node 0 and merges the verdicts of
 * nested values on the way back up.
 */
#include "JSONSchemaSubset.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

using nlohmann::json;

namespace {

// One bit per schema type name, so that the types a node allows and the kinds a value counts as
// can be compared with a single AND.
enum TypeBit : unsigned {
    NullBit = 1u << 0,
    BooleanBit = 1u << 1,
    IntegerBit = 1u << 2,
    NumberBit = 1u << 3,
    StringBit = 1u << 4,
    ArrayBit = 1u << 5,
    ObjectBit = 1u << 6,
};

constexpr unsigned kAllTypes =
    NullBit | BooleanBit | IntegerBit | NumberBit | StringBit | ArrayBit | ObjectBit;

// An unknown name gives nullopt, which makes the whole compilation fail.
std::optional<unsigned> typeBitOfName(const std::string &name)
{
    static const std::map<std::string, unsigned> names{
        {"null", NullBit},     {"boolean", BooleanBit}, {"integer", IntegerBit},
        {"number", NumberBit}, {"string", StringBit},   {"array", ArrayBit},
        {"object", ObjectBit},
    };
    const auto found = names.find(name);
    if (found == names.end())
        return std::nullopt;
    return found->second;
}

// An integer is a number too; a real number is never an integer, as strict validators read it.
unsigned typeBitsOf(const json &value)
{
    switch (value.type()) {
    case json::value_t::null:
        return NullBit;
    case json::value_t::boolean:
        return BooleanBit;
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
        return IntegerBit | NumberBit;
    case json::value_t::number_float:
        return NumberBit;
    case json::value_t::string:
        return StringBit;
    case json::value_t::array:
        return ArrayBit;
    case json::value_t::object:
        return ObjectBit;
    default:
        // Kinds that JSON text cannot express, such as binary, get no bit; check() answers Unsure
        // for them.
        return 0;
    }
}

using Verdict = JSONSchemaSubset::Verdict;

// The worse of two verdicts; Invalid stops a walk, Unsure is carried to its end.
Verdict worse(Verdict a, Verdict b)
{
    if (a == Verdict::Invalid || b == Verdict::Invalid)
        return Verdict::Invalid;
    if (a == Verdict::Unsure || b == Verdict::Unsure)
        return Verdict::Unsure;
    return Verdict::Valid;
}

// Equal in value and of the same kind; a number of the other kind may compare either way in a
// full validator, so that case is Unsure.
Verdict sameValue(const json &candidate, const json &value)
{
    const bool bothNumbers = candidate.is_number() && value.is_number();
    // Without this test operator== would convert between the kinds and call 1 and 1.0 equal.
    if (bothNumbers && candidate.is_number_float() != value.is_number_float())
        return Verdict::Unsure;
    return candidate == value ? Verdict::Valid : Verdict::Invalid;
}

// A definite match ends the search, while an Unsure is remembered and outweighs the mismatches.
// For the candidates "a" and 1 against 1.0, "a" is Invalid and 1 is Unsure, so the answer is
// Unsure.
Verdict oneOfValues(const std::vector<json> &candidates, const json &value)
{
    Verdict answer = Verdict::Invalid;
    for (const json &candidate : candidates) {
        const Verdict verdict = sameValue(candidate, value);
        if (verdict == Verdict::Valid)
            return Verdict::Valid;
        if (verdict == Verdict::Unsure)
            answer = Verdict::Unsure;
    }
    return answer;
}

} // namespace

// The node table behind a schema. It is filled during compilation and then held through a pointer
// to const, so checks only read it.
struct JSONSchemaSubset::Compiled
{
    enum class Additional { Any, None, Schema };

    struct Node
    {
        // Set for the schema "false". The schema "true" keeps a default node, which restricts
        // nothing.
        bool acceptsNothing = false;
        // When this is 0 or more, the node only forwards to that index and its type, enum and
        // other limits are not consulted.
        int ref = -1;
        unsigned types = kAllTypes;
        std::vector<std::string> required;
        // Sorted by name, as the document's objects are, so one merge walk matches them.
        std::vector<std::pair<std::string, int>> properties;
        Additional additional = Additional::Any;
        int additionalNode = -1;
        int items = -1;
        std::vector<int> oneOf;
        // Also holds "const", as a list of one value.
        std::optional<std::vector<json>> enumValues;
        std::optional<std::size_t> minItems;
        std::optional<double> minimum;
        std::optional<double> maximum;
    };

    std::vector<Node> nodes;

    Verdict check(int index, const json &value) const;
    Verdict checkObject(const Node &node, const json &value) const;
};

namespace {

// Appends nodes to a vector owned by the caller. It keeps a reference to the root schema and a
// pointer to the vector, so both must outlive it.
class Compiler
{
public:
    explicit Compiler(const json &root, std::vector<JSONSchemaSubset::Compiled::Node> *nodes)
        : m_root(root)
        , m_nodes(nodes)
    {
    }

    // Returns the index of the node made for this schema. On nullopt the vector is left partly
    // filled, so the failure is passed up through every level and the whole table is dropped.
    std::optional<int> compile(const json &schema)
    {
        using Node = JSONSchemaSubset::Compiled::Node;
        using Additional = JSONSchemaSubset::Compiled::Additional;
        const int index = int(m_nodes->size());
        // The slot is taken before any child is compiled, so the first call gets index 0.
        // Compiling children can reallocate the vector, so a reference to this slot would dangle;
        // the node is therefore built in a local and moved in by index at the end.
        m_nodes->emplace_back();
        if (schema.is_boolean()) {
            (*m_nodes)[index].acceptsNothing = !schema.get<bool>();
            return index;
        }
        if (!schema.is_object())
            return std::nullopt;

        Node node;
        if (const auto ref = schema.find("$ref"); ref != schema.end()) {
            // Beside "$ref" draft 7 ignores every other keyword; validators differ there.
            for (const auto &[key, value] : schema.items()) {
                if (key != "$ref" && !isAnnotation(key))
                    return std::nullopt;
            }
            const std::optional<int> target = definition(*ref);
            if (!target)
                return std::nullopt;
            node.ref = *target;
            (*m_nodes)[index] = std::move(node);
            return index;
        }

        for (const auto &[key, value] : schema.items()) {
            // Definitions are compiled only when a "$ref" reaches them, so an unsupported keyword
            // in an unused one does not refuse the schema.
            if (isAnnotation(key) || key == "definitions") {
                continue;
            } else if (key == "type") {
                const std::optional<unsigned> types = typeBits(value);
                if (!types)
                    return std::nullopt;
                node.types = *types;
            } else if (key == "required") {
                if (!value.is_array())
                    return std::nullopt;
                for (const json &name : value) {
                    if (!name.is_string())
                        return std::nullopt;
                    node.required.push_back(name.get<std::string>());
                }
            } else if (key == "properties") {
                if (!value.is_object())
                    return std::nullopt;
                for (const auto &[name, subschema] : value.items()) {
                    const std::optional<int> child = compile(subschema);
                    if (!child)
                        return std::nullopt;
                    node.properties.emplace_back(name, *child);
                }
            } else if (key == "additionalProperties") {
                // The boolean forms need no node: true leaves unlisted members unchecked, false
                // refuses them.
                if (value.is_boolean()) {
                    node.additional = value.get<bool>() ? Additional::Any : Additional::None;
                } else {
                    const std::optional<int> child = compile(value);
                    if (!child)
                        return std::nullopt;
                    node.additional = Additional::Schema;
                    node.additionalNode = *child;
                }
            } else if (key == "items") {
                // The array form gives a schema for each position, which a single node index
                // cannot express.
                if (value.is_array())
                    return std::nullopt;
                const std::optional<int> child = compile(value);
                if (!child)
                    return std::nullopt;
                node.items = *child;
            } else if (key == "oneOf") {
                if (!value.is_array() || value.empty())
                    return std::nullopt;
                for (const json &subschema : value) {
                    const std::optional<int> child = compile(subschema);
                    if (!child)
                        return std::nullopt;
                    node.oneOf.push_back(*child);
                }
            } else if (key == "enum") {
                if (!value.is_array() || value.empty())
                    return std::nullopt;
                node.enumValues.emplace(value.begin(), value.end());
            } else if (key == "const") {
                node.enumValues.emplace(std::vector<json>{value});
            } else if (key == "minItems") {
                // A negative count must be refused before the conversion to size_t, where it would
                // wrap to a huge minimum. The second test admits non-negative values stored as
                // signed integers.
                if (!value.is_number_unsigned() && !(value.is_number_integer() && value >= 0))
                    return std::nullopt;
                node.minItems = value.get<std::size_t>();
            } else if (key == "minimum" || key == "maximum") {
                if (!value.is_number() || !std::isfinite(value.get<double>()))
                    return std::nullopt;
                (key == "minimum" ? node.minimum : node.maximum) = value.get<double>();
            } else {
                // Skipping an unknown keyword could give Valid where a full validator rejects, so
                // the schema is refused instead.
                return std::nullopt;
            }
        }
        // Objects iterate their keys in std::less order; keep the properties in the same order.
        std::sort(node.properties.begin(), node.properties.end(),
                  [](const auto &a, const auto &b) { return a.first < b.first; });
        (*m_nodes)[index] = std::move(node);
        return index;
    }

private:
    static bool isAnnotation(const std::string &key)
    {
        return key == "$schema" || key == "title" || key == "description" || key == "$comment";
    }

    static std::optional<unsigned> typeBits(const json &value)
    {
        if (value.is_string())
            return typeBitOfName(value.get<std::string>());
        if (!value.is_array() || value.empty())
            return std::nullopt;
        unsigned bits = 0;
        for (const json &name : value) {
            if (!name.is_string())
                return std::nullopt;
            const std::optional<unsigned> bit = typeBitOfName(name.get<std::string>());
            if (!bit)
                return std::nullopt;
            // ["string", "null"] gives 16 | 1 = 17, and a value of either kind then passes.
            bits |= *bit;
        }
        return bits;
    }

    // Only plain local names under "#/definitions/"; anything else is left to the full validator.
    std::optional<int> definition(const json &ref)
    {
        static const std::string prefix = "#/definitions/";
        if (!ref.is_string())
            return std::nullopt;
        const std::string &text = ref.get_ref<const std::string &>();
        if (text.compare(0, prefix.size(), prefix) != 0)
            return std::nullopt;
        const std::string name = text.substr(prefix.size());
        // A slash would lead deeper than one name, and "~" and "%" begin escapes in pointers and
        // fragments, so the text would not be the literal key.
        if (name.empty() || name.find_first_of("/~%") != std::string::npos)
            return std::nullopt;
        // A definition used twice shares one node. The index found here may belong to a definition
        // still being compiled, whose slot is filled in later.
        if (const auto known = m_definitions.find(name); known != m_definitions.end())
            return known->second;
        const auto definitions = m_root.find("definitions");
        if (definitions == m_root.end() || !definitions->is_object())
            return std::nullopt;
        const auto found = definitions->find(name);
        if (found == definitions->end())
            return std::nullopt;
        // The index is known before the body is compiled, so a definition may refer to itself.
        const int index = int(m_nodes->size());
        // This index is right only because compile() takes the next slot as its first action;
        // nothing may append a node between reading the size and that call.
        m_definitions.emplace(name, index);
        const std::optional<int> compiled = compile(*found);
        if (!compiled)
            return std::nullopt;
        return index;
    }

    const json &m_root;
    std::vector<JSONSchemaSubset::Compiled::Node> *m_nodes;
    std::map<std::string, int> m_definitions;
};

} // namespace

// Returns at once on Invalid, since nothing can improve it, but carries Unsure onwards because a
// later definite mismatch still decides. The index must be that of an existing node.
Verdict JSONSchemaSubset::Compiled::check(int index, const json &value) const
{
    const Node &node = nodes[std::size_t(index)];
    if (node.acceptsNothing)
        return Verdict::Invalid;
    if (node.ref >= 0)
        return check(node.ref, value);

    const unsigned bits = typeBitsOf(value);
    if (bits == 0)
        return Verdict::Unsure;
    // The integer 5 has the bits 4 | 8 = 12, so it passes for "number" (8) and fails for "string"
    // (16).
    if ((node.types & bits) == 0)
        return Verdict::Invalid;

    Verdict answer = Verdict::Valid;
    if (node.enumValues) {
        answer = worse(answer, oneOfValues(*node.enumValues, value));
        if (answer == Verdict::Invalid)
            return answer;
    }
    if (value.is_object()) {
        answer = worse(answer, checkObject(node, value));
    } else if (value.is_array()) {
        // The array limits apply to arrays alone; a value of another kind passes them, and only
        // "type" can exclude it.
        if (node.minItems && value.size() < *node.minItems)
            return Verdict::Invalid;
        if (node.items >= 0) {
            for (const json &item : value) {
                answer = worse(answer, check(node.items, item));
                if (answer == Verdict::Invalid)
                    return answer;
            }
        }
    } else if (value.is_number() && (node.minimum || node.maximum)) {
        // Beyond 2^53 an integer is not exact as a double.
        if (!value.is_number_float() && std::fabs(value.get<double>()) > 9007199254740992.0)
            answer = worse(answer, Verdict::Unsure);
        else if ((node.minimum && value.get<double>() < *node.minimum)
                 || (node.maximum && value.get<double>() > *node.maximum))
            return Verdict::Invalid;
    }
    if (answer == Verdict::Invalid)
        return answer;

    if (!node.oneOf.empty()) {
        // Exactly one branch must accept. The value 5 against the branches "integer" and "number"
        // is Valid in both, so the count is 2 and the verdict Invalid. One Unsure branch leaves
        // the count unknown, so it ends the loop with Unsure.
        int valid = 0;
        for (const int branch : node.oneOf) {
            const Verdict verdict = check(branch, value);
            if (verdict == Verdict::Unsure)
                return Verdict::Unsure;
            if (verdict == Verdict::Valid)
                ++valid;
        }
        if (valid != 1)
            return Verdict::Invalid;
    }
    // Still Unsure here if an enum, a member, an item or a large integer was, even when one branch
    // matched.
    return answer;
}

// Expects an object. Required names are looked up separately from the walk, so they count even
// when "properties" does not list them.
Verdict JSONSchemaSubset::Compiled::checkObject(const Node &node, const json &value) const
{
    for (const std::string &name : node.required) {
        if (!value.contains(name))
            return Verdict::Invalid;
    }
    // With no listed properties and no limit on others, no member could fail, so the walk is
    // skipped.
    if (node.properties.empty() && node.additional == Additional::Any)
        return Verdict::Valid;

    Verdict answer = Verdict::Valid;
    auto property = node.properties.begin();
    for (auto member = value.begin(); member != value.end(); ++member) {
        const std::string &key = member.key();
        // Both sequences ascend, so the property position only moves forward. With properties a,
        // b, c and members a, c, the walk matches a, steps over b and matches c. An unsorted
        // property list would make it miss matches.
        while (property != node.properties.end() && property->first < key)
            ++property;
        // Staying at -1 means the member is accepted unchecked. A listed property takes precedence
        // over the rule for additional ones.
        int schema = -1;
        if (property != node.properties.end() && property->first == key) {
            schema = property->second;
        } else if (node.additional == Additional::None) {
            return Verdict::Invalid;
        } else if (node.additional == Additional::Schema) {
            schema = node.additionalNode;
        }
        if (schema >= 0) {
            answer = worse(answer, check(schema, member.value()));
            if (answer == Verdict::Invalid)
                return answer;
        }
    }
    return answer;
}

std::optional<JSONSchemaSubset> JSONSchemaSubset::compile(const json &schema)
{
    auto compiled = std::make_unique<Compiled>();
    Compiler compiler(schema, &compiled->nodes);
    const std::optional<int> root = compiler.compile(schema);
    // check() starts at node 0, so the root must have that index.
    if (!root || *root != 0)
        return std::nullopt;
    // A chain of references that comes back to itself checks nothing and would never end.
    const std::vector<Compiled::Node> &nodes = compiled->nodes;
    for (const Compiled::Node &node : nodes) {
        int at = node.ref;
        for (std::size_t steps = 0; at >= 0; ++steps) {
            // A chain without a loop ends within as many steps as there are nodes. With three
            // nodes linked 0 to 1, 1 to 2 and 2 to 1, the walk from 0 is still going at step 3 and
            // the schema is refused. Recursion through properties or items is no such chain, as
            // each level goes deeper into the document.
            if (steps == nodes.size())
                return std::nullopt;
            at = nodes[std::size_t(at)].ref;
        }
    }
    return JSONSchemaSubset(std::move(compiled));
}

JSONSchemaSubset::Verdict JSONSchemaSubset::check(const json &document) const
{
    return m_compiled->check(0, document);
}

JSONSchemaSubset::JSONSchemaSubset(std::unique_ptr<const Compiled> compiled)
    : m_compiled(std::move(compiled))
{
}

// The moves and the destructor are defined here because unique_ptr needs the complete Compiled
// type to delete it. A moved-from object holds no table, so check() must not be called on it.
JSONSchemaSubset::JSONSchemaSubset(JSONSchemaSubset &&) noexcept = default;
JSONSchemaSubset &JSONSchemaSubset::operator=(JSONSchemaSubset &&) noexcept = default;
JSONSchemaSubset::~JSONSchemaSubset() = default;
