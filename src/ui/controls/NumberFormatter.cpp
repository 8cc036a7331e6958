/*
 * Checks edits as they are typed and converts between field text and numbers. Typing is checked by
 * a scanner that knows only "." as the decimal point, whereas reading and showing values go
 * through the locale. The range limits apply when a value is read, not while it is typed.
 */
#include "NumberFormatter.h"
#include "SystemBeep.h"

#include <cmath>

NumberFormatter::NumberFormatter(QObject *parent)
    : QValidator(parent)
{
}

bool NumberFormatter::scansAsNumber(const QString &text)
{
    const int length = int(text.size());
    int i = 0;
    const auto skipSpace = [&] {
        while (i < length && text.at(i).isSpace())
            ++i;
    };
    const auto digits = [&] {
        const int start = i;
        while (i < length && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'))
            ++i;
        return i - start;
    };
    skipSpace();
    if (i < length && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    // Digits on either side of the point are enough: "5." and ".5" pass, "." alone fails.
    int mantissa = digits();
    if (i < length && text.at(i) == QLatin1Char('.')) {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < length && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        // An exponent counts only with digits; otherwise the number ends before the "e".
        int j = i + 1;
        if (j < length && (text.at(j) == QLatin1Char('-') || text.at(j) == QLatin1Char('+')))
            ++j;
        const int start = j;
        while (j < length && text.at(j) >= QLatin1Char('0') && text.at(j) <= QLatin1Char('9'))
            ++j;
        if (j > start)
            i = j;
    }
    skipSpace();
    // Leftover text fails the scan: in "12e" the index stops at the "e", 2 of 3.
    return i == length;
}

bool NumberFormatter::isPartialStringValid(const QString &proposed) const
{
    if (proposed.isEmpty())
        return true;
    QString copy = proposed;
    for (const QString &symbol : m_acceptableSymbols) {
        if (!symbol.isEmpty())
            copy.remove(symbol);
    }
    // A lone minus is the start of a negative number, so it must pass or none could be typed.
    if (copy == QLatin1String("-"))
        copy = QStringLiteral("-0");
    if (scansAsNumber(copy))
        return true;
    SystemBeep::beep();
    return false;
}

QValidator::State NumberFormatter::validate(QString &input, int &) const
{
    return isPartialStringValid(input) ? Acceptable : Invalid;
}

std::optional<double> NumberFormatter::getObjectValue(const QString &text) const
{
    QString rest = text;
    if (!m_endSymbol.isEmpty())
        rest.remove(m_endSymbol);
    rest = rest.trimmed();
    bool ok = false;
    const double value = m_locale.toDouble(rest, &ok);
    // Infinity and NaN are refused too; the limits below are inclusive, and an unset one does not
    // restrict.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    if ((m_minimum && value < *m_minimum) || (m_maximum && value > *m_maximum))
        return std::nullopt;
    return value;
}

QString NumberFormatter::stringForObjectValue(const QVariant &value) const
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return {};
    QString text = m_locale.toString(number, 'f', m_maximumFractionDigits);
    if (m_maximumFractionDigits > 0 && text.contains(m_locale.decimalPoint())) {
        // Trailing zeros beyond the minimum digits are not shown.
        const int point = int(text.indexOf(m_locale.decimalPoint()));
        int end = int(text.size());
        // With 2 maximum and 0 minimum digits, "2.50" becomes "2.5"; "3.00" shrinks to "3.", and
        // then the bare point goes as well, leaving "3".
        while (end > point + 1 + m_minimumFractionDigits && text.at(end - 1) == QLatin1Char('0'))
            --end;
        if (end == point + 1)
            end = point;
        text.truncate(end);
    }
    if (!m_endSymbol.isEmpty() && !text.contains(m_endSymbol))
        text += m_endSymbol;
    return text;
}
