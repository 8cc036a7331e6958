/*
 * Keeps a slider, a text field and a reset button in step with one gap, held in inches in
 * m_gapDistance. The slider works in tenths of a point and the field in m_currentUnitType, so each
 * edit is converted to inches, reported to the delegate and then written back to the controls.
 * Dragging sends live updates; releasing the knob, pressing Return and resetting send final ones.
 * Values set from code move the slider with its signals blocked and reach no delegate method.
 * customInit() must follow construction, since it makes the connections.
 */
#include "SpreadParametresView.h"

#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities.h>
#include <platform/Log.h>
#include <ui/controls/CropViewZoomSlider.h>

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>
#include <QToolTip>

#include <charconv>
#include <cmath>

namespace {

// The single-precision value in its shortest decimal form: 0.125, 3, 1.27.
QString gapShortestFloatText(double value)
{
    // to_chars writes no terminating null, so the length comes from result.ptr. Narrowing to float
    // first drops the noise of double arithmetic: 1.2700000000000002 becomes "1.27".
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, float(value));
    if (result.ec != std::errc())
        return QString::number(value, 'g', 7);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

double gapToPoints(double value, qint32 unit, qint64 dpi)
{
    return Utilities::convertUnitValue(value, unit, Utilities::UnitTypePoint, dpi);
}

} // namespace

SpreadParametresView::SpreadParametresView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("spreadParametersView"));
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("gapTextField"));
    m_caption->setStyleSheet(QStringLiteral("color: #505050;"));
    m_slider = new CropViewZoomSlider(this);
    m_slider->setObjectName(QStringLiteral("gapDistanceSlider"));
    m_slider->setOrientation(Qt::Horizontal);
    m_field = new CustomTextField(this);
    m_field->setObjectName(QStringLiteral("gapDistanceTextField"));
    m_field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_resetButton = new QToolButton(this);
    m_resetButton->setObjectName(QStringLiteral("resetGapButton"));
    m_resetButton->setText(QStringLiteral("\u21BA"));
    m_resetButton->setAutoRaise(true);
    m_resetButton->setFocusPolicy(Qt::NoFocus);
    // updateResetGapDistanceButton() looks this effect up again to dim the button, which stays
    // clickable at any opacity.
    m_resetButton->setGraphicsEffect(new QGraphicsOpacityEffect(m_resetButton));
}

void SpreadParametresView::customInit()
{
    m_slider->customInit();
    m_slider->setType(1);
    m_slider->setDelegate(this);
    m_slider->installEventFilter(this);
    connect(m_slider, &QSlider::valueChanged, this, [this] { gapDistanceSliderMoved(); });
    m_field->setDelegate(this);
    // The order matters: validateTypedText() rewrites the field and sets m_currentUnitType to the
    // unit written there, and the commit step then reads the number as being in that unit.
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        validateTypedText(m_field->text());
        gapDistanceTextFieldEnterPressed();
    });
    connect(m_resetButton, &QToolButton::clicked, this, [this] { resetGap(); });
    m_caption->setText(localized("GapTextField"));
    updateResetGapDistanceButton();
}

void SpreadParametresView::resizeEvent(QResizeEvent *)
{
    // At a width of 300 the reset button starts at 278, the field at 204, and the slider runs from
    // 64 to 196. The minimum of 20 keeps the slider's width positive when the row is narrow.
    const int h = height();
    const int row = std::min(h, 22);
    const int y = (h - row) / 2;
    m_caption->setGeometry(0, y, 60, row);
    const int fieldWidth = 70;
    const int resetWidth = 22;
    m_resetButton->setGeometry(width() - resetWidth, y, resetWidth, row);
    m_field->setGeometry(width() - resetWidth - 4 - fieldWidth, y, fieldWidth, row);
    m_slider->setGeometry(64, y, std::max(20, m_field->x() - 8 - 64), row);
}

double SpreadParametresView::sliderPoints() const
{
    return double(m_slider->value()) / kSliderStepsPerPoint;
}

void SpreadParametresView::moveSliderToPoints(double points)
{
    // Without the blocker valueChanged would run gapDistanceSliderMoved(), which switches the unit
    // to points and reports a live edit nobody made.
    const QSignalBlocker blocker(m_slider);
    m_slider->setValue(int(std::lround(points * kSliderStepsPerPoint)));
}

void SpreadParametresView::setDisplayUnitType(qint32 unit)
{
    // The field keeps its old text until the next write, which is why m_shownUnitType separately
    // remembers the unit that text is in.
    m_displayUnitType = unit;
    m_currentUnitType = unit;
}

