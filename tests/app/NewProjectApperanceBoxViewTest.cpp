// The appearance box of a new album: typed lengths, presets, limits, allowances and the values
// kept for the next project, on a private settings store.
#include "AppTestSupport.h"

#include <app/NewProjectApperanceBoxView.h>
#include <ui/controls/ColorSwatchButton.h>

#include <foundation/DefaultsCenter.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Unit codes as the view and the settings store exchange them; the numbers must match the view's
// own, since the tests pass them straight in. Code 3 also exists and is written as px, as the last
// test shows.
constexpr qint32 kInch = 0, kCentimetre = 1, kPoint = 2;

// Records the type of each alert in call order, so a test can check both which explanation was
// asked for and that none was.
class RecordingAppearanceDelegate final : public NewProjectApperanceBoxViewDelegate
{
public:
    void showAdjustmentAlertWithType(qint32 type) override { types << type; }
    QList<qint32> types;
};

// One view with its delegate and settings. Building a new Box writes the same six settings again,
// so a loop that makes one per case does not inherit what the previous case stored.
struct Box
{
    Box()
    {
        // The settings must be written before awakeFromNib, which reads them into the fields and
        // colour buttons. Each test therefore starts from a 2 pt border and a 4 pt gap.
        DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
        defaults.setLastUsedUnitType(kPoint);
        defaults.setLastUsedUnitValue(2);
        defaults.setLastUsedGapUnitType(kPoint);
        defaults.setLastUsedGapDistanceValue(4);
        defaults.setLastUsedDefaultBackgroundColor(QStringLiteral("#336699"));
        defaults.setLastUsedDefaultBorderColor(QStringLiteral("#102030"));
        view.setDelegate(&delegate);
        view.awakeFromNib();
    }

    /// The wizard's set-up of its appearance step for a printed album.
    void setUp(qint64 dpi, QSizeF outputPixels, QSizeF libraryInches, bool gap = true,
               bool borders = true, bool background = true, QColor matted = Qt::white)
    {
        view.setCurrentCompanyOutputAlbumSize(outputPixels);
        view.setSelectedLibraryPhysicalSpreadSize(libraryInches);
        // The parameters are read, given the new dpi and written back, so the unit and value
        // already held survive. Tests rely on this when they choose a unit before setUp, or call
        // setUp a second time with a gap already typed.
        ConversionParams stroke = view.strokeConversionParams();
        stroke.conversionDpi = dpi;
        view.setStrokeConversionParams(stroke);
        ConversionParams gapParams = view.gapDistanceConversionParams();
        gapParams.conversionDpi = dpi;
        view.setGapDistanceConversionParams(gapParams);
        view.setBordersAllowed(borders);
        view.setGapAllowed(gap);
        view.setBackgroundColorAllowed(background);
        view.setMattedDisplayColor(matted);
        // Comes last because limits, presets and fixed values depend on the sizes, dpi and
        // allowances set above; this call applies them to the values held and rewrites the fields.
        view.updateTextFieldValues();
    }

    /// A 20 x 10 in spread at 300 dpi on a library of the same size: largest gap 18 pt.
    void setUpLargeAlbum() { setUp(300, {6000, 3000}, {20, 10}); }

    void typeBorder(const QString &text)
    {
        // Hands the text to the view as a finished edit, without key events. The view parses it,
        // limits it and writes its own form into the field, which is what the tests then read.
        view.controlIsValidObject(view.borderWidthTextField(), text);
    }
    void typeGap(const QString &text)
    {
        view.controlIsValidObject(view.gapDistanceTextField(), text);
    }

    // Declared first so that the private home exists before the view is built and is removed after
    // it. The delegate likewise outlives the view that points to it.
    ScopedAppHome home;
    RecordingAppearanceDelegate delegate;
    NewProjectApperanceBoxView view;
};

} // namespace

