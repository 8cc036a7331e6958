/*
 * Keeps a row of controls in step with one weakly held text frame and turns user actions into
 * calls on the delegate. Family, size, tracking and the toggles share one path: announce the
 * change, edit a copy of the frame, hand the copy over, store the value as a default and report
 * the end. Colour takes another path: the frame itself is recoloured while the picker is open, and
 * its old colour is put back before the copy with the new one is handed over. The frame must be
 * set before customInit, which fills the controls, makes the steppers and links the overlay that
 * fades the panel.
 */
#include "DVEditTextParametersView.h"
#include "DVEditParametersViewOverlay.h"
#include "DVEditTextParametersViewDelegate.h"
#include "DVInstrumentButton.h"
#include "DVStepperTextField.h"

#include <foundation/DefaultsCenter.h>
#include <foundation/FontCatalogue.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities.h>
#include <ui/controls/ColorSwatchButton.h>
#include <ui/controls/CustomPopUpButton.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>

#include <algorithm>
#include <cmath>

namespace {

const QColor kTextPanelBackground(118, 118, 118);
const QColor kTextPanelEnabledTitle(Qt::white);
const QColor kTextPanelDisabledTitle(147, 147, 147);

QFont textPanelFont(int pixels)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixels);
    return font;
}

// The colour as the settings keep it and as the text gets it: sRGB without transparency.
QColor opaqueTextColor(const QColor &color)
{
    QColor result = color.toRgb();
    result.setAlphaF(1.0f);
    return result;
}

} // namespace

QStringList DVEditTextParametersView::offeredFontFamilies()
{
    // Only families every output draws in their own faces: scalable outlines with Latin
    // letters, not the system's private faces, and not the aliases ("Sans Serif", "Monospace")
    // that resolve to another family.
    QStringList offered;
    for (const QString &family : FontCatalogue::system().families()) {
        if (!QFontDatabase::isSmoothlyScalable(family) || QFontDatabase::isPrivateFamily(family)
            || !QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin))
            continue;
        // QFontInfo names the family that a request really resolves to, so a name that resolves to
        // a different one is dropped. A difference in case alone does not count.
        if (FontCatalogue::familyName(QFontInfo(QFont(family)).family())
                .compare(family, Qt::CaseInsensitive)
            != 0)
            continue;
        offered.append(family);
    }
    return offered;
}

// The panel comes back with neither frame nor delegate. Both have to be set, and customInit called
// after the frame, before the controls show or change anything.
DVEditTextParametersView *DVEditTextParametersView::initEditViewFromPoint(const QPointF &point,
                                                                          QWidget *parent)
{
    auto *panel = new DVEditTextParametersView(parent);
    panel->move(point.toPoint());
    return panel;
}

DVEditTextParametersView::DVEditTextParametersView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("editTextParametersView"));
    resize(kPanelSize);
    setAttribute(Qt::WA_Hover);

    m_fontNamePopUpButton = new CustomPopUpButton(this);
    m_fontNamePopUpButton->setObjectName(QStringLiteral("fontNamePopUpButton"));
    m_fontNamePopUpButton->awakeFromNib();
    m_fontNamePopUpButton->setGeometry(6, 6, 112, 26);
    // A click on the pop-up leaves the keyboard focus where it was.
    m_fontNamePopUpButton->setFocusPolicy(Qt::NoFocus);
    // QComboBox emits activated only for a choice by the user. The setCurrentIndex calls in
    // customInit and selectFont therefore do not lead back into selectFont.
    connect(m_fontNamePopUpButton, &QComboBox::activated, this,
            &DVEditTextParametersView::selectFont);

    m_colorButton = new ColorSwatchButton(this);
    m_colorButton->setObjectName(QStringLiteral("colorButton"));
    m_colorButton->setGeometry(196, 8, 26, 22);
    connect(m_colorButton, &QAbstractButton::clicked, this, &DVEditTextParametersView::onBtnLabel);

    const struct
    {
        AttributeTag tag;
        const char *title;
        const char *name;
        // The member pointer lets the loop below store each new button in its own field, so that
        // customInit and the styling can reach it by name.
        DVInstrumentButton *DVEditTextParametersView::*button;
        int x;
    } toggles[] = {
        {BoldTag, "B", "boldButton", &DVEditTextParametersView::m_boldButton, 226},
        {ItalicTag, "I", "italicButton", &DVEditTextParametersView::m_italicButton, 258},
        {UnderlineTag, "U", "underlineButton", &DVEditTextParametersView::m_underlineButton, 290},
    };
    for (const auto &toggle : toggles) {
        auto *button = new DVInstrumentButton(toggle.tag, this);
        button->setObjectName(QString::fromLatin1(toggle.name));
        button->setText(QString::fromLatin1(toggle.title));
        QFont titleFont = textPanelFont(13);
        titleFont.setBold(toggle.tag == BoldTag);
        titleFont.setItalic(toggle.tag == ItalicTag);
        button->setFont(titleFont);
        button->setGeometry(toggle.x, 4, 30, 30);
        this->*toggle.button = button;
        // Only clicked is connected: setChecked in customInit does not emit it, so refilling the
        // panel changes no text.
        connect(button, &QAbstractButton::clicked, this,
                [this, button] { fontAttributesButtonPressed(button); });
        styleToggleTitle(button);
    }

    m_overlayEditView = new DVEditParametersViewOverlay(this);
    m_overlayEditView->setGeometry(rect());
    m_overlayEditView->raise();
}

