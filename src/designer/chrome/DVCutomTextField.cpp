/*
 * Every way of ending the field meets in removeOtherFields, which runs once behind m_removed.
 * updateTextView goes there after asking the layer to drop an empty frame, and removeFocus goes
 * there through updateTextView. Return and a lasting loss of focus end just the typing step,
 * behind m_stepEnded, and leave the field in place. The next edit or focus opens a new step.
 */
#include "DVCutomTextField.h"

#include <platform/KeyMapping.h>

#include <QFocusEvent>
#include <QKeyEvent>

DVCutomTextField::DVCutomTextField(QWidget *parent)
    : QLineEdit(parent)
{
    setObjectName(QStringLiteral("inPlaceTextField"));
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // textEdited comes from the user's edits and not from setText, so text set by code opens no
    // step.
    connect(this, &QLineEdit::textEdited, this, [this] { m_stepEnded = false; });
}

DVCutomTextField::~DVCutomTextField() = default;

void DVCutomTextField::saveTextFieldStringState()
{
    m_savedString = text();
}

void DVCutomTextField::endTypingStep(DVTextMovement movement)
{
    if (m_stepEnded)
        return;
    m_stepEnded = true;
    if (m_delegate)
        m_delegate->controlTextDidEndEditing(this, movement);
}

void DVCutomTextField::cancelOperation()
{
    updateTextView();
}

void DVCutomTextField::removeFocus()
{
    if (m_removed)
        return;
    DVCutomTextFieldParentView *layer = m_parentView;
    updateTextView();
    if (layer)
        layer->showTextLayer();
}

void DVCutomTextField::temporaryRemoveFocus()
{
    removeOtherFields();
}

void DVCutomTextField::updateTextView()
{
    if (m_removed)
        return;
    if (m_parentView)
        m_parentView->removeEmptyTextFrame();
    removeOtherFields();
}

void DVCutomTextField::removeOtherFields()
{
    if (m_removed)
        return;
    // Set before any callback: clearFocus and the calls to the delegate and the layer can lead
    // back here, and must find the ending already under way.
    m_removed = true;
    // Reported before clearFocus, whose focusOutEvent would otherwise end the step first as Other
    // and hide an Escape.
    endTypingStep(m_endingMovement);
    clearFocus();
    hide();
    setParent(nullptr);
    // Escape gets here from inside keyPressEvent, so the field cannot be deleted directly.
    deleteLater();
    if (m_parentView) {
        m_parentView->removeEditView();
        m_parentView->updateTextLayerWithFrame(m_parentView->designerFrame());
    }
}

void DVCutomTextField::keyPressEvent(QKeyEvent *event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn && KeyMapping::hasOption(event->modifiers())) {
        // A line break has no place in the one-line field.
        event->accept();
        return;
    }
    if (isReturn) {
        event->accept();
        endTypingStep(DVTextMovement::Return);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        // Must be set before cancelOperation, which reports the movement on its way through
        // removeOtherFields.
        m_endingMovement = DVTextMovement::Cancel;
        cancelOperation();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DVCutomTextField::focusInEvent(QFocusEvent *event)
{
    m_stepEnded = false;
    QLineEdit::focusInEvent(event);
}

void DVCutomTextField::focusOutEvent(QFocusEvent *event)
{
    // A menu, the menu bar or another window taking the keyboard for a while does not end the
    // step.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason
        && event->reason() != Qt::MenuBarFocusReason)
        endTypingStep(DVTextMovement::Other);
    QLineEdit::focusOutEvent(event);
}
