/*
 * Edits the border, gap and colour defaults of a new album around two length records, one for the
 * border and one for the gap. Typed text goes through controlIsValidObject and a chosen preset
 * through selectedBorderPopUpButton; both write the record and then bring the field or pop-up back
 * in line with it. The colours have no record: the swatches themselves hold them until storeValues
 * saves them. The gap limit and presets depend on the album size, library size and resolution, so
 * these must be set before updateTextFieldValues. Run validateTextfieldValues before reading the
 * results, which come from the records and not from the fields.
 */
#include "NewProjectApperanceBoxView.h"


#include <album/LibraryUnits.h>

#include <foundation/ColorHex.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities.h>
#include <platform/Assert.h>

#include <ui/controls/ColorSwatchButton.h>
#include <ui/controls/SharedColorPicker.h>

#include <QPointer>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>

#include <cmath>
#include <utility>

namespace {

// Index of the custom item, which follows the presets. It must equal the number of entries in
// kBorderPresets, because updateBorderPopup and selectedBorderPopUpButton index that array with
// every item below it.
constexpr int kBorderFreeItem = 4;
constexpr int kGapFreeItem = 3;
// In points and in pop-up order, so an item's index is also its index here. The largest entry must
// not exceed kMaximumBorderPoints, since a chosen preset is stored without a limit check.
constexpr double kBorderPresets[] = {0, 2, 4, 8};

QString symbol(qint32 unitType)
{
    return Utilities::unitSymbolFromUnitType(unitType);
}

double toPoints(double value, qint32 unit, qint64 dpi)
{
    return Utilities::convertUnitValue(value, unit, Utilities::UnitTypePoint, dpi);
}

double fromPoints(double points, qint32 unit, qint64 dpi)
{
    return Utilities::convertUnitValue(points, Utilities::UnitTypePoint, unit, dpi);
}

/// The picked colour as the project stores it: plain RGB, opaque.
QColor opaqueRgb(const QColor &color)
{
    const QColor rgb = color.toRgb();
    // Alpha is replaced and not blended in: a half-transparent red becomes full red.
    return QColor::fromRgbF(rgb.redF(), rgb.greenF(), rgb.blueF(), 1.0f);
}

/// The colour of a stored setting; none while nothing is stored.
std::optional<QColor> storedColor(const QString &text)
{
    // Callers choose their own fallback for a missing colour: black for the border, white for the
    // background.
    if (text.isEmpty())
        return std::nullopt;
    return ColorHex::colorFromHexadecimalValue(text);
}

QLineEdit *makeLengthField(QWidget *parent, const char *name)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setFixedWidth(88);
    field->setAlignment(Qt::AlignRight);
    return field;
}

} // namespace

