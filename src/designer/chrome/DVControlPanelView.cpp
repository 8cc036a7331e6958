/*
 * Lays out a fixed-height strip of buttons and four numeric fields that show and edit the
 * selection's position and size. Values come in through updateWithSelectionBox; a change in a
 * field comes back through stepperTextFieldDidChangedValue, which hands the delegate a move or a
 * resize. Button clicks also go to the delegate, whose answers then set the save and toggle
 * buttons' states. The panel keeps no copy of the box, so the fields themselves hold the current
 * numbers. Arrow keys reach the fields through performKeyEquivalent, and only while the fields are
 * shown.
 */
#include "DVControlPanelView.h"
#include "DVControlPanelViewDelegate.h"
#include "DVStepperTextField.h"

#include <foundation/LocalizedStrings.h>
#include <ui/controls/BackButton.h>
#include <ui/controls/SaveAsTemplateButton.h>
#include <ui/controls/SmallToggleButton.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace {

const QColor kControlPanelBackground(86, 86, 86);
const QColor kControlPanelSeparatorColor(60, 60, 60);

} // namespace

// Widgets line up from left to right in the order they are added, so moving a block here moves it
// on screen. The three calls at the end need every field, the save button and the separator to
// exist already.
DVControlPanelView::DVControlPanelView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("designerControlPanel"));
    setFixedHeight(kHeight);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(6);

    // The skinned buttons of the strip, each sending its action to the panel.
    const auto addButton = [this, layout]<typename Button>(Button *button, const char *name,
                                                           const char *titleKey,
                                                           void (DVControlPanelView::*action)()) {
        button->setObjectName(QString::fromLatin1(name));
        button->setText(localized(titleKey));
        // A click on a button leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        button->awakeFromNib();
        connect(button, &QAbstractButton::clicked, this, action);
        layout->addWidget(button);
        // Returning the concrete button type lets the result go straight into the typed members.
        return button;
    };
    m_backButton = addButton(new BackButton(this), "backButton", "CloseDesignerView",
                             &DVControlPanelView::backButtonWasPressed);
    layout->addSpacing(14);

    const struct
    {
        const char *titleKey;
        const char *name;
        // Pointer to the member that the loop below fills, so one row ties a title and an object
        // name to its field.
        DVStepperTextField *DVControlPanelView::*field;
    } fieldsInOrder[] = {
        {"AdjustmentXTitle", "stepperTextFieldX", &DVControlPanelView::m_fieldX},
        {"AdjustmentYTitle", "stepperTextFieldY", &DVControlPanelView::m_fieldY},
        {"AdjustmentWidthTitle", "stepperTextFieldWidth", &DVControlPanelView::m_fieldWidth},
        {"AdjustmentHeightTitle", "stepperTextFieldHeight", &DVControlPanelView::m_fieldHeight},
    };
    for (const auto &entry : fieldsInOrder) {
        auto *label = new QLabel(localized(entry.titleKey), this);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(palette);
        m_labels.append(label);
        layout->addWidget(label);
        auto *field = new DVStepperTextField(this);
        field->setObjectName(QString::fromLatin1(entry.name));
        field->setFixedSize(DVStepperTextField::kDesignedWidth + 10,
                            DVStepperTextField::kDesignedHeight);
        this->*entry.field = field;
        layout->addWidget(field);
        layout->addSpacing(4);
    }
    m_separator = new QWidget(this);
    m_separator->setFixedSize(1, 26);
    // A plain QWidget paints its palette's Window colour only with this set; without it the line
    // would not show in its own colour.
    m_separator->setAutoFillBackground(true);
    QPalette separatorPalette = m_separator->palette();
    separatorPalette.setColor(QPalette::Window, kControlPanelSeparatorColor);
    m_separator->setPalette(separatorPalette);
    layout->addWidget(m_separator);
    // The stretch takes up the spare width and pushes the buttons added after it to the right
    // edge.
    layout->addStretch(1);

    m_saveTemplateButton =
        addButton(new SaveAsTemplateButton(this), "saveTemplateButton", "SaveDesignedTemplate",
                  &DVControlPanelView::saveTemplateWasPressed);
    layout->addSpacing(10);
    m_imageBrowserButton =
        addButton(new SmallToggleButton(this), "imageBrowserButton", "ToolbarImageBrowserButton",
                  &DVControlPanelView::showHideImageBrowser);
    m_contextViewButton =
        addButton(new SmallToggleButton(this), "contextViewButton", "ToolbarInspectorButton",
                  &DVControlPanelView::showHideContextView);
    m_imageBrowserButton->setToolTip(localized("ToolbarImageBrowserButtonToolTip"));
    m_contextViewButton->setToolTip(localized("ToolbarInspectorButtonToolTip"));
    for (SmallToggleButton *toggle : {m_imageBrowserButton, m_contextViewButton})
        toggle->setIsToggle(true);

    initTextFields();
    // The panel starts with saving disabled and no fields, as there is no selection box to show
    // yet.
    setIsSaveButtonEnable(false);
    hideResizeTextFields();
}

DVControlPanelView::~DVControlPanelView() = default;

// The order X, Y, width, height is also the order in which performKeyEquivalent offers a key to
// the fields. The pointers are valid only once the constructor's loop has run.
QList<DVStepperTextField *> DVControlPanelView::fields() const
{
    return {m_fieldX, m_fieldY, m_fieldWidth, m_fieldHeight};
}

