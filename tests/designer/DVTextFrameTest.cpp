/*
 * Exercises how a text frame turns family, style flags, size, colour and tracking into text
 * attributes, and how it fits its box to the measured text. Many tests build a frame with
 * makeTextFrame and then call createAtributedStringWithScaleValue or recalculateTexSize; both
 * leave the face they used in the frame's font, whereas the attributed dictionary does not touch
 * it. Further tests cover the style check, copying, debugInfo, the project font check, the
 * clipboard and fitting on a worker thread. The expected style names and sizes need DejaVu Sans
 * and DejaVu Serif to be installed.
 */
#include "DesignerObjectsTestSupport.h"

#include <designer/objects/DVTextFrame.h>

#include <clipboard/PasteboardContainer.h>
#include <clipboard/SpreadPasteboardItem.h>
#include <clipboard/TextPasteboardItem.h>
#include <foundation/FVFontManager.h>
#include <foundation/TextProperties.h>

#include <TestEnvironment.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

namespace {

// The two DejaVu families differ in a way the tests rely on: the slanted faces of Sans are called
// Oblique, those of Serif Italic. kMissing must name a family that is not installed.
const QString kSans = QStringLiteral("DejaVu Sans");
const QString kSerif = QStringLiteral("DejaVu Serif");
const QString kMissing = QStringLiteral("Folvara Missing Family");

// Builds a frame that is ready for fitting. The scale of 1.0 matters, because a new frame starts
// at 0.0 and recalculateTexSize leaves such a frame alone. Several tests compare against the
// origin (100, 200) and the 500 x 80 box, so changing them here changes those expectations as
// well.
DVTextFramePtr makeTextFrame(const QString &family, double size, const QString &text)
{
    auto frame = std::make_shared<DVTextFrame>();
    frame->setUuid(QStringLiteral("TEXT-1"));
    frame->setTextFont(QFont(family));
    frame->setFontName(family);
    frame->setTextFontSize(size);
    frame->setText(text);
    frame->setColorOfText(QColor(20, 40, 60));
    frame->setAdditionalFontScale(1.0);
    frame->setFrame(QRectF(100, 200, 500, 80));
    return frame;
}

// The ranges of the attributed string that set the property.
QList<QTextLayout::FormatRange> rangesWith(const AttributedString &string, int property)
{
    QList<QTextLayout::FormatRange> ranges;
    for (const QTextLayout::FormatRange &range : string.attributes) {
        if (range.format.hasProperty(property))
            ranges.append(range);
    }
    return ranges;
}

// Qt's absolute letter spacing back in the points of the attributes.
double trackingInPoints(const QTextCharFormat &format)
{
    // An inch has 72 points and defaultResolution() pixels. At a resolution of 96, for example, a
    // spacing of 1.6 pixels would give 1.6 * 72 / 96 = 1.2 points.
    return format.fontLetterSpacing() * 72.0 / TextProperties::defaultResolution();
}

// Presents a plain list of frames to the font check as the text frames of the print spreads. The
// list shares ownership of the frames and hands out raw pointers, which stay valid only as long as
// something still owns the frames.
struct FontCheckFrames : FontCheckProject
{
    QList<DVTextFramePtr> frames;
    QList<TextFrameInterface *> textFramesOfPrintSpreads() const override
    {
        QList<TextFrameInterface *> list;
        for (const DVTextFramePtr &frame : frames)
            list.append(frame.get());
        return list;
    }
};

// Overrides nothing, since the copy test only compares its address.
struct TextDelegate : DVTextFrameDelegate
{
};

} // namespace

TEST(DVTextFrameTest, NewTextFrameIsEmpty)
{
    const DVTextFrame frame;
    EXPECT_EQ(frame.objectProperties(), 4);
    EXPECT_TRUE(frame.uuid().isEmpty());
    EXPECT_FALSE(frame.hasTextFont());
    EXPECT_TRUE(frame.fontName().isEmpty());
    EXPECT_FALSE(frame.colorOfText().isValid());
    EXPECT_EQ(frame.textFontSize(), 0.0);
    // Zero is a scale that recalculateTexSize refuses, so a new frame cannot be fitted until a
    // scale has been set.
    EXPECT_EQ(frame.additionalFontScale(), 0.0);
    EXPECT_EQ(frame.textFontKerling(), 0);
    EXPECT_TRUE(frame.text().isEmpty());
    EXPECT_FALSE(frame.isBold() || frame.isItalic() || frame.isUnderlined());
    EXPECT_EQ(frame.textDelegate(), nullptr);
}

