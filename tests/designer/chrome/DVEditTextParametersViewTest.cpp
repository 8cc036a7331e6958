#include "ChromeTestSupport.h"

#include <designer/chrome/DVEditParametersViewOverlay.h>
#include <designer/chrome/DVEditTextParametersView.h>
#include <designer/chrome/DVEditTextParametersViewDelegate.h>
#include <designer/chrome/DVInstrumentButton.h>
#include <designer/chrome/DVStepperTextField.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/FontCatalogue.h>
#include <foundation/TextProperties.h>
#include <platform/UndoManager.h>
#include <ui/controls/ColorSwatchButton.h>
#include <ui/controls/CustomPopUpButton.h>
#include <ui/controls/SharedColorPicker.h>

#include <QColorDialog>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>
#include <QStandardItemModel>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The case tables rely on a difference between the two: the serif family offers bold and italic,
// the sans family bold but no italic.
const QString kPanelSans = QStringLiteral("DejaVu Sans");
const QString kPanelSerif = QStringLiteral("DejaVu Serif");

// The text layer as the panel sees it: applies each copy to its frame as one undo step on a
// real undo manager, as the canvas's layer registers it, and rebuilds the panel.
class TextLayerDouble final : public DVEditTextParametersViewDelegate
{
public:
    // The panel and the layer share this one object, so colours the panel writes live are seen
    // here at once.
    DVTextFramePtr frame;
    UndoManager undoManager;
    // Null until the fixture has filled the panel for the first time; content updates skip the
    // rebuild until then.
    DVEditTextParametersView *panel = nullptr;
    QStringList calls;
    QList<QColor> liveColours;

    // Rebuilds the panel after the change, so what a test reads from the controls is the state of
    // the layer's frame and not what the control was last set to.
    void editTextViewUpdateContent(const DVTextFramePtr &copy, bool addToUndo) override
    {
        calls.append(QStringLiteral("content"));
        apply(copy, addToUndo);
        if (panel)
            panel->customInit();
    }
    void editTextViewUpdateColor(const DVTextFramePtr &textFrame, bool addToUndo) override
    {
        calls.append(addToUndo ? QStringLiteral("colour") : QStringLiteral("live colour"));
        if (!addToUndo) {
            // Reads the layer's own frame and not the argument, which proves that the panel had
            // already written the live colour into it.
            liveColours.append(frame->colorOfText());
            return;
        }
        apply(textFrame, true);
    }
    void editTextViewWillChangeAttributes() override { calls.append(QStringLiteral("will")); }
    void editTextViewDidChangeAttributes() override { calls.append(QStringLiteral("did")); }
    int undoSteps()
    {
        QCoreApplication::processEvents();
        return undoManager.undoCount();
    }

private:
    // Changes the frame in place, so the pointer the panel holds stays valid. The copy of the old
    // state has to be taken before copyParamsFromTextFrame overwrites it.
    void apply(const DVTextFramePtr &state, bool addToUndo)
    {
        const DVTextFramePtr before = frame->copyTextFrame();
        // Undoing goes through apply with addToUndo set, so it registers the opposite step in
        // turn.
        if (addToUndo)
            undoManager.registerUndo(this, [this, before] { apply(before, true); });
        frame->copyParamsFromTextFrame(*state);
    }
};

// A filled panel in an exposed window, connected to its layer. By default it shows the serif
// family at 14 points.
struct ShownTextPanel
{
    ChromeFixtures::HostWindow canvas{QSize(900, 500)};
    TextLayerDouble layer;
    DVEditTextParametersView *panel = nullptr;

