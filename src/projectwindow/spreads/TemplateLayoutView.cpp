/*
 * Draws one layout thumbnail and keeps its star button and shadow in step with it. A layout
 * arrives through updateFromLayout, given directly or fetched from the data delegate by
 * updateCellsData, and settles the library, star and drawing area that paintEvent reads. Pointer
 * moves and wheel turns lead to setHovering, which filters them by the window's picking mode
 * before telling the mouse delegate. The shadow is a sibling widget, so the move, resize, show and
 * hide handlers each have to bring it along.
 */
#include "TemplateLayoutView.h"

#include "ShadowView.h"
#include "TemplatePickerGeometry.h"

#include <images/ImageLabel.h>
#include <librarydb/TemplatesManager.h>
#include <projectwindow/FVProjectWindow.h>
#include <templates/LayoutFrame.h>
#include <templates/TemplateLibrary.h>
#include <ui/controls/LikeButton.h>
#include <ui/controls/SkinImages.h>

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {

// Zero saturation makes the hue irrelevant; brightness runs from 0 (black) to 1 (white).
QColor templateThumbnailGrey(double brightness)
{
    return QColor::fromHsvF(0, 0, float(brightness));
}

} // namespace

TemplateLayoutView::TemplateLayoutView(const QString &reuseIdentifier, QWidget *parent)
    : AnimatedTableViewCell(reuseIdentifier, parent)
{
    setObjectName(QStringLiteral("templateLayoutView"));
    const qreal ratio = 2;
    m_imageLikeOn = SkinImages::imageNamed(QStringLiteral("star_like_icon"), ratio);
    m_imageLikeOff = SkinImages::imageNamed(QStringLiteral("star_normal_icon"), ratio);
    m_likeButton = new LikeButton(this);
    m_likeButton->setObjectName(QStringLiteral("likeButton"));
    m_likeButton->customInit();
    // Without the image the button still gets a 16 by 16 area to click.
    const QSizeF star =
        m_imageLikeOff.isNull() ? QSizeF(16, 16) : SkinImages::pointSize(m_imageLikeOff);
    m_likeButton->resize(star.toSize());
    m_likeButton->setIcon(QIcon(m_imageLikeOff));
    m_likeButton->setDelegate(this);
    m_likeButton->hide();
    // Created on the cell's parent, because a child widget would be painted over the cell instead
    // of beneath it.
    m_shadowView = new ShadowView(1.0, 0.4, QColor::fromRgbF(0, 0, 0, 0.4), parent);
    m_shadowView->setActive(false);
}

TemplateLayoutView::~TemplateLayoutView()
{
    // The parent may have deleted the shadow already; the QPointer is then null and the delete
    // does nothing.
    delete m_shadowView;
}

bool TemplateLayoutView::isPickingTemplateMode() const
{
    return m_parentWindow && m_parentWindow->isPickingTemplateMode();
}

void TemplateLayoutView::updateFromLayout(const TemplateLayoutPtr &layout)
{
    m_layout = layout;
    // A null library empties the drawing area, and paintEvent then draws no frames.
    m_library = layout ? TemplatesManager::globalManager()->libraryWithName(layout->libraryName())
                       : nullptr;
    updateLikeButtonsWithState(layout ? likeStateValue(layout->likeState()) : 1);
    // Reads m_layout, so it has to follow the assignment above.
    showLikeButtons();
    updateFramesDrawingArea();
    update();
}

// Without a data delegate the cell keeps the layout it has.
void TemplateLayoutView::updateCellsData()
{
    if (m_dataDelegate)
        updateFromLayout(m_dataDelegate->templateLayoutForCell(this));
}

// Depends on both the library and the cell's size, so it is run again when either changes.
void TemplateLayoutView::updateFramesDrawingArea()
{
    m_framesDrawingArea = m_library ? QRectF(QPointF(0, 0), QSizeF(size())) : QRectF();
}

// Outside picking mode a hover request counts as false and the delegate hears nothing, not even an
// exit.
void TemplateLayoutView::setHovering(bool hovering)
{
    const bool picking = isPickingTemplateMode();
    const bool shown = picking && hovering;
    AnimatedTableViewCell::setHovering(shown);
    // Has to come after the base call, since the star's visibility depends on hovering().
    showLikeButtons();
    update();
    if (!m_tracksMouseMove || !picking || !m_mouseMoveDelegate)
        return;
    if (shown)
        m_mouseMoveDelegate->templateLayoutViewDidHandleMouseEnter(this);
    else
        m_mouseMoveDelegate->templateLayoutViewDidHandleMouseExit(this);
}

void TemplateLayoutView::updateHoveringStatusWithPoint(const QPointF &point)
{
    // This can only switch hover on; switching it off is left to other callers of setHovering. The
    // hovering() test keeps the delegate from hearing an enter on every move. toPoint() rounds, so
    // x = 99.6 in a cell 100 wide becomes 100 and counts as outside.
    if (rect().contains(point.toPoint()) && !hovering())
        setHovering(true);
}

void TemplateLayoutView::mouseMoveEvent(QMouseEvent *event)
{
    // Hover is set here only; the base would re-set it on every move.
    event->ignore();
    // Thumbnails of an inactive window do not react to the pointer.
    if (window() && window()->isActiveWindow())
        updateHoveringStatusWithPoint(event->position());
}

void TemplateLayoutView::wheelEvent(QWheelEvent *event)
{
    AnimatedTableViewCell::wheelEvent(event);
    // A wheel turn can come without a pointer move, so hover is checked here as well, with no test
    // for an active window.
    updateHoveringStatusWithPoint(event->position());
}

void TemplateLayoutView::showLikeButtons()
{
    const bool liked = m_layout && m_layout->likeState() == LikeState::Liked;
    m_likeButton->setVisible(hovering() || liked);
}