NewProjectApperanceBoxView::NewProjectApperanceBoxView(QWidget *parent)
    : LocalizableBox(parent)
{
    setObjectName(QStringLiteral("NewProjectApperanceBoxView"));
    setLocalizableString(QStringLiteral("NewProjectAppearanceBoxTitle"));
    m_defaultBackgroundColorButton = new ColorSwatchButton(this);
    m_defaultBackgroundColorButton->setObjectName(QStringLiteral("defaultBackgroundColorButton"));
    m_defaultBorderColor = new ColorSwatchButton(this);
    m_defaultBorderColor->setObjectName(QStringLiteral("defaultBorderColor"));

    m_borderTypeButton = new QComboBox(this);
    m_borderTypeButton->setObjectName(QStringLiteral("borderTypeButton"));
    for (double preset : kBorderPresets)
        m_borderTypeButton->addItem(lengthText(preset, Utilities::UnitTypePoint));
    m_borderTypeButton->addItem(LocalizedStrings::text("NewProjectAppearanceCustomValue"));
    m_borderWidthTextField = makeLengthField(this, "borderWidthTextField");

    m_gapWidthTypeButton = new QComboBox(this);
    m_gapWidthTypeButton->setObjectName(QStringLiteral("gapWidthTypeButton"));
    // The presets start without titles because their lengths depend on the album;
    // fillGapPresetTitles writes them now and again on each pop-up update.
    for (int item = 0; item < kGapFreeItem; ++item)
        m_gapWidthTypeButton->addItem(QString());
    m_gapWidthTypeButton->addItem(LocalizedStrings::text("NewProjectAppearanceCustomValue"));
    m_gapDistanceTextField = makeLengthField(this, "gapDistanceTextField");
    // No album is set yet, so there is neither doubling nor a limit and the titles read 2, 4 and 8
    // points.
    fillGapPresetTitles();

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(16, 22, 16, 14);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    grid->addWidget(new QLabel(LocalizedStrings::text("NewProjectAppearanceBackground"), this), 0,
                    0);
    grid->addWidget(m_defaultBackgroundColorButton, 0, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(LocalizedStrings::text("NewProjectAppearanceBorder"), this), 1, 0);
    grid->addWidget(m_defaultBorderColor, 1, 1, Qt::AlignLeft);
    grid->addWidget(m_borderTypeButton, 1, 2);
    grid->addWidget(m_borderWidthTextField, 1, 3);
    grid->addWidget(new QLabel(LocalizedStrings::text("NewProjectAppearanceGap"), this), 2, 0);
    grid->addWidget(m_gapWidthTypeButton, 2, 2);
    grid->addWidget(m_gapDistanceTextField, 2, 3);
    grid->setColumnStretch(4, 1);

    connect(m_defaultBackgroundColorButton, &QAbstractButton::clicked, this,
            [this] { onBtnLabel(m_defaultBackgroundColorButton); });
    connect(m_defaultBorderColor, &QAbstractButton::clicked, this,
            [this] { onBtnLabel(m_defaultBorderColor); });
    // QComboBox emits activated only for a choice by the user. The setCurrentIndex calls in the
    // update methods therefore don't come back here and overwrite a typed length with a preset.
    connect(m_borderTypeButton, &QComboBox::activated, this,
            [this] { selectedBorderPopUpButton(m_borderTypeButton); });
    connect(m_gapWidthTypeButton, &QComboBox::activated, this,
            [this] { selectedBorderPopUpButton(m_gapWidthTypeButton); });
    // Return or loss of focus commits the text. Rewriting the field with setText does not emit
    // editingFinished, so controlIsValidObject does not call itself again.
    for (QLineEdit *field : {m_borderWidthTextField, m_gapDistanceTextField}) {
        connect(field, &QLineEdit::editingFinished, this,
                [this, field] { controlIsValidObject(field, field->text()); });
    }
    m_gapDistanceTextField->installEventFilter(this);
}

void NewProjectApperanceBoxView::awakeFromNib()
{
    LocalizableBox::awakeFromNib();
    applyBackgroundColorRule();
    const std::optional<QColor> border =
        storedColor(DefaultsCenter::sharedInstance().lastUsedDefaultBorderColor());
    m_defaultBorderColor->setColor(border ? *border : QColor(Qt::black));
    // Losing focus can emit editingFinished and so write a record. Both fields give it up before
    // readValues, which lets the stored values win over leftover text.
    m_borderWidthTextField->clearFocus();
    m_gapDistanceTextField->clearFocus();
    // The pop-ups are chosen from the records, so the records are loaded first. The fields get
    // their texts later, from updateTextFieldValues.
    readValues();
    updateBorderPopup();
    updateGapWidthPopup();
}

QString NewProjectApperanceBoxView::lengthText(double value, qint32 unitType)
{
    // Single precision and seven digits hide conversion noise, so 0.30000000000000004 prints as
    // 0.3. The C locale keeps the decimal point the same in every user locale, and the check below
    // turns a negative zero into a plain 0.
    const float single = float(value);
    QString number = QLocale::c().toString(double(single), 'g', 7);
    if (number == QLatin1String("-0"))
        number = QStringLiteral("0");
    return QStringLiteral("%1 %2").arg(number, symbol(unitType));
}