    explicit ShownTextPanel(const QString &family = kPanelSerif, double size = 14)
    {
        layer.frame = ChromeFixtures::textFrame();
        layer.frame->setTextFont(QFont(family));
        // The font and its name are separate properties of the frame; both are set here so that
        // they agree.
        layer.frame->setFontName(family);
        layer.frame->setTextFontSize(size);
        panel = DVEditTextParametersView::initEditViewFromPoint(QPointF(40, 86), &canvas);
        // The frame and the delegate are set before customInit, which fills the controls from the
        // frame.
        panel->setTextFrame(layer.frame);
        panel->setDelegate(&layer);
        panel->customInit();
        layer.panel = panel;
        canvas.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&canvas));
        canvas.activateWindow();
    }
    ~ShownTextPanel()
    {
        // The picker is shared by the whole program and would stay open into the next test. It is
        // closed before the panel goes, because closing it ends a colour run, which still passes
        // through the panel to the layer.
        SharedColorPicker::sharedColorPicker().close();
        delete panel;
    }
    // Selects the old text so that typing replaces it, commits with Return and lets the event loop
    // close the undo group.
    void type(DVStepperTextField *field, const QString &text)
    {
        field->textField()->setFocus();
        field->textField()->selectAll();
        QTest::keyClicks(field->textField(), text);
        QTest::keyClick(field->textField(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // A click, then the turn of the event loop before the user's next action.
    static void click(QWidget *widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    static void key(QWidget *widget, Qt::Key key)
    {
        QTest::keyClick(widget, key);
        QCoreApplication::processEvents();
    }
};

// The defaults are one shared object that outlives a test, so values written by an earlier test
// would otherwise be found by the next. The family and the colour are cleared rather than set to a
// value.
void resetTextDefaults()
{
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    defaults.setDefaultTextBold(0);
    defaults.setDefaultTextItalic(0);
    defaults.setDefaultTextUnderlined(0);
    defaults.setDefaultFontSize(12);
    defaults.setDefaultTextTracking(0);
    defaults.setDefaultFontFamilyName(std::nullopt);
    defaults.setDefaultTextColor(std::nullopt);
}

} // namespace

// The rules are tested as a pure function of three rectangles first, then once on a real widget.
TEST(DVEditTextParametersViewTest, ThePanelMovesBesideTheTextIntoView)
{
    const QRectF visible(0, 0, 1000, 700);
    const QSizeF panel(392, 38);
    // The panel starts level with the text's left edge, 16 points below its bottom.
    const auto proposed = [&panel](const QRectF &text) {
        return QRectF(QPointF(text.left(), text.bottom() + 16), panel);
    };
    struct Case
    {
        const char *name;
        QRectF text;
        QRectF expected;
    };
    // The view is 1000 by 700 and the panel 392 by 38. For the text from 820 to 970 the proposal
    // would end at 1212, so the panel's right edge moves to 970 and its left to 578. For the text
    // at Y 640 the proposal would end at 734, so the panel goes to 640 - 38 = 602.
    const Case cases[] = {
        {"in the middle", {300, 300, 200, 40}, {300, 356, 392, 38}},
        {"near the right edge: right-aligned with the text",
         {820, 300, 150, 40},
         {578, 356, 392, 38}},
        {"running past the right edge: ends where the text begins",
         {700, 300, 400, 40},
         {308, 356, 392, 38}},
        {"near the bottom edge: right above the text", {300, 640, 200, 40}, {300, 602, 392, 38}},
        {"near the bottom right corner", {820, 640, 150, 40}, {578, 602, 392, 38}},
        {"near the top edge: below it as proposed", {300, 2, 200, 40}, {300, 58, 392, 38}},
        {"starting left of view: kept in view", {-60, 300, 200, 40}, {0, 356, 392, 38}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF placed =
            DVEditTextParametersView::correctedFrame(proposed(c.text), visible, c.text);
        EXPECT_EQ(placed, c.expected);
        EXPECT_TRUE(DVEditTextParametersView::isEditViewOldRectFullyVisibleInRect(placed, visible));
    }
    // A panel wider than the view is left as the rules put it.
    const QRectF narrow(0, 0, 300, 700);
    EXPECT_EQ(DVEditTextParametersView::correctedFrame(QRectF(100, 100, 392, 38), narrow,
                                                       QRectF(100, 40, 150, 44)),
              QRectF(-142, 100, 392, 38));

    // Touching all four edges still counts as fully visible, while 610 + 392 = 1002 is two points
    // too far right.
    EXPECT_TRUE(DVEditTextParametersView::isEditViewOldRectFullyVisibleInRect(visible, visible));
    EXPECT_FALSE(DVEditTextParametersView::isEditViewOldRectFullyVisibleInRect(
        QRectF(610, 10, 392, 38), visible));

    ChromeFixtures::HostWindow canvas;
    DVEditTextParametersView *widget =
        DVEditTextParametersView::initEditViewFromPoint(QPointF(820, 356), &canvas);
    // The same numbers as the case near the right edge, now moving the widget itself.
    widget->calculateCorrectPosition(visible, QRectF(820, 300, 150, 40));
    EXPECT_EQ(widget->geometry(), QRect(578, 356, 392, 38));
}

TEST(DVEditTextParametersViewTest, TheControlsShowTheFrame)
{
    struct Case
    {
        const char *name;
        QString family;
        double size;
        qint64 tracking;
        const char *sizeText;
        bool boldOffered;
        bool italicOffered;
    };
    const Case cases[] = {
        {"serif at 14", kPanelSerif, 14, 40, "14 pt", true, true},
        {"sans at 10.25", kPanelSans, 10.25, -20, "10.25 pt", true, false},
        {"a family that is not installed", QStringLiteral("Folvara Missing Family"), 10.256, 0,
         "10.26 pt", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ShownTextPanel shown(c.family, c.size);
        shown.layer.frame->setTextFontKerling(c.tracking);
        shown.layer.frame->setIsItalic(true);
        // The frame was changed behind the panel's back, so the controls have to be filled again
        // before they can be compared.
        shown.panel->customInit();
        DVEditTextParametersView &panel = *shown.panel;
        EXPECT_EQ(panel.stepperFontSize()->textField()->text(), QString::fromLatin1(c.sizeText));
        EXPECT_EQ(panel.stepperFontSize()->geometry(), DVEditTextParametersView::kSizeStepperFrame);
        EXPECT_EQ(panel.stepperFontKarling()->textField()->text(), QString::number(c.tracking));
        EXPECT_EQ(panel.stepperFontKarling()->geometry(),
                  DVEditTextParametersView::kTrackingStepperFrame);
        const bool offered = panel.fontNameDataSource().contains(c.family);
        // A family that is not installed is named below the list (a separator between).
        EXPECT_EQ(panel.fontNamePopUpButton()->count(),
                  panel.fontNameDataSource().size() + (offered ? 0 : 2));
        EXPECT_EQ(panel.fontNamePopUpButton()->currentText(),
                  offered ? c.family : c.family + QStringLiteral(" (missing)"));
        EXPECT_EQ(panel.fontNamePopUpButton()->toolTip().contains(c.family), !offered);
        EXPECT_EQ(panel.boldButton()->isEnabled(), c.boldOffered);
        EXPECT_EQ(panel.italicButton()->isEnabled(), c.italicOffered);
        EXPECT_TRUE(panel.underlineButton()->isEnabled());
        // A style the family lacks still shows the frame's flag, greyed.
        EXPECT_TRUE(panel.italicButton()->isChecked());
        EXPECT_EQ(panel.italicButton()->titleColor() == QColor(Qt::white), c.italicOffered);
        EXPECT_TRUE(panel.underlineButton()->isTitleUnderlined());
        // The colour comes with the fixture's text frame; nothing in this test sets it.
        EXPECT_EQ(panel.colorButton()->color(), QColor(20, 30, 40));
        // Setting a control from code must not look like a user's choice, or opening the panel
        // would already change the text and its undo stack.
        EXPECT_TRUE(shown.layer.calls.isEmpty()) << "filling the controls changes nothing";
    }
}

TEST(DVEditTextParametersViewTest, EveryOfferedFamilyDrawsInItsOwnFacesAtEveryScale)
{
    const QStringList offered = DVEditTextParametersView::offeredFontFamilies();
    // The fonts the program installs; each once, by the name users know.
    for (const char *family :
         {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "Nimbus Mono PS", "Nimbus Sans"})
        EXPECT_TRUE(offered.contains(QString::fromLatin1(family))) << family;
    // A set drops duplicates, so equal sizes mean that no family is listed twice.
    EXPECT_EQ(QSet<QString>(offered.cbegin(), offered.cend()).size(), offered.size());
    for (const char *alias : {"Sans Serif", "Serif", "Monospace"})
        EXPECT_FALSE(offered.contains(QString::fromLatin1(alias))) << alias;

    // Every family with every style the panel lets the user turn on, as the canvas draws it
    // (a view point per point and less) and as a print at 300 dpi does.
    int faces = 0;
    for (const QString &family : offered) {
        SCOPED_TRACE(family.toStdString());
        EXPECT_FALSE(family.endsWith(u']')) << "no foundry in the name";
        // The numbers are style bits, 1 for italic, 2 for bold and 3 for both, and the loop over
        // traits uses the same bits.
        const bool bold = DVTextFrame::isCurrentFontExist(family, 2);
        const bool italic = DVTextFrame::isCurrentFontExist(family, 1);
        for (int traits = 0; traits < 4; ++traits) {
            const bool wantsBold = (traits & 2) != 0;
            const bool wantsItalic = (traits & 1) != 0;
            // Bold italic is asked for on its own, because a family can have a bold and an italic
            // face without one that is both.
            if ((wantsBold && !bold) || (wantsItalic && !italic)
                || (wantsBold && wantsItalic && !DVTextFrame::isCurrentFontExist(family, 3)))
                continue;
            const DVTextFramePtr frame = ChromeFixtures::textFrame();
            frame->setTextFont(QFont(family));
            frame->setFontName(family);
            frame->setTextFontSize(10);
            frame->setIsBold(wantsBold);
            frame->setIsItalic(wantsItalic);
            for (const double scale : {0.75, 1.0, 300.0 / 72.0}) {
                const QFont font = frame->drawnFontWithScaleValue(scale);
                const QFontInfo drawn(font);
                // QFontInfo tells which font is really used, not the one asked for, so a silent
                // substitute is caught here.
                EXPECT_EQ(FontCatalogue::familyName(drawn.family()), family)
                    << "traits " << traits << " scale " << scale;
                EXPECT_EQ(drawn.bold(), wantsBold) << "traits " << traits;
                EXPECT_EQ(drawn.italic(), wantsItalic) << "traits " << traits;
                // Qt sets the face on whole pixels.
                EXPECT_NEAR(QRawFont::fromFont(font).pixelSize(),
                            10 * scale * TextProperties::defaultResolution() / 72.0, 0.5);
                ++faces;
            }
        }
    }
    // The plain style is never skipped and is drawn at three scales, so each family adds at least
    // three.
    EXPECT_GE(faces, offered.size() * 3);
}

// A missing family keeps its name in the frame while a substitute draws it, so the document does
// not lose the choice just by being shown.
TEST(DVEditTextParametersViewTest, AFamilyNotInstalledIsNamedAndDrawnInOneStandIn)
{
    ShownTextPanel shown(QStringLiteral("Folvara Missing Family"), 12);
    CustomPopUpButton *families = shown.panel->fontNamePopUpButton();
    EXPECT_EQ(families->currentText(), QStringLiteral("Folvara Missing Family (missing)"));
    EXPECT_TRUE(families->toolTip().contains(QStringLiteral("not installed")));
    // The named entry is no choice: picking it changes nothing.
    const auto *items = qobject_cast<QStandardItemModel *>(families->model());
    ASSERT_NE(items, nullptr);
    // Disabled for the user, yet selectFont can still be called with its index, so the next lines
    // check that the panel refuses it there too.
    EXPECT_FALSE(items->item(families->currentIndex())->isEnabled());
    shown.panel->selectFont(families->currentIndex());
    EXPECT_EQ(shown.layer.frame->fontName(), QStringLiteral("Folvara Missing Family"));
    EXPECT_TRUE(shown.layer.calls.isEmpty());

    // Canvas, print and measure take the same stand-in at the frame's size and styles, so the
    // fitted frame is the size of what is drawn.
    const DVTextFramePtr frame = shown.layer.frame;
    frame->setText(QStringLiteral("Braga"));
    frame->setIsBold(true);
    const QFont canvas = frame->drawnFontWithScaleValue(1.0);
    const QFont print = frame->drawnFontWithScaleValue(300.0 / 72.0);
    // The two fonts differ in size, but both must resolve to the same family, or a print would not
    // look like the canvas.
    EXPECT_EQ(QFontInfo(canvas).family(), QFontInfo(print).family());
    EXPECT_TRUE(QFontInfo(canvas).bold());
    EXPECT_NEAR(QFontInfo(canvas).pointSizeF(), 12.0, 0.01);
    const QSizeF measured = frame->textSizeWithScaleValue(1.0);
    const QFontMetricsF metrics(canvas);
    // The metrics count pixels at the default resolution and the frame measures in points, hence
    // the factor 72 / resolution.
    EXPECT_NEAR(
        measured.width(),
        metrics.horizontalAdvance(frame->text()) * 72.0 / TextProperties::defaultResolution(), 0.5);
    EXPECT_NEAR(measured.height(), metrics.height() * 72.0 / TextProperties::defaultResolution(),
                0.5);

    // Choosing an installed family mends it: the list names no missing family any more.
    const int serif = int(shown.panel->fontNameDataSource().indexOf(kPanelSerif));
    ASSERT_GE(serif, 0);
    shown.panel->selectFont(serif);
    EXPECT_EQ(frame->fontName(), kPanelSerif);
    // Equal counts mean that the separator and the missing entry are both gone.
    EXPECT_EQ(families->count(), shown.panel->fontNameDataSource().size());
    EXPECT_EQ(families->currentText(), kPanelSerif);
    EXPECT_TRUE(families->toolTip().isEmpty());
}

// Each click toggles one flag on the frame and writes it to the defaults as 1 or 0, for switching
// off as well as on.
TEST(DVEditTextParametersViewTest, StylesBecomeOneUndoStepEachAndTheNewDefaults)
{
    resetTextDefaults();
    ShownTextPanel shown;
    DVEditTextParametersView &panel = *shown.panel;
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    shown.click(panel.boldButton());
    EXPECT_TRUE(shown.layer.frame->isBold());
    EXPECT_DOUBLE_EQ(defaults.defaultTextBold(), 1.0);
    // The layer hears of the change before and after it, with exactly one content update in
    // between.
    EXPECT_EQ(shown.layer.calls, (QStringList{"will", "content", "did"}));
    EXPECT_EQ(shown.layer.undoSteps(), 1);
    shown.click(panel.boldButton());
    EXPECT_FALSE(shown.layer.frame->isBold());
    EXPECT_DOUBLE_EQ(defaults.defaultTextBold(), 0.0);
    shown.click(panel.italicButton());
    shown.click(panel.underlineButton());
    EXPECT_TRUE(shown.layer.frame->isItalic());
    EXPECT_TRUE(shown.layer.frame->isUnderlined());
    EXPECT_DOUBLE_EQ(defaults.defaultTextItalic(), 1.0);
    EXPECT_DOUBLE_EQ(defaults.defaultTextUnderlined(), 1.0);
    EXPECT_TRUE(panel.underlineButton()->isChecked()) << "the rebuilt panel shows the frame";
    // Bold on, bold off, italic and underline make four steps. The undo below takes back the
    // underline alone.
    EXPECT_EQ(shown.layer.undoSteps(), 4);
    shown.layer.undoManager.undo();
    EXPECT_FALSE(shown.layer.frame->isUnderlined());
    EXPECT_TRUE(shown.layer.frame->isItalic());
}

// The undo count runs on through the whole test, so a control that adds a step too many or too few
// shows up at the next check.
TEST(DVEditTextParametersViewTest, SizeTrackingAndFamilyChangesReachTheFrameAndTheDefaults)
{
    resetTextDefaults();
    ShownTextPanel shown;
    DVEditTextParametersView &panel = *shown.panel;
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();

    shown.type(panel.stepperFontSize(), QStringLiteral("18"));
    EXPECT_DOUBLE_EQ(shown.layer.frame->textFontSize(), 18);
    EXPECT_DOUBLE_EQ(defaults.defaultFontSize(), 18);
    EXPECT_EQ(shown.layer.undoSteps(), 1);
    // Bounded to 6 to 1000 points.
    shown.type(panel.stepperFontSize(), QStringLiteral("2000"));
    EXPECT_DOUBLE_EQ(shown.layer.frame->textFontSize(), 1000);
    shown.type(panel.stepperFontSize(), QStringLiteral("1 cm"));
    // One centimetre is 72 / 2.54 points, about 28.346457.
    EXPECT_NEAR(shown.layer.frame->textFontSize(), 28.346457, 1e-4);
    EXPECT_EQ(shown.layer.undoSteps(), 3);
    // The same value changes nothing, but the layer hears before and after.
    shown.layer.calls.clear();
    shown.key(panel.stepperFontSize()->textField(), Qt::Key_Up);
    shown.key(panel.stepperFontSize()->textField(), Qt::Key_Down);
    // One step up and one step down are two changes, although the size ends near where it began.
    EXPECT_EQ(shown.layer.undoSteps(), 5);
    shown.layer.calls.clear();
    // The frame gets exactly the value passed on the next line, since the one converted from
    // centimetres has more digits and would count as a change.
    shown.layer.frame->setTextFontSize(28.346457);
    panel.stepperTextFieldDidChangedValue(panel.stepperFontSize(), 28.346457);
    EXPECT_EQ(shown.layer.calls, (QStringList{"will", "did"}));
    EXPECT_EQ(shown.layer.undoSteps(), 5);

    // Tracking: steps of 20 snapped, typed values truncated for the frame, not the default.
    shown.click(panel.stepperFontKarling()->upStepperButton());
    EXPECT_EQ(shown.layer.frame->textFontKerling(), 20);
    EXPECT_DOUBLE_EQ(defaults.defaultTextTracking(), 20);
    shown.type(panel.stepperFontKarling(), QStringLiteral("59.9"));
    // The frame stores whole numbers and cuts the fraction off towards zero, so 59.9 gives 59 and
    // -19.5 gives -19.
    EXPECT_EQ(shown.layer.frame->textFontKerling(), 59);
    EXPECT_DOUBLE_EQ(defaults.defaultTextTracking(), 59.9);
    shown.type(panel.stepperFontKarling(), QStringLiteral("-19.5"));
    EXPECT_EQ(shown.layer.frame->textFontKerling(), -19);
    shown.type(panel.stepperFontKarling(), QStringLiteral("500"));
    EXPECT_EQ(shown.layer.frame->textFontKerling(), 200);
    // Four tracking changes on top of the five steps before: 20, 59, -19 and 200.
    EXPECT_EQ(shown.layer.undoSteps(), 9);

    // A family chosen in the pop-up, and again the same one: the default each time.
    CustomPopUpButton *families = panel.fontNamePopUpButton();
    const int sans = int(panel.fontNameDataSource().indexOf(kPanelSans));
    ASSERT_GE(sans, 0);
    // Puts the pop-up one entry above the wanted family, so that a single Down key chooses it as a
    // user would. The count of 11 below shows that this line adds no step.
    families->setCurrentIndex(sans - 1);
    shown.key(families, Qt::Key_Down);
    EXPECT_EQ(shown.layer.frame->fontName(), kPanelSans);
    EXPECT_EQ(shown.layer.frame->textFont().family(), kPanelSans);
    EXPECT_EQ(defaults.defaultFontFamilyName(), kPanelSans);
    EXPECT_EQ(families->currentText(), kPanelSans);
    // Cleared so that the check after selectFont can tell a fresh write from the value left by the
    // first choice.
    defaults.setDefaultFontFamilyName(std::nullopt);
    panel.selectFont(sans);
    QCoreApplication::processEvents();
    EXPECT_EQ(defaults.defaultFontFamilyName(), kPanelSans);
    // Choosing the family already in use makes a step too, which is why two undos are needed to
    // get back to the serif family.
    EXPECT_EQ(shown.layer.undoSteps(), 11);
    shown.layer.undoManager.undo();
    shown.layer.undoManager.undo();
    EXPECT_EQ(shown.layer.frame->fontName(), kPanelSerif);
}

// Many colours may pass while the picker is open, but the undo stack gets one step when it closes.
TEST(DVEditTextParametersViewTest, AColourRunIsOneUndoStepBackToTheColourBeforeIt)
{
    resetTextDefaults();
    ShownTextPanel shown;
    DVEditTextParametersView &panel = *shown.panel;
    SharedColorPicker &picker = SharedColorPicker::sharedColorPicker();
    QTest::mouseClick(panel.colorButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&picker] { return picker.isShown(); }));
    EXPECT_EQ(picker.color(), QColor(20, 30, 40));
    EXPECT_EQ(picker.shownEdge(), Qt::BottomEdge);
    // The last colour is half transparent and must arrive as a solid (255, 0, 0), since text
    // colours are kept opaque.
    for (const QColor &color : {QColor(0, 120, 0), QColor(0, 0, 200), QColor(255, 0, 0, 128)})
        picker.colorDialog()->setCurrentColor(color);
    // Each colour shows live, from the layer's own frame.
    ASSERT_GE(shown.layer.liveColours.size(), 3);
    EXPECT_TRUE(shown.layer.liveColours.contains(QColor(0, 120, 0)));
    EXPECT_TRUE(shown.layer.liveColours.contains(QColor(0, 0, 200)));
    EXPECT_EQ(shown.layer.liveColours.last(), QColor(255, 0, 0));
    EXPECT_EQ(shown.layer.frame->colorOfText(), QColor(255, 0, 0)) << "live and opaque";
    EXPECT_EQ(panel.colorButton()->color(), QColor(255, 0, 0));
    EXPECT_EQ(shown.layer.undoSteps(), 0);

    picker.close();
    EXPECT_EQ(shown.layer.calls.last(), QStringLiteral("colour"));
    EXPECT_EQ(shown.layer.frame->colorOfText(), QColor(255, 0, 0));
    EXPECT_EQ(DefaultsCenter::sharedInstance().defaultTextColor(), QStringLiteral("255 0 0"));
    EXPECT_EQ(shown.layer.undoSteps(), 1);
    // The layer copies its frame just before it applies the final colour. For the undo to reach
    // (20, 30, 40), the panel must have put the old colour back into the frame before handing over
    // the copy.
    shown.layer.undoManager.undo();
    EXPECT_EQ(shown.layer.frame->colorOfText(), QColor(20, 30, 40));

    // Opened and closed without a change: the setting is written and the copy handed over.
    DefaultsCenter::sharedInstance().setDefaultTextColor(std::nullopt);
    QTest::mouseClick(panel.colorButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&picker] { return picker.isShown(); }));
    picker.close();
    EXPECT_EQ(DefaultsCenter::sharedInstance().defaultTextColor(), QStringLiteral("20 30 40"));
}

