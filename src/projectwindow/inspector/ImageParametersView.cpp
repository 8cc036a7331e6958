/*
 * Runs four rows of controls for an image's zoom, rotation, border width and opacity, keeping a
 * stored value, a slider and a text field in step. User input goes from a handler to a setter,
 * which stores the value and rewrites the controls with slider signals blocked, and then to the
 * delegate. Slider movement sends "DidUpdate" messages; a knob release, the Enter key or a reset
 * sends "DidChange". Zoom is kept in percent, the angle in radians, opacity from 0 to 1 and the
 * border in inches, whatever unit its field shows. customInit has to run before values are set,
 * because it gives the sliders their ranges and creates the number formatters. The border colour
 * comes from a picker shared with other users, so the view takes its delegate role on opening and
 * gives it up on closing.
 */
#include "ImageParametersView.h"

#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities.h>
#include <ui/controls/CropViewZoomSlider.h>
#include <ui/controls/NumberFormatter.h>

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

/// The Border box's text as a value and its unit: a bare number is in the unit the box shows.
Utilities::UnitValue typedBorderWidth(const QString &text, qint32 shownUnit, double shownValue)
{
    // The value comes from the parser, but text without a letter gets the shown unit whatever unit
    // the parser chose: "3" typed while the box shows points means 3 points. Blank text keeps the
    // parser's unit.
    Utilities::UnitValue typed = Utilities::parseStringValue(text, shownUnit, shownValue);
    const bool bare = std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
    if (bare && !text.trimmed().isEmpty())
        typed.unitType = shownUnit;
    return typed;
}

} // namespace

namespace {

// Slider steps: zoom and rotation in tenths, opacity in thousandths, the border in points.
constexpr int kParametersZoomSteps = 10;
// A QSlider holds whole numbers only, so 12.3 degrees is stored as position 123.
constexpr int kParametersAngleSteps = 10;
constexpr int kParametersOpacitySteps = 1000;
constexpr double kParametersPi = 3.141592653589793;

// These numbers index m_captions and match the order of the rows table in layoutRows; change them
// together.
enum ParametersRow { ZoomRow = 0, RotateRow = 1, StrokeRow = 2, OpacityRow = 3 };

QString parametersNumberText(double value)
{
    // The rounding works in single precision: seven digits show it without float noise.
    return QString::number(Utilities::roundUnitsValue(value), 'g', 7);
}

// The button takes no focus, so a click on it leaves the keyboard focus where it was. Its opacity
// effect is owned by the button and is what setParametersButtonAlpha and resetButtonAlpha look
// for.
QToolButton *makeParametersResetButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(QStringLiteral("\u21BA"));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGraphicsEffect(new QGraphicsOpacityEffect(button));
    return button;
}

// Dims the button without disabling it; the enabled state is handled by setRowEnabled.
void setParametersButtonAlpha(QToolButton *button, bool atDefault)
{
    if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(button->graphicsEffect()))
        effect->setOpacity(atDefault ? ImageParametersView::kResetAlphaAtDefault : 1.0);
}

} // namespace

// Creates the child widgets and names them. Ranges, delegates, connections and starting values
// follow in customInit.
ImageParametersView::ImageParametersView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("imageParametersView"));
    auto makeSlider = [this](const char *name) {
        auto *slider = new CropViewZoomSlider(this);
        slider->setObjectName(QLatin1String(name));
        slider->setOrientation(Qt::Horizontal);
        return slider;
    };
    auto makeField = [this](const char *name) {
        auto *field = new CustomTextField(this);
        field->setObjectName(QLatin1String(name));
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return field;
    };
    m_zoomSlider = makeSlider("zoomSlider");
    m_rotationSlider = makeSlider("rotationSlider");
    m_strokeWidthSlider = makeSlider("strokeWidthSlider");
    m_opacitySlider = makeSlider("opacitySlider");
    m_zoomField = makeField("zoomLevelTextField");
    m_angleField = makeField("rotateAngleTextField");
    m_strokeField = makeField("strokeWidthTextField");
    m_opacityField = makeField("opacityValueTextField");
    m_resetZoom = makeParametersResetButton(this);
    m_resetZoom->setObjectName(QStringLiteral("resetScaleButton"));
    m_resetRotate = makeParametersResetButton(this);
    m_resetRotate->setObjectName(QStringLiteral("resetRotateButton"));
    m_resetOpacity = makeParametersResetButton(this);
    m_resetOpacity->setObjectName(QStringLiteral("resetOpacityButton"));
    m_colorButton = new QToolButton(this);
    m_colorButton->setObjectName(QStringLiteral("strokeColorButton"));
    m_colorButton->setFocusPolicy(Qt::NoFocus);
    // The loop variable is a reference to the pointer, so the assignment fills the array itself.
    for (QLabel *&caption : m_captions) {
        caption = new QLabel(this);
        caption->setStyleSheet(QStringLiteral("color: #505050;"));
    }
}

