/*
 * Checks how text is measured and drawn, mostly without fixed glyph sizes: results are compared
 * with the same text at a multiple of its size, with QFontMetricsF, or with a second measurement
 * of the same class. The drawing test renders into a bitmap and takes the box of the dark pixels,
 * so it judges what reaches the device and not only the numbers reported. Sizes are given in
 * points, so the resolution of the device has a part in each expected pixel value. The URL search
 * is checked separately with a table of texts.
 */
#include <foundation/TextProperties.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The size is in points, so the pixel size follows from the device: 10 points are 10 pixels at 72
// dpi and 13.33 at 96 dpi.
QFont testFont(double size)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(size);
    return font;
}

// A white bitmap of the resolution with the text drawn in black at (4, 4); the box of its ink.
QRect drawnInk(const QString &text, const QFont &font, int dpi)
{
    QImage picture(2400, 200, QImage::Format_RGB32);
    // QImage keeps its resolution in dots per metre, and an inch is 0.0254 m: 72 dpi becomes 2835
    // and 96 dpi becomes 3780. It has to be set before the painter is opened, which takes the
    // font's pixel size from it.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    picture.setDotsPerMeterX(dotsPerMeter);
    picture.setDotsPerMeterY(dotsPerMeter);
    picture.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(Qt::black);
        TextProperties::drawText(painter, QRectF(4, 4, 2300, 190), text, font);
    }
    // Starts as a null rectangle, which uniting with the first dark pixel replaces. It stays empty
    // if nothing is darker than half grey, so callers have to check for that before they compare
    // sizes.
    QRect ink;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

} // namespace

TEST(TextPropertiesTest, TextIsSetAtItsExactSizeOnEveryResolution)
{
    // Sizes between whole pixels of the device, as a zoomed canvas or a print at 300 dpi gets
    // them; the reference is the same text four times as large, where a pixel hardly counts.
    struct Case
    {
        const char *name;
        double pixels;
        double tracking; // pixels
        int dpi;
    };
    const Case cases[] = {
        {"a third of a pixel over, 72 dpi", 13.33, 0, 72},
        {"nearly half a pixel over, 96 dpi", 10.45, 0, 96},
        {"tracked, 96 dpi", 11.6, 1.3, 96},
        {"tracked, 72 dpi", 9.4, 2.0, 72},
    };
    const QString text = QStringLiteral("Hamburgefonstiv quays");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Turns device pixels back into points: 10.45 pixels at 96 dpi are 7.8375 points.
        QFont font = testFont(c.pixels * 72.0 / c.dpi);
        QFont large = testFont(4 * c.pixels * 72.0 / c.dpi);
        // The wanted 2.0 pixels at 72 dpi are set as 2.667, while at 96 dpi the value stays as it
        // is. The large font gets four times the spacing, or its width would not be four times
        // that of the small one.
        if (c.tracking != 0) {
            // Absolute spacing counts in pixels of the layout resolution.
            font.setLetterSpacing(QFont::AbsoluteSpacing, c.tracking * 96.0 / c.dpi);
            large.setLetterSpacing(QFont::AbsoluteSpacing, 4 * c.tracking * 96.0 / c.dpi);
        }
        const QRect ink = drawnInk(text, font, c.dpi);
        const QRect largeInk = drawnInk(text, large, c.dpi);
        ASSERT_FALSE(ink.isEmpty());
        // Text running past the rectangle could be cut off, and a quarter of a cut width would be
        // no reference.
        ASSERT_LT(largeInk.right(), 2300);
        // Ink edges fall on whole pixels, so a box can differ by about a pixel even when the size
        // is exact.
        EXPECT_NEAR(ink.width(), largeInk.width() / 4.0, 1.0);
        EXPECT_NEAR(ink.height(), largeInk.height() / 4.0, 1.0);

        // One pixel is enough here, since this image is only asked for its resolution and nothing
        // is drawn on it.
        QImage device(1, 1, QImage::Format_RGB32);
        device.setDotsPerMeterX(int(std::lround(c.dpi / 0.0254)));
        device.setDotsPerMeterY(int(std::lround(c.dpi / 0.0254)));
        EXPECT_NEAR(TextProperties::drawnTextWidth(text, font, &device),
                    TextProperties::drawnTextWidth(text, large, &device) / 4.0, 0.25);
    }
    // The renderers' box on their 72-dpi space: exact as well.
    const QSizeF box = TextProperties::printedTextSize(text, testFont(13.33));
    // At eight times the size, a rounding error in the large box counts only an eighth after the
    // division, which allows the narrow tolerance of 0.05.
    const QSizeF largeBox = TextProperties::printedTextSize(text, testFont(8 * 13.33));
    EXPECT_NEAR(box.width(), largeBox.width() / 8.0, 0.05);
    EXPECT_NEAR(box.height(), largeBox.height() / 8.0, 0.05);
}