// Components are cut, not rounded: 0.5 * 255 = 127.5 gives 127 and 0.999 * 255 = 254.745 gives
// 254.
TEST(DVEditTextParametersViewTest, ColourStringsTruncateEachComponent)
{
    EXPECT_EQ(DVEditTextParametersView::createColorStringEquivaleny(QColor(255, 0, 0)),
              QStringLiteral("255 0 0"));
    EXPECT_EQ(
        DVEditTextParametersView::createColorStringEquivaleny(QColor::fromRgbF(0.5, 0.999, 0.0)),
        QStringLiteral("127 254 0"));
}

TEST(DVEditTextParametersViewTest, ThePanelFadesAwayFromThePointerAndKeepsItsClicks)
{
    ShownTextPanel shown;
    DVEditTextParametersView &panel = *shown.panel;
    // Watches the canvas's events without holding them back. Qt offers a mouse press that a widget
    // ignores to its parent, so a count of zero shows that the panel accepts the press.
    struct PressCounter : QObject
    {
        int presses = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::MouseButtonPress)
                ++presses;
            return false;
        }
    } canvasPresses;
    shown.canvas.installEventFilter(&canvasPresses);
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(200, 36));
    EXPECT_EQ(canvasPresses.presses, 0) << "a click on the panel never reaches the canvas";

    // Opaque, the panel paints straight to the window; faded, through an opacity effect.
    EXPECT_EQ(panel.graphicsEffect(), nullptr);
    // Leave and enter are sent by hand, so the test does not depend on where the real pointer is.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&panel, &leave);
    // The opacity changes over time, so the test waits for the end value within a small tolerance.
    EXPECT_TRUE(QTest::qWaitFor([&panel] {
        return std::abs(panel.panelOpacity() - DVEditParametersViewOverlay::kAwayOpacity) < 1e-6;
    }));
    const auto *faded = qobject_cast<QGraphicsOpacityEffect *>(panel.graphicsEffect());
    ASSERT_NE(faded, nullptr);
    EXPECT_NEAR(faded->opacity(), DVEditParametersViewOverlay::kAwayOpacity, 1e-6);
    // Local (10, 10) matches (50, 96) in the window, as the panel was placed at (40, 86).
    QEnterEvent enter(QPointF(10, 10), QPointF(50, 96), QPointF(50, 96));
    QCoreApplication::sendEvent(&panel, &enter);
    EXPECT_TRUE(QTest::qWaitFor([&panel] { return std::abs(panel.panelOpacity() - 1.0) < 1e-6; }));
    // The effect has to be removed once the panel is opaque again, not merely set to full opacity.
    EXPECT_EQ(panel.graphicsEffect(), nullptr);
}
