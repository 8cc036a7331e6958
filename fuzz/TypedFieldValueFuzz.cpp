// What a user types into the designer's number fields (the control panel's X, Y, W and H, the
// text panel's size and tracking), read as the fields read it. A text is taken only when all of
// it is a number with at most one unit word; a taken value is finite and is that number (in
// the field's unit, or converted from the typed one), never another read out of part of the
// text. A value a field shows reads back as the number shown.
#include "FuzzSupport.h"

#include <designer/chrome/DVStepperTextField.h>
#include <foundation/Utilities.h>

#include <QString>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

struct Field
{
    const char *symbol;
    qint64 dpi;
};

// The fields' units (a field without one takes the number as it is) and resolutions.
constexpr Field kFields[] = {{"px", 300}, {"px", 0}, {"pt", 0},  {"", 0},
                             {"in", 72},  {"cm", 254}, {"px", 72}, {"pt", 300}};

qint32 unitOf(const char *symbol)
{
    return Utilities::unitTypeFromUnitSymbol(QString::fromLatin1(symbol));
}

// The typed number and unit word, split by a reading of its own: the text without its
// surrounding white space must be a decimal number (minus and point allowed) followed by
// nothing or spaces and a unit word; nullopt otherwise.
struct Split
{
    double number = 0;
    QString word;
};

std::optional<Split> splitTyped(const QString &typed)
{
    const QString text = typed.trimmed();
    qsizetype end = 0;
    if (end < text.size() && text.at(end) == u'-')
        ++end;
    bool digits = false;
    bool point = false;
    while (end < text.size()) {
        const QChar c = text.at(end);
        if (c >= u'0' && c <= u'9')
            digits = true;
        else if (c == u'.' && !point)
            point = true;
        else
            break;
        ++end;
    }
    if (!digits)
        return std::nullopt;
    const std::string number = text.left(end).toStdString();
    // Spaces, then the word.
    qsizetype wordStart = end;
    while (wordStart < text.size() && text.at(wordStart) == u' ')
        ++wordStart;
    const QString word = text.mid(wordStart).toLower();
    if (!word.isEmpty() && word != QLatin1String("in") && word != QLatin1String("cm")
        && word != QLatin1String("pt") && word != QLatin1String("px"))
        return std::nullopt;
    return Split{std::strtod(number.c_str(), nullptr), word};
}

// The same number, but for the last bit of a correctly rounded conversion near the smallest
// doubles, where readers may give 0 for what is below them.
bool sameNumber(double a, double b)
{
    return a == b || std::abs(a - b) <= 1e-300;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const Field &field = kFields[data[0] % std::size(kFields)];
    const qint32 unit = unitOf(field.symbol);
    const QString typed = QString::fromUtf8(Fuzz::bytes(data + 1, size - 1));

    const std::optional<double> value = DVStepperTextField::typedValue(typed, unit, field.dpi);
    if (value && !std::isfinite(*value))
        Fuzz::fail("a typed value is not finite", typed);
    // What the field must take: the number as typed, in its own unit or converted from the
    // typed one (which needs a resolution where pixels are involved), when that is finite.
    const std::optional<Split> split = splitTyped(typed);
    std::optional<double> expected;
    if (split) {
        const qint32 typedUnit =
            split->word.isEmpty() ? -1 : Utilities::unitTypeFromUnitSymbol(split->word);
        if (unit < 0 || typedUnit < 0 || typedUnit == unit) {
            expected = split->number;
        } else if ((typedUnit != Utilities::UnitTypePixel && unit != Utilities::UnitTypePixel)
                   || field.dpi > 0) {
            expected = Utilities::convertUnitValue(split->number, typedUnit, unit, field.dpi);
        }
        if (expected && !std::isfinite(*expected))
            expected.reset();
    }
    if (value && !split)
        Fuzz::fail("a text that is no length was taken", typed);
    if (value && !expected)
        Fuzz::fail("a length the field cannot hold was taken", typed);
    if (!value && expected)
        Fuzz::fail("a length was refused", typed);
    if (value && expected && !sameNumber(*value, *expected))
        Fuzz::fail("a typed number was read as another", typed);

    // What a field shows of a value it holds reads back as the number shown: the C library's
    // rounding of halves to even, or the value itself with its fraction.
    if (value && std::abs(*value) <= 1e5) {
        const QString shown =
            DVStepperTextField::formattedValue(*value, QString::fromLatin1(field.symbol), false);
        const std::optional<double> back = DVStepperTextField::typedValue(shown, unit, field.dpi);
        if (!back || *back != std::nearbyint(*value))
            Fuzz::fail("a shown value does not read back as shown", shown);
        if (std::abs(*value) >= 1e-4) {
            const QString exact =
                DVStepperTextField::formattedValue(*value, QString::fromLatin1(field.symbol), true);
            const std::optional<double> again =
                DVStepperTextField::typedValue(exact, unit, field.dpi);
            if (!again || std::abs(*again - *value) > 1e-5 * std::abs(*value))
                Fuzz::fail("a value shown with its fraction does not read back", exact);
        }
    }
    return 0;
}

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    // The first byte picks the field (index into its units), the rest is what was typed.
    const auto seed = [&seeds](const char *name, char field, const char *text) {
        seeds.add(QString::fromLatin1(name), QByteArray(1, field) + QByteArray(text));
    };
    seed("pixels", 0, "250 px");
    seed("inches into pixels", 0, "2 in");
    seed("centimetres", 4, "5 cm");
    seed("exponent", 0, "1e6");
    seed("exponent with fraction", 2, "1.5e2");
    seed("negative zero", 0, "-0");
    seed("not a number", 3, "nan");
    seed("unknown unit", 0, "12 mm");
    seed("spaces", 2, " 12.5 pt ");
    seed("half", 6, "12.5");
}