void DVControlPanelView::initTextFields()
{
    for (DVStepperTextField *field : fields()) {
        field->setMinValue(0.0);
        field->setMaxValue(MAX_TEXT_FIELD_VALUE);
        field->setStepperIncrumentValue(1.0);
        // Sends the fields' changes to stepperTextFieldDidChangedValue.
        field->setDelegate(this);
    }
    // Must follow the loop, which gives all four fields a minimum of 0; a frame's width and height
    // may not shrink that far.
    m_fieldWidth->setMinValue(MIN_SELECTED_FRAME_SIZE);
    m_fieldHeight->setMinValue(MIN_SELECTED_FRAME_SIZE);
    // The canvas measures y from the top: Down raises Y.
    m_fieldX->setUpKeyEquivalent(Qt::Key_Right);
    m_fieldX->setDownKeyEquivalent(Qt::Key_Left);
    m_fieldY->setUpKeyEquivalent(Qt::Key_Down);
    m_fieldY->setDownKeyEquivalent(Qt::Key_Up);
}

// Bounds the size only: a canvas of 800 by 600 caps width at 800 and height at 600, while X and Y
// keep MAX_TEXT_FIELD_VALUE.
void DVControlPanelView::setSpreadCanvas(const QSizeF &size)
{
    m_spreadCanvas = size;
    m_fieldWidth->setMaxValue(size.width());
    m_fieldHeight->setMaxValue(size.height());
}

void DVControlPanelView::setOutputResolution(qint64 dpi)
{
    for (DVStepperTextField *field : fields())
        field->setResolution(dpi);
}

void DVControlPanelView::setIsSaveButtonEnable(bool enable)
{
    m_isSaveButtonEnable = enable;
    m_saveTemplateButton->setEnabled(enable);
}

// Shows the fields again if they were hidden. With allowChangeParams false they still display the
// box but their values are locked.
void DVControlPanelView::updateWithSelectionBox(const QRectF &box, bool allowChangeParams)
{
    hideComponents(false);
    m_fieldX->setCurrentValue(box.x());
    m_fieldY->setCurrentValue(box.y());
    m_fieldWidth->setCurrentValue(box.width());
    m_fieldHeight->setCurrentValue(box.height());
    for (DVStepperTextField *field : fields())
        field->setIsDisableChangeValues(!allowChangeParams);
}

void DVControlPanelView::hideResizeTextFields()
{
    hideComponents(true);
}

void DVControlPanelView::hideComponents(bool hide)
{
    // Records what was asked for, whether or not the panel itself is on screen;
    // performKeyEquivalent relies on it.
    m_fieldsShown = !hide;
    for (QLabel *label : std::as_const(m_labels))
        label->setHidden(hide);
    for (DVStepperTextField *field : fields())
        field->setHidden(hide);
    m_separator->setHidden(hide);
}

void DVControlPanelView::setSelectedImageBrowserButton(bool selected)
{
    m_imageBrowserButton->setSelected(selected);
}

void DVControlPanelView::setSelectedContextViewButton(bool selected)
{
    m_contextViewButton->setSelected(selected);
}

// The first field that takes the key ends the search. False means the key was not used, and hidden
// fields never use one.
bool DVControlPanelView::performKeyEquivalent(const QKeyEvent &event)
{
    if (!m_fieldsShown)
        return false;
    for (DVStepperTextField *field : fields()) {
        if (field->performKeyEquivalent(event))
            return true;
    }
    return false;
}

// Changing X to 12 in a box at (10, 20) sized 100 by 50 sends a move to (12, 20); changing its
// width to 150 sends the whole rectangle (10, 20, 150, 50).
void DVControlPanelView::stepperTextFieldDidChangedValue(DVStepperTextField *field, double)
{
    if (!m_delegate)
        return;
    // The fields' values, not their rounded texts: an edge at a half pixel stays where it is
    // when another field changes, and W and H stay within their bounds.
    const double x = m_fieldX->currentValue();
    const double y = m_fieldY->currentValue();
    if (field == m_fieldX || field == m_fieldY) {
        m_delegate->controlPanelViewDidMoveFrame(this, QPointF(x, y));
        return;
    }
    m_delegate->controlPanelViewDidResizeFrame(
        this, QRectF(x, y, m_fieldWidth->currentValue(), m_fieldHeight->currentValue()));
}

void DVControlPanelView::backButtonWasPressed()
{
    if (m_delegate)
        m_delegate->backButtonWasPressed();
}

// A true answer from the delegate disables the button until setIsSaveButtonEnable turns it on
// again; a false answer, or no delegate, leaves it enabled.
void DVControlPanelView::saveTemplateWasPressed()
{
    const bool saved = m_delegate && m_delegate->saveTemplateWasPressed();
    setIsSaveButtonEnable(!saved);
}

// The delegate reports what is hidden while a selected button means shown, hence the negations.
void DVControlPanelView::updateToggles()
{
    if (!m_delegate)
        return;
    m_imageBrowserButton->setSelected(!m_delegate->isImageBrowserHidden());
    m_contextViewButton->setSelected(!m_delegate->isContextViewHidden());
}

void DVControlPanelView::showHideImageBrowser()
{
    if (m_delegate)
        m_delegate->showHideImageBrowser();
    // Read back after the delegate has acted, so the button follows the actual state even if the
    // delegate changed nothing.
    updateToggles();
}

void DVControlPanelView::showHideContextView()
{
    if (m_delegate)
        m_delegate->showHideContextView();
    updateToggles();
}

void DVControlPanelView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), kControlPanelBackground);
}

// Accepting the press keeps Qt from passing it on to the parent widget.
void DVControlPanelView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void DVControlPanelView::keyPressEvent(QKeyEvent *event)
{
    if (performKeyEquivalent(*event))
        return;
    // Keys that no field takes get the default handling, which lets them travel on to the parent.
    QWidget::keyPressEvent(event);
}
