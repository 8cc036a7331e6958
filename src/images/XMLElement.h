#pragma once
#include <QList>
#include <QString>

#include <optional>

struct FVError;

/// A parsed XML element: its name, its text (all character data inside it, entities resolved
/// once by the parser) and its child elements in document order.
struct XMLElement
{
    QString name;
    QString text;
    QList<XMLElement> children;

    /// The first child of that name, or null.
    const XMLElement *firstChild(const QString &childName) const;

    /// The root element of the text. Documents with a DTD are refused: no entity they declare is
    /// expanded and nothing is loaded from outside.
    static std::optional<XMLElement> parse(const QString &xml, FVError *error = nullptr);
    friend bool operator==(const XMLElement &, const XMLElement &) = default;
};

namespace XMLText {
/// Character data with "&", "<" and ">" escaped, and a carriage return as a character
/// reference (a parser turns a raw one into a line feed).
QString escaped(const QString &text);
/// Whether XML 1.0 can carry the text at all: not control characters other than tab, line
/// feed and carriage return, nor U+FFFE, U+FFFF or a half of a surrogate pair.
bool isCarriable(const QString &text);
/// `<name>escaped text</name>`.
QString element(const QString &name, const QString &text);
} // namespace XMLText