void SpreadParametresView::recalculateSliderRange()
{
    // Limits are cut down to whole points before scaling: 0 and 28.8 points give a slider range of
    // 0 to 280. A maximum below the minimum collapses the range to the minimum. The DPI stored at
    // this moment is used, and setAlbumDPI() does not recalculate, so the DPI has to be set before
    // the limits.
    const double minPoints = std::floor(gapToPoints(m_minGapDistance, Utilities::UnitTypeInch, m_albumDPI));
    const double maxPoints = std::floor(gapToPoints(m_maxGapDistance, Utilities::UnitTypeInch, m_albumDPI));
    const QSignalBlocker blocker(m_slider);
    m_slider->setRange(int(minPoints) * kSliderStepsPerPoint,
                       int(std::max(minPoints, maxPoints)) * kSliderStepsPerPoint);
}

void SpreadParametresView::setMaxGapDistance(double inches)
{
    m_maxGapDistance = inches;
    recalculateSliderRange();
}

void SpreadParametresView::setMinGapDistance(double inches)
{
    m_minGapDistance = inches;
    recalculateSliderRange();
}

void SpreadParametresView::setGapDistance(double inches)
{
    // The exact inches are kept, while the field and slider get the rounded value. Set the limits
    // and the default gap first: the slider clamps to its current range, and the reset button is
    // compared with the default here.
    m_gapDistance = inches;
    double shown = inches;
    if (m_currentUnitType != Utilities::UnitTypeInch)
        shown = Utilities::convertUnitValue(inches, Utilities::UnitTypeInch, m_currentUnitType, m_albumDPI);
    m_shownValue = Utilities::roundUnitsValue(shown);
    writeField(m_shownValue);
    moveSliderToPoints(gapToPoints(m_shownValue, m_currentUnitType, m_albumDPI));
    updateResetGapDistanceButton();
}

void SpreadParametresView::setEnableGapComponents(bool enable)
{
    m_slider->setEnabled(enable);
    m_field->setEnabled(enable);
}

void SpreadParametresView::writeField(double valueInCurrentUnit)
{
    m_shownUnitType = m_currentUnitType;
    m_field->setText(QStringLiteral("%1 %2").arg(gapShortestFloatText(valueInCurrentUnit),
                                                 Utilities::unitSymbolFromUnitType(m_currentUnitType)));
}

// Live step of a drag. With the slider at 123 the delegate receives 12.3 points in inches, while
// the field shows the whole number 12.
void SpreadParametresView::gapDistanceSliderMoved()
{
    const float points = float(sliderPoints());
    m_gapDistance = Utilities::convertUnitValue(points, Utilities::UnitTypePoint,
                                                Utilities::UnitTypeInch, m_albumDPI);
    m_currentUnitType = Utilities::UnitTypePoint;
    if (m_delegate)
        m_delegate->spreadParametersViewDidUpdateGapDistance(this, m_gapDistance);
    updateGapDistanceTextField();
    updateResetGapDistanceButton();
}

void SpreadParametresView::zoomSliderDidReleaseKnob(ZoomSlider *slider)
{
    if (slider != m_slider)
        return;
    if (!m_slider->isEnabled()) {
        if (m_delegate)
            m_delegate->spreadParametersViewTapOnDisableView(this, m_slider);
        return;
    }
    // The final gap snaps to whole points, so 12.3 is committed as 12. A release without a move
    // leaves the earlier unit in place, hence the conversion from points to m_currentUnitType.
    const double points = std::round(float(sliderPoints()));
    updateGapDistanceValue(Utilities::convertUnitValue(points, Utilities::UnitTypePoint,
                                                       m_currentUnitType, m_albumDPI));
    updateGapDistanceTextField();
}

Utilities::UnitValue SpreadParametresView::readTypedText(const QString &text) const
{
    Utilities::UnitValue typed = Utilities::parseStringValue(text, m_currentUnitType, m_shownValue);
    // Whatever remains after removing spaces, digits, dots and minus signs is taken as a written
    // unit. "12 mm" leaves "mm" and keeps the parser's unit; "12" leaves nothing and takes the
    // unit the field last showed.
    QString rest = text;
    rest.removeIf([](QChar c) { return c.isSpace() || c.isDigit() || c == u'.' || c == u'-'; });
    if (rest.isEmpty())
        typed.unitType = m_shownUnitType;
    return typed;
}

void SpreadParametresView::validateTypedText(const QString &text)
{
    // Only the field and the current unit change here; the gap and the delegate wait for
    // gapDistanceTextFieldEnterPressed(). Negative input becomes 0. The unit is taken from the
    // conversion's result, so the number and its symbol stay paired.
    const Utilities::UnitValue typed = readTypedText(text);
    const double value = Utilities::roundUnitsValue(std::max(0.0, typed.value));
    const Utilities::UnitValue converted =
        Utilities::convertValue(value, typed.unitType, m_mainUnitType, m_albumDPI);
    m_currentUnitType = converted.unitType;
    writeField(Utilities::roundUnitsValue(converted.value));
}