TEST(TextPropertiesTest, FitSizeHasNoPaddingAndNoLeading)
{
    const QFont font = testFont(24);
    const QFontMetricsF metrics(font);
    const QString text = QStringLiteral("Summer in Lisbon");

    const QSizeF oneLine = TextProperties::fitSize(text, font);
    // The width is the bare advance and the height is ascent plus descent, so padding or leading
    // added to either would show up here.
    EXPECT_NEAR(oneLine.width(), metrics.horizontalAdvance(text), 0.02);
    EXPECT_NEAR(oneLine.height(), metrics.ascent() + metrics.descent(), 0.02);

    // Lines break only at line breaks, however long they are.
    const QString longLine = text.repeated(40);
    // Forty copies make 640 characters on one line, and the height must still be that of a single
    // line.
    EXPECT_NEAR(TextProperties::fitSize(longLine, font).height(), oneLine.height(), 0.02);

    // The second line is shorter, so the width remains that of the first: the widest line decides.
    const QSizeF twoLines = TextProperties::fitSize(text + QStringLiteral("\nOK"), font);
    EXPECT_NEAR(twoLines.width(), oneLine.width(), 0.02);
    EXPECT_NEAR(twoLines.height(), 2 * oneLine.height(), 0.05);
}

TEST(TextPropertiesTest, FitSizeFollowsTheFormats)
{
    const QFont font = testFont(12);
    // Covers the five letters of "Title"; the rest keeps the base font of 12 points. The range is
    // three times as large, so the mixed line must be more than twice as high as the plain one.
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
    // Here too the height is ascent plus descent, which is what QFontMetricsF::height() returns.
    EXPECT_NEAR(size.height(), metrics.height(), 0.02);

    QFont spaced = font;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    // Seven letters with 4 units each add about 28, and still 24 if the last letter gets none, so
    // 20 leaves room for rounding.
    EXPECT_GT(TextProperties::textSizeWithAttributes(QStringLiteral("Caption"), spaced).width(),
              size.width() + 20);
}

TEST(TextPropertiesTest, FirstUrl)
{
    // The expected address is the first one in the text, with its case kept and no scheme added. A
    // full stop or comma after it is left out. A closing bracket belongs to it only if its opening
    // one does too: "a_(b)" keeps its bracket, "(…/a)" loses it. A version number is not taken for
    // a host.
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
        // The two cases need separate comparisons: a null pointer turned into a QString gives a
        // null string, which is not equal to an empty optional.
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
    // At 72 dpi a pixel is a point, so this is the advance in points. Multiplied by the default
    // resolution over 72 it gives the expected pixels; a resolution of 96, for example, would make
    // it 4/3 as wide.
    const double inPoints = QFontMetricsF(font, &typographic).horizontalAdvance(text);
    EXPECT_NEAR(TextProperties::fitSize(text, font).width(),
                inPoints * TextProperties::defaultResolution() / 72.0, 0.01 * inPoints);
}
