/*
 * Checks how the text tool creates, measures, places, pastes and removes text frames on a spread.
 * The fixture pins the text defaults, a test overrides some of them for its own scope, and the
 * tool takes them up when it creates a frame. Measured sizes are compared with metrics asked
 * directly from Qt instead of with the tool's own answers. Outcomes are read from the layout's
 * frames, the requests recorded by the canvas and the number of undo steps.
 */
#include "DesignerToolsTestSupport.h"

#include <clipboard/TextPasteboardItem.h>
#include <foundation/TextProperties.h>

#include <QFontMetricsF>

namespace {

class DVTextToolTest : public DesignerToolsTest
{
protected:
    // These members are built before SetUp() runs and put the old values back when the fixture is
    // destroyed. A test that declares another setting for the same key overrides the value until
    // its own scope ends. The family has to be installed, or the tool may fall back to another one
    // and the name checks fail.
    ScopedDesignerSetting family{"defaultFontFamilyName", QStringLiteral("DejaVu Sans")};
    ScopedDesignerSetting size{"defaultFontSize", 24.0};
    ScopedDesignerSetting color{"defaultTextColor", QStringLiteral("0 0 0")};
    ScopedDesignerSetting tracking{"defaultTextTracking", 0.0};
    ScopedDesignerSetting bold{"defaultTextBold", 0.0};
    ScopedDesignerSetting italic{"defaultTextItalic", 0.0};
    ScopedDesignerSetting underlined{"defaultTextUnderlined", 0.0};