// The picker is shared and can outlive this view, so a delegate pointer left behind would dangle.
// It is cleared only if it still points here, since another view may have taken the picker over.
ImageParametersView::~ImageParametersView()
{
    SharedColorPicker &picker = SharedColorPicker::sharedColorPicker();
    if (picker.delegate() == this)
        picker.setDelegate(nullptr);
}

// Call this once, before any value setter: a second call would connect the signals again and run
// each handler twice, and a setter called earlier would have its value clipped to the sliders'
// default range.
void ImageParametersView::customInit()
{
    for (CustomTextField *field : {m_zoomField, m_angleField, m_strokeField, m_opacityField}) {
        auto *shadow = new QGraphicsDropShadowEffect(field);
        shadow->setColor(QColor::fromRgbF(0.99f, 0.99f, 0.99f, 191.0f / 255.0f));
        shadow->setBlurRadius(1);
        shadow->setOffset(0, 1);
        field->setGraphicsEffect(shadow);
    }
    // Limits are in slider steps, so zoom and angle limits are multiplied by their steps per unit,
    // while the border slider moves one point per step.
    const std::pair<CropViewZoomSlider *, std::pair<int, int>> ranges[] = {
        {m_rotationSlider, {int(-kMaxAngleDegrees) * kParametersAngleSteps,
                            int(kMaxAngleDegrees) * kParametersAngleSteps}},
        {m_zoomSlider, {int(kMinZoom) * kParametersZoomSteps, int(kMaxZoom) * kParametersZoomSteps}},
        {m_opacitySlider, {0, kParametersOpacitySteps}},
        {m_strokeWidthSlider, {0, int(kMaxStrokePoints)}},
    };
    // Ranges are set before valueChanged is connected, because setRange can move the value and
    // would otherwise run the handlers during setup.
    for (const auto &[slider, range] : ranges) {
        slider->customInit();
        slider->setType(1);
        slider->setDelegate(this);
        slider->setRange(range.first, range.second);
    }
    connect(m_zoomSlider, &QSlider::valueChanged, this, [this] { zoomSliderMoved(); });
    connect(m_rotationSlider, &QSlider::valueChanged, this, [this] { rotateSliderMoved(); });
    connect(m_opacitySlider, &QSlider::valueChanged, this, [this] { opacitySliderMoved(); });
    connect(m_strokeWidthSlider, &QSlider::valueChanged, this, [this] { strokeWidthSliderMoved(); });
    // Lets eventFilter see clicks on this slider while it is disabled.
    m_strokeWidthSlider->installEventFilter(this);

    m_strokeColor = Qt::red;
    paintColorButton();
    connect(m_colorButton, &QToolButton::clicked, this, [this] { onBtnLabel(); });

    m_strokeField->setDelegate(this);
    m_zoomField->setDelegate(this);
    m_angleField->setDelegate(this);
    m_opacityField->setDelegate(this);
    m_percentFormatter = new NumberFormatter(this);
    m_percentFormatter->setAcceptableSymbols({QStringLiteral("%")});
    m_percentFormatter->setEndSymbol(QStringLiteral("%"));
    m_percentFormatter->setMaximumFractionDigits(2);
    m_degreeFormatter = new NumberFormatter(this);
    m_degreeFormatter->setAcceptableSymbols({QStringLiteral("\u00B0")});
    m_degreeFormatter->setEndSymbol(QStringLiteral("\u00B0"));
    m_degreeFormatter->setMaximumFractionDigits(2);
    connect(m_zoomField, &QLineEdit::returnPressed, this, [this] { zoomTextFieldEnterPressed(); });
    connect(m_angleField, &QLineEdit::returnPressed, this,
            [this] { rotateAngleTextFieldEnterPressed(); });
    connect(m_opacityField, &QLineEdit::returnPressed, this,
            [this] { opacityTextFieldEnterPressed(); });
    // The order matters: validation rewrites the field in the main unit and records that unit, and
    // strokeWidthChanged then reads the number back from the field as being in it.
    connect(m_strokeField, &QLineEdit::returnPressed, this, [this] {
        validateStrokeWidthText();
        strokeWidthChanged();
    });
    connect(m_resetZoom, &QToolButton::clicked, this, [this] { resetScaleButtonPressed(); });
    connect(m_resetRotate, &QToolButton::clicked, this, [this] { resetRotateButtonPressed(); });
    connect(m_resetOpacity, &QToolButton::clicked, this, [this] { resetOpacityButtonPressed(); });

    m_captions[ZoomRow]->setText(localized("ScaleTextField"));
    m_captions[RotateRow]->setText(localized("AngleTextField"));
    m_captions[StrokeRow]->setText(localized("BorderTextField"));
    m_captions[OpacityRow]->setText(localized("OpacityTextField"));

    setEnableZoomControls(true);
    setEnableRotateControls(true);
    setEnableStrokeControls(true);
    setEnableOpacityControls(true);
    // The setters block slider signals, so these starting values send nothing to the delegate.
    setZoomValue(kMinZoom);
    setRotateAngle(0);
    setOpacityValue(1);
    layoutRows();
}

