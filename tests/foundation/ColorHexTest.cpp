/*
 * Checks ColorHex in both directions: a colour becomes a lower-case '#rrggbb' text, and a text
 * becomes an opaque colour, optionally read in a given colour space. The tables pair an input with
 * its expected result, and expectComponents compares colours that were read against whole
 * components from 0 to 255. The round trip joins both directions, so a change of rounding in
 * either of them shows up there.
 */
#include <foundation/ColorHex.h>
#include <foundation/ColorSpaceExtended.h>

#include <gtest/gtest.h>

namespace {

struct Rgb
{
    int red;
    int green;
    int blue;
};

// Whole components are exact in QColor's 16-bit storage, since n / 255 equals 257n / 65535, so
// only float rounding has to be tolerated. Alpha must be exactly 1.
void expectComponents(const QColor &color, Rgb expected)
{
    EXPECT_FLOAT_EQ(color.redF(), expected.red / 255.0f);
    EXPECT_FLOAT_EQ(color.greenF(), expected.green / 255.0f);
    EXPECT_FLOAT_EQ(color.blueF(), expected.blue / 255.0f);
    EXPECT_EQ(color.alphaF(), 1.0f);
}

} // namespace

TEST(ColorHexTest, HexadecimalValueOfColours)
{
    // Components are cut off, not rounded: 0.5 * 255 = 127.5 gives 7f and 0.75 * 255 = 191.25
    // gives bf. Alpha leaves no trace in the text, and an HSV colour is written by its RGB
    // components.
    const struct
    {
        QColor color;
        const char *text;
    } cases[] = {
        {QColor::fromRgbF(1, 0, 0), "#ff0000"},
        {QColor::fromRgbF(0.5f, 0.5f, 0.5f), "#7f7f7f"},
        {QColor::fromRgbF(0.25f, 0.75f, 128 / 255.0f), "#3fbf80"},
        {QColor::fromRgbF(1, 1, 1), "#ffffff"},
        {QColor::fromRgbF(0, 0, 0), "#000000"},
        {QColor::fromRgbF(0.1f, 0.2f, 0.3f, 0.25f), "#19334c"},
        {QColor(0x1a, 0x2b, 0x3c), "#1a2b3c"},
        {QColor::fromHsvF(0, 1, 1), "#ff0000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ColorHex::hexadecimalValue(c.color), QString::fromLatin1(c.text));
    }
    // An invalid colour yields no text at all rather than black.
    EXPECT_EQ(ColorHex::hexadecimalValue(QColor()), std::nullopt);
}

TEST(ColorHexTest, EveryComponentValueRoundTrips)
{
    // Red and green run through the 256 values in opposite directions, so swapped components show
    // as well: 26 gives '#1ae50d'. Because writing truncates, a component that came back slightly
    // too small would end up one lower.
    for (int value = 0; value <= 255; ++value) {
        const QString text = QStringLiteral("#%1%2%3")
                                 .arg(value, 2, 16, QLatin1Char('0'))
                                 .arg(255 - value, 2, 16, QLatin1Char('0'))
                                 .arg(value / 2, 2, 16, QLatin1Char('0'));
        EXPECT_EQ(ColorHex::hexadecimalValue(ColorHex::colorFromHexadecimalValue(text)), text);
    }
}

TEST(ColorHexTest, ReadingColourTexts)
{
    const struct
    {
        const char *text;
        Rgb rgb;
    } cases[] = {
        {"#1A2B3C", {0x1a, 0x2b, 0x3c}},
        {"1a2b3c", {0x1a, 0x2b, 0x3c}},
        {"#1a2b3c", {0x1a, 0x2b, 0x3c}},
        // Short forms are not expanded: '#fff' is the number 0xfff.
        {"#fff", {0, 15, 255}},
        {"#12", {0, 0, 0x12}},
        // Reading stops at the first character that is no hexadecimal digit.
        {"#ff00zz", {0, 0xff, 0}},
        {"#zzzzzz", {0, 0, 0}},
        {"", {0, 0, 0}},
        {"#", {0, 0, 0}},
        {"##ff0000", {0, 0, 0}},
        {" ff0000", {0xff, 0, 0}},
        {"0xff0000", {0xff, 0, 0}},
        // Eight digits: the top byte falls outside the components.
        {"#80ff0000", {0xff, 0, 0}},
        // Too large for 32 bits: saturates.
        {"#123456789abc", {0xff, 0xff, 0xff}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        expectComponents(ColorHex::colorFromHexadecimalValue(QString::fromLatin1(c.text)), c.rgb);
    }
    // A null text reads as white, unlike the empty text in the table, which counts as the number 0
    // and so gives black.
    expectComponents(ColorHex::colorFromHexadecimalValue(QString()), {255, 255, 255});
}

TEST(ColorHexTest, ReadingInAColourSpace)
{
    // Both an sRGB space and an invalid one must leave the colour exactly as it is read without a
    // space.
    const QColor plain = ColorHex::colorFromHexadecimalValue(QStringLiteral("#336699"));
    EXPECT_EQ(ColorHex::colorFromHexadecimalValue(QStringLiteral("#336699"),
                                                  QColorSpace(QColorSpace::SRgb)),
              plain);
    EXPECT_EQ(ColorHex::colorFromHexadecimalValue(QStringLiteral("#336699"), QColorSpace()), plain);

    // Adobe RGB's green lies outside sRGB; mid-grey keeps its neutral hue.
    const QColorSpace adobe = ColorSpaceExtended::colorSpaceFromEnum(2);
    const QColor green = ColorHex::colorFromHexadecimalValue(QStringLiteral("#00ff00"), adobe);
    EXPECT_LT(green.redF(), 0.01f);
    EXPECT_GT(green.greenF(), 0.99f);
    const QColor grey = ColorHex::colorFromHexadecimalValue(QStringLiteral("#808080"), adobe);
    EXPECT_NEAR(grey.redF(), grey.greenF(), 0.01f);
    EXPECT_NEAR(grey.greenF(), grey.blueF(), 0.01f);
    EXPECT_EQ(grey.alphaF(), 1.0f);

    EXPECT_EQ(ColorHex::colorFromHexadecimalValue(QString(), adobe).alphaF(), 1.0f);
}
