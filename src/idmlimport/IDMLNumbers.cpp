/*
 * Parses numbers with the C library's strto functions over a Latin-1 copy of the text, where an
 * end pointer that has not moved means that no number was found.
 */
#include "IDMLNumbers_p.h"

#include <QByteArray>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace IDMLNumbers {

namespace {

locale_t idmlCLocale()
{
    // Created once, on first use, and shared by all later calls.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

} // namespace

std::optional<QList<double>> scanNumbers(const QString &text, qsizetype count)
{
    const QByteArray bytes = text.toLatin1();
    const char *cursor = bytes.constData();
    QList<double> numbers;
    numbers.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        char *end = nullptr;
        const double value = strtod_l(cursor, &end, idmlCLocale());
        // Infinities and NaN are no lengths: the text counts as holding too few numbers.
        if (end == cursor || !std::isfinite(value))
            return std::nullopt;
        numbers.append(value);
        // The next number starts where this one ended: "1 0 5.5" with a count of 3 gives 1, 0 and
        // 5.5. Text after the last one is ignored.
        cursor = end;
    }
    return numbers;
}

float floatValue(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    char *end = nullptr;
    const float value = strtof_l(bytes.constData(), &end, idmlCLocale());
    // A value too large for a float becomes infinite and so gives 0 as well.
    return end == bytes.constData() || !std::isfinite(value) ? 0.0f : value;
}

qint64 integerValue(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    char *end = nullptr;
    // An overflowing integer is clamped to the nearest limit of long long, not turned into 0.
    const long long value = strtoll(bytes.constData(), &end, 10);
    return end == bytes.constData() ? 0 : qint64(value);
}

} // namespace IDMLNumbers