// 45 degrees gives about 0.7854. Slider and field handlers both convert through this function, so
// the same number of degrees gives the same double and can be compared exactly with the stored
// angle.
double ImageParametersView::convertDegreesToRadians(double degrees)
{
    return degrees * kParametersPi / 180;
}

double ImageParametersView::convertRadiansToDegrees(double radians)
{
    return radians * 180 / kParametersPi;
}

// A button without an opacity effect counts as fully opaque.
double ImageParametersView::resetButtonAlpha(const QToolButton *button)
{
    if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(button->graphicsEffect()))
        return effect->opacity();
    return 1.0;
}

// Values set by the inspector (no messages)

void ImageParametersView::setZoomValue(double percent)
{
    // The full value is kept here, while slider and field show it to a tenth: 123.46 puts the
    // slider at 1235 and the field at "123.5%", if that lies within the range.
    m_zoomValue = percent;
    // Without the blocker, setValue would run zoomSliderMoved, which would overwrite the stored
    // value with the slider's rounded one and send the delegate a message for a change the user
    // did not make.
    const QSignalBlocker blocker(m_zoomSlider);
    m_zoomSlider->setValue(int(std::lround(percent * kParametersZoomSteps)));
    m_zoomField->setText(QString::asprintf("%.1f%%", m_zoomSlider->value() / double(kParametersZoomSteps)));
    updateResetButtons();
}

void ImageParametersView::setRotateAngle(double radians)
{
    // Stored in radians but shown in degrees: 0.1 radian is about 5.73 degrees, so the slider goes
    // to 57 and the field reads 5.7.
    m_rotateAngle = radians;
    const QSignalBlocker blocker(m_rotationSlider);
    m_rotationSlider->setValue(
        int(std::lround(convertRadiansToDegrees(radians) * kParametersAngleSteps)));
    m_angleField->setText(QString::asprintf("%.1f", m_rotationSlider->value() / double(kParametersAngleSteps))
                          + QStringLiteral("\u00B0"));
    updateResetButtons();
}

void ImageParametersView::setOpacityValue(double opacity)
{
    // The slider is finer than the field: 0.754 puts the slider at 754 and shows as "75%".
    m_opacityValue = opacity;
    const QSignalBlocker blocker(m_opacitySlider);
    m_opacitySlider->setValue(int(std::lround(opacity * kParametersOpacitySteps)));
    m_opacityField->setText(QStringLiteral("%1%").arg(std::lround(opacity * 100)));
    updateResetButtons();
}

void ImageParametersView::setStrokeColor(const QColor &color)
{
    // An invalid colour leaves the current one in place.
    if (color.isValid())
        m_strokeColor = color;
    paintColorButton();
}