bool NewProjectApperanceBoxView::isCurrentAlbumSizeGreate8Inches() const
{
    // Half the spread is one page, and both sides are rounded to whole pixels. At 300 dpi the
    // threshold is 2400: a spread of 4799 pixels gives 2399.5, rounds to 2400 and passes, while
    // 4798 gives 2399 and fails. The gap record's resolution must be set first, because at 0 the
    // threshold is 0 and every non-negative width passes.
    const float halfWidth = std::round(float(m_currentCompanyOutputAlbumSize.width()) / 2.0f);
    const float eightInches = std::round(8.0f * float(m_gapDistanceConversionParams.conversionDpi));
    return halfWidth >= eightInches;
}

std::optional<double> NewProjectApperanceBoxView::spreadScale() const
{
    const double output = m_currentCompanyOutputAlbumSize.width();
    const double library =
        LibraryUnits::libraryUnitsFromInches(m_selectedLibraryPhysicalSpreadSize.width());
    // The form !(x > 0) also rejects NaN, which x <= 0 would let through, and the width of -1 that
    // a default QSizeF has. For example, 3000 output pixels over a 20 inch library, which is 6000
    // units, give a scale of 0.5.
    if (!(output > 0) || !(library > 0) || !std::isfinite(output) || !std::isfinite(library))
        return std::nullopt;
    return output / library;
}

std::optional<double> NewProjectApperanceBoxView::largestGap() const
{
    const std::optional<double> scale = spreadScale();
    if (!scale)
        return std::nullopt;
    // A scale of 1 allows 18 points, 0.5 allows 9, and 0.3 gives 5.4 and so allows 5. Below 1/18
    // the result is 0, which is a limit of no gap at all and differs from none.
    return std::floor(72.0 * (0.25 * *scale));
}

// The presets are 2, 4 and 8 points, or 4, 8 and 16 once a page reaches 8 inches. They are not
// limited here; callers apply largestGap themselves.
double NewProjectApperanceBoxView::gapPresetPoints(int item) const
{
    const double factor = isCurrentAlbumSizeGreate8Inches() ? 2.0 : 1.0;
    switch (item) {
    case 0:
        return 2.0 * factor;
    case 1:
        return 4.0 * factor;
    default:
        return 8.0 * factor;
    }
}

// Pixels without a resolution cannot be converted, so the plain number 8 is returned for them. At
// 300 dpi, 8 points are 33.3 pixels before rounding.
double NewProjectApperanceBoxView::fixedGapInUnit(const ConversionParams &gap)
{
    // Points: in the record's own unit the 8 would read as 8 inches or centimetres.
    if (gap.currentUnitType == Utilities::UnitTypePixel && gap.conversionDpi <= 0)
        return kFixedGapPoints;
    return Utilities::roundUnitsValue(
        fromPoints(kFixedGapPoints, gap.currentUnitType, gap.conversionDpi));
}

// The border is not divided by the spread scale as the gap is: 8 points give 0.111 inches for any
// library.
double NewProjectApperanceBoxView::defaultFrameBorderInches() const
{
    return Utilities::convertUnitValue(
        m_strokeConversionParams.currentUnitValue, m_strokeConversionParams.currentUnitType,
        Utilities::UnitTypeInch, m_strokeConversionParams.conversionDpi);
}

// Dividing by the scale turns an output length into one of the library's own spread. With a scale
// of 0.5, a gap of 9 points is 0.125 inches and becomes 0.25, so the limit from largestGap always
// comes to about a quarter inch here.
double NewProjectApperanceBoxView::defaultTemplateGapInches() const
{
    const double inches = Utilities::convertUnitValue(
        m_gapDistanceConversionParams.currentUnitValue,
        m_gapDistanceConversionParams.currentUnitType, Utilities::UnitTypeInch,
        m_gapDistanceConversionParams.conversionDpi);
    const std::optional<double> scale = spreadScale();
    return scale ? inches / *scale : inches;
}

void NewProjectApperanceBoxView::fillGapPresetTitles()
{
    // Titles are replaced in place, which keeps the current selection. On a large album with a
    // limit of 9 points, the third title reads 9 instead of 16.
    for (int item = 0; item < kGapFreeItem; ++item) {
        const std::optional<double> largest = largestGap();
        const double points = item == 2 && largest ? std::min(gapPresetPoints(item), *largest)
                                                   : gapPresetPoints(item);
        m_gapWidthTypeButton->setItemText(item, lengthText(points, Utilities::UnitTypePoint));
    }
}

