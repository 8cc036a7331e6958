/*
 * Appends JSON text to one growing byte array. Each value first passes through beginValue(), which
 * puts down the comma and the pending key, and then marks that a following sibling needs a comma.
 * There is no stack of open levels: callers must pair the begin and end calls and supply keys in
 * order themselves. Bad values set a failure flag that is never cleared here, while the text goes
 * on with null in their place. The end of the code ties serializers to the writer, including those
 * that only build a tree.
 */
#include "UAFJSONWriter_p.h"

#include "UAFSerializer.h"

#include <foundation/FVJSON.h>

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>

UAFJSONWriter::UAFJSONWriter(qsizetype expectedSize)
{
    m_text.reserve(expectedSize);
}

// Must run exactly once per value, before its first byte. Inside an object, key("x"), number(1),
// key("y"), number(2) gives "x":1.0 without a comma, then ,"y":2.0 with one.
void UAFJSONWriter::beginValue()
{
    if (m_needsComma)
        m_text += ',';
    if (!m_pendingKey.empty()) {
        // Keys are the program's own ASCII names: nothing in them needs escaping.
        m_text += '"';
        m_text.append(m_pendingKey.data(), qsizetype(m_pendingKey.size()));
        m_text += "\":";
        m_pendingKey = {};
    }
}

void UAFJSONWriter::beginObject()
{
    beginValue();
    m_text += '{';
    m_needsComma = false;
}

void UAFJSONWriter::endObject()
{
    m_text += '}';
    // The closed object is itself a value of the enclosing level, so whatever comes next there
    // needs a comma; this is why one flag is enough for any depth.
    m_needsComma = true;
}

void UAFJSONWriter::beginArray()
{
    beginValue();
    m_text += '[';
    m_needsComma = false;
}

void UAFJSONWriter::endArray()
{
    m_text += ']';
    m_needsComma = true;
}

void UAFJSONWriter::key(std::string_view key)
{
    // Only the view is kept, so the characters must stay alive until the next value is written;
    // string literals do. A second call before that replaces the first key.
    m_pendingKey = key;
}

void UAFJSONWriter::null()
{
    beginValue();
    m_text += "null";
    m_needsComma = true;
}

void UAFJSONWriter::boolean(bool value)
{
    beginValue();
    m_text += value ? "true" : "false";
    m_needsComma = true;
}

void UAFJSONWriter::integer(std::int64_t value)
{
    beginValue();
    std::array<char, 24> buffer;
    // The longest 64-bit value, -9223372036854775808, has 20 characters, so the conversion fits
    // the buffer and its error code needs no check.
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    m_text.append(buffer.data(), qsizetype(end - buffer.data()));
    m_needsComma = true;
}

void UAFJSONWriter::number(double value)
{
    // The check must come before the conversion below, which accepts finite values only. null()
    // writes the comma and key, so beginValue() must not have run yet.
    if (!std::isfinite(value)) {
        m_failed = true;
        null();
        return;
    }
    beginValue();
    // The dump's own shortest form ("1.0", "0.125", "1e+20"), so a real reads back as a real.
    std::array<char, 64> buffer;
    const char *end =
        nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    m_text.append(buffer.data(), qsizetype(end - buffer.data()));
    m_needsComma = true;
}

void UAFJSONWriter::escaped(std::string_view utf8)
{
    static constexpr char kHex[] = "0123456789abcdef";
    m_text += '"';
    // Start of the run not copied yet. Runs without special characters are appended in one piece:
    // for a"b the a goes out first, then the escaped quote, then the b after the loop.
    size_t plain = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        m_text.append(utf8.data() + plain, qsizetype(i - plain));
        plain = i + 1;
        m_text += '\\';
        switch (c) {
        case '"':
            m_text += '"';
            break;
        case '\\':
            m_text += '\\';
            break;
        case '\b':
            m_text += 'b';
            break;
        case '\f':
            m_text += 'f';
            break;
        case '\n':
            m_text += 'n';
            break;
        case '\r':
            m_text += 'r';
            break;
        case '\t':
            m_text += 't';
            break;
        default:
            m_text += "u00";
            m_text += kHex[c >> 4];
            m_text += kHex[c & 0xf];
            break;
        }
    }
    m_text.append(utf8.data() + plain, qsizetype(utf8.size() - plain));
    m_text += '"';
}