// The exact inches stay in m_strokeWidth. Field and slider are both derived from the value after
// it is converted to the current unit and rounded, and the slider then takes it in whole points.
void ImageParametersView::setStrokeWidth(double inches)
{
    m_strokeWidth = inches;
    double value = inches;
    if (m_currentUnitType != Utilities::UnitTypeInch)
        value = Utilities::convertUnitValue(inches, Utilities::UnitTypeInch, m_currentUnitType, m_dpi);
    value = Utilities::roundUnitsValue(value);
    m_shownStrokeValue = value;
    writeStrokeField(value);
    const QSignalBlocker blocker(m_strokeWidthSlider);
    m_strokeWidthSlider->setValue(int(std::lround(
        Utilities::convertUnitValue(value, m_currentUnitType, Utilities::UnitTypePoint, m_dpi))));
}

// Changes only the unit, not the text in the field. Follow it with setStrokeWidth so that the
// field and m_shownStrokeValue are worked out again in the new unit.
void ImageParametersView::setDisplayUnitType(qint32 unitType)
{
    m_displayUnitType = unitType;
    m_currentUnitType = unitType;
}

// The border slider and field work only while both this flag and m_enableStroke are set;
// setRowEnabled applies the same test from the other side. The colour button stays enabled so that
// onBtnLabel can report a click on it.
void ImageParametersView::setIsEnableBorderParameters(bool enable)
{
    m_enableBorderParameters = enable;
    m_strokeWidthSlider->setEnabled(enable && m_enableStroke);
    m_strokeField->setEnabled(enable && m_enableStroke);
}

void ImageParametersView::setRowEnabled(int row, bool enabled)
{
    switch (row) {
    case ZoomRow:
        m_zoomSlider->setEnabled(enabled);
        m_zoomField->setEnabled(enabled);
        m_resetZoom->setEnabled(enabled);
        break;
    case RotateRow:
        m_rotationSlider->setEnabled(enabled);
        m_angleField->setEnabled(enabled);
        m_resetRotate->setEnabled(enabled);
        break;
    case StrokeRow:
        m_strokeWidthSlider->setEnabled(enabled && m_enableBorderParameters);
        m_strokeField->setEnabled(enabled && m_enableBorderParameters);
        break;
    case OpacityRow:
        m_opacitySlider->setEnabled(enabled);
        m_opacityField->setEnabled(enabled);
        m_resetOpacity->setEnabled(enabled);
        break;
    }
}

void ImageParametersView::setEnableZoomControls(bool enable)
{
    m_enableZoom = enable;
    setRowEnabled(ZoomRow, enable);
}

void ImageParametersView::setEnableRotateControls(bool enable)
{
    m_enableRotate = enable;
    setRowEnabled(RotateRow, enable);
}

void ImageParametersView::setEnableStrokeControls(bool enable)
{
    // Kept as a flag as well, because setIsEnableBorderParameters needs it later to decide whether
    // the row may be enabled.
    m_enableStroke = enable;
    setRowEnabled(StrokeRow, enable);
}

void ImageParametersView::setEnableOpacityControls(bool enable)
{
    m_enableOpacity = enable;
    setRowEnabled(OpacityRow, enable);
}

// Hiding a row moves the rows below it up but does not resize the view; preferredHeight gives the
// new height.
void ImageParametersView::setZoomControlsHidden(bool hidden)
{
    m_zoomHidden = hidden;
    layoutRows();
}

void ImageParametersView::setRotateControlsHidden(bool hidden)
{
    m_rotateHidden = hidden;
    layoutRows();
}

void ImageParametersView::setStrokeControlsHidden(bool hidden)
{
    m_strokeHidden = hidden;
    layoutRows();
}

void ImageParametersView::setOpacityControlsHidden(bool hidden)
{
    m_opacityHidden = hidden;
    layoutRows();
}

// The 8 is a margin of 4 above the first row, where layoutRows starts, and 4 below the last: three
// visible rows need three times kRowHeight plus 8.
int ImageParametersView::preferredHeight() const
{
    int rows = 0;
    for (const bool hidden : {m_zoomHidden, m_rotateHidden, m_strokeHidden, m_opacityHidden})
        rows += hidden ? 0 : 1;
    return rows * kRowHeight + 8;
}

void ImageParametersView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutRows();
}

