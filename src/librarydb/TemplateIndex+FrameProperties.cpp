#include "TemplateIndex+FrameProperties_p.h"

#include <foundation/FVJSON.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace TemplateIndexFrames {

namespace {

// Gathers the frame properties from the parser's events: the rest of the text is checked as
// every JSON reader checks it, but never built into values.
class FramePropertiesCollector
{
public:
    using json = nlohmann::json;

    explicit FramePropertiesCollector(FrameProperties &properties)
        : m_properties(properties)
    {
    }

    bool isObject = false;

    bool null() { return value([] { return json(nullptr); }); }
    bool boolean(bool v) { return value([v] { return json(v); }); }
    bool number_integer(json::number_integer_t v) { return value([v] { return json(v); }); }
    bool number_unsigned(json::number_unsigned_t v) { return value([v] { return json(v); }); }
    bool number_float(json::number_float_t v, const json::string_t &)
    {
        return value([v] { return json(v); });
    }
    bool string(json::string_t &v) { return value([&v] { return json(std::move(v)); }); }
    bool binary(json::binary_t &v) { return value([&v] { return json::binary(v); }); }
    bool start_object(std::size_t) { return open(json::value_t::object); }
    bool start_array(std::size_t) { return open(json::value_t::array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(json::string_t &k)
    {
        if (!m_kept.empty())
            m_key = std::move(k);
        else if (m_depth == 1)
            m_target = k == "bounds"            ? &m_properties.bounds
                       : k == "FrameConnection" ? &m_properties.frameConnection
                       : k == "frameID"         ? &m_properties.frameId
                                                : nullptr;
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &)
    {
        return false;
    }

private:
    // Puts a value where the tree would hold it when that part of the tree is kept; a later
    // value of the same key replaces it, as in the tree.
    json *place(json v)
    {
        if (!m_kept.empty()) {
            json &parent = *m_kept.back();
            if (parent.is_object()) {
                json &slot = parent[m_key];
                slot = std::move(v);
                return &slot;
            }
            parent.push_back(std::move(v));
            return &parent.back();
        }
        if (!m_target)
            return nullptr;
        json *slot = &m_target->emplace(std::move(v));
        m_target = nullptr;
        return slot;
    }
    bool isKept() const { return !m_kept.empty() || m_target; }
    // Values nobody keeps are not built at all.
    template <typename Make>
    bool value(const Make &make)
    {
        if (m_depth > 0 && isKept())
            place(make());
        return true;
    }
    bool open(json::value_t container)
    {
        // The readers' depth limit, applied as the parser goes.
        if (m_depth >= FVJSON::kMaxDepth)
            return false;
        if (m_depth == 0)
            isObject = container == json::value_t::object;
        else if (isKept())
            m_kept.push_back(place(json(container)));
        ++m_depth;
        return true;
    }
    bool close()
    {
        // Containers opened inside a kept value are kept too, so a close while something is
        // kept closes the innermost kept one.
        --m_depth;
        if (!m_kept.empty())
            m_kept.pop_back();
        return true;
    }

    FrameProperties &m_properties;
    int m_depth = 0;
    std::optional<json> *m_target = nullptr;
    std::vector<json *> m_kept;
    json::string_t m_key;
};

// The frame properties of JSON text; std::nullopt when the JSON readers refuse the text, and
// none when it is no object.
std::optional<FrameProperties> framePropertiesOfText(const char *begin, const char *end)
{
    FrameProperties properties;
    FramePropertiesCollector collector(properties);
    try {
        if (!nlohmann::json::sax_parse(begin, end, &collector))
            return std::nullopt;
    } catch (const nlohmann::json::exception &) {
        return std::nullopt;
    }
    return collector.isObject ? std::move(properties) : FrameProperties();
}

// A scanner for the plain JSON the library writer stores: ASCII text whose strings have no
// \u escapes. It takes only text every JSON reader takes and gives up on anything else, which
// the full parser then reads (or refuses). What it takes, it reads without building values:
// the places of the three kept properties, the last of each as in the parsed tree.
class PlainFramePropertiesScanner
{
public:
    struct Place
    {
        const char *begin = nullptr;
        const char *end = nullptr;
        bool isPlainString = false; // a string without escapes: its text lies between the quotes
    };
    Place bounds;
    Place frameConnection;
    Place frameId;

    PlainFramePropertiesScanner(const char *begin, const char *end)
        : m_p(begin)
        , m_end(end)
    {
    }

    // True when the text is one JSON object of the plain kind.
    bool scan()
    {
        skipSpace();
        if (!object(0, true))
            return false;
        skipSpace();
        return m_p == m_end;
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    void skipSpace()
    {
        while (m_p != m_end && isSpace(*m_p))
            ++m_p;
    }
    bool consume(char c)
    {
        if (m_p == m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }
    bool string(bool *escaped)
    {
        if (!consume('"'))
            return false;
        *escaped = false;
        while (m_p != m_end) {
            const auto c = static_cast<unsigned char>(*m_p++);
            if (c == '"')
                return true;
            if (c < 0x20 || c >= 0x80)
                return false;
            if (c == '\\') {
                if (m_p == m_end || !std::strchr("\"\\/bfnrt", *m_p) || *m_p == 0)
                    return false;
                ++m_p;
                *escaped = true;
            }
        }
        return false;
    }
    bool digits()
    {
        if (m_p == m_end || !isDigit(*m_p))
            return false;
        while (m_p != m_end && isDigit(*m_p))
            ++m_p;
        return true;
    }
    bool number()
    {
        consume('-');
        if (!consume('0') && !digits())
            return false;
        if (consume('.') && !digits())
            return false;
        if (consume('e') || consume('E')) {
            if (!consume('+'))
                consume('-');
            if (!digits())
                return false;
        }
        return true;
    }
    bool literal(const char *word)
    {
        const std::size_t length = std::strlen(word);
        if (std::size_t(m_end - m_p) < length || std::memcmp(m_p, word, length) != 0)
            return false;
        m_p += length;
        return true;
    }
    bool value(int depth, Place *place)
    {
        const char *begin = m_p;
        bool escaped = true;
        bool ok = false;
        if (m_p == m_end)
            return false;
        switch (*m_p) {
        case '{': ok = object(depth, false); break;
        case '[': ok = array(depth); break;
        case '"': ok = string(&escaped); break;
        case 't': ok = literal("true"); break;
        case 'f': ok = literal("false"); break;
        case 'n': ok = literal("null"); break;
        default: ok = number(); break;
        }
        if (ok && place)
            *place = Place{begin, m_p, *begin == '"' && !escaped};
        return ok;
    }
    bool array(int depth)
    {
        if (depth + 1 > FVJSON::kMaxDepth || !consume('['))
            return false;
        skipSpace();
        if (consume(']'))
            return true;
        do {
            skipSpace();
            if (!value(depth + 1, nullptr))
                return false;
            skipSpace();
        } while (consume(','));
        return consume(']');
    }
    bool object(int depth, bool isTop)
    {
        if (depth + 1 > FVJSON::kMaxDepth || !consume('{'))
            return false;
        skipSpace();
        if (consume('}'))
            return true;
        do {
            skipSpace();
            const char *keyBegin = m_p;
            bool escaped = false;
            if (!string(&escaped))
                return false;
            const std::string_view key(keyBegin + 1, std::size_t(m_p - keyBegin - 2));
            Place *place = nullptr;
            // An escaped key could spell a kept one; the full parser reads such text.
            if (isTop && escaped)
                return false;
            if (isTop)
                place = key == "bounds"            ? &bounds
                        : key == "FrameConnection" ? &frameConnection
                        : key == "frameID"         ? &frameId
                                                   : nullptr;
            skipSpace();
            if (!consume(':'))
                return false;
            skipSpace();
            if (!value(depth + 1, place))
                return false;
            skipSpace();
        } while (consume(','));
        return consume('}');
    }

    const char *m_p;
    const char *m_end;
};

// The kept properties of plain text as the parsed tree holds them; std::nullopt when the text
// is not of the plain kind.
std::optional<FrameProperties> plainFrameProperties(const char *begin, const char *end)
{
    PlainFramePropertiesScanner scanner(begin, end);
    if (!scanner.scan())
        return std::nullopt;
    const auto valueAt = [](const PlainFramePropertiesScanner::Place &place)
        -> std::optional<nlohmann::json> {
        if (!place.begin)
            return std::nullopt;
        if (place.isPlainString)
            return nlohmann::json(std::string(place.begin + 1, place.end - 1));
        // A value alone parses as it does inside its object.
        return nlohmann::json::parse(place.begin, place.end, nullptr, false);
    };
    FrameProperties properties;
    properties.bounds = valueAt(scanner.bounds);
    properties.frameConnection = valueAt(scanner.frameConnection);
    properties.frameId = valueAt(scanner.frameId);
    return properties;
}

} // namespace

FrameProperties frameProperties(const LibraryDatabase::Statement &statement, int column)
{
    const auto *bytes = column < 0 ? nullptr
                                   : reinterpret_cast<const char *>(
                                         sqlite3_column_text(statement.get(), column));
    if (!bytes)
        return {};
    const char *end = bytes + sqlite3_column_bytes(statement.get(), column);
    std::optional<FrameProperties> properties = plainFrameProperties(bytes, end);
    if (!properties)
        properties = framePropertiesOfText(bytes, end);
    if (!properties) {
        const QByteArray utf8 = statement.text(column).toUtf8();
        properties = framePropertiesOfText(utf8.constData(), utf8.constData() + utf8.size());
    }
    return properties ? std::move(*properties) : FrameProperties();
}

} // namespace TemplateIndexFrames