TEST(DVTextFrameTest, FaceHasTheFrameStylesAtTheScaledSizeAndBecomesItsFont)
{
    struct Case
    {
        const char *name;
        QString family;
        bool bold;
        bool italic;
        QString styleName;
    };
    const Case cases[] = {
        {"plain", kSerif, false, false, QStringLiteral("Book")},
        {"bold", kSerif, true, false, QStringLiteral("Bold")},
        {"italic", kSerif, false, true, QStringLiteral("Italic")},
        {"bold italic", kSerif, true, true, QStringLiteral("Bold Italic")},
        // A family whose slanted faces are oblique still draws them.
        {"oblique", kSans, false, true, QStringLiteral("Oblique")},
        {"bold oblique", kSans, true, true, QStringLiteral("Bold Oblique")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DVTextFramePtr frame = makeTextFrame(c.family, 12, QStringLiteral("Lisboa"));
        frame->setIsBold(c.bold);
        frame->setIsItalic(c.italic);

        // Has to come before the attributed string, which replaces the frame's font with the
        // scaled face. In the other order the size check that follows would find 24 instead of the
        // default size.
        const QTextCharFormat dictionary = frame->createAttributedDictionaryWithScaleValue(2.0);
        ASSERT_TRUE(dictionary.hasProperty(QTextFormat::FontFamilies));
        EXPECT_EQ(frame->textFont().pointSizeF(), QFont(c.family).pointSizeF())
            << "the dictionary leaves the frame's font alone";

        const AttributedString string = frame->createAtributedStringWithScaleValue(2.0);
        const auto fonts = rangesWith(string, QTextFormat::FontFamilies);
        ASSERT_EQ(fonts.size(), 1);
        const QFont face = frame->textFont();
        // Size 12 at scale 2.0. The string call has stored its face in the frame, so textFont()
        // now returns the scaled font.
        EXPECT_EQ(face.pointSizeF(), 24.0);
        // QFontInfo reports the font that was matched, not the one requested, so a substituted
        // family or a missing style shows up here.
        const QFontInfo matched(face);
        EXPECT_EQ(matched.family(), c.family);
        EXPECT_EQ(matched.bold(), c.bold);
        EXPECT_EQ(matched.styleName(), c.styleName);
        EXPECT_EQ(QFontInfo(fonts.first().format.font()).styleName(), c.styleName);
        EXPECT_EQ(QFontInfo(dictionary.font()).styleName(), c.styleName);
    }
}

TEST(DVTextFrameTest, WithoutAFaceTheTextHasNoFontAndTheFrameKeepsItsFamily)
{
    struct Case
    {
        const char *name;
        QString family;
        bool hasFont;
        double size;
    };
    // The last two rows use an installed family and have a font, so the size alone is what rules
    // out a face.
    const Case cases[] = {
        {"family not installed", kMissing, true, 12},
        {"no font at all", kSans, false, 12},
        {"size zero", kSans, true, 0},
        {"size not a number", kSans, true, std::numeric_limits<double>::quiet_NaN()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DVTextFramePtr frame = makeTextFrame(c.family, c.size, QStringLiteral("Porto"));
        if (!c.hasFont)
            frame->clearTextFont();

        const AttributedString string = frame->createAtributedStringWithScaleValue(1.0);
        EXPECT_EQ(string.string, QStringLiteral("Porto"));
        // Only the font range is dropped. The text and its colour range survive, so the string can
        // still be drawn.
        EXPECT_TRUE(rangesWith(string, QTextFormat::FontFamilies).isEmpty());
        EXPECT_EQ(rangesWith(string, QTextFormat::ForegroundBrush).size(), 1);
        // A failed lookup neither clears the font nor puts a substitute into the frame, so the
        // family the user chose is not lost.
        EXPECT_EQ(frame->hasTextFont(), c.hasFont);
        if (c.hasFont) {
            EXPECT_EQ(frame->textFont().family(), c.family);
        }
        // Stricter than the string: without a face the dictionary comes back empty, even though
        // the frame has a colour.
        EXPECT_TRUE(frame->createAttributedDictionaryWithScaleValue(1.0).properties().isEmpty());
    }

    // The platform's default font measures such a text, so fitting still gives it a size.
    const DVTextFramePtr missing = makeTextFrame(kMissing, 12, QStringLiteral("Porto"));
    missing->recalculateTexSize();
    // The width includes a fixed margin, so only a value above the margin shows that the text
    // itself was measured.
    EXPECT_GT(missing->frame().width(), DVTextFrame::kFittedWidthMargin);
    EXPECT_GT(missing->frame().height(), 0.0);
    EXPECT_EQ(missing->textFont().family(), kMissing);
}

TEST(DVTextFrameTest, AttributesCoverTheWholeTextInTheirOrder)
{
    const DVTextFramePtr frame = makeTextFrame(kSans, 12, QStringLiteral("Coimbra\nFaro"));
    frame->setColorOfText(QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.5f));
    frame->setIsUnderlined(true);
    frame->setTextFontKerling(50);

    const AttributedString string = frame->createAtributedStringWithScaleValue(2.0);
    // Colour, underline, face and tracking each get a range of their own over the same characters.
    // Qt merges overlapping ranges in list order and a later one wins, which makes the order part
    // of the result.
    ASSERT_EQ(string.attributes.size(), 4);
    const int properties[] = {QTextFormat::ForegroundBrush, QTextFormat::TextUnderlineStyle,
                              QTextFormat::FontFamilies, QTextFormat::FontLetterSpacing};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QTextLayout::FormatRange &range = string.attributes[i];
        EXPECT_EQ(range.start, 0);
        // The line break counts as a character: "Coimbra\nFaro" is 7 + 1 + 4 = 12 long.
        EXPECT_EQ(range.length, string.string.size());
        EXPECT_TRUE(range.format.hasProperty(properties[i]));
    }
    // The text colour is always opaque; the dictionary keeps it as it is.
    const QColor drawn = string.attributes[0].format.foreground().color();
    EXPECT_EQ(drawn.alphaF(), 1.0f);
    // rgb() ignores alpha, so the half-transparent colour of the frame and the opaque one drawn
    // compare equal here.
    EXPECT_EQ(drawn.rgb(), frame->colorOfText().rgb());
    EXPECT_EQ(string.attributes[1].format.underlineStyle(), QTextCharFormat::SingleUnderline);
    // The face range follows the underline range and covers the same text, so an underline
    // property in it would override the one set before.
    EXPECT_FALSE(string.attributes[2].format.hasProperty(QTextFormat::TextUnderlineStyle))
        << "the face must not switch the underline off";
    // Tracking counts in thousandths of the scaled size: 12 * 2.0 = 24 points, and 24 * 50 / 1000
    // = 1.2 points.
    EXPECT_FLOAT_EQ(static_cast<float>(trackingInPoints(string.attributes[3].format)), 1.2f);

    const QTextCharFormat dictionary = frame->createAttributedDictionaryWithScaleValue(2.0);
    EXPECT_EQ(dictionary.foreground().color(), frame->colorOfText());
    EXPECT_EQ(dictionary.underlineStyle(), QTextCharFormat::SingleUnderline);
    EXPECT_FLOAT_EQ(static_cast<float>(trackingInPoints(dictionary)), 1.2f);
}