void ImageParametersView::layoutRows()
{
    const int captionWidth = 62;
    const int fieldWidth = 64;
    const int buttonSide = 22;
    const int sliderX = 10 + captionWidth;
    // The slider takes the width the other parts leave. At a width of 300 it starts at 72 and gets
    // 300 - 72 - 64 - 22 - 20 = 122, which puts the field at 200 and the button at 270. Below a
    // width of 218 it stays at 40 and the field and button no longer move left.
    const int sliderWidth = std::max(40, width() - sliderX - fieldWidth - buttonSide - 20);
    struct RowWidgets
    {
        bool hidden;
        QWidget *slider;
        QWidget *field;
        QWidget *button;
    };
    // Same order as ParametersRow, since the index also picks the caption. The border row has the
    // colour button in the place of a reset button.
    const RowWidgets rows[] = {
        {m_zoomHidden, m_zoomSlider, m_zoomField, m_resetZoom},
        {m_rotateHidden, m_rotationSlider, m_angleField, m_resetRotate},
        {m_strokeHidden, m_strokeWidthSlider, m_strokeField, m_colorButton},
        {m_opacityHidden, m_opacitySlider, m_opacityField, m_resetOpacity},
    };
    int y = 4;
    for (int i = 0; i < 4; ++i) {
        const RowWidgets &row = rows[i];
        for (QWidget *widget : {static_cast<QWidget *>(m_captions[i]), row.slider, row.field,
                                row.button})
            widget->setVisible(!row.hidden);
        // A hidden row leaves y unchanged, so it makes no gap.
        if (row.hidden)
            continue;
        m_captions[i]->setGeometry(10, y, captionWidth, kRowHeight);
        row.slider->setGeometry(sliderX, y + (kRowHeight - 20) / 2, sliderWidth, 20);
        row.field->setGeometry(sliderX + sliderWidth + 6, y + 4, fieldWidth, kRowHeight - 8);
        row.button->setGeometry(sliderX + sliderWidth + fieldWidth + 12,
                                y + (kRowHeight - buttonSide) / 2, buttonSide, buttonSide);
        y += kRowHeight;
    }
}

// The view does not move the keyboard focus itself but asks the delegate to. The slider handlers
// call this first, before they read or store a value.
void ImageParametersView::resignFirstResponders()
{
    if (m_delegate)
        m_delegate->shouldMakeNewFirstResponder();
}

// Compares the stored values, not the slider positions, so each setter has to store its value
// before calling this.
void ImageParametersView::updateResetButtons()
{
    setParametersButtonAlpha(m_resetZoom, m_zoomValue == kMinZoom);
    setParametersButtonAlpha(m_resetRotate, m_rotateAngle == 0);
    setParametersButtonAlpha(m_resetOpacity, m_opacityValue == 1);
}

void ImageParametersView::paintColorButton()
{
    QPixmap swatch(16, 16);
    swatch.fill(m_strokeColor);
    QPainter painter(&swatch);
    painter.setPen(QColor(190, 190, 190));
    // A one-pixel outline reaches one pixel beyond the given size, so 15 puts it on the last row
    // and column of the 16-pixel swatch.
    painter.drawRect(0, 0, 15, 15);
    // Painting has to end before the pixmap is handed to the icon.
    painter.end();
    m_colorButton->setIcon(QIcon(swatch));
    m_colorButton->update();
}

// Zoom

void ImageParametersView::updateZoomValue(double percent)
{
    setZoomValue(percent);
}

void ImageParametersView::zoomSliderMoved()
{
    resignFirstResponders();
    const double value = m_zoomSlider->value() / double(kParametersZoomSteps);
    // A position that matches the stored value changes nothing, so the delegate hears nothing.
    if (value == m_zoomValue)
        return;
    updateZoomValue(value);
    if (m_delegate)
        m_delegate->imageParametersViewDidUpdateZoom(this, value);
}

void ImageParametersView::zoomTextFieldEnterPressed()
{
    const std::optional<double> typed = m_percentFormatter->getObjectValue(m_zoomField->text());
    // Text that cannot be read as a number is replaced by the stored value, without a message.
    if (!typed) {
        setZoomValue(m_zoomValue);
        return;
    }
    // A number outside the range is moved to the nearest limit, and the field is rewritten to show
    // it.
    const double value = std::clamp(*typed, kMinZoom, kMaxZoom);
    updateZoomValue(value);
    if (m_delegate)
        m_delegate->imageParametersViewDidChangeZoom(this, value);
}

