#include "DVHotCornerButton.h"

#include <QCoreApplication>
#include <QMouseEvent>

DVHotCornerButton::DVHotCornerButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("hotCornerButton"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    // It draws nothing: moved along with the text as it is typed, it is not to be painted.
    setUpdatesEnabled(false);
    resize(kSize, kSize);
}

void DVHotCornerButton::paintEvent(QPaintEvent *)
{
    // Fully transparent: the corner shows what lies beneath.
}

void DVHotCornerButton::forward(QMouseEvent *event)
{
    QWidget *target = parentWidget();
    if (!target)
        return;
    QMouseEvent copy(event->type(), mapToParent(event->position()), event->scenePosition(),
                     event->globalPosition(), event->button(), event->buttons(), event->modifiers(),
                     event->pointingDevice());
    QCoreApplication::sendEvent(target, &copy);
    event->accept();
}

void DVHotCornerButton::mousePressEvent(QMouseEvent *event)
{
    forward(event);
}

void DVHotCornerButton::mouseMoveEvent(QMouseEvent *event)
{
    forward(event);
}

void DVHotCornerButton::mouseReleaseEvent(QMouseEvent *event)
{
    forward(event);
}
