#include "DVStepperTextField.h"
#include "DVChromeSkins.h"
#include "DVStepperTextFieldDelegate.h"

#include <foundation/Utilities.h>
#include <platform/KeyMapping.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QToolButton>

#include <cmath>
#include <cstdio>

namespace {

const QColor kStepperBackground(65, 65, 65);

// Whether the whole text is a length the field takes: a number (an optional minus, digits with
// an optional point) and at most one unit word after it. Anything more ("1e6", "nan", "12 mm",
// "1-2") is refused as a whole rather than read as the number it starts with.
bool isTypedLength(const QString &text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(
            QStringLiteral("-?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+) *(?:in|cm|pt|px)?")),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text).hasMatch();
}

} // namespace

DVStepperTextField::DVStepperTextField(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_textField = new QLineEdit(this);
    m_textField->setFrame(false);
    m_textField->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Any text may be typed: what is no value is refused as a whole when the edit ends (the
    // field shows its value again), never read as another number with characters dropped.
    QPalette palette = m_textField->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Qt::white);
    m_textField->setPalette(palette);
    m_textField->setAutoFillBackground(false);
    m_textField->installEventFilter(this);
    connect(m_textField, &QLineEdit::textEdited, this, &DVStepperTextField::textEdited);
    connect(m_textField, &QLineEdit::editingFinished, this, &DVStepperTextField::editingFinished);

    const auto makeButton = [this](const char *skin, const char *name) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setIcon(DVChromeSkins::icon(QString::fromLatin1(skin)));
        button->setIconSize(QSize(8, 5));
        return button;
    };
    m_upButton = makeButton(DVChromeSkins::kStepperUp, "upStepperButton");
    m_downButton = makeButton(DVChromeSkins::kStepperDown, "downStepperButton");
    connect(m_upButton, &QToolButton::clicked, this, &DVStepperTextField::upStepperDidChangedValue);
    connect(m_downButton, &QToolButton::clicked, this,
            &DVStepperTextField::downStepperDidChangedValue);

    resize(kDesignedWidth, kDesignedHeight);
    layOutForWidth(kDesignedWidth);
    showCurrentValueInTextField();
}

DVStepperTextField::~DVStepperTextField() = default;

void DVStepperTextField::setCurrentValue(double value)
{
    m_currentValue = value;
    showCurrentValueInTextField();
}

void DVStepperTextField::setUnitSymbol(const QString &symbol)
{
    m_unitSymbol = symbol;
}

void DVStepperTextField::validateCurrentValue()
{
    if (m_currentValue > m_maxValue)
        m_currentValue = m_maxValue;
    else if (m_currentValue < m_minValue)
        m_currentValue = m_minValue;
    if (std::abs(m_currentValue) < kZeroThreshold)
        m_currentValue = 0.0;
}

QString DVStepperTextField::formattedValue(double value, const QString &unitSymbol,
                                           bool displayFloat)
{
    // The C library's formatting: "%.0f" takes a half to the even neighbour (12.5 shows 12),
    // where Qt's own formatting would take it away from zero.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, displayFloat ? "%g" : "%.0f", value);
    const QString number = QString::fromLatin1(buffer);
    if (unitSymbol.isEmpty())
        return number;
    return number + u' ' + unitSymbol;
}

void DVStepperTextField::showCurrentValueInTextField()
{
    validateCurrentValue();
    m_textField->setText(formattedValue(m_currentValue, m_unitSymbol, m_isDisplayFloatValue));
}

void DVStepperTextField::updateTextFieldValue()
{
    showCurrentValueInTextField();
    if (m_delegate)
        m_delegate->stepperTextFieldDidChangedValue(this, m_currentValue);
}

double DVStepperTextField::karlingSnap(double value, double increment)
{
    if (increment == 0.0)
        return value;
    return std::trunc(increment * std::trunc(value / increment));
}

void DVStepperTextField::step(bool up, Qt::KeyboardModifiers modifiers)
{
    if (m_isDisableChangeValues)
        return;
    if (m_isKarlingStepper) {
        const double snapped = karlingSnap(m_currentValue, m_increment);
        if (up)
            m_currentValue = snapped;
        else
            m_currentValue = snapped < m_currentValue ? snapped + m_increment : snapped;
    }
    double stepSize = m_increment;
    if (KeyMapping::hasShift(modifiers) && m_keyStep) {
        stepSize = 10.0;
        m_keyStep = false;
    }
    m_currentValue += up ? stepSize : -stepSize;
    updateTextFieldValue();
}