    /// One line of "H" at the frame's size, measured apart from the tool: Qt's metrics of the
    /// face at its default resolution, in template units.
    QSizeF lineOfH(const DVTextFrame &frame)
    {
        QFont face(frame.textFont().family());
        // The frame's size has the scale coefficient in it, so it is divided out before Qt is
        // asked: with a coefficient of 0.5, a size of 24 would be measured as 48 points.
        face.setPointSizeF(frame.textFontSize() / manager->calculateFontScaleCoeficient());
        // Hinting may round the metrics to whole pixels, which would break comparisons made to
        // within 1e-6.
        face.setHintingPreference(QFont::PreferNoHinting);
        const QFontMetricsF metrics(face);
        // Pixels become template units here: at a resolution of 96, for example, one pixel would
        // be 72 / 96 = 0.75 unit.
        const double unitsPerPixel = 72.0 / TextProperties::defaultResolution();
        return QSizeF(metrics.size(0, QStringLiteral("H")).width() * unitsPerPixel,
                      (metrics.ascent() + metrics.descent()) * unitsPerPixel);
    }
};

TEST_F(DVTextToolTest, NewFramesTakeTheTextSettings)
{
    const ScopedDesignerSetting red("defaultTextColor", QStringLiteral("255 0 0"));
    const ScopedDesignerSetting styled("defaultTextBold", 1.0);
    const ScopedDesignerSetting slanted("defaultTextUnderlined", 1.0);
    const ScopedDesignerSetting tracked("defaultTextTracking", 2.7);
    // The frame is built from the settings in force at this moment, so the overrides above have to
    // be alive before the call.
    const DVTextFramePtr frame = textTool().createdDefaultTextFrame();
    EXPECT_FALSE(frame->uuid().isEmpty());
    // A second call gives a frame with an identifier of its own, which lookups by identifier in
    // the layout depend on.
    EXPECT_NE(frame->uuid(), textTool().createdDefaultTextFrame()->uuid());
    EXPECT_EQ(frame->fontName(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(frame->textFont().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_DOUBLE_EQ(frame->textFontSize(), 24);
    EXPECT_EQ(frame->colorOfText(), QColor(255, 0, 0));
    // The tracking setting is a double but the frame holds a whole number, so 2.7 arrives as 2.
    EXPECT_EQ(frame->textFontKerling(), 2);
    EXPECT_TRUE(frame->isBold());
    // Italic was left at the fixture's 0 while bold and underline were switched on, which shows
    // that the style flags are read independently.
    EXPECT_FALSE(frame->isItalic());
    EXPECT_TRUE(frame->isUnderlined());
    EXPECT_TRUE(frame->text().isEmpty());
    EXPECT_DOUBLE_EQ(frame->additionalFontScale(), manager->calculateFontScaleCoeficient());
    // Creating the default frame does not put it on the spread; a caller has to add it.
    EXPECT_FALSE(layout().frames().contains(frame));
}

TEST_F(DVTextToolTest, ColourAndTrackingSettingsAreReadLeniently)
{
    struct ColourCase
    {
        const char *text;
        QColor color;
    };
    // A value that does not split into exactly three parts at single spaces gives black: "255 0"
    // has too few, and the doubled space in "255  0 0" spoils the count. With three parts, one
    // that is not a number counts as 0, so "12 abc 255" becomes 12, 0, 255, and one above the
    // range is held at 255, as 300 is.
    const ColourCase colours[] = {
        {"255 0 0", QColor(255, 0, 0)}, {"0 128 255", QColor(0, 128, 255)},
        {"255 0", QColor(0, 0, 0)},     {"", QColor(0, 0, 0)},
        {"#000000", QColor(0, 0, 0)},   {"12 abc 255", QColor(12, 0, 255)},
        {"255  0 0", QColor(0, 0, 0)},  {"300 0 0", QColor(255, 0, 0)},
    };
    for (const ColourCase &c : colours) {
        SCOPED_TRACE(c.text);
        const ScopedDesignerSetting setting("defaultTextColor", QString::fromLatin1(c.text));
        const QColor color = textTool().createdDefaultTextFrame()->colorOfText();
        EXPECT_EQ(color.rgb(), c.color.rgb());
        // Even a malformed setting has to give an opaque colour, since a transparent fallback
        // would make the text invisible.
        EXPECT_EQ(color.alpha(), 255);
    }
    struct TrackingCase
    {
        double setting;
        qint64 tracking;
    };
    // The fraction is cut towards zero, not rounded or floored: -1.5 gives -1 where flooring would
    // give -2, and 0.9 gives 0 where rounding would give 1.
    const TrackingCase trackings[] = {{2.7, 2}, {-1.5, -1}, {0.9, 0}, {40, 40}};
    for (const TrackingCase &c : trackings) {
        SCOPED_TRACE(c.setting);
        const ScopedDesignerSetting setting("defaultTextTracking", c.setting);
        EXPECT_EQ(textTool().createdDefaultTextFrame()->textFontKerling(), c.tracking);
    }
}

TEST_F(DVTextToolTest, AFamilyThatIsNotInstalledFallsBackToTheDefaultFamily)
{
    const ScopedDesignerSetting missing("defaultFontFamilyName",
                                        QStringLiteral("No Such Family Of Fonts"));
    const DVTextFramePtr frame = textTool().createdDefaultTextFrame();
    EXPECT_NE(frame->fontName(), QStringLiteral("No Such Family Of Fonts"));
    // An installed family comes back unchanged from installedFamilyOrDefault(), so equality here
    // shows that the substitute is itself installed without the test having to name it.
    EXPECT_EQ(DVTextTool::installedFamilyOrDefault(frame->fontName()), frame->fontName());
    frame->setText(QStringLiteral("H"));
    EXPECT_GT(textTool().calculateTextSizeForTextFrame(frame.get(), 1.0).height(), 0);
    // A frame without a font is measured in the default family, and keeps having none.
    auto fontless = std::make_shared<DVTextFrame>();
    fontless->setText(QStringLiteral("H"));
    fontless->setTextFontSize(24);
    EXPECT_GT(textTool().calculateTextSizeForTextFrame(fontless.get(), 1.0).height(), 0);
    // Measuring must not write the substitute font into the frame, or merely asking for a size
    // would change the model.
    EXPECT_FALSE(fontless->hasTextFont());
}

TEST_F(DVTextToolTest, TheMeasuredWidthCarriesTenUnits)
{
    const DVTextFramePtr frame = textTool().createdDefaultTextFrame();
    // No frame gives a size of 0 x 0, without the ten units of width that a frame with no text
    // still gets on the next line.
    EXPECT_TRUE(textTool().calculateTextSizeForTextFrame(nullptr, 1.0).isNull());
    EXPECT_EQ(textTool().calculateTextSizeForTextFrame(frame.get(), 1.0), QSizeF(10, 0));
    frame->setText(QStringLiteral("H"));
    const QSizeF measured = textTool().calculateTextSizeForTextFrame(frame.get(), 1.0);
    const QSizeF expected = lineOfH(*frame);
    // The ten extra units belong to the width alone; the height is the bare line.
    EXPECT_NEAR(measured.width(), expected.width() + 10, 1e-6);
    EXPECT_NEAR(measured.height(), expected.height(), 1e-6);
    // At twice the scale the text measures twice as large.
    const QSizeF doubled = textTool().calculateTextSizeForTextFrame(frame.get(), 2.0);
    // Font metrics need not grow exactly in step with the size, so the doubled height may be off
    // by 2% of the single one. A line of 28 units would have to measure between 55.44 and 56.56.
    EXPECT_NEAR(doubled.height(), 2 * measured.height(), 0.02 * measured.height());
}

TEST_F(DVTextToolTest, AClickMakesAOneLineFrameStandingOnThePoint)
{
    textTool().createNewTextFrameInPoint(QPointF(300, 500));
    ASSERT_EQ(layout().frames().size(), 1);
    const DVTextFramePtr frame = DVTemplateLayout::asTextFrame(layout().frames().first());
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->text().isEmpty());
    frame->setText(QStringLiteral("H"));
    // The expected line height is taken from the new frame's own font and size, so the check does
    // not depend on the metrics of one particular font version.
    const double line = lineOfH(*frame).height();
    frame->setText(QString());
    EXPECT_TRUE(rectsNear(frame->frame(), QRectF(300, 500 - line, 0, line), 1e-6));
    EXPECT_DOUBLE_EQ(frame->textFontSize(), 24);
    ASSERT_EQ(canvas.editingRequests.size(), 1);
    // The new frame is handed to the canvas for editing at once, so the user can type without a
    // second click.
    EXPECT_EQ(canvas.editingRequests.first(), QList<DVObjectPtr>{frame});
    // Creating a frame by clicking records no undo step by itself.
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(DVTextToolTest, NewFramesStayInsideTheSpreadVertically)
{
    // A line of 24 point text is taller than 5 units, so a frame standing on this point would
    // begin above the spread. It is moved down to 0 instead, and keeps its font size because the
    // line fits the spread.
    textTool().createNewTextFrameInPoint(QPointF(300, 5));
    ASSERT_EQ(layout().frames().size(), 1);
    const DVObjectPtr nearTop = layout().frames().first();
    EXPECT_DOUBLE_EQ(nearTop->frame().y(), 0);
    EXPECT_GT(nearTop->frame().height(), 5);
    EXPECT_DOUBLE_EQ(DVTemplateLayout::asTextFrame(nearTop)->textFontSize(), 24);

    // A line taller than the spread is cut to it, and its font shrinks in proportion.
    const ScopedDesignerSetting huge("defaultFontSize", 300.0);
    const DVTextFramePtr tall = textTool().createTextFrameWithRect(QRectF(100, 1020, 0, 0));
    ASSERT_TRUE(tall);
    EXPECT_DOUBLE_EQ(tall->frame().y(), 0);
    EXPECT_DOUBLE_EQ(tall->frame().height(), kSpreadHeight);
    const DVTextFramePtr sample = textTool().createdDefaultTextFrame();
    sample->setText(QStringLiteral("H"));
    const double line = lineOfH(*sample).height();
    EXPECT_GT(line, kSpreadHeight);
    // The font is scaled by the same factor as the height. If the line measured 1280 units, it
    // would be cut to 1024 and the font would become 300 * 1024 / 1280 = 240.
    EXPECT_NEAR(tall->textFontSize(), 300 * kSpreadHeight / line, 1e-6);
}

TEST_F(DVTextToolTest, ClicksOnFramesOpenTextOrCreateOverImages)
{
    const DVFramePtr image = addImageFrame(QRectF(100, 100, 400, 300), false, true);
    const DVTextFramePtr text = addTextFrame(QRectF(600, 100, 200, 40), 12);

    // The point lies inside the image frame, which does not stop the tool: a text frame is created
    // above it, as its higher index shows.
    textTool().createNewTextFrameInPoint(QPointF(200, 200));
    EXPECT_EQ(layout().frames().size(), 3);
    EXPECT_GT(layout().frames().last()->index(), image->index());
    ASSERT_EQ(canvas.editingRequests.size(), 1);

    // This point falls inside the existing text frame, so that frame is selected and opened for
    // editing and the count stays at three.
    textTool().createNewTextFrameInPoint(QPointF(650, 120));
    EXPECT_EQ(layout().frames().size(), 3);
    ASSERT_EQ(canvas.editingRequests.size(), 2);
    EXPECT_EQ(canvas.editingRequests.last(), QList<DVObjectPtr>{text});
    EXPECT_EQ(canvas.selectionRequests, 1);
    EXPECT_TRUE(textTool().isEditingFrameActive());

    // A double click never creates a frame: on empty spread nothing happens.
    textTool().setIsEditingFrameActive(true);
    textTool().createNewTextFrameInPoint(QPointF(1500, 800));
    EXPECT_EQ(layout().frames().size(), 3);
    EXPECT_EQ(canvas.editingRequests.size(), 2);
    textTool().createNewTextFrameInPoint(QPointF(650, 120));
    EXPECT_EQ(canvas.editingRequests.size(), 3);

    // After a resize with the text tool, whatever lies under the point is offered.
    textTool().selectTextFrameInPoint(QPointF(200, 200));
    EXPECT_EQ(canvas.editingRequests.size(), 4);
    textTool().selectTextFrameInPoint(QPointF(1500, 800));
    EXPECT_EQ(canvas.editingRequests.size(), 4);
}

TEST_F(DVTextToolTest, PastedTextFramesTakeTheCopyWithTheFontRescaled)
{
    TextPasteboardItem item;
    item.setFrame(QRectF(100, 200, 300, 60));
    item.setTextFont(QFont(QStringLiteral("DejaVu Serif")));
    item.setColorOfText(QColor(0, 0, 255));
    item.setTextFontSize(36);
    item.setAdditionalFontScale(0.5);
    item.setTextFontKerling(15);
    item.setText(QStringLiteral("Wedding"));
    item.setIsUnderlined(true);
    item.setIsItalic(true);
    item.setIsBold(false);

    // The last argument divides the copied font size: 36 / 2.0 = 18. The item's additional scale
    // of 0.5 is carried over but does not enter the result, as the second paste shows, where the
    // same item with a divisor of 1.0 keeps 36.
    const DVTextFramePtr frame = textTool().createNewTextFrameWithPasteboarItem(item, 3, 2.0);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(layout().frames().contains(frame));
    EXPECT_FALSE(frame->uuid().isEmpty());
    EXPECT_TRUE(frame->selected());
    EXPECT_TRUE(sameFrame(frame->frame(), QRectF(100, 200, 300, 60)));
    EXPECT_EQ(frame->text(), QStringLiteral("Wedding"));
    EXPECT_EQ(frame->fontName(), QStringLiteral("DejaVu Serif"));
    EXPECT_DOUBLE_EQ(frame->textFontSize(), 18);
    EXPECT_DOUBLE_EQ(frame->additionalFontScale(), 0.5);
    EXPECT_EQ(frame->textFontKerling(), 15);
    EXPECT_EQ(frame->colorOfText(), QColor(0, 0, 255));
    EXPECT_TRUE(frame->isUnderlined());
    EXPECT_TRUE(frame->isItalic());
    EXPECT_FALSE(frame->isBold());
    // Pasting leaves no undo step behind, so recording one is up to the caller.
    EXPECT_EQ(undoSteps(), 0);

    // A copy may name a family that this machine lacks; the paste then takes an installed one and
    // leaves the size alone.
    item.setTextFont(QFont(QStringLiteral("No Such Family Of Fonts")));
    const DVTextFramePtr fallback = textTool().createNewTextFrameWithPasteboarItem(item, 4, 1.0);
    EXPECT_EQ(DVTextTool::installedFamilyOrDefault(fallback->fontName()), fallback->fontName());
    EXPECT_DOUBLE_EQ(fallback->textFontSize(), 36);
}

TEST_F(DVTextToolTest, AddingAndRemovingUndoEachOther)
{
    const DVTextFramePtr frame = textTool().createdDefaultTextFrame();
    frame->setText(QStringLiteral("Caption"));
    frame->setFrame(QRectF(100, 100, 200, 40));
    textTool().addTextFrame(frame);
    EXPECT_TRUE(layout().frames().contains(frame));
    ASSERT_EQ(undoSteps(), 1);
    visitUndo.undo();
    // The frame is looked up by identifier, so the check holds whether undo and redo bring back
    // the same object or an equal one.
    EXPECT_FALSE(layout().getFrameForUUID(frame->uuid()));
    visitUndo.redo();
    EXPECT_TRUE(layout().getFrameForUUID(frame->uuid()));

    // Emptying the history makes the next undo() reverse the removal alone and not the steps
    // before it.
    visitUndo.removeAllActions();
    textTool().removeTextFrame(frame);
    EXPECT_FALSE(layout().getFrameForUUID(frame->uuid()));
    visitUndo.undo();
    EXPECT_TRUE(layout().getFrameForUUID(frame->uuid()));

    visitUndo.removeAllActions();
    // Registering does not touch the layout; it records a step whose undo takes the frame away.
    // That suits frames already on the spread without a step, such as those made by a click.
    textTool().registerUndoOperationForTextFrame(frame);
    EXPECT_TRUE(layout().getFrameForUUID(frame->uuid()));
    visitUndo.undo();
    EXPECT_FALSE(layout().getFrameForUUID(frame->uuid()));
}

} // namespace
