/*
 * Switches a section between two stored heights, using the button's checked flag as the only
 * record of whether it is open. Button clicks, header clicks and setViewExpanded all end in
 * expandViewButtonPressed, which applies the height and then tells the delegate. Both heights
 * should be set before the first toggle.
 */
#include "CustomExpandedView.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

CustomExpandedView::CustomExpandedView(QWidget *parent)
    : QWidget(parent)
{
}

void CustomExpandedView::setHeaderView(QWidget *header)
{
    m_headerView = header;
}

void CustomExpandedView::setExpandViewButton(QAbstractButton *button)
{
    // Otherwise a replaced button would still toggle the section, and setting the same button
    // twice would connect it twice.
    if (m_expandViewButton)
        disconnect(m_expandViewButton, nullptr, this, nullptr);
    m_expandViewButton = button;
    if (!button)
        return;
    // A checkable button flips its checked flag before it emits clicked, so the slot already reads
    // the new state.
    button->setCheckable(true);
    connect(button, &QAbstractButton::clicked, this, &CustomExpandedView::expandViewButtonPressed);
}

bool CustomExpandedView::isViewExpanded() const
{
    return m_expandViewButton && m_expandViewButton->isChecked();
}

void CustomExpandedView::setViewExpanded(bool expanded)
{
    if (m_expandViewButton)
        m_expandViewButton->setChecked(expanded);
    // setChecked does not emit clicked, so the resize is started by hand. Without a button the
    // section counts as collapsed.
    expandViewButtonPressed();
}

double CustomExpandedView::currentViewHeight() const
{
    return isViewExpanded() ? m_maxViewHeigh : m_minViewHeigh;
}

void CustomExpandedView::expandViewButtonPressed()
{
    // Widgets grow downwards, so the top edge and the header stay where they are.
    resize(width(), qRound(currentViewHeight()));
    if (m_delegate)
        m_delegate->expandedViewChangedSize(this);
}

void CustomExpandedView::setViewTitle(const QString &title)
{
    if (m_titleField) {
        QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setBold(true);
        font.setPixelSize(11);
        m_titleField->setFont(font);
        QPalette palette = m_titleField->palette();
        palette.setColor(QPalette::WindowText,
                         QColor::fromRgbF(163 / 255.0f, 163 / 255.0f, 163 / 255.0f));
        m_titleField->setPalette(palette);
        m_titleField->setText(title);
        // The label must take its new size first, because the centre group is sized from it: a
        // label at x = 20 and 80 wide gives a group of 100, placed at x = 100 in a section 300
        // wide.
        m_titleField->adjustSize();
        if (m_centerView) {
            m_centerView->resize(m_titleField->x() + m_titleField->width(), m_centerView->height());
            m_centerView->move((width() - m_centerView->width()) / 2, m_centerView->y());
        }
    }
    if (m_headerView)
        m_minViewHeigh = m_headerView->height();
}

void CustomExpandedView::paintEvent(QPaintEvent *)
{
    if (!m_headerView)
        return;
    QPainter painter(this);
    painter.fillRect(m_headerView->geometry(), QColor::fromRgbF(0.93f, 0.93f, 0.93f));
}

void CustomExpandedView::mousePressEvent(QMouseEvent *event)
{
    // Taken so that the release comes here.
    event->accept();
}

void CustomExpandedView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_headerView || event->button() != Qt::LeftButton)
        return;
    // The event position is relative to this view, so it is converted before the test against the
    // header's own rectangle.
    const QPointF inHeader = m_headerView->mapFrom(this, event->position());
    if (!QRectF(m_headerView->rect()).contains(inHeader))
        return;
    if (m_expandViewButton)
        m_expandViewButton->setChecked(!m_expandViewButton->isChecked());
    expandViewButtonPressed();
}
