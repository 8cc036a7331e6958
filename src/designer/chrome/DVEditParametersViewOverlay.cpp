#include "DVEditParametersViewOverlay.h"
#include "DVEditTextParametersView.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

DVEditParametersViewOverlay::DVEditParametersViewOverlay(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void DVEditParametersViewOverlay::mouseEntered()
{
    fadeTo(1.0);
}

void DVEditParametersViewOverlay::mouseExited()
{
    fadeTo(kAwayOpacity);
}

void DVEditParametersViewOverlay::fadeTo(double opacity)
{
    QGraphicsOpacityEffect *effect = m_parentEditView ? m_parentEditView->opacityEffect() : nullptr;
    if (!effect)
        return;
    auto *fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(kFadeMilliseconds);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    fade->setStartValue(effect->opacity());
    fade->setEndValue(opacity);
    // A later fade replaces one still running.
    for (QPropertyAnimation *running : effect->findChildren<QPropertyAnimation *>()) {
        if (running != fade)
            running->stop();
    }
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