// The picker is shared, so it must not keep this panel as its delegate. The close has to come
// before the delegate is cleared, because popoverWillClose is what hands over the final colour.
DVEditTextParametersView::~DVEditTextParametersView()
{
    SharedColorPicker &picker = SharedColorPicker::sharedColorPicker();
    if (picker.delegate() == this) {
        // An open colour run still ends in its one undo step.
        if (picker.isShown())
            picker.close();
        picker.setDelegate(nullptr);
    }
}

// The title colour is worked out from the enabled state at the time of the call, so this has to
// run again after each setEnabled.
void DVEditTextParametersView::styleToggleTitle(DVInstrumentButton *button)
{
    button->setTitleColor(button->isEnabled() ? kTextPanelEnabledTitle : kTextPanelDisabledTitle);
    button->setTitleUnderlined(button->tag() == UnderlineTag);
}

// May be called again to refill the panel. Without a frame it returns at once, and on a first call
// that leaves the steppers unmade, which is why updateTextFontSize tests for its stepper.
void DVEditTextParametersView::customInit()
{
    const DVTextFramePtr frame = textFrame();
    if (!frame)
        return;
    // 1. The families installed, in the system's order; a family that is not installed is
    // named below them, greyed, so the user knows the text shows in a stand-in.
    m_fontNameDataSource = offeredFontFamilies();
    {
        // Clearing and refilling moves the current index several times; listeners to the pop-up
        // hear nothing of it.
        const QSignalBlocker quiet(m_fontNamePopUpButton);
        m_fontNamePopUpButton->clear();
        m_fontNamePopUpButton->addItems(m_fontNameDataSource);
        const QString family = FontCatalogue::familyName(
            frame->hasTextFont() ? frame->textFont().family() : frame->fontName());
        const qsizetype offered = m_fontNameDataSource.indexOf(family);
        // An empty family is not in the list, so the index is -1 and the pop-up shows no selection
        // instead of a blank extra entry.
        if (offered >= 0 || family.isEmpty()) {
            m_fontNamePopUpButton->setCurrentIndex(int(offered));
            m_fontNamePopUpButton->setToolTip(QString());
        } else {
            // An installed family the list leaves out is shown as it is.
            const bool installed = frame->isFontFamilyInstalled();
            // The separator takes a row of its own. With 40 families it is row 40 and the extra
            // name row 41; both lie past the end of m_fontNameDataSource, so selectFont turns them
            // down, while rows 0 to 39 still match the list.
            m_fontNamePopUpButton->insertSeparator(m_fontNamePopUpButton->count());
            m_fontNamePopUpButton->addItem(installed ? family
                                                     : localized("MissingFontFamily").arg(family));
            const int shown = m_fontNamePopUpButton->count() - 1;
            // A disabled row can't be picked by the user but can still be made current from code,
            // as happens next.
            if (auto *items = qobject_cast<QStandardItemModel *>(m_fontNamePopUpButton->model()))
                items->item(shown)->setEnabled(false);
            m_fontNamePopUpButton->setCurrentIndex(shown);
            m_fontNamePopUpButton->setToolTip(
                installed ? QString() : localized("MissingFontFamilyToolTip").arg(family));
        }
    }
    m_fontNamePopUpButton->setIsDisableTrackingArea(true);
    m_fontNamePopUpButton->cell()->setButtonState(0);
    m_fontNamePopUpButton->cell()->setNormalTextColor(Qt::white);
    m_fontNamePopUpButton->cell()->setHighlightedTextColor(Qt::white);

    // 2.-3. The steppers are made once: a change reported by one of them rebuilds the panel
    // from inside that stepper's own report.
    if (!m_stepperFontKarling) {
        m_stepperFontKarling = new DVStepperTextField(this);
        m_stepperFontKarling->setObjectName(QStringLiteral("stepperFontKarling"));
        m_stepperFontKarling->setIsKarlingStepper(true);
        m_stepperFontKarling->setFrame(kTrackingStepperFrame);
        m_stepperFontKarling->textField()->setFont(textPanelFont(10));
        m_stepperFontKarling->setUnitSymbol(QString());
        m_stepperFontKarling->setDelegate(this);
        m_stepperFontKarling->setMinValue(MIN_KERLING_VALUE);
        m_stepperFontKarling->setMaxValue(MAX_KERLING_VALUE);
        m_stepperFontKarling->setStepperIncrumentValue(KERLING_INCREMENT_VALUE);
        m_stepperFontKarling->setToolTip(localized("TrackingToolTip"));
        m_stepperFontKarling->show();
    }
    m_stepperFontKarling->setCurrentValue(double(frame->textFontKerling()));
    if (!m_stepperFontSize) {
        m_stepperFontSize = new DVStepperTextField(this);
        m_stepperFontSize->setObjectName(QStringLiteral("stepperFontSize"));
        m_stepperFontSize->setFrame(kSizeStepperFrame);
        m_stepperFontSize->textField()->setFont(textPanelFont(9));
        m_stepperFontSize->setDelegate(this);
        m_stepperFontSize->setMinValue(MIN_FONT_SIZE_VALUE);
        m_stepperFontSize->setMaxValue(MAX_FONT_SIZE_VALUE);
        m_stepperFontSize->setUnitSymbol(QStringLiteral("pt"));
        m_stepperFontSize->setIsDisplayFloatValue(true);
        m_stepperFontSize->setToolTip(localized("FontSizeToolTip"));
        m_stepperFontSize->show();
    }
    m_stepperFontSize->setCurrentValue(Utilities::truncateValue(frame->textFontSize(), 2));

    // 4.-5.
    m_colorButton->setColor(frame->colorOfText());
    m_underlineButton->setChecked(frame->isUnderlined());
    m_boldButton->setChecked(frame->isBold());
    m_italicButton->setChecked(frame->isItalic());

    // 6.
    updateButtonsEnableState();
    m_overlayEditView->setParentEditView(this);
    // Steppers made in this call are newer children and would otherwise lie above the overlay.
    m_overlayEditView->raise();
}