void ImageParametersView::resetScaleButtonPressed()
{
    // At the lowest position there is nothing to reset, so no message goes out.
    if (!(m_zoomSlider->value() > int(kMinZoom) * kParametersZoomSteps))
        return;
    updateZoomValue(kMinZoom);
    if (m_delegate)
        m_delegate->imageParametersViewDidChangeZoom(this, kMinZoom);
}

// Rotation

void ImageParametersView::updateRotateAngle(double degrees)
{
    setRotateAngle(convertDegreesToRadians(degrees));
}

// The slider works in tenths of a degree, but the stored angle and the one sent to the delegate
// are in radians. Position 123 is 12.3 degrees, about 0.2147 radian.
void ImageParametersView::rotateSliderMoved()
{
    resignFirstResponders();
    const double degrees = m_rotationSlider->value() / double(kParametersAngleSteps);
    const double radians = convertDegreesToRadians(degrees);
    if (radians == m_rotateAngle)
        return;
    updateRotateAngle(degrees);
    if (m_delegate)
        m_delegate->imageParametersViewDidUpdateAngle(this, radians);
}

void ImageParametersView::rotateAngleTextFieldEnterPressed()
{
    const std::optional<double> typed = m_degreeFormatter->getObjectValue(m_angleField->text());
    if (!typed) {
        setRotateAngle(m_rotateAngle);
        return;
    }
    const double degrees = std::clamp(*typed, -kMaxAngleDegrees, kMaxAngleDegrees);
    // An unchanged angle only has its text tidied, for example "5" to "5.0" with the degree sign,
    // and sends no message.
    if (convertDegreesToRadians(degrees) == m_rotateAngle) {
        setRotateAngle(m_rotateAngle);
        return;
    }
    updateRotateAngle(degrees);
    // updateRotateAngle has just stored the clamped angle, so the member already holds it in
    // radians.
    if (m_delegate)
        m_delegate->imageParametersViewDidChangeAngle(this, m_rotateAngle);
}

void ImageParametersView::resetRotateButtonPressed()
{
    if (m_rotationSlider->value() == 0)
        return;
    updateRotateAngle(0);
    if (m_delegate)
        m_delegate->imageParametersViewDidChangeAngle(this, 0);
}

// Opacity

void ImageParametersView::updateOpacityValue(double opacity)
{
    setOpacityValue(opacity);
}

void ImageParametersView::opacitySliderMoved()
{
    resignFirstResponders();
    const double value = m_opacitySlider->value() / double(kParametersOpacitySteps);
    if (value == m_opacityValue)
        return;
    updateOpacityValue(value);
    if (m_delegate)
        m_delegate->imageParametersViewDidUpdateOpacity(this, value);
}

void ImageParametersView::opacityTextFieldEnterPressed()
{
    const std::optional<double> typed = m_percentFormatter->getObjectValue(m_opacityField->text());
    if (!typed) {
        setOpacityValue(m_opacityValue);
        return;
    }
    // Typed opacity is rounded to a whole percent and then clamped: 75.6 becomes 76 and is stored
    // as 0.76, while 250 becomes 100 and is stored as 1.
    const double value = double(std::clamp<long>(std::lround(*typed), 0, 100)) / 100;
    updateOpacityValue(value);
    if (m_delegate)
        m_delegate->imageParametersViewDidChangeOpacity(this, value);
}

void ImageParametersView::resetOpacityButtonPressed()
{
    // At the top position the image is already shown as fully opaque, and the click does nothing.
    if (!(m_opacitySlider->value() < kParametersOpacitySteps))
        return;
    updateOpacityValue(1);
    if (m_delegate)
        m_delegate->imageParametersViewDidChangeOpacity(this, 1);
}

// Border width

void ImageParametersView::writeStrokeField(double valueInCurrentUnit)
{
    // The symbol comes from m_currentUnitType, so that member has to be set before this is called.
    // Writing the text does not emit returnPressed and so does not start validation.
    m_strokeField->setText(QStringLiteral("%1 %2").arg(
        parametersNumberText(valueInCurrentUnit), Utilities::unitSymbolFromUnitType(m_currentUnitType)));
}