// Works in the order parse, limit, round, show, store. The limits are compared in points, but the
// result is converted back, so the user keeps the unit that was typed.
bool NewProjectApperanceBoxView::controlIsValidObject(QLineEdit *control, const QString &text)
{
    const bool isBorder = control == m_borderWidthTextField;
    FV_ASSERT(isBorder || control == m_gapDistanceTextField, "not a length field of the box");
    ConversionParams &record = isBorder ? m_strokeConversionParams : m_gapDistanceConversionParams;
    const qint32 previousUnit = record.currentUnitType;
    const Utilities::UnitValue typed =
        Utilities::parseStringValue(text, record.currentUnitType, record.currentUnitValue);
    // A negative length counts as 0.
    double value = std::max(0.0, typed.value);
    const double points = toPoints(value, typed.unitType, record.conversionDpi);
    if (isBorder) {
        // Typing 0.2 inches means 14.4 points, which is over the maximum, so the value becomes 8
        // points in inches, about 0.111.
        if (points > kMaximumBorderPoints)
            value = fromPoints(kMaximumBorderPoints, typed.unitType, record.conversionDpi);
    } else if (const std::optional<double> largest = largestGap();
               largest && float(points) > std::floor(float(*largest))) {
        // With a limit of 9 points, 0.2 inches becomes 0.125. The comparison is made in single
        // precision, so a length that exceeds the limit only by conversion noise is left alone.
        value = fromPoints(*largest, typed.unitType, record.conversionDpi);
    }
    value = Utilities::roundUnitsValue(value);

    if (isBorder && !m_bordersAllowed) {
        // Only the display is forced to 0, in the unit used before; the record below still takes
        // the parsed value. When validateTextfieldValues later parses this 0, the record becomes 0
        // as well.
        control->setText(QStringLiteral("0 %1").arg(symbol(previousUnit)));
    } else if (!isBorder && !m_gapAllowed) {
        // A fixed gap shows the gap the project gets; typing over it changes nothing.
        control->setText(lengthText(record.currentUnitValue, record.currentUnitType));
        updateGapWidthPopup();
        // Leaves before the record is written below, so the fixed gap survives whatever was typed.
        return true;
    } else {
        control->setText(lengthText(value, typed.unitType));
    }
    // The typed unit becomes the record's unit, so entering centimetres over a length in points
    // switches the field to centimetres from then on.
    record.currentUnitType = typed.unitType;
    record.currentUnitValue = value;
    if (isBorder)
        updateBorderPopup();
    else
        updateGapWidthPopup();
    return true;
}

void NewProjectApperanceBoxView::validateTextfieldValues()
{
    // Reads the texts directly, so a length still being edited, for which editingFinished has not
    // fired, reaches its record too.
    controlIsValidObject(m_borderWidthTextField, m_borderWidthTextField->text());
    controlIsValidObject(m_gapDistanceTextField, m_gapDistanceTextField->text());
}

void NewProjectApperanceBoxView::updateBorderPopup()
{
    int item = kBorderFreeItem;
    // Only lengths in points can match a preset: 4 points select the third item, while the same
    // length in inches shows the custom item. Exact comparison works because the presets are small
    // whole numbers, which a double holds exactly.
    if (m_strokeConversionParams.currentUnitType == Utilities::UnitTypePoint) {
        for (int preset = 0; preset < kBorderFreeItem; ++preset) {
            if (m_strokeConversionParams.currentUnitValue == kBorderPresets[preset])
                item = preset;
        }
    }
    m_borderTypeButton->setCurrentIndex(item);
}

