#include "CustomTextField.h"
#include "CustomTextFieldCell.h"

#include <QMouseEvent>

CustomTextField::CustomTextField(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QRectF CustomTextField::textDrawingRect() const
{
    return CustomTextFieldCell::drawingRectForBounds(contentsRect(), fontMetrics().height());
}

bool CustomTextField::event(QEvent *event)
{
    // Qt drops presses on a disabled widget before any handler; this one catches them first.
    if (event->type() == QEvent::MouseButtonPress && !isEnabled() && m_delegate) {
        m_delegate->pressedOnInActiveTextfield(this);
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}
