/*
 * Turns hover reports into one opacity fade at a time on the panel it was given; without a panel,
 * a report does nothing.
 */
#include "DVEditParametersViewOverlay.h"
#include "DVEditTextParametersView.h"

#include <QEasingCurve>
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
    DVEditTextParametersView *panel = m_parentEditView;
    if (!panel)
        return;
    // A later fade replaces one still running.
    for (QPropertyAnimation *running : panel->findChildren<QPropertyAnimation *>(
             QStringLiteral("panelFade"), Qt::FindDirectChildrenOnly))
        running->stop();
    auto *fade = new QPropertyAnimation(panel, "panelOpacity", panel);
    fade->setObjectName(QStringLiteral("panelFade"));
    fade->setDuration(kFadeMilliseconds);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    // The fade starts from the opacity shown now, so one reversed halfway, say at 0.6, goes on
    // from 0.6 without a jump. As a child of the panel it ends with it.
    fade->setStartValue(panel->panelOpacity());
    fade->setEndValue(opacity);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