void DVEditTextParametersView::updateButtonsEnableState()
{
    const DVTextFramePtr frame = textFrame();
    if (!frame)
        return;
    const QString family = frame->textFont().family();
    // These numbers choose the face to look for, 2 with bold and 1 with italic. They are not
    // AttributeTag values, where bold is 0.
    m_boldButton->setEnabled(DVTextFrame::isCurrentFontExist(family, 2));
    m_italicButton->setEnabled(DVTextFrame::isCurrentFontExist(family, 1));
    for (DVInstrumentButton *button : {m_boldButton, m_italicButton, m_underlineButton})
        styleToggleTitle(button);
}

void DVEditTextParametersView::updateTextFontSize()
{
    const DVTextFramePtr frame = textFrame();
    if (frame && m_stepperFontSize)
        m_stepperFontSize->setCurrentValue(frame->textFontSize());
}

// Opens a change that didChange closes. The handlers that call it do all their early returns
// first, so the delegate gets the two as a pair. The colour path sends neither.
void DVEditTextParametersView::willChange()
{
    if (m_delegate)
        m_delegate->editTextViewWillChangeAttributes();
}

void DVEditTextParametersView::didChange()
{
    if (m_delegate)
        m_delegate->editTextViewDidChangeAttributes();
}

void DVEditTextParametersView::fontAttributesButtonPressed(DVInstrumentButton *button)
{
    const DVTextFramePtr frame = textFrame();
    if (!button || !frame)
        return;
    willChange();
    // The edit goes onto a copy, so the delegate gets the new state while the frame still holds
    // the old one.
    const DVTextFramePtr copy = frame->copyTextFrame();
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    switch (button->tag()) {
    case BoldTag:
        // The new state is the opposite of the frame's, not of the button's checked state, so the
        // frame decides if the two differ.
        copy->setIsBold(!copy->isBold());
        defaults.setDefaultTextBold(copy->isBold() ? 1.0 : 0.0);
        break;
    case ItalicTag:
        copy->setIsItalic(!copy->isItalic());
        defaults.setDefaultTextItalic(copy->isItalic() ? 1.0 : 0.0);
        break;
    case UnderlineTag:
        copy->setIsUnderlined(!copy->isUnderlined());
        defaults.setDefaultTextUnderlined(copy->isUnderlined() ? 1.0 : 0.0);
        break;
    default:
        break;
    }
    if (m_delegate)
        m_delegate->editTextViewUpdateContent(copy, true);
    didChange();
}