void NewProjectApperanceBoxView::updateGapWidthPopup()
{
    // The album or library may have changed since the last call, and that can alter both the
    // doubling and the limit behind the titles.
    fillGapPresetTitles();
    int item = kGapFreeItem;
    const ConversionParams &gap = m_gapDistanceConversionParams;
    const std::optional<double> largest = largestGap();
    if (gap.currentUnitType == Utilities::UnitTypePoint) {
        if (gap.currentUnitValue == gapPresetPoints(0))
            item = 0;
        else if (gap.currentUnitValue == gapPresetPoints(1))
            item = 1;
        else if (largest ? gap.currentUnitValue == *largest
                         : gap.currentUnitValue == gapPresetPoints(2))
            item = 2;
    }
    m_gapWidthTypeButton->setCurrentIndex(item);
}

void NewProjectApperanceBoxView::selectedBorderPopUpButton(QComboBox *popUp)
{
    const int item = popUp->currentIndex();
    if (popUp == m_borderTypeButton) {
        // The free item leaves the typed border as it is.
        if (item >= 0 && item < kBorderFreeItem) {
            // A preset also switches the record to points, whatever unit was typed before.
            m_strokeConversionParams.currentUnitType = Utilities::UnitTypePoint;
            m_strokeConversionParams.currentUnitValue = kBorderPresets[item];
        }
        m_borderWidthTextField->setText(lengthText(m_strokeConversionParams.currentUnitValue,
                                                   m_strokeConversionParams.currentUnitType));
        return;
    }
    if (popUp != m_gapWidthTypeButton)
        return;
    if (item >= 0 && item < kGapFreeItem) {
        const std::optional<double> largest = largestGap();
        const double preset = gapPresetPoints(item);
        m_gapDistanceConversionParams.currentUnitType = Utilities::UnitTypePoint;
        // Every gap preset is held to the limit: with at most 5 points allowed, choosing 8 stores
        // 5. An album without a spread scale takes the preset as it is.
        m_gapDistanceConversionParams.currentUnitValue =
            largest ? std::min(preset, *largest) : preset;
    }
    // For the custom item the record is unchanged, and this only writes its length back into the
    // field.
    m_gapDistanceTextField->setText(lengthText(m_gapDistanceConversionParams.currentUnitValue,
                                               m_gapDistanceConversionParams.currentUnitType));
}

void NewProjectApperanceBoxView::updateTextFieldValues()
{
    const ConversionParams &border = m_strokeConversionParams;
    // A border that is not allowed shows 0 while its record keeps the earlier width, so that width
    // can be shown again if borders become allowed.
    m_borderWidthTextField->setText(
        m_bordersAllowed ? lengthText(border.currentUnitValue, border.currentUnitType)
                         : QStringLiteral("0 %1").arg(symbol(border.currentUnitType)));
    ConversionParams &gap = m_gapDistanceConversionParams;
    // Computed anew on each call, because the resolution may have changed since setGapAllowed and
    // a pixel length depends on it.
    if (!m_gapAllowed)
        gap.currentUnitValue = fixedGapInUnit(gap);
    // The check below parses the field's text, so the text must be written before it runs.
    m_gapDistanceTextField->setText(
        lengthText(Utilities::roundUnitsValue(gap.currentUnitValue), gap.currentUnitType));
    if (!m_gapAllowed) {
        // The fixed gap, too, stays within what the album allows.
        const bool allowed = std::exchange(m_gapAllowed, true);
        // The flag must read true during this call. Otherwise controlIsValidObject would just
        // restore the field and return before storing, and a fixed gap of 8 points would stay at 8
        // where the album allows 5.
        controlIsValidObject(m_gapDistanceTextField, m_gapDistanceTextField->text());
        m_gapAllowed = allowed;
    } else {
        controlIsValidObject(m_gapDistanceTextField, m_gapDistanceTextField->text());
    }
    updateBorderPopup();
    updateGapWidthPopup();
}

// Leaves the text and the record alone; updateTextFieldValues then shows the 0. The border swatch
// stays enabled so that a click still reaches onBtnLabel, which asks for the explanation.
void NewProjectApperanceBoxView::setBordersAllowed(bool allowed)
{
    m_bordersAllowed = allowed;
    m_borderTypeButton->setEnabled(allowed);
    m_borderWidthTextField->setEnabled(allowed);
}

