/*
 * Moves the row of tabs under two arrow buttons laid over its right end. customInit creates the
 * buttons, and the layout methods do nothing until then. A click works out a target from the tab
 * that lies under the arrows and animates the horizontal scroll bar to it. Resizing places the
 * arrows again and decides anew whether they are needed.
 */
#include "CategoriesScrollView.h"

#include "ImageBrowserCollectionView.h"

#include <ui/collection/AnimatedTableView.h>
#include <ui/collection/AnimatedTableViewDataSource.h>
#include <ui/collection/AnimatedTableViewCell.h>
#include <ui/controls/SkinImages.h>
#include <ui/controls/SmallButton.h>

#include <QIcon>
#include <QPalette>
#include <QPropertyAnimation>
#include <QScrollBar>

#include <algorithm>

CategoriesScrollView::CategoriesScrollView(QWidget *parent)
    : AnimatedTableScrollView(parent)
{
    setObjectName(QStringLiteral("categoriesScrollView"));
    setFrameShape(QFrame::NoFrame);
    // The panel's colour where no cell lies.
    QPalette palette = viewport()->palette();
    // Both roles get the colour, so the fill does not depend on which one the viewport paints
    // with.
    palette.setColor(QPalette::Window, ImageBrowserCollectionView::kPanelColor);
    palette.setColor(QPalette::Base, ImageBrowserCollectionView::kPanelColor);
    viewport()->setPalette(palette);
    viewport()->setAutoFillBackground(true);
}

SmallButton *CategoriesScrollView::makeArrowButton(const QString &imageName)
{
    auto *button = new SmallButton(this);
    button->setText(QString());
    button->setIcon(QIcon(SkinImages::imageNamed(imageName, 2)));
    button->setIconSize(QSize(12, 12));
    button->setFocusPolicy(Qt::NoFocus);
    button->awakeFromNib();
    return button;
}

void CategoriesScrollView::customInit()
{
    AnimatedTableScrollView::customInit();
    m_leftArrowButton = makeArrowButton(QStringLiteral("ib_arrow_left"));
    m_leftArrowButton->setObjectName(QStringLiteral("categoriesLeftArrow"));
    m_rightArrowButton = makeArrowButton(QStringLiteral("ib_arrow_right"));
    m_rightArrowButton->setObjectName(QStringLiteral("categoriesRightArrow"));
    connect(m_leftArrowButton, &SmallButton::clicked, this, [this] { arrowButtonPressed(true); });
    connect(m_rightArrowButton, &SmallButton::clicked, this, [this] { arrowButtonPressed(false); });
    recalucateArrowPositions();
    showHideArrows();
}

// Null while no widget is set or when it is of another type; the callers check for that.
AnimatedTableView *CategoriesScrollView::strip() const
{
    return qobject_cast<AnimatedTableView *>(widget());
}

void CategoriesScrollView::recalucateArrowPositions()
{
    // The right button is made after the left one, so testing it covers both.
    if (!m_rightArrowButton)
        return;
    // In a view 300 wide the right arrow starts at 274 and the left one at 248.
    const int right = width() - kArrowWidth;
    m_rightArrowButton->setGeometry(right, 0, kArrowWidth, kArrowHeight);
    m_leftArrowButton->setGeometry(right - kArrowWidth, 0, kArrowWidth, kArrowHeight);
    m_rightArrowButton->raise();
    m_leftArrowButton->raise();
}

void CategoriesScrollView::showHideArrows()
{
    if (!m_rightArrowButton)
        return;
    const AnimatedTableView *table = strip();
    // Every tab in view: the strip is no wider than what the scroll view shows.
    const bool allVisible = !table || table->width() <= viewport()->width();
    m_leftArrowButton->setVisible(!allVisible);
    m_rightArrowButton->setVisible(!allVisible);
}

int CategoriesScrollView::scrollTargetForArrow(bool left) const
{
    AnimatedTableView *table = strip();
    if (!table)
        return 0;
    const QRectF visible = table->visibleRect();
    const qreal a = kArrowWidth;
    // The arrows hide the last 52 pixels, so p is where the uncovered part ends. With the view at
    // 100 and 300 wide, p is 348 and the probe looks for a tab between 348 and 374.
    const qreal p = visible.x() + visible.width() - 2 * a;
    const QRectF probe(p, table->height() / 2.0, a, table->height());
    const qint64 count = table->cellsCount();
    AnimatedTableViewCell *met = table->cellInRect(probe);
    const qint64 lastIndex = count - 1;
    if (left) {
        const qint64 index = met ? met->index() - 1 : lastIndex;
        const QRectF tab = table->rectForCellAtIndex(index >= 0 ? index : lastIndex);
        // Brings the left edge of the tab before the met one to the arrows: if it starts at 250,
        // the target is 100 - (348 - 250) = 2.
        return int(std::max(0.0, visible.x() - (p - tab.x())));
    }
    const QRectF tab = table->rectForCellAtIndex(met ? met->index() : lastIndex);
    qreal inset = 0;
    if (table->dataSource())
        inset = table->dataSource()->cellInsetsForTableView(table).value_or(EdgeInsets{}).left;
    // Brings the met tab's right edge clear of the arrows by two insets: an edge at 410 with an
    // inset of 5 gives 100 + 62 + 10 = 172. The limit below stops at the end of the strip.
    const qreal target = visible.x() + (tab.x() + tab.width() - p) + 2 * inset;
    return int(std::min(target, std::max(0.0, table->width() - visible.width())));
}

void CategoriesScrollView::arrowButtonPressed(bool left)
{
    // The target is an absolute position measured from what is in view now, so a click during a
    // scroll replaces the old target instead of adding to it.
    const int target = scrollTargetForArrow(left);
    if (m_scrollAnimation)
        m_scrollAnimation->stop();
    auto *animation = new QPropertyAnimation(horizontalScrollBar(), "value", this);
    animation->setDuration(250);
    animation->setStartValue(horizontalScrollBar()->value());
    animation->setEndValue(target);
    m_scrollAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void CategoriesScrollView::resizeEvent(QResizeEvent *event)
{
    AnimatedTableScrollView::resizeEvent(event);
    recalucateArrowPositions();
    showHideArrows();
}