void DVEditTextParametersView::stepperTextFieldDidChangedValue(DVStepperTextField *field,
                                                               double value)
{
    const DVTextFramePtr frame = textFrame();
    if (!frame)
        return;
    willChange();
    const DVTextFramePtr copy = frame->copyTextFrame();
    // Tells whether the reported value differs from the frame's. If 12 is reported for a 12 pt
    // text, there is no update and the default stays, but willChange and didChange still go out.
    bool counts = false;
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    if (field == m_stepperFontKarling) {
        counts = value != double(frame->textFontKerling());
        // Tracking is kept as a whole number, cut toward zero: 17.8 becomes 17 and -17.8 becomes
        // -17.
        copy->setTextFontKerling(qint64(std::trunc(value)));
        if (counts)
            defaults.setDefaultTextTracking(value);
    } else {
        // Any field other than the tracking stepper is taken to be the size field.
        counts = value != frame->textFontSize();
        copy->setTextFontSize(value);
        if (counts)
            defaults.setDefaultFontSize(value);
    }
    if (counts && m_delegate)
        m_delegate->editTextViewUpdateContent(copy, true);
    didChange();
}

void DVEditTextParametersView::selectFont(int index)
{
    const DVTextFramePtr frame = textFrame();
    // The upper bound also rejects the separator and the greyed name that customInit may add below
    // the families.
    if (!frame || index < 0 || index >= m_fontNameDataSource.size())
        return;
    willChange();
    // Held as a copy, so the name stays valid even if the list is refilled during the delegate
    // call below.
    const QString family = m_fontNameDataSource.at(index);
    const DVTextFramePtr copy = frame->copyTextFrame();
    QFont font(family);
    // A new QFont has the application's default size, so the text's size is carried over. QFont
    // does not accept a size of zero or less, hence the fallback of 12.
    font.setPointSizeF(copy->textFontSize() > 0 ? copy->textFontSize() : 12.0);
    copy->setTextFont(font);
    copy->setFontName(family);
    if (m_delegate)
        m_delegate->editTextViewUpdateContent(copy, true);
    DefaultsCenter::sharedInstance().setDefaultFontFamilyName(family);
    // Looked up by name again, since the index passed in would be wrong if the list was refilled
    // meanwhile.
    m_fontNamePopUpButton->setCurrentIndex(int(m_fontNameDataSource.indexOf(family)));
    didChange();
}

void DVEditTextParametersView::onBtnLabel()
{
    const DVTextFramePtr frame = textFrame();
    if (!frame)
        return;
    SharedColorPicker &picker = SharedColorPicker::sharedColorPicker();
    picker.setDelegate(this);
    picker.setTargetAction(
        this, [this](SharedColorPicker *sender) { colorPickerDidUpdateColor(sender); });
    // Live updates overwrite the frame's colour, so the one it had on opening is kept here for
    // popoverWillClose to put back.
    m_originalTextFrameColor = frame->colorOfText();
    picker.setColor(m_originalTextFrameColor);
    // The swatch's geometry is in the coordinates of its parent, this panel, so the panel is the
    // view to pass with it.
    picker.showRelativeToRectOfViewPreferredEdge(QRectF(m_colorButton->geometry()), this,
                                                 Qt::BottomEdge);
}

// Runs for each colour tried in the open picker. It writes to the frame itself and passes false to
// the delegate; popoverWillClose later passes true with the final colour.
void DVEditTextParametersView::colorPickerDidUpdateColor(SharedColorPicker *picker)
{
    const DVTextFramePtr frame = textFrame();
    if (!frame || !picker)
        return;
    const QColor color = opaqueTextColor(picker->color());
    frame->setColorOfText(color);
    m_colorButton->setColor(color);
    if (m_delegate)
        m_delegate->editTextViewUpdateColor(frame, false);
}

void DVEditTextParametersView::popoverWillClose(SharedColorPicker *picker)
{
    const DVTextFramePtr frame = textFrame();
    if (!frame || !m_delegate)
        return;
    // The order matters. If red text was turned blue, the copy takes the blue first, then the
    // frame goes back to red, so the delegate can compare old with new. Restoring first would put
    // red into the copy and lose the choice.
    const DVTextFramePtr copy = frame->copyTextFrame();
    frame->setColorOfText(m_originalTextFrameColor);
    DefaultsCenter::sharedInstance().setDefaultTextColor(
        createColorStringEquivaleny(copy->colorOfText()));
    m_delegate->editTextViewUpdateColor(copy, true);
    if (picker && picker->isShown())
        picker->close();
}