// Rebuilds the text from the slider's whole points, not from m_strokeWidth.
void ImageParametersView::updateStrokeWidthTextField()
{
    const double points = std::round(double(m_strokeWidthSlider->value()));
    writeStrokeField(
        Utilities::convertUnitValue(points, Utilities::UnitTypePoint, m_currentUnitType, m_dpi));
}

void ImageParametersView::strokeWidthSliderMoved()
{
    resignFirstResponders();
    // Dragging switches the field to points, so that each slider step shows as a whole number. The
    // switch comes before the text is written, and the field stays in points until a typed value
    // or setDisplayUnitType changes the unit.
    m_currentUnitType = Utilities::UnitTypePoint;
    const double points = std::round(double(m_strokeWidthSlider->value()));
    // Stored in inches: position 36 is 36 points, or half an inch.
    m_strokeWidth =
        Utilities::convertUnitValue(points, Utilities::UnitTypePoint, Utilities::UnitTypeInch, m_dpi);
    m_shownStrokeValue = points;
    if (m_delegate)
        m_delegate->imageParametersViewDidUpdateStrokeWidth(this, m_strokeWidth);
    updateStrokeWidthTextField();
}

void ImageParametersView::validateStrokeWidthText()
{
    const Utilities::UnitValue typed =
        typedBorderWidth(m_strokeField->text(), m_currentUnitType, m_shownStrokeValue);
    // A negative width becomes 0.
    const double value = std::max(0.0, Utilities::roundUnitsValue(typed.value));
    const Utilities::UnitValue converted =
        Utilities::convertValue(value, typed.unitType, m_mainUnitType, m_dpi);
    // The unit is recorded before the field is written, because writeStrokeField takes its symbol
    // from it.
    m_currentUnitType = converted.unitType;
    writeStrokeField(Utilities::roundUnitsValue(converted.value));
}

// Expects the field to hold a number in m_currentUnitType, as validateStrokeWidthText leaves it,
// since only the parsed value is used and its unit is ignored.
void ImageParametersView::strokeWidthChanged()
{
    double value =
        typedBorderWidth(m_strokeField->text(), m_currentUnitType, m_shownStrokeValue).value;
    double points =
        Utilities::convertUnitValue(value, m_currentUnitType, Utilities::UnitTypePoint, m_dpi);
    // The limit is defined in points, so the test is made there and the limit is converted back to
    // the field's unit for display.
    if (points > kMaxStrokePoints) {
        value = Utilities::convertUnitValue(kMaxStrokePoints, Utilities::UnitTypePoint,
                                            m_currentUnitType, m_dpi);
        points = kMaxStrokePoints;
        writeStrokeField(Utilities::roundUnitsValue(value));
    }
    updateStrokeWidthValue(value);
    // Without the blocker, strokeWidthSliderMoved would run, turn the field to points and replace
    // the typed width with the slider's whole points.
    const QSignalBlocker blocker(m_strokeWidthSlider);
    m_strokeWidthSlider->setValue(int(std::lround(std::min(points, kMaxStrokePoints))));
}

void ImageParametersView::updateStrokeWidthValue(double valueInCurrentUnit)
{
    // The rounded number is kept for reading the next typed text, while the width in inches is
    // worked out from the unrounded one.
    m_shownStrokeValue = Utilities::roundUnitsValue(valueInCurrentUnit);
    m_strokeWidth = valueInCurrentUnit;
    if (m_currentUnitType != Utilities::UnitTypeInch)
        m_strokeWidth = Utilities::convertUnitValue(valueInCurrentUnit, m_currentUnitType,
                                                    Utilities::UnitTypeInch, m_dpi);
    if (m_delegate)
        m_delegate->imageParametersViewDidChangeStrokeWidth(this, m_strokeWidth);
}

// Knob releases and clicks on disabled controls