void DVStepperTextField::upStepperDidChangedValue()
{
    step(true, QGuiApplication::keyboardModifiers());
}

void DVStepperTextField::downStepperDidChangedValue()
{
    step(false, QGuiApplication::keyboardModifiers());
}

bool DVStepperTextField::performKeyEquivalent(const QKeyEvent &event)
{
    if (m_isDisableChangeValues)
        return false;
    m_keyStep = true;
    const auto key = Qt::Key(event.key());
    if (key == Qt::Key_unknown)
        return false;
    if (key == m_upKey) {
        step(true, event.modifiers());
        return true;
    }
    if (key == m_downKey) {
        step(false, event.modifiers());
        return true;
    }
    return false;
}

std::optional<double> DVStepperTextField::typedValue(const QString &typed, qint32 fieldUnit,
                                                     qint64 dpi)
{
    // Spaces around the value are no part of it ("12 " after the unit was deleted).
    const QString text = typed.trimmed();
    if (!isTypedLength(text))
        return std::nullopt;
    // The parser answers the default unit only for a text it does not take; -1 is no unit.
    constexpr qint32 kRefused = -1;
    const Utilities::UnitValue parsed = Utilities::parseStringValue(text, kRefused, 0.0);
    if (parsed.unitType == kRefused || !std::isfinite(parsed.value))
        return std::nullopt;
    if (fieldUnit < 0)
        return parsed.value;
    // A bare number is in the field's unit.
    QString word = text.toLower();
    word.removeIf(
        [](QChar c) { return c.isSpace() || QStringLiteral("1234567890.-+").contains(c); });
    const qint32 typedUnit = Utilities::unitTypeFromUnitSymbol(word);
    if (typedUnit < 0 || typedUnit == fieldUnit)
        return parsed.value;
    const bool needsResolution =
        typedUnit == Utilities::UnitTypePixel || fieldUnit == Utilities::UnitTypePixel;
    if (needsResolution && dpi <= 0)
        return std::nullopt;
    // A length too large for the field's unit is no value it can hold.
    const double converted = Utilities::convertUnitValue(parsed.value, typedUnit, fieldUnit, dpi);
    if (!std::isfinite(converted))
        return std::nullopt;
    return converted;
}

void DVStepperTextField::textEdited()
{
    m_userTyped = true;
}

void DVStepperTextField::editingFinished()
{
    // Only an edit is applied: a field left untouched moves nothing.
    if (!m_userTyped)
        return;
    m_userTyped = false;
    const std::optional<double> value = typedValue(
        m_textField->text(), Utilities::unitTypeFromUnitSymbol(m_unitSymbol), m_resolution);
    if (!value) {
        showCurrentValueInTextField();
        return;
    }
    m_currentValue = *value;
    updateTextFieldValue();
}

bool DVStepperTextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textField && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            // What was typed counts first, then the step goes from it.
            editingFinished();
            if (!m_isDisableChangeValues) {
                m_keyStep = true;
                step(key->key() == Qt::Key_Up, key->modifiers());
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DVStepperTextField::layOutForWidth(int width)
{
    if (width == m_laidOutWidth)
        return;
    m_laidOutWidth = width;
    const int delta = width - kDesignedWidth;
    m_textField->setGeometry(kDesignedTextFieldFrame.adjusted(0, 0, delta, 0));
    m_upButton->setGeometry(kDesignedUpButtonFrame.translated(delta, 0));
    m_downButton->setGeometry(kDesignedDownButtonFrame.translated(delta, 0));
}

void DVStepperTextField::setFrame(const QRect &frame)
{
    setGeometry(frame);
    layOutForWidth(frame.width());
}

void DVStepperTextField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOutForWidth(width());
}

void DVStepperTextField::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(event->rect());
    QPainterPath background;
    background.addRoundedRect(QRectF(rect()), 3, 3);
    painter.fillPath(background, kStepperBackground);
}
