#include <foundation/TextProperties.h>

#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

namespace {

QFont testFont(double size)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(size);
    return font;
}

} // namespace

TEST(TextPropertiesTest, FitSizeHasNoPaddingAndNoLeading)
{
    const QFont font = testFont(24);
    const QFontMetricsF metrics(font);
    const QString text = QStringLiteral("Summer in Lisbon");

    const QSizeF oneLine = TextProperties::fitSize(text, font);
    EXPECT_NEAR(oneLine.width(), metrics.horizontalAdvance(text), 0.02);
    EXPECT_NEAR(oneLine.height(), metrics.ascent() + metrics.descent(), 0.02);

    // Lines break only at line breaks, however long they are.
    const QString longLine = text.repeated(40);
    EXPECT_NEAR(TextProperties::fitSize(longLine, font).height(), oneLine.height(), 0.02);

    const QSizeF twoLines = TextProperties::fitSize(text + QStringLiteral("\nOK"), font);
    EXPECT_NEAR(twoLines.width(), oneLine.width(), 0.02);
    EXPECT_NEAR(twoLines.height(), 2 * oneLine.height(), 0.05);
}

TEST(TextPropertiesTest, FitSizeFollowsTheFormats)
{
    const QFont font = testFont(12);
    QTextLayout::FormatRange larger;
    larger.start = 0;
    larger.length = 5;
    larger.format.setFont(testFont(36));
    const QString text = QStringLiteral("Title and body");
    const QSizeF plain = TextProperties::fitSize(text, font);
    const QSizeF mixed = TextProperties::fitSize(text, font, {larger});
    EXPECT_GT(mixed.width(), plain.width());
    EXPECT_GT(mixed.height(), plain.height() * 2);
}

TEST(TextPropertiesTest, TextSizeWithAttributes)
{
    const QFont font = testFont(18);
    const QFontMetricsF metrics(font);
    const QSizeF size = TextProperties::textSizeWithAttributes(QStringLiteral("Caption"), font);
    EXPECT_NEAR(size.width(), metrics.horizontalAdvance(QStringLiteral("Caption")), 0.02);
    EXPECT_NEAR(size.height(), metrics.height(), 0.02);

    QFont spaced = font;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    EXPECT_GT(TextProperties::textSizeWithAttributes(QStringLiteral("Caption"), spaced).width(),
              size.width() + 20);
}

TEST(TextPropertiesTest, FirstUrl)
{
    const struct
    {
        const char *text;
        const char *url; // nullptr: none
    } cases[] = {
        {"See https://example.com/help?id=3 and http://other.org/",
         "https://example.com/help?id=3"},
        {"Visit www.Example.com/Path.", "www.Example.com/Path"},
        {"Read (https://example.com/a_(b)) first", "https://example.com/a_(b)"},
        {"Read (https://example.com/a) first", "https://example.com/a"},
        {"Mail support@example.com, or call", "support@example.com"},
        {"example.org is the host", "example.org"},
        {"ftp://files.example.net/x.zip", "ftp://files.example.net/x.zip"},
        {"No links here, just text. Version 2.1.13", nullptr},
        {"", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QString> url = TextProperties::findFirstUrl(QString::fromUtf8(c.text));
        if (c.url)
            EXPECT_EQ(url, QString::fromUtf8(c.url));
        else
            EXPECT_EQ(url, std::nullopt);
    }
}

TEST(TextPropertiesTest, DefaultResolutionIsWhereTheMeasurementsArePixels)
{
    // A font of p points measures p x resolution / 72 pixels without a paint device.
    QImage typographic(1, 1, QImage::Format_ARGB32);
    typographic.setDotsPerMeterX(2835); // 72 dots per inch
    typographic.setDotsPerMeterY(2835);
    const QFont font = testFont(60);
    const QString text = QStringLiteral("Resolution");
    const double inPoints = QFontMetricsF(font, &typographic).horizontalAdvance(text);
    EXPECT_NEAR(TextProperties::fitSize(text, font).width(),
                inPoints * TextProperties::defaultResolution() / 72.0, 0.01 * inPoints);
}