void NewProjectApperanceBoxView::setGapAllowed(bool allowed)
{
    m_gapAllowed = allowed;
    if (!allowed) {
        ConversionParams &gap = m_gapDistanceConversionParams;
        // Unlike the border, a fixed gap replaces the value in the record, and allowing the gap
        // again does not bring the old one back. The album's limit is not applied here but in
        // updateTextFieldValues.
        gap.currentUnitValue = fixedGapInUnit(gap);
        m_gapDistanceTextField->setText(lengthText(gap.currentUnitValue, gap.currentUnitType));
    }
    m_gapDistanceTextField->setEnabled(allowed);
    m_gapWidthTypeButton->setEnabled(allowed);
}

void NewProjectApperanceBoxView::setBackgroundColorAllowed(bool allowed)
{
    m_backgroundColorAllowed = allowed;
    // Disallowing leaves the swatch as it is; the fixed colour appears when setMattedDisplayColor
    // applies the rule.
    if (allowed)
        applyBackgroundColorRule();
}

void NewProjectApperanceBoxView::setMattedDisplayColor(const QColor &color)
{
    m_mattedDisplayColor = color;
    applyBackgroundColorRule();
}

void NewProjectApperanceBoxView::applyBackgroundColorRule()
{
    // Starts from the stored setting and not from the swatch, so applying the rule replaces a
    // picked colour that storeValues has not saved yet.
    const std::optional<QColor> stored =
        storedColor(DefaultsCenter::sharedInstance().lastUsedDefaultBackgroundColor());
    if (!stored) {
        m_defaultBackgroundColorButton->setColor(Qt::white);
        return;
    }
    // A fixed background without a colour of its own shows white rather than nothing.
    const QColor matted = m_mattedDisplayColor.isValid() ? m_mattedDisplayColor : QColor(Qt::white);
    m_defaultBackgroundColorButton->setColor(m_backgroundColorAllowed ? *stored : matted);
}

void NewProjectApperanceBoxView::onBtnLabel(ColorSwatchButton *swatch)
{
    const bool isBackground = swatch == m_defaultBackgroundColorButton;
    // The swatches are never disabled, so a fixed colour is caught here and leads to the
    // explanation instead of a picker.
    if (isBackground && !m_backgroundColorAllowed) {
        if (m_delegate)
            m_delegate->showAdjustmentAlertWithType(AppearanceBackgroundColorAdjustmentDisabled);
        return;
    }
    if (swatch == m_defaultBorderColor && !m_bordersAllowed) {
        if (m_delegate)
            m_delegate->showAdjustmentAlertWithType(AppearanceBorderAdjustmentDisabled);
        return;
    }
    if (!swatch)
        return;
    if (!m_colorPicker) {
        // The program's shared popover picker under the swatch; each pick shows at once.
        SharedColorPicker &picker = SharedColorPicker::sharedColorPicker();
        picker.showRelativeToRectOfViewPreferredEdge(QRectF(swatch->rect()), swatch, Qt::BottomEdge);
        // The picker is shared and may still have a delegate from its previous use; it is cleared
        // so that picks arrive only through the target action below.
        picker.setDelegate(nullptr);
        // The popover can outlive this call, and the QPointer turns null if the swatch is
        // destroyed meanwhile, so a late pick is ignored.
        const QPointer<QWidget> target = swatch;
        picker.setTargetAction(this, [this, target, isBackground](SharedColorPicker *sender) {
            if (!target)
                return;
            if (isBackground)
                backgroundColorPickerDidChangeColor(sender->color());
            else
                borderColorPickerDidChangeColor(sender->color());
        });
        picker.setColor(swatch->color());
        return;
    }
    // An injected picker answers before it returns, so unlike the popover it needs no callback and
    // changes the swatch at most once per click.
    const std::optional<QColor> picked = m_colorPicker(swatch, swatch->color());
    if (!picked)
        return;
    if (isBackground)
        backgroundColorPickerDidChangeColor(*picked);
    else
        borderColorPickerDidChangeColor(*picked);
}

void NewProjectApperanceBoxView::backgroundColorPickerDidChangeColor(const QColor &color)
{
    // Changes only the swatch; the setting follows with storeValues.
    m_defaultBackgroundColorButton->setColor(opaqueRgb(color));
}