void UAFJSONWriter::string(std::string_view utf8)
{
    beginValue();
    // Text that is no valid UTF-8 is refused as the dump refuses it; the check is rarely needed,
    // the program's texts come from QString.
    for (const char c : utf8) {
        // One byte outside ASCII sends the whole text through the library's dump, which checks the
        // encoding and adds the quotes itself.
        if (static_cast<unsigned char>(c) >= 0x80) {
            try {
                m_text += QByteArray::fromStdString(nlohmann::json(std::string(utf8)).dump());
            } catch (const nlohmann::json::exception &) {
                m_failed = true;
                // Appended directly, because null() would run beginValue() a second time and could
                // add another comma. The dump throws before anything of it reaches the text.
                m_text += "null";
            }
            m_needsComma = true;
            return;
        }
    }
    escaped(utf8);
    m_needsComma = true;
}

void UAFJSONWriter::text(const QString &value)
{
    beginValue();
    const qsizetype size = value.size();
    const QChar *characters = value.constData();
    // ASCII, the common case, straight into the text.
    const qsizetype start = m_text.size();
    // Room for the opening quote and one byte per UTF-16 unit, which is exact for ASCII; the
    // closing quote is appended later.
    m_text.resize(start + 1 + size);
    char *out = m_text.data() + start;
    *out++ = '"';
    bool plain = true;
    for (qsizetype i = 0; i < size && plain; ++i) {
        const char16_t c = characters[i].unicode();
        plain = c >= 0x20 && c < 0x80 && c != u'"' && c != u'\\';
        out[i] = char(c);
    }
    if (plain) {
        m_text += '"';
    } else {
        // Drops the opening quote and the partly filled bytes. The comma and key stay, since the
        // start was taken after beginValue().
        m_text.resize(start);
        const QByteArray encoded = value.toUtf8();
        escaped(std::string_view(encoded.constData(), size_t(encoded.size())));
    }
    m_needsComma = true;
}

void UAFJSONWriter::textOrNull(const QString &value)
{
    if (value.isEmpty())
        null();
    else
        text(value);
}

void UAFJSONWriter::value(const nlohmann::json &value)
{
    // Objects and arrays are checked as a whole, a lone real must be finite, and other values are
    // refused only when binary or discarded.
    const bool valid = value.is_structured()     ? FVJSON::isValidJSONObject(value)
                       : value.is_number_float() ? std::isfinite(value.get<double>())
                                                 : !value.is_binary() && !value.is_discarded();
    if (!valid) {
        m_failed = true;
        null();
        return;
    }
    beginValue();
    try {
        m_text += QByteArray::fromStdString(value.dump());
    } catch (const nlohmann::json::exception &) {
        m_failed = true;
        m_text += "null";
    }
    m_needsComma = true;
}

// Default for serializers that only build a tree: the tree is made first and then dumped into the
// text. Nothing is written when there is no node, so a pending key is still there for the caller
// to drop or fill.
bool UAFSerializer::writeTo(UAFJSONWriter &out)
{
    const std::optional<nlohmann::json> node = serializedObject();
    if (!node)
        return false;
    out.value(*node);
    return true;
}

namespace UAFNodeText {

bool writeChild(UAFJSONWriter &out, const std::unique_ptr<UAFSerializer> &writer)
{
    return writer && writer->writeTo(out);
}

void writeChildOrNull(UAFJSONWriter &out, const std::unique_ptr<UAFSerializer> &writer)
{
    // Relies on a child that returns false having written nothing; the null then takes the pending
    // key.
    if (!writeChild(out, writer))
        out.null();
}

} // namespace UAFNodeText