void ImageParametersView::zoomSliderDidReleaseKnob(ZoomSlider *slider)
{
    if (!m_delegate)
        return;
    if (slider == m_zoomSlider) {
        m_delegate->imageParametersViewDidChangeZoom(this, m_zoomValue);
    } else if (slider == m_rotationSlider) {
        m_delegate->imageParametersViewDidChangeAngle(this, m_rotateAngle);
    } else if (slider == m_opacitySlider) {
        m_delegate->imageParametersViewDidChangeOpacity(this, m_opacityValue);
    } else if (slider == m_strokeWidthSlider) {
        if (!m_enableBorderParameters) {
            m_delegate->tapOnDisableImageParametersView(this);
            return;
        }
        // The border width is taken from the slider again, converted to the current unit and
        // stored before the field is rewritten.
        const double points = std::round(double(m_strokeWidthSlider->value()));
        updateStrokeWidthValue(Utilities::convertUnitValue(points, Utilities::UnitTypePoint,
                                                           m_currentUnitType, m_dpi));
        updateStrokeWidthTextField();
    }
}

bool ImageParametersView::eventFilter(QObject *watched, QEvent *event)
{
    // A disabled slider gets no mouse events of its own; a click on it still tells why.
    if (watched == m_strokeWidthSlider && event->type() == QEvent::MouseButtonRelease
        && !m_strokeWidthSlider->isEnabled() && !m_enableBorderParameters && m_delegate) {
        // Only a slider switched off by m_enableBorderParameters reports the click; one disabled
        // through m_enableStroke alone lets the event pass on.
        m_delegate->tapOnDisableImageParametersView(this);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ImageParametersView::pressedOnInActiveTextfield(CustomTextField *field)
{
    // The other three fields stay silent when clicked while inactive.
    if (field == m_strokeField && m_delegate)
        m_delegate->tapOnDisableImageParametersView(this);
}

// Border colour

void ImageParametersView::onBtnLabel()
{
    // The button itself is not disabled, so this is where a click is turned into a message that
    // border settings are off.
    if (!m_enableBorderParameters) {
        if (m_delegate)
            m_delegate->tapOnDisableImageParametersView(this);
        return;
    }
    // Starts each opening of the picker with no change recorded, so closing it without a new
    // colour sends no colour change.
    m_colorChanged = false;
    SharedColorPicker &picker = SharedColorPicker::sharedColorPicker();
    // The delegate is set before the picker is shown, so that popoverDidShow reaches this view and
    // lets colours through.
    picker.setDelegate(this);
    picker.setTargetAction(this, [this](SharedColorPicker *shown) {
        colorPickerDidUpdateColor(shown->color());
    });
    picker.setColor(m_strokeColor);
    picker.showRelativeToRectOfViewPreferredEdge(QRectF(m_colorButton->rect()), m_colorButton,
                                                 Qt::BottomEdge);
    if (m_delegate)
        m_delegate->imageParametersViewDidOpenColorPicker(this);
}

void ImageParametersView::popoverDidShow(SharedColorPicker *)
{
    m_popoverShown = true;
}

void ImageParametersView::colorPickerDidUpdateColor(const QColor &picked)
{
    // Colours that arrive before the popover is shown, such as one caused by setting the starting
    // colour, are not the user's choice and are ignored.
    if (!m_popoverShown)
        return;
    // The border is always opaque: the picked alpha is replaced by 1.
    const QColor color = QColor::fromRgbF(picked.redF(), picked.greenF(), picked.blueF(), 1.0);
    const QColor stored = m_strokeColor.toRgb();
    // Components are compared in RGB because the stored colour may be held in another colour
    // model. Once set, the flag stays set until the picker closes or opens again, so going from
    // red to blue and back to red still counts as a change.
    if (color.redF() != stored.redF() || color.greenF() != stored.greenF()
        || color.blueF() != stored.blueF())
        m_colorChanged = true;
    m_strokeColor = color;
    paintColorButton();
    if (m_delegate)
        m_delegate->imageParametersViewDidUpdateStrokeColor(this, color);
}

void ImageParametersView::popoverWillClose(SharedColorPicker *picker)
{
    // The final colour is sent once on closing, ahead of the closing message, while the picks
    // before it went out as updates.
    if (m_colorChanged && m_delegate)
        m_delegate->imageParametersViewDidChangeStrokeColor(this, m_strokeColor);
    if (m_delegate)
        m_delegate->imageParametersViewDidCloseColorPicker(this);
    m_colorChanged = false;
    m_popoverShown = false;
    // Gives the shared picker up only if this view still holds it, so that a newer delegate is
    // left alone.
    if (picker && picker->delegate() == this)
        picker->setDelegate(nullptr);
}
