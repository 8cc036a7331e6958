/*
 * Turns the state of one check button into the visibility of an export box's option controls. A
 * click, a CustomCheckButton's delegate call or setStoredValues leads to checkBoxPressed, which
 * reads the state, applies it to the direct children and then tells the delegate. The controls
 * have therefore already changed when the delegate is called.
 */
#include "CustomExportBoxView.h"
#include "CustomCheckButton.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>

CustomExportBoxView::CustomExportBoxView(QWidget *parent)
    : QGroupBox(parent)
{
}

CustomExportBoxView::~CustomExportBoxView()
{
    m_delegate = nullptr;
}

void CustomExportBoxView::setBoxViewStateButton(QAbstractButton *button)
{
    if (m_boxViewStateButton)
        disconnect(m_boxViewStateButton, nullptr, this, nullptr);
    m_boxViewStateButton = button;
    if (auto *check = qobject_cast<CustomCheckButton *>(button))
        check->setDelegate(this);
    else if (button)
        connect(button, &QAbstractButton::clicked, this,
                [this, button] { checkBoxPressed(button); });
}

qint64 CustomExportBoxView::buttonState(const QAbstractButton *button)
{
    if (!button)
        return 0;
    if (const auto *check = qobject_cast<const CustomCheckButton *>(button))
        return check->state();
    if (const auto *box = qobject_cast<const QCheckBox *>(button)) {
        switch (box->checkState()) {
        case Qt::Checked:
            return 1;
        case Qt::PartiallyChecked:
            return -1;
        default:
            return 0;
        }
    }
    return button->isChecked() ? 1 : 0;
}

qreal CustomExportBoxView::alphaValue(const QWidget *control)
{
    const auto *effect = qobject_cast<const QGraphicsOpacityEffect *>(control->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

void CustomExportBoxView::updateSubviewsComponentWithState(qint64 state)
{
    for (QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // The check button needs the tag too when it is a direct child, or switching off would
        // hide it along with the options.
        if (control->property("tag").toInt() == kUnswitchedTag)
            continue;
        if (state == 1) {
            control->setGraphicsEffect(nullptr);
        } else {
            // setGraphicsEffect deletes the effect it replaces, so repeated calls leave at most
            // one per control.
            auto *effect = new QGraphicsOpacityEffect(control);
            effect->setOpacity(0.0);
            control->setGraphicsEffect(effect);
        }
        control->setHidden(state == 0);
    }
}

void CustomExportBoxView::checkBoxPressed(QAbstractButton *sender)
{
    const qint64 state = buttonState(sender);
    updateSubviewsComponentWithState(state);
    if (m_delegate)
        m_delegate->exportBoxViewChangedState(this, state);
}

void CustomExportBoxView::setStoredValues(const QVariantMap &)
{
    // With no button set the state reads as 0, so the controls are hidden and the delegate is told
    // 0.
    checkBoxPressed(m_boxViewStateButton);
}

void CustomExportBoxView::customButtonDidClick(CustomButton *button)
{
    // A replaced button may still hold this box as its delegate; its clicks must not change the
    // state.
    if (button == m_boxViewStateButton)
        checkBoxPressed(button);
}
