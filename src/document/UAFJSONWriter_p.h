#pragma once
// JSON text written straight from the nodes of the project file, without building the tree.
#include <QByteArray>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class UAFSerializer;

/// Compact JSON text, byte for byte what dumping the same tree gives: members of an object come
/// in ascending byte order of their keys (the tree's order), the writers keep to that. Numbers
/// and escapes are the dump's. A number that is not finite makes the text fail: it is written as
/// null so the text stays well formed, and `failed()` tells the caller to use none of it.
class UAFJSONWriter
{
public:
    /// `expectedSize`: bytes to make room for at once; growing a large text costs copies.
    explicit UAFJSONWriter(qsizetype expectedSize = 64 * 1024);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    /// The key of the next value; nothing is written until that value comes.
    void key(std::string_view key);
    /// Forgets a key whose value turned out to be absent.
    void dropKey() { m_pendingKey = {}; }

    void null();
    void boolean(bool value);
    void integer(std::int64_t value);
    /// A real; not finite fails the text.
    void number(double value);
    /// A model value as the file stores it: rounded to single precision.
    void floatNumber(double value) { number(double(float(value))); }
    /// UTF-8 text.
    void string(std::string_view utf8);
    void text(const QString &value);
    /// The text, or null for a null or empty text.
    void textOrNull(const QString &value);
    /// A value of a node that still builds its tree.
    void value(const nlohmann::json &value);

    /// Fails the text for a value the file must not hold (a layout past its bounds), as a
    /// number that is not finite does.
    void refuse() { m_failed = true; }
    bool failed() const { return m_failed; }
    /// The text written so far.
    QByteArray &result() { return m_text; }

private:
    void beginValue();
    void escaped(std::string_view utf8);

    QByteArray m_text;
    std::string_view m_pendingKey;
    bool m_needsComma = false;
    bool m_failed = false;
};

namespace UAFNodeText {

/// Writes the node of the child writer; false (and nothing written) when there is no writer or
/// it gives nothing.
bool writeChild(UAFJSONWriter &out, const std::unique_ptr<UAFSerializer> &writer);
/// The same, with null for nothing.
void writeChildOrNull(UAFJSONWriter &out, const std::unique_ptr<UAFSerializer> &writer);

} // namespace UAFNodeText