TEST(DVTextFrameTest, UnderlineAndColourWhenAbsent)
{
    const DVTextFramePtr frame = makeTextFrame(kSans, 12, QStringLiteral("Braga"));
    frame->setColorOfText(QColor());

    const AttributedString string = frame->createAtributedStringWithScaleValue(1.0);
    EXPECT_TRUE(rangesWith(string, QTextFormat::TextUnderlineStyle).isEmpty());
    EXPECT_TRUE(rangesWith(string, QTextFormat::ForegroundBrush).isEmpty());

    // Without a colour the dictionary still carries the face, the underline and the tracking.
    const QTextCharFormat dictionary = frame->createAttributedDictionaryWithScaleValue(1.0);
    EXPECT_FALSE(dictionary.hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_TRUE(dictionary.hasProperty(QTextFormat::FontFamilies));
    // The string omits the property when nothing is underlined, while the dictionary states
    // NoUnderline. Merging the dictionary into another format therefore switches an existing
    // underline off.
    ASSERT_TRUE(dictionary.hasProperty(QTextFormat::TextUnderlineStyle));
    EXPECT_EQ(dictionary.underlineStyle(), QTextCharFormat::NoUnderline);
    // Present even though the tracking is still 0 in this frame.
    EXPECT_TRUE(dictionary.hasProperty(QTextFormat::FontLetterSpacing));
}

TEST(DVTextFrameTest, FittingMeasuresInPointsPerTemplateUnit)
{
    // 72 points of DejaVu Sans at one point per unit: its line is the font's ascent and
    // descent in points, whatever the screen's resolution.
    const DVTextFramePtr frame = makeTextFrame(kSans, 72, QStringLiteral("Évora"));
    frame->recalculateTexSize();
    // A font measured against a paint device uses that device's resolution. 2835 dots per metre *
    // 0.0254 is about 72 dots per inch, so one pixel is one point and the metrics read directly as
    // points.
    QImage typographic(1, 1, QImage::Format_ARGB32);
    typographic.setDotsPerMeterX(2835); // 72 dots per inch
    typographic.setDotsPerMeterY(2835);
    // Taken after fitting, when textFont() holds the very face that was measured.
    const QFontMetricsF points(frame->textFont(), &typographic);
    EXPECT_NEAR(frame->frame().height(), points.ascent() + points.descent(), 0.05);
    EXPECT_NEAR(frame->frame().width(),
                points.horizontalAdvance(QStringLiteral("Évora")) + DVTextFrame::kFittedWidthMargin,
                0.05);
    EXPECT_EQ(frame->frame().topLeft(), QPointF(100, 200));
}

TEST(DVTextFrameTest, FittingAtHalfAPointPerUnitMeasuresTwiceTheSize)
{
    const QString text = QStringLiteral("Viana do Castelo");
    const DVTextFramePtr unit = makeTextFrame(kSerif, 24, text);
    unit->recalculateTexSize();
    const DVTextFramePtr half = makeTextFrame(kSerif, 24, text);
    half->setAdditionalFontScale(0.5);
    half->recalculateTexSize();

    // The stored 500 x 80 box is replaced; the origin stays.
    EXPECT_EQ(half->frame().topLeft(), QPointF(100, 200));
    // The size is divided by the scale: 24 / 0.5 = 48 points.
    EXPECT_EQ(half->textFont().pointSizeF(), 48.0);
    // The margin is the same at both scales and has to come off before comparing. With text widths
    // of 100 and 200, the full widths 100 + margin and 200 + margin would not be in the ratio of
    // one to two.
    const double unitText = unit->frame().width() - DVTextFrame::kFittedWidthMargin;
    const double halfText = half->frame().width() - DVTextFrame::kFittedWidthMargin;
    EXPECT_NEAR(halfText, 2 * unitText, 0.005 * halfText);
    // No margin is taken off here, because fitting adds one to the width only.
    EXPECT_NEAR(half->frame().height(), 2 * unit->frame().height(), 0.005 * half->frame().height());
}

TEST(DVTextFrameTest, TrackingWidensTheTextByItsShareOfTheSizePerLetter)
{
    const QString text = QStringLiteral("ABCDE");
    const DVTextFramePtr plain = makeTextFrame(kSans, 20, text);
    plain->recalculateTexSize();
    const DVTextFramePtr tracked = makeTextFrame(kSans, 20, text);
    tracked->setTextFontKerling(100); // a tenth of the size after every letter
    tracked->recalculateTexSize();
    // 100 thousandths of 20 points is 2 points per letter. The last letter gets its share too, so
    // five letters add 10 points and not the 8 that the gaps alone would give.
    EXPECT_NEAR(tracked->frame().width() - plain->frame().width(), 5 * 2.0, 0.05);
    EXPECT_NEAR(tracked->frame().height(), plain->frame().height(), 0.01);
}

TEST(DVTextFrameTest, FittingLinesAndEmptyText)
{
    const DVTextFramePtr one = makeTextFrame(kSans, 30, QStringLiteral("Sintra"));
    one->recalculateTexSize();
    const DVTextFramePtr two = makeTextFrame(kSans, 30, QStringLiteral("Sintra\nCascais"));
    two->recalculateTexSize();
    // The line break starts a second line of the same height, with no extra space between the two.
    EXPECT_NEAR(two->frame().height(), 2 * one->frame().height(), 0.1);
    // The width follows the widest line, here "Cascais".
    EXPECT_GT(two->frame().width(), one->frame().width());

    // No text: no attributes, and the frame keeps only the margin.
    const DVTextFramePtr empty = makeTextFrame(kSans, 30, QString());
    EXPECT_TRUE(empty->createAtributedStringWithScaleValue(1.0).attributes.isEmpty());
    empty->recalculateTexSize();
    // An exact comparison: with nothing to measure, the height is 0 and the width is the margin
    // alone, while the origin stays.
    EXPECT_EQ(empty->frame(), QRectF(100, 200, DVTextFrame::kFittedWidthMargin, 0));
}

TEST(DVTextFrameTest, FittingWithoutAPositiveScaleLeavesTheFrame)
{
    // Fitting divides by the scale, and none of these yields a usable size: zero has no quotient,
    // -1.0 turns 12 into -12, infinity turns it into 0, and not-a-number stays what it is.
    for (const double scale : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(scale);
        // Set up inside the loop and ahead of the fitting call, so the message is looked for
        // separately for each scale.
        const LogCapture log;
        const DVTextFramePtr frame = makeTextFrame(kSans, 12, QStringLiteral("Tavira"));
        frame->setAdditionalFontScale(scale);
        frame->recalculateTexSize();
        EXPECT_EQ(frame->frame(), QRectF(100, 200, 500, 80));
        EXPECT_TRUE(log.contains(QStringLiteral("not fitted")));
    }
}

TEST(DVTextFrameTest, StyleCheckAsksBoldFacesAndItalicMembers)
{
    struct Case
    {
        const char *name;
        QString family;
        // 1 asks for italic and 2 for bold. Only the exact value 2 takes the bold rule; 0 and 3
        // are answered by the italic rule, so 3 does not mean that a bold italic face was looked
        // for.
        int mask;
        bool exists;
    };
    const Case cases[] = {
        {"serif bold", kSerif, 2, true},
        {"serif italic", kSerif, 1, true},
        {"sans bold", kSans, 2, true},
        {"oblique is no italic member", kSans, 1, false},
        {"mask 3 by the italic rule", kSerif, 3, true},
        {"mask 3 by the italic rule, oblique", kSans, 3, false},
        {"mask 0 by the italic rule", kSerif, 0, true},
        {"missing family bold", kMissing, 2, false},
        {"missing family italic", kMissing, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The italic rule wants a member that is really italic. DejaVu Sans fails it, although a
        // frame with the italic flag does draw in its oblique face; the font check goes by the
        // stricter answer.
        EXPECT_EQ(DVTextFrame::isCurrentFontExist(c.family, c.mask), c.exists);
    }
}

TEST(DVTextFrameTest, CopiesKeepIdentifierAndValuesButNotPlacementOrView)
{
    TextDelegate textDelegate;
    struct View : DVObjectDelegate
    {
    } view;
    const DVTextFramePtr source = makeTextFrame(kSerif, 18, QStringLiteral("Óbidos"));
    source->setIsBold(true);
    source->setIsItalic(true);
    source->setIsUnderlined(true);
    source->setTextFontKerling(-25);
    source->setAdditionalFontScale(0.421875);
    // Index, angle, selection and view all get values other than their defaults, so the defaults
    // found in the copy show that none of them was carried over.
    source->setIndex(5);
    source->setRotateAngle(0.5);
    source->setSelected(true);
    source->setDelegate(&view);
    source->setTextDelegate(&textDelegate);

    const DVTextFramePtr copy = source->copyTextFrame();
    // The copy shares the identifier of its source. Code that keeps both and tells them apart by
    // uuid has to give one of them a new value.
    EXPECT_EQ(copy->uuid(), source->uuid());
    EXPECT_EQ(copy->text(), source->text());
    EXPECT_EQ(copy->textFont(), source->textFont());
    EXPECT_EQ(copy->fontName(), source->fontName());
    EXPECT_EQ(copy->textFontKerling(), -25);
    EXPECT_EQ(copy->textFontSize(), 18.0);
    EXPECT_EQ(copy->colorOfText(), source->colorOfText());
    // The box is copied with the text parameters, although index and rotation are not.
    EXPECT_EQ(copy->frame(), source->frame());
    EXPECT_TRUE(copy->isBold() && copy->isItalic() && copy->isUnderlined());
    EXPECT_EQ(copy->additionalFontScale(), 0.421875);
    // The two delegates are treated differently: the copy points to the same text delegate but has
    // no view.
    EXPECT_EQ(copy->textDelegate(), &textDelegate);
    EXPECT_EQ(copy->index(), 0);
    EXPECT_EQ(copy->rotateAngle(), 0.0);
    EXPECT_FALSE(copy->selected());
    EXPECT_EQ(copy->delegate(), nullptr);

    // Taking over parameters leaves the target's placement and view as they were.
    DVTextFrame target;
    // 9 is neither the source's 5 nor the default 0, so the check can tell an untouched index from
    // a copied or a reset one. The angle works the same way.
    target.setIndex(9);
    target.setRotateAngle(-0.25);
    target.setSelected(true);
    target.setDelegate(&view);
    target.copyParamsFromTextFrame(*source);
    EXPECT_EQ(target.uuid(), source->uuid());
    EXPECT_EQ(target.text(), source->text());
    EXPECT_EQ(target.index(), 9);
    EXPECT_EQ(target.rotateAngle(), -0.25);
    EXPECT_TRUE(target.selected());
    EXPECT_EQ(target.delegate(), &view);
}

TEST(DVTextFrameTest, DebugInfoDescribesTheFrameInSinglePrecision)
{
    const DVTextFramePtr frame = makeTextFrame(kSans, 12.3, QStringLiteral("Nazaré"));
    frame->setTextFontKerling(40);
    frame->setIsItalic(true);
    frame->setIndex(3);
    frame->setFrame(QRectF(0.1, 2, 3, 4));
    const QVariantMap info = frame->debugInfo();
    // QVariantMap keeps its keys sorted, so the expected list has to be alphabetical and a new key
    // belongs at its sorted place.
    EXPECT_EQ(info.keys(),
              (QStringList{"fontName", "height", "isBold", "isItalic", "isUnderlined", "text",
                           "textFontKerling", "textFontSize", "width", "x", "y", "z"}));
    EXPECT_EQ(info.value("text"), QStringLiteral("Nazaré"));
    EXPECT_EQ(info.value("fontName"), kSans);
    // toFloat() would convert a double without complaint, so the stored type is checked
    // separately.
    for (const char *key : {"textFontSize", "textFontKerling", "x", "y", "width", "height"})
        EXPECT_EQ(info.value(key).typeId(), QMetaType::Float) << key;
    EXPECT_EQ(info.value("textFontSize").toFloat(), 12.3f);
    EXPECT_EQ(info.value("x").toFloat(), 0.1f);
    EXPECT_EQ(info.value("isItalic"), true);
    EXPECT_EQ(info.value("isBold"), false);
    // The frame's index appears under the key z.
    EXPECT_EQ(info.value("z").toLongLong(), 3);
}

TEST(DVTextFrameTest, FontCheckRepairsAndRefitsTextFrames)
{
    FontCheckFrames project;
    // The sizes 4 and 2000 lie outside the range the check allows, so each frame has two things to
    // repair: its font or style, and its size.
    const DVTextFramePtr missing = makeTextFrame(kMissing, 4, QStringLiteral("Sagres"));
    missing->setIsBold(true);
    const DVTextFramePtr noItalic = makeTextFrame(kSans, 2000, QStringLiteral("Lagos"));
    noItalic->setIsItalic(true);
    project.frames = {missing, noItalic};

    // The second argument is the family that replaces one not installed.
    const FVFontManager::Result result = FVFontManager::validateFontsInProject(&project, kSerif);
    EXPECT_EQ(result.value(QString::fromLatin1(kFVFontUnsupportedFonts)), QSet<QString>{kMissing});
    // The trailing space belongs to the reported name, and the comparison is exact.
    EXPECT_EQ(result.value(QString::fromLatin1(kFVFontUnsupportedFontStyles)),
              QSet<QString>{QStringLiteral("DejaVu Sans Italic ")});

    EXPECT_EQ(missing->textFont().family(), kSerif);
    EXPECT_TRUE(missing->isBold()) << "the replacement has a bold face";
    // Raised from 4 to the lower limit; the other frame comes down from 2000 to the upper limit of
    // 1000.
    EXPECT_EQ(missing->textFontSize(), 6.0);
    // DejaVu Sans has no italic member by the rule of isCurrentFontExist, so the flag is cleared
    // while the family stays.
    EXPECT_FALSE(noItalic->isItalic());
    EXPECT_EQ(noItalic->textFontSize(), 1000.0);
    // Both were refitted to their text at the new sizes.
    EXPECT_NE(missing->frame().size(), QSizeF(500, 80));
    // The box was 80 high before; one line at 1000 points needs far more, which shows that fitting
    // used the corrected size.
    EXPECT_GT(noItalic->frame().height(), 900.0);
}

TEST(DVTextFrameTest, TextFramesTravelOnTheClipboard)
{
    // Comes ahead of writing and reading the container, since the spread item inside it holds a
    // DVTextFrame.
    DVTextFrame::registerPasteboardArchiveClass();
    const DVTextFramePtr frame = makeTextFrame(kSerif, 14, QStringLiteral("Mértola"));
    frame->setIsItalic(true);

    PasteboardContainer container;
    container.setContainsSpreads(true);
    auto spread = std::make_shared<SpreadPasteboardItem>();
    spread->setTextFrames({frame});
    container.setSpreadElements({spread});
    // The same frame travels a second way, as a text item built from its values, so one container
    // covers both forms.
    container.setImageElements({TextPasteboardItem::pasteboardItemFromDesignerTextFrame(*frame)});

    FVError error;
    const PasteboardContainerPtr read =
        PasteboardContainer::containerFromArchivedData(container.archivedData(), &error);
    ASSERT_TRUE(read) << error.message.toStdString();
    // The sizes are asserted before indexing, because [0] on an empty list is out of range and
    // would abort the run instead of failing the test.
    ASSERT_EQ(read->spreadElements().size(), 1);
    ASSERT_EQ(read->spreadElements()[0]->textFrames().size(), 1);
    const auto readFrame =
        std::dynamic_pointer_cast<DVTextFrame>(read->spreadElements()[0]->textFrames()[0]);
    ASSERT_TRUE(readFrame);
    EXPECT_EQ(readFrame->text(), QStringLiteral("Mértola"));
    EXPECT_EQ(readFrame->fontName(), kSerif);
    EXPECT_TRUE(readFrame->isItalic());

    ASSERT_EQ(read->imageElements().size(), 1);
    const auto item = std::dynamic_pointer_cast<TextPasteboardItem>(read->imageElements()[0]);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), QStringLiteral("Mértola"));
    EXPECT_EQ(item->textFont().family(), kSerif);
    EXPECT_TRUE(item->isItalic());
}

TEST(DVTextFrameTest, FittingOnAWorkerThreadGivesTheSameFrame)
{
    // The project reader builds and fits text frames on its own queue.
    const DVTextFramePtr onMain = makeTextFrame(kSerif, 16, QStringLiteral("Alcobaça\nBatalha"));
    onMain->setIsBold(true);
    onMain->recalculateTexSize();
    QRectF onWorker;
    // The worker builds its own frame and shares only onWorker with the main thread. join() comes
    // before that variable is read, so the two accesses cannot overlap.
    std::thread worker([&onWorker] {
        const DVTextFramePtr frame = makeTextFrame(kSerif, 16, QStringLiteral("Alcobaça\nBatalha"));
        frame->setIsBold(true);
        frame->recalculateTexSize();
        onWorker = frame->frame();
    });
    worker.join();
    // Compared without a tolerance: equal input has to give the same box on either thread.
    EXPECT_EQ(onWorker, onMain->frame());
}
