#include "TextProperties.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextOption>

#include <algorithm>

namespace {

// A font resolves to this many pixels per inch at 72 points.
constexpr double kMetricsProbePointSize = 72.0;
constexpr int kFallbackResolution = 96;

// Wider than any page, and still inside the fixed-point range of the text engine.
constexpr qreal kUnlimitedLineWidth = 1.0e6;

QString withLineSeparators(QString text)
{
    for (QChar &c : text) {
        if (c == u'\n' || c == QChar::ParagraphSeparator)
            c = QChar::LineSeparator;
    }
    return text;
}

const QRegularExpression &linkExpression()
{
    static const QRegularExpression expression(
        QStringLiteral(
            R"((?:\b(?:https?|ftp)://|\bmailto:|\bwww\.)[^\s<>"]+)"
            R"(|\b[A-Z0-9._%+-]+@[A-Z0-9-]+(?:\.[A-Z0-9-]+)*\.[A-Z]{2,}\b)"
            R"(|\b(?:[A-Z0-9](?:[A-Z0-9-]*[A-Z0-9])?\.)+)"
            R"((?:com|org|net|edu|gov|mil|int|info|biz|io|co|me|app|dev|eu|uk|de|fr|nl|be|)"
            R"(ch|at|it|es|se|no|dk|fi|pl|ca|us|au|nz|jp|ru)\b(?:/[^\s<>"]*)?)"),
        QRegularExpression::CaseInsensitiveOption);
    return expression;
}

// Punctuation that ends a sentence is not part of the link, nor a closing bracket the link
// did not open.
QString trimmedLink(QString link)
{
    while (!link.isEmpty()) {
        const QChar last = link.back();
        if (QStringLiteral(".,;:!?'\"").contains(last)) {
            link.chop(1);
        } else if (last == u')' && link.count(u'(') < link.count(u')')) {
            link.chop(1);
        } else {
            break;
        }
    }
    return link;
}

} // namespace

namespace TextProperties {

QSizeF fitSize(const QString &text, const QFont &font,
               const QList<QTextLayout::FormatRange> &formats)
{
    QTextLayout layout(withLineSeparators(text), font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setFormats(formats);
    layout.beginLayout();
    qreal width = 0.0;
    qreal height = 0.0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(kUnlimitedLineWidth);
        line.setLeadingIncluded(false);
        line.setPosition(QPointF(0.0, height));
        width = std::max(width, line.naturalTextWidth());
        height += line.ascent() + line.descent();
    }
    layout.endLayout();
    return QSizeF(width, height);
}

QSizeF textSizeWithAttributes(const QString &text, const QFont &attributes)
{
    const QFontMetricsF metrics(attributes);
    return metrics.size(0, text);
}

int defaultResolution()
{
    QFont probe;
    probe.setPointSizeF(kMetricsProbePointSize);
    const int resolution = QFontInfo(probe).pixelSize();
    return resolution > 0 ? resolution : kFallbackResolution;
}

std::optional<QString> findFirstUrl(const QString &text)
{
    const QRegularExpressionMatch match = linkExpression().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString link = trimmedLink(match.captured(0));
    if (link.isEmpty())
        return std::nullopt;
    return link;
}

} // namespace TextProperties