void SpreadParametresView::gapDistanceTextFieldEnterPressed()
{
    // Only the number is used from the text; its unit is assumed to be m_currentUnitType, as
    // validateTypedText() leaves it.
    double value = float(readTypedText(m_field->text()).value);
    double points = gapToPoints(value, m_currentUnitType, m_albumDPI);
    // The slider's maximum is the upper limit: at 280 steps it is 28 points, so an entry of 40
    // points is committed as 28.
    const double maxPoints = double(m_slider->maximum()) / kSliderStepsPerPoint;
    QString clampedNote;
    if (points > maxPoints) {
        value = Utilities::convertUnitValue(maxPoints, Utilities::UnitTypePoint, m_currentUnitType,
                                            m_albumDPI);
        points = maxPoints;
        // Written before the note is built, because the note quotes the field's text and should
        // name the allowed maximum.
        writeField(Utilities::roundUnitsValue(value));
        // The user typed more than the album allows: say why the box shows less.
        clampedNote = localized("GapDistanceClampedToolTip").arg(m_field->text());
    }
    // An empty note also clears the tooltip left by an earlier entry that was too large.
    m_field->setToolTip(clampedNote);
    if (clampedNote.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(m_field->mapToGlobal(QPoint(0, m_field->height())), clampedNote,
                           m_field);
    updateGapDistanceValue(value);
    moveSliderToPoints(points);
    updateResetGapDistanceButton();
}

void SpreadParametresView::resetGap()
{
    // The unit has to change first, since updateGapDistanceValue() reads its argument in the
    // current unit.
    m_currentUnitType = m_defaultGapUnitType;
    updateGapDistanceValue(Utilities::convertUnitValue(m_defaultGapDistance, Utilities::UnitTypeInch,
                                                       m_currentUnitType, m_albumDPI));
    moveSliderToPoints(gapToPoints(m_defaultGapDistance, Utilities::UnitTypeInch, m_albumDPI));
    // Passing false spares the default from rounding to whole points, so 4.3 points is not shown
    // as 4.
    updateGapDistanceTextField(false);
    updateResetGapDistanceButton();
}

void SpreadParametresView::updateGapDistanceValue(double valueInCurrentUnit)
{
    // The rounded value is kept for parsing later input, while the unrounded one is converted and
    // reported. The delegate is called last, so it finds gapDistance() already up to date; the
    // callers refresh the field and slider themselves.
    m_shownValue = Utilities::roundUnitsValue(valueInCurrentUnit);
    m_gapDistance = valueInCurrentUnit;
    if (m_currentUnitType != Utilities::UnitTypeInch)
        m_gapDistance = Utilities::convertUnitValue(valueInCurrentUnit, m_currentUnitType,
                                                    Utilities::UnitTypeInch, m_albumDPI);
    if (m_delegate)
        m_delegate->spreadParametersViewDidChangedGapDistance(this, m_gapDistance);
}

void SpreadParametresView::updateGapDistanceTextField(bool wholePoints)
{
    double value = Utilities::roundUnitsValue(Utilities::convertUnitValue(
        m_gapDistance, Utilities::UnitTypeInch, m_currentUnitType, m_albumDPI));
    if (m_currentUnitType == Utilities::UnitTypePoint && wholePoints)
        value = std::round(float(value));
    writeField(value);
}

void SpreadParametresView::updateResetGapDistanceButton()
{
    // Gaps within 0.001 inch count as the default: with a default of 0.125, a gap of 0.1254 dims
    // the button to 0.35 and 0.13 draws it fully.
    m_resetAlpha = std::abs(m_gapDistance - m_defaultGapDistance) < 0.001 ? kResetAlphaAtDefault : 1.0;
    if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_resetButton->graphicsEffect()))
        effect->setOpacity(m_resetAlpha);
}

void SpreadParametresView::pressedOnInActiveTextfield(CustomTextField *field)
{
    if (field == m_field && m_delegate)
        m_delegate->spreadParametersViewTapOnDisableView(this, m_field);
}

bool SpreadParametresView::eventFilter(QObject *watched, QEvent *event)
{
    // A disabled slider gets no mouse events of its own; a click on it still says why.
    if (watched == m_slider && event->type() == QEvent::MouseButtonRelease
        && !m_slider->isEnabled()) {
        if (m_delegate)
            m_delegate->spreadParametersViewTapOnDisableView(this, m_slider);
        // Returning true ends delivery, so the slider does not get this release as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