QString DVEditTextParametersView::createColorStringEquivaleny(const QColor &color)
{
    const QColor rgb = color.toRgb();
    // Components of 1.0, 0.5 and 0.0 give "255 127 0", since 127.5 is cut to 127.
    const auto component = [](float value) { return qint64(std::trunc(double(value) * 255.0)); };
    return QStringLiteral("%1 %2 %3")
        .arg(component(rgb.redF()))
        .arg(component(rgb.greenF()))
        .arg(component(rgb.blueF()));
}

QRectF DVEditTextParametersView::correctedFrame(const QRectF &panel, const QRectF &visible,
                                                const QRectF &text)
{
    QRectF result = panel;
    const double w = panel.width();
    const double h = panel.height();
    // Take a view from 0 to 1000 and a panel 392 wide at 700, so ending at 1092. A text from 700
    // to 900 ends in view, and the panel moves to 900 - 392 = 508. A text from 800 to 1100 runs
    // out of view, and the panel moves to 800 - 392 = 408, ending where the text begins.
    if (result.right() > visible.right() || result.left() < visible.left()) {
        if (visible.right() >= text.right())
            result.moveLeft(text.right() - w);
        else
            result.moveLeft(text.left() - w);
        // Right-aligned with a text near the left edge, a panel wider than the text would be
        // pushed further out of view; one that fits stays in view.
        if (w <= visible.width()) {
            // For a text from 20 to 120 the right-aligned panel would start at 120 - 392 = -272,
            // so it is moved to the view's left edge at 0.
            if (result.left() < visible.left())
                result.moveLeft(visible.left());
            else if (result.right() > visible.right())
                result.moveLeft(visible.right() - w);
        }
    }
    // With the view ending at 700 and a text starting at 600, a panel 38 high that reaches 705
    // moves up to 562.
    if (result.bottom() > visible.bottom())
        result.moveTop(text.top() - h);
    return result;
}

// Both rectangles have to be in the coordinates of the panel's parent, because geometry() is. The
// result is rounded to whole pixels.
void DVEditTextParametersView::calculateCorrectPosition(const QRectF &visible, const QRectF &text)
{
    setGeometry(correctedFrame(QRectF(geometry()), visible, text).toRect());
}

bool DVEditTextParametersView::isEditViewOldRectFullyVisibleInRect(const QRectF &panel,
                                                                   const QRectF &visible)
{
    return panel.left() >= visible.left() && panel.top() >= visible.top()
           && panel.right() <= visible.right() && panel.bottom() <= visible.bottom();
}

// The fade calls this for each of its steps through the panelOpacity property, whose name it gives
// as a string. Values out of range are clamped, so 1.2 counts as 1.0 and removes the effect.
void DVEditTextParametersView::setPanelOpacity(double opacity)
{
    m_panelOpacity = std::clamp(opacity, 0.0, 1.0);
    if (m_panelOpacity >= 1.0) {
        if (m_opacityEffect) {
            setGraphicsEffect(nullptr); // deletes it
            // The pointer has to be cleared with the effect, or the next fade would use a deleted
            // object instead of making a new one.
            m_opacityEffect = nullptr;
        }
        return;
    }
    if (!m_opacityEffect) {
        m_opacityEffect = new QGraphicsOpacityEffect(this);
        // The widget owns the effect from here on; later steps of the fade reuse it.
        setGraphicsEffect(m_opacityEffect);
    }
    m_opacityEffect->setOpacity(m_panelOpacity);
}

void DVEditTextParametersView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The one-pixel pen is centred on the outline. Moving it in by half a pixel makes it cover the
    // outermost pixels exactly, so it is neither blurred nor cut off at the edge.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(kTextPanelBackground);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRoundedRect(frame, 3, 3);
}

void DVEditTextParametersView::mousePressEvent(QMouseEvent *event)
{
    // An ignored press would be passed on to the parent widget.
    event->accept();
}

void DVEditTextParametersView::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
}

// The overlay is transparent for the mouse and gets no enter or leave events itself, so the panel
// passes its own on. Moving onto a child control sends the panel no leave event, so it stays
// opaque over its buttons.
void DVEditTextParametersView::enterEvent(QEnterEvent *event)
{
    m_overlayEditView->mouseEntered();
    QWidget::enterEvent(event);
}

void DVEditTextParametersView::leaveEvent(QEvent *event)
{
    m_overlayEditView->mouseExited();
    QWidget::leaveEvent(event);
}
