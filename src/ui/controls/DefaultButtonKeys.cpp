#include "DefaultButtonKeys.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

DefaultButtonKeys::DefaultButtonKeys(QWidget *window)
    : QObject(window)
{
}

void DefaultButtonKeys::install(QWidget *window)
{
    if (!window || window->findChild<DefaultButtonKeys *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    // Key events a child ignored travel up to the window: the filter sees them there.
    window->installEventFilter(new DefaultButtonKeys(window));
}

QPushButton *DefaultButtonKeys::defaultButtonOf(const QWidget *window)
{
    if (!window)
        return nullptr;
    const QList<QPushButton *> buttons = window->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        // A button of another step of the window (a hidden page) is not shown to the user.
        if (button->isDefault() && button->window() == window && button->isVisibleTo(window)
            && button->isEnabled())
            return button;
    }
    return nullptr;
}

bool DefaultButtonKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || watched != parent())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    QPushButton *button = defaultButtonOf(static_cast<QWidget *>(watched));
    if (!button)
        return false;
    button->click();
    return true;
}