// Disliked shares the plain star with Neutral. Any other value leaves the icon and flag as they
// were.
void TemplateLayoutView::updateLikeButtonsWithState(qint32 state)
{
    if (state == likeStateValue(LikeState::Liked)) {
        m_likeButton->setIcon(QIcon(m_imageLikeOn));
        m_showsLikedStar = true;
    } else if (state == likeStateValue(LikeState::Neutral)
               || state == likeStateValue(LikeState::Disliked)) {
        m_likeButton->setIcon(QIcon(m_imageLikeOff));
        m_showsLikedStar = false;
    }
    m_likeButton->update();
}

void TemplateLayoutView::setLikeState(LikeState state)
{
    if (m_layout)
        m_layout->setLikeState(state);
}

// Toggles the like: Liked becomes Neutral, while Neutral and Disliked both become Liked. Star
// visibility is not settled here but in showLikeButtons.
void TemplateLayoutView::onBtnLike()
{
    if (!m_layout)
        return;
    if (m_layout->likeState() != LikeState::Liked) {
        updateLikeButtonsWithState(likeStateValue(LikeState::Liked));
        setLikeState(LikeState::Liked);
    } else {
        updateLikeButtonsWithState(likeStateValue(LikeState::Neutral));
        setLikeState(LikeState::Neutral);
    }
}

// Toggles between Disliked and Neutral; a liked layout becomes Disliked. Either result has the
// plain star, so the icon needs no case of its own.
void TemplateLayoutView::onBtnDislike()
{
    if (!m_layout)
        return;
    updateLikeButtonsWithState(likeStateValue(LikeState::Neutral));
    setLikeState(m_layout->likeState() == LikeState::Disliked ? LikeState::Neutral
                                                              : LikeState::Disliked);
}

void TemplateLayoutView::customButtonDidClick(CustomButton *button)
{
    if (button == m_likeButton)
        onBtnLike();
}

void TemplateLayoutView::placeCompanions()
{
    if (m_shadowView) {
        // stackUnder needs siblings, and geometry() is in the parent's coordinates, so the shadow
        // must follow the cell to a new parent. setParent also hides a widget, which is why
        // visibility is set afterwards.
        if (m_shadowView->parentWidget() != parentWidget())
            m_shadowView->setParent(parentWidget());
        m_shadowView->setSourceRect(QRectF(geometry()));
        m_shadowView->setVisible(isVisible() && parentWidget());
        m_shadowView->stackUnder(this);
    }
    // A 16 by 16 star in a cell 100 wide and 80 high lands at x = 42, y = 55.
    const QSize star = m_likeButton->size();
    // Centred, its bottom 9 points above the cell's bottom edge.
    m_likeButton->move((width() - star.width()) / 2,
                       int(height() - kStarBottom - star.height()));
}

void TemplateLayoutView::resizeEvent(QResizeEvent *event)
{
    AnimatedTableViewCell::resizeEvent(event);
    placeCompanions();
    updateFramesDrawingArea();
}

void TemplateLayoutView::moveEvent(QMoveEvent *event)
{
    AnimatedTableViewCell::moveEvent(event);
    // The star is a child and moves with the cell; the shadow does not.
    placeCompanions();
}

void TemplateLayoutView::showEvent(QShowEvent *event)
{
    AnimatedTableViewCell::showEvent(event);
    placeCompanions();
}

void TemplateLayoutView::hideEvent(QHideEvent *event)
{
    AnimatedTableViewCell::hideEvent(event);
    // Hiding the cell does not hide a sibling. The pointer is null if the parent deleted the
    // shadow first.
    if (m_shadowView)
        m_shadowView->hide();
}

void TemplateLayoutView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    const QRectF bounds(QPointF(0, 0), QSizeF(size()));
    const bool custom = m_layout && m_layout->isCustomTemplate();
    const QColor fill = custom ? QColor(234, 228, 210) : templateThumbnailGrey(0.9);
    const QColor outline = custom ? QColor(196, 176, 129) : templateThumbnailGrey(0.7);
    if (m_layout && m_library) {
        const QSizeF librarySize(m_library->spreadWidth(), m_library->spreadHeight());
        // Later frames paint over earlier ones, so the order decides what is seen where frames
        // overlap.
        for (const LayoutFrame *frame : TemplatePickerGeometry::framesInDrawingOrder(*m_layout)) {
            const QRectF r = TemplatePickerGeometry::thumbnailFrameRect(
                frame->frame(), m_layout->spreadSize().height(), librarySize,
                m_framesDrawingArea, bounds.size(), m_pageSide);
            if (r.isEmpty())
                continue;
            painter.fillRect(r, fill);
            painter.setPen(QPen(outline, 1));
            painter.setBrush(Qt::NoBrush);
            // The 1-point pen is centred 1.5 points inside the edge, so a rim of fill 1 point wide
            // stays visible around the outline.
            painter.drawRect(r.adjusted(1.5, 1.5, -1.5, -1.5));
        }
    }
    const auto border = [&painter, &bounds](const QColor &color) {
        // An 8-point line centred on the edge: 4 points of it inside the cell.
        painter.fillRect(QRectF(0, 0, bounds.width(), 4), color);
        painter.fillRect(QRectF(0, bounds.height() - 4, bounds.width(), 4), color);
        painter.fillRect(QRectF(0, 0, 4, bounds.height()), color);
        painter.fillRect(QRectF(bounds.width() - 4, 0, 4, bounds.height()), color);
    };
    if (selected())
        border(ImageLabel::colorForStandardType(3));
    // Drawn last on the same strips, so the hover grey covers the selection colour.
    if (hovering())
        border(templateThumbnailGrey(0.6));
}