void NewProjectApperanceBoxView::borderColorPickerDidChangeColor(const QColor &color)
{
    m_defaultBorderColor->setColor(opaqueRgb(color));
}

bool NewProjectApperanceBoxView::displayWarningForType(qint32 type, const QPoint &windowPoint) const
{
    // The controls are direct children, so their geometry is in the box's coordinates and the
    // window point has to be mapped back first.
    const QPoint point = mapFrom(window(), windowPoint);
    const auto hits = [&point](const QWidget *a, const QWidget *b) {
        return a->geometry().contains(point) || b->geometry().contains(point);
    };
    if (type == AppearanceGapAdjustmentDisabled)
        return hits(m_gapDistanceTextField, m_gapWidthTypeButton);
    if (type == AppearanceBorderAdjustmentDisabled)
        return hits(m_borderWidthTextField, m_borderTypeButton);
    // The background type is never reported here, because its swatch stays enabled and takes its
    // own clicks.
    return false;
}

void NewProjectApperanceBoxView::mousePressEvent(QMouseEvent *event)
{
    // Disabled controls hand their clicks to the box.
    const QPoint windowPoint = mapTo(window(), event->position().toPoint());
    if (m_delegate) {
        // The gap and border controls sit in different grid rows, so one press leads to at most
        // one explanation.
        if (!m_gapAllowed && displayWarningForType(AppearanceGapAdjustmentDisabled, windowPoint))
            m_delegate->showAdjustmentAlertWithType(AppearanceGapAdjustmentDisabled);
        if (!m_bordersAllowed
            && displayWarningForType(AppearanceBorderAdjustmentDisabled, windowPoint))
            m_delegate->showAdjustmentAlertWithType(AppearanceBorderAdjustmentDisabled);
    }
    LocalizableBox::mousePressEvent(event);
}

bool NewProjectApperanceBoxView::eventFilter(QObject *watched, QEvent *event)
{
    // The press is only observed: after the handler has run, the event still goes on to the base
    // class.
    if (watched == m_gapDistanceTextField && event->type() == QEvent::MouseButtonPress
        && m_gapDistanceTextField->hasFocus() && m_gapFieldReselected)
        m_gapFieldReselected(m_gapDistanceTextField);
    return LocalizableBox::eventFilter(watched, event);
}

// Loads values and units but leaves conversionDpi alone, since the resolution comes from the album
// and not from the settings.
void NewProjectApperanceBoxView::readValues()
{
    const DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    m_strokeConversionParams.currentUnitType = qint32(defaults.lastUsedUnitType());
    // The setting is single precision, and 0.1 widened to double is 0.10000000149, so the value is
    // rounded. The gap below is taken as it is and rounded in updateTextFieldValues.
    m_strokeConversionParams.currentUnitValue =
        Utilities::roundUnitsValue(double(defaults.lastUsedUnitValue()));
    m_gapDistanceConversionParams.currentUnitValue = double(defaults.lastUsedGapDistanceValue());
    m_gapDistanceConversionParams.currentUnitType = qint32(defaults.lastUsedGapUnitType());
}

// Saves the records and swatch colours, not the field texts, so pending input must go through
// validateTextfieldValues first. Each length is saved in its own unit without conversion, and
// readValues needs value and unit together to restore it.
void NewProjectApperanceBoxView::storeValues() const
{
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    defaults.setLastUsedDefaultBackgroundColor(
        ColorHex::hexadecimalValue(m_defaultBackgroundColorButton->color()));
    defaults.setLastUsedDefaultBorderColor(
        ColorHex::hexadecimalValue(m_defaultBorderColor->color()));
    defaults.setLastUsedUnitValue(float(m_strokeConversionParams.currentUnitValue));
    defaults.setLastUsedUnitType(m_strokeConversionParams.currentUnitType);
    defaults.setLastUsedGapDistanceValue(float(m_gapDistanceConversionParams.currentUnitValue));
    defaults.setLastUsedGapUnitType(m_gapDistanceConversionParams.currentUnitType);
}
