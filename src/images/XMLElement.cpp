/*
 * Turns XML text into a tree of XMLElement values and writes escaped XML text back out. parse()
 * skips to the first start tag and hands the reader to readElement(), which calls itself for each
 * child and moves the finished child into its parent. Failures inside the recursion stay in the
 * shared QXmlStreamReader, where parse() picks up their message. The XMLText functions work on
 * plain strings and need no reader.
 */
#include "XMLElement.h"

#include <platform/FVError.h>

#include <QXmlStreamReader>

namespace {

constexpr const char *kErrorDomain = "com.example.Folvara.XML";
// The root is read at depth 1, so 64 nested levels are accepted and a start tag below the 64th is
// refused. The limit bounds the recursion of readElement().
constexpr int kMaxDepth = 64;

// Expects the reader on the start tag of `element` and leaves it on the matching end tag. False
// means the input ended or broke off first; the reader then holds the error.
bool readElement(QXmlStreamReader &reader, XMLElement &element, int depth)
{
    element.name = reader.name().toString();
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (depth >= kMaxDepth) {
                reader.raiseError(QStringLiteral("The XML nests too deeply."));
                return false;
            }
            XMLElement child;
            if (!readElement(reader, child, depth + 1))
                return false;
            // A child's text also counts as its parent's, in document order: `<a>x<b>y</b>z</a>`
            // gives "xyz" for a and "y" for b.
            element.text += child.text;
            element.children.append(std::move(child));
            break;
        }
        case QXmlStreamReader::Characters:
            element.text += reader.text();
            break;
        case QXmlStreamReader::EntityReference:
            // Only the predefined and character entities are resolved; others have no text.
            break;
        case QXmlStreamReader::EndElement:
            return true;
        case QXmlStreamReader::DTD:
            reader.raiseError(QStringLiteral("Documents with a DTD are not read."));
            return false;
        default:
            break;
        }
    }
    return false;
}

} // namespace

const XMLElement *XMLElement::firstChild(const QString &childName) const
{
    for (const XMLElement &child : children) {
        if (child.name == childName)
            return &child;
    }
    return nullptr;
}

std::optional<XMLElement> XMLElement::parse(const QString &xml, FVError *error)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD) {
            return failWith<std::optional<XMLElement>>(
                error, kErrorDomain, 1, QStringLiteral("Documents with a DTD are not read."));
        }
        if (token == QXmlStreamReader::StartElement) {
            XMLElement root;
            if (readElement(reader, root, 1))
                return root;
            // The reader still carries the reason readElement() failed, and the return below
            // reports it.
            break;
        }
    }
    return failWith<std::optional<XMLElement>>(
        error, kErrorDomain, 2,
        reader.hasError() ? reader.errorString() : QStringLiteral("The text holds no element."));
}

namespace XMLText {

QString escaped(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        // Each character is looked at once, so the ampersand of an inserted entity is not escaped
        // again: "a<b&c" becomes "a&lt;b&amp;c".
        if (c == QLatin1Char('&'))
            result += QLatin1String("&amp;");
        else if (c == QLatin1Char('<'))
            result += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            result += QLatin1String("&gt;");
        else if (c == QLatin1Char('\r'))
            result += QLatin1String("&#13;");
        else
            result += c;
    }
    return result;
}

bool isCarriable(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
        if (c == 0xfffe || c == 0xffff)
            return false;
        // A high half is accepted only with its low half right behind it, and the pair is then
        // stepped over together. A low half met on its own therefore has no partner.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

// Only the text is escaped; the name goes in as it is and must already be a valid element name.
QString element(const QString &name, const QString &text)
{
    return QLatin1Char('<') + name + QLatin1Char('>') + escaped(text) + QStringLiteral("</") + name
           + QLatin1Char('>');
}

} // namespace XMLText