TEST(NewProjectApperanceBoxViewTest, TypedBorderIsParsedLimitedAndRewritten)
{
    const struct
    {
        const char *typed;
        const char *shown;
        qint32 unit;
        double value;
        // Expected index in the border popup: 0 to 3 stand for 0, 2, 4 and 8 pt, and 4 is the free
        // item. 0.111 in selects 4 although it comes from the 8 pt limit, because the rounded
        // length is 7.992 pt.
        int item;
    } cases[] = {
        {"3", "3 pt", kPoint, 3, 4},
        {"2 pt", "2 pt", kPoint, 2, 1},
        {"8pt", "8 pt", kPoint, 8, 3},
        {"0.5 in", "0.111 in", kInch, 0.111, 4},
        {"-2 pt", "0 pt", kPoint, 0, 0},
        {"1 cm", "0.282 cm", kCentimetre, 0.282, 4},
        {"0.0706 cm", "0.071 cm", kCentimetre, 0.071, 4},
        {"0.05 in", "0.05 in", kInch, 0.05, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        Box box;
        box.setUpLargeAlbum();
        box.typeBorder(QString::fromLatin1(c.typed));
        EXPECT_EQ(box.view.borderWidthTextField()->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(box.view.strokeConversionParams().currentUnitType, c.unit);
        EXPECT_NEAR(box.view.strokeConversionParams().currentUnitValue, c.value, 1e-6);
        EXPECT_EQ(box.view.borderTypeButton()->currentIndex(), c.item);
    }

    // Text that is no length keeps the previous value and unit.
    Box box;
    box.setUpLargeAlbum();
    box.typeBorder(QStringLiteral("0.05 in"));
    box.typeBorder(QStringLiteral("wide"));
    EXPECT_EQ(box.view.borderWidthTextField()->text(), QStringLiteral("0.05 in"));
    EXPECT_EQ(box.view.strokeConversionParams().currentUnitType, kInch);
}

TEST(NewProjectApperanceBoxViewTest, GapPresetsAndTheLargestGap)
{
    Box large;
    large.setUpLargeAlbum();
    // Decided by one page, half the spread: 6000 / 300 = 20 in, so a page is 10 in wide. The
    // answer sets the third gap preset, 16 pt for a large album and 8 pt for a small one.
    EXPECT_TRUE(large.view.isCurrentAlbumSizeGreate8Inches());
    EXPECT_EQ(large.view.largestGap(), 18.0);
    EXPECT_EQ(large.view.gapPresetPoints(0), 4.0);
    EXPECT_EQ(large.view.gapPresetPoints(1), 8.0);
    EXPECT_EQ(large.view.gapPresetPoints(2), 16.0);
    EXPECT_EQ(large.view.gapWidthTypeButton()->currentIndex(), 0) << "the stored 4 pt";
    large.typeGap(QStringLiteral("30 pt"));
    EXPECT_EQ(large.view.gapDistanceTextField()->text(), QStringLiteral("18 pt"));
    EXPECT_EQ(large.view.gapWidthTypeButton()->currentIndex(), 2) << "equals the largest gap";
    large.typeGap(QStringLiteral("1 in"));
    // The limit is applied in the typed unit: 18 / 72 = 0.25 in. The length equals the largest
    // gap, yet the free item 3 is selected, whereas the same gap in points selects item 2.
    EXPECT_EQ(large.view.gapDistanceTextField()->text(), QStringLiteral("0.25 in"));
    EXPECT_EQ(large.view.gapWidthTypeButton()->currentIndex(), 3);

    // One page exactly 8 inches wide is a large album.
    Box exact;
    exact.setUp(300, {4800, 2400}, {16, 8});
    EXPECT_TRUE(exact.view.isCurrentAlbumSizeGreate8Inches());
    Box small;
    // 4794 / 300 / 2 = 7.99 in, just under the boundary.
    small.setUp(300, {4794, 2400}, {16, 8});
    EXPECT_FALSE(small.view.isCurrentAlbumSizeGreate8Inches());
    EXPECT_EQ(small.view.gapPresetPoints(2), 8.0);

    // Item 2 is cut down to a largest gap of 6 pt and then selected by it.
    Box narrow;
    // The largest gap shrinks with the output: 2000 pixels against a library of 20 x 300 = 6000
    // gives a third, and 18 / 3 = 6 pt. The page is also under 8 in, so the third preset would be
    // 8 pt before the cut.
    narrow.setUp(300, {2000, 1000}, {20, 10});
    EXPECT_EQ(narrow.view.largestGap(), 6.0);
    narrow.view.gapWidthTypeButton()->setCurrentIndex(2);
    // Changing the index in code does not count as a user's choice in Qt, so the test calls the
    // popup's handler itself.
    narrow.view.selectedBorderPopUpButton(narrow.view.gapWidthTypeButton());
    EXPECT_EQ(narrow.view.gapDistanceTextField()->text(), QStringLiteral("6 pt"));
    EXPECT_EQ(narrow.view.currentGapParams().currentUnitValue, 6.0);
    // Works the selection out again from the stored 6 pt; it must find item 2 through the reduced
    // preset, not fall to the free item.
    narrow.view.updateGapWidthPopup();
    EXPECT_EQ(narrow.view.gapWidthTypeButton()->currentIndex(), 2);

    // A gap larger than the new album allows is cut down when the step is set up again.
    Box stepped;
    stepped.setUpLargeAlbum();
    stepped.typeGap(QStringLiteral("16 pt"));
    stepped.setUp(300, {2000, 1000}, {20, 10});
    EXPECT_EQ(stepped.view.gapDistanceTextField()->text(), QStringLiteral("6 pt"));
}

TEST(NewProjectApperanceBoxViewTest, BorderPresetsSetPoints)
{
    Box box;
    box.setUpLargeAlbum();
    box.typeBorder(QStringLiteral("0.05 in"));
    box.view.borderTypeButton()->setCurrentIndex(2);
    box.view.selectedBorderPopUpButton(box.view.borderTypeButton());
    EXPECT_EQ(box.view.borderWidthTextField()->text(), QStringLiteral("4 pt"));
    // Choosing a preset replaces both value and unit, so the typed inches are gone, while the dpi
    // from setUp stays. The fields are dpi, value and unit.
    EXPECT_EQ(box.view.strokeConversionParams(), (ConversionParams{300, 4, kPoint}));
    // The free item leaves the typed border alone.
    box.typeBorder(QStringLiteral("0.05 in"));
    box.view.borderTypeButton()->setCurrentIndex(4);
    box.view.selectedBorderPopUpButton(box.view.borderTypeButton());
    EXPECT_EQ(box.view.strokeConversionParams().currentUnitType, kInch);
    EXPECT_NEAR(box.view.strokeConversionParams().currentUnitValue, 0.05, 1e-6);
}

// Where the company forbids a choice, the view shows a fixed value, 8 pt for the gap and 0 pt for
// the border, ignores typed text and answers a click with an alert instead of an edit.
TEST(NewProjectApperanceBoxViewTest, FixedValuesAreShownAndExplained)
{
    Box box;
    box.setUp(300, {6000, 3000}, {20, 10}, /*gap*/ false, /*borders*/ false, /*background*/ false,
              QColor(0x20, 0x20, 0x20));
    EXPECT_EQ(box.view.gapDistanceTextField()->text(), QStringLiteral("8 pt"));
    EXPECT_EQ(box.view.borderWidthTextField()->text(), QStringLiteral("0 pt"));
    EXPECT_FALSE(box.view.gapDistanceTextField()->isEnabled());
    EXPECT_FALSE(box.view.gapWidthTypeButton()->isEnabled());
    EXPECT_FALSE(box.view.borderWidthTextField()->isEnabled());
    EXPECT_EQ(box.view.defaultBackgroundColorButton()->color(), QColor(0x20, 0x20, 0x20));
    box.typeGap(QStringLiteral("3 pt"));
    EXPECT_EQ(box.view.gapDistanceTextField()->text(), QStringLiteral("8 pt"));

    QWidget window;
    // The view needs a shown window around it for real clicks and for mapTo, which turns a point
    // in a control into window coordinates.
    box.view.setParent(&window);
    window.resize(box.view.sizeHint() + QSize(20, 20));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(box.view.gapDistanceTextField(), Qt::LeftButton);
    QTest::mouseClick(box.view.borderTypeButton(), Qt::LeftButton);
    box.view.onBtnLabel(box.view.defaultBackgroundColorButton());
    box.view.onBtnLabel(box.view.defaultBorderColor());
    // In order: 3 for the gap field, 5 for the border popup, 4 for the background colour and 5
    // again for the border colour. The disabled controls still have to report the click.
    EXPECT_EQ(box.delegate.types, (QList<qint32>{3, 5, 4, 5}));
    // The point lies on the gap popup, so it matches alert type 3 and not the border's type 5.
    EXPECT_TRUE(box.view.displayWarningForType(
        3, box.view.gapWidthTypeButton()->mapTo(&window, QPoint(2, 2))));
    EXPECT_FALSE(box.view.displayWarningForType(
        5, box.view.gapWidthTypeButton()->mapTo(&window, QPoint(2, 2))));
    EXPECT_FALSE(box.view.displayWarningForType(
        4, box.view.defaultBackgroundColorButton()->mapTo(&window, QPoint(2, 2))));

    box.view.storeValues();
    EXPECT_EQ(DefaultsCenter::sharedInstance().lastUsedDefaultBackgroundColor(),
              QStringLiteral("#202020"))
        << "the matted colour shown";
    // The view is a member of Box, not a heap object. It must leave the window before the window
    // is destroyed, as a Qt parent deletes its children.
    box.view.setParent(nullptr);
}

// A company that fixes the gap gets 8 points whatever unit the user last used: read in that
// unit, the 8 would be 8 inches or centimetres (a Harbor & Finch album showed "8 in").
TEST(NewProjectApperanceBoxViewTest, AFixedGapIsEightPointsInTheShownUnit)
{
    const struct
    {
        qint32 unit;
        const char *shown;
    } cases[] = {{kPoint, "8 pt"}, {kInch, "0.111 in"}, {kCentimetre, "0.282 cm"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        Box box;
        ConversionParams gap = box.view.gapDistanceConversionParams();
        gap.currentUnitType = c.unit;
        gap.currentUnitValue = 0.3;
        // Set before setUp, whose round trip through the parameters keeps the unit. The 0.3 must
        // give way to the fixed gap, while the unit stays.
        box.view.setGapDistanceConversionParams(gap);
        box.setUp(300, {6000, 3000}, {20, 10}, /*gap*/ false);
        EXPECT_EQ(box.view.gapDistanceTextField()->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(box.view.currentGapParams().currentUnitType, c.unit);
        // What the project gets is what the field says: 8 points on a library of the album's size.
        EXPECT_NEAR(box.view.defaultTemplateGapInches(), 8.0 / 72.0, 1e-3);
    }
}

TEST(NewProjectApperanceBoxViewTest, ColoursAndStoredValues)
{
    Box box;
    EXPECT_EQ(box.view.defaultBackgroundColorButton()->color(), QColor(0x33, 0x66, 0x99));
    EXPECT_EQ(box.view.defaultBorderColor()->color(), QColor(0x10, 0x20, 0x30));
    // The picker is replaced by a function, so no dialog opens and waits. A returned colour is
    // taken without its alpha of 60; an empty optional stands for a cancelled dialog and leaves
    // the button unchanged.
    box.view.setColorPicker(
        [](QWidget *, const QColor &) { return std::optional<QColor>(QColor(200, 100, 50, 60)); });
    box.view.onBtnLabel(box.view.defaultBorderColor());
    EXPECT_EQ(box.view.defaultBorderColor()->color(), QColor(200, 100, 50)) << "opaque";
    box.view.setColorPicker([](QWidget *, const QColor &) { return std::optional<QColor>(); });
    box.view.onBtnLabel(box.view.defaultBackgroundColorButton());
    EXPECT_EQ(box.view.defaultBackgroundColorButton()->color(), QColor(0x33, 0x66, 0x99))
        << "cancelled";
    // Colours are allowed here, so onBtnLabel goes to the picker and no alert is raised.
    EXPECT_TRUE(box.delegate.types.isEmpty());

    box.setUpLargeAlbum();
    box.typeBorder(QStringLiteral("0.05 in"));
    box.typeGap(QStringLiteral("0.3 cm"));
    // Writes the typed lengths in their own units, not converted to points; the next view reads
    // back both unit and value.
    box.view.storeValues();
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    EXPECT_EQ(defaults.lastUsedDefaultBorderColor(), QStringLiteral("#c86432"));
    EXPECT_EQ(defaults.lastUsedUnitType(), kInch);
    EXPECT_FLOAT_EQ(defaults.lastUsedUnitValue(), 0.05f);
    EXPECT_EQ(defaults.lastUsedGapUnitType(), kCentimetre);
    EXPECT_FLOAT_EQ(defaults.lastUsedGapDistanceValue(), 0.3f);

    // The next project starts from them; without stored colours, white and black.
    defaults.userDefaults().setValue(QStringLiteral("lastUsedDefaultBackgroundColor"), QString(""));
    defaults.userDefaults().setValue(QStringLiteral("lastUsedDefaultBorderColor"), QString(""));
    // A second view on the same settings, made while the Box and its private home still exist.
    NewProjectApperanceBoxView next;
    next.awakeFromNib();
    EXPECT_EQ(next.strokeConversionParams().currentUnitType, kInch);
    EXPECT_NEAR(next.strokeConversionParams().currentUnitValue, 0.05, 1e-6);
    EXPECT_EQ(next.strokeConversionParams().conversionDpi, 0) << "until the wizard sets it";
    EXPECT_EQ(next.gapDistanceConversionParams().currentUnitType, kCentimetre);
    EXPECT_EQ(next.defaultBackgroundColorButton()->color(), QColor(Qt::white));
    EXPECT_EQ(next.defaultBorderColor()->color(), QColor(Qt::black));
}

TEST(NewProjectApperanceBoxViewTest, WhatTheNewProjectReceivesInInches)
{
    Box box;
    // The output is 3000 pixels against 5 x 300 = 1500 for the library, a scale of 2. The gap is
    // divided by it, the border is not: 0.5 cm is 0.19685 in and arrives as 0.0984, while 2 pt
    // stays 2 / 72.
    box.setUp(300, {3000, 1500}, {5, 2.5}); // the library is 1500 units wide
    box.typeBorder(QStringLiteral("2 pt"));
    box.typeGap(QStringLiteral("0.5 cm"));
    EXPECT_NEAR(box.view.defaultFrameBorderInches(), 2.0 / 72.0, 1e-6);
    EXPECT_NEAR(box.view.defaultFrameBorderInches(), 0.02778, 1e-5);
    EXPECT_NEAR(box.view.defaultTemplateGapInches(), (0.5 * 0.3937) / 2.0, 1e-4);

    // A tablet album has no output or library width: the gap is not scaled, and stays finite.
    Box tablet;
    tablet.setUp(132, {0, 0}, {0, 0});
    tablet.typeGap(QStringLiteral("4 pt"));
    // A number passes EXPECT_FALSE only when it is zero, so a NaN from dividing zero by zero would
    // fail here. A largest gap of zero means no limit: the typed 4 pt is kept, not cut to nothing.
    EXPECT_FALSE(tablet.view.spreadScale());
    EXPECT_FALSE(tablet.view.largestGap());
    EXPECT_TRUE(std::isfinite(tablet.view.defaultTemplateGapInches()));
    EXPECT_NEAR(tablet.view.defaultTemplateGapInches(), 4.0 / 72.0, 1e-6);
}

TEST(NewProjectApperanceBoxViewTest, LengthTexts)
{
    EXPECT_EQ(NewProjectApperanceBoxView::lengthText(2, kPoint), QStringLiteral("2 pt"));
    EXPECT_EQ(NewProjectApperanceBoxView::lengthText(0.139, kInch), QStringLiteral("0.139 in"));
    EXPECT_EQ(NewProjectApperanceBoxView::lengthText(12.5, kCentimetre), QStringLiteral("12.5 cm"));
    // Pixels keep seven decimals here, unlike the three that typed lengths are rounded to.
    EXPECT_EQ(NewProjectApperanceBoxView::lengthText(1.0 / 3.0, 3), QStringLiteral("0.3333333 px"));
}
