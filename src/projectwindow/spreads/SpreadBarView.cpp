/*
 * Implements the bar of a spread, with its layout, picker and delete buttons, and the orange
 * marker button. Clicks are passed to the bar's delegate, while presses on the bar itself also
 * travel on to the parent. The bar has two looks: complete, or reduced to the one button just
 * clicked, which lasts until setBarHidden finds the pointer away from that button. It also tracks
 * at most one hint popup and reports it to the registry callbacks when it opens and when it goes.
 */
#include "SpreadBarView.h"

#include "SpreadsGeometry.h"

#include <ui/controls/HintPopupView.h>
#include <ui/controls/HintPopupViewController.h>
#include <ui/controls/IconButton.h>
#include <ui/controls/Popover.h>
#include <ui/controls/SkinImages.h>

#include <QCursor>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qint32 kSpreadBarTextHintType = 12;
constexpr int kSpreadBarHintPreferredEdge = 1;
} // namespace

SpreadOptionButton::SpreadOptionButton(QWidget *parent)
    : QAbstractButton(parent)
{
}

// Draws a marker chosen by the type: 0 is a triangle pointing left, 1 an ellipse filling the
// button, 2 a triangle pointing right. Any other type draws nothing.
void SpreadOptionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = height();
    // y-up points, flipped once.
    painter.translate(0, h);
    painter.scale(1, -1);
    const QColor orange(255, 149, 0);
    QPainterPath path;
    if (m_type == 0) {
        path.moveTo(0, h / 2);
        path.lineTo(w, h);
        path.lineTo(w, 0);
    } else if (m_type == 1) {
        // Corner radii of half the width and half the height turn the rectangle into an ellipse.
        path.addRoundedRect(QRectF(0, 0, w, h), w / 2, h / 2);
    } else if (m_type == 2) {
        path.moveTo(0, 0);
        path.lineTo(0, h);
        path.lineTo(w, h / 2);
    } else {
        return;
    }
    path.closeSubpath();
    painter.fillPath(path, orange);
}

SpreadBarView::SpreadBarView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("spreadBar"));
    m_backgroundImageLeft = SkinImages::imageNamed(QStringLiteral("flat_spread_bar_background_left"), 2);
    m_backgroundImageCenter =
        SkinImages::imageNamed(QStringLiteral("flat_spread_bar_background_center"), 2);
    m_backgroundImageRight =
        SkinImages::imageNamed(QStringLiteral("flat_spread_bar_background_right"), 2);

    m_leftButton = makeButton("spread_bar_previous_layout", QSize(18, 18));
    m_centerButton = makeButton("spread_bar_template_picker", QSize(18, 18));
    m_rightButton = makeButton("spread_bar_next_layout", QSize(18, 18));
    m_deleteButton = makeButton("spread_bar_delete", QSize(16, 16));
    m_leftButton->setObjectName(QStringLiteral("previousLayoutButton"));
    m_centerButton->setObjectName(QStringLiteral("templatePickerButton"));
    m_rightButton->setObjectName(QStringLiteral("nextLayoutButton"));
    m_deleteButton->setObjectName(QStringLiteral("deleteSpreadButton"));

    m_spreadNumberTextField = new QLabel(this);
    m_spreadNumberTextField->setObjectName(QStringLiteral("spreadNumberTextField"));
    QFont numberFont = m_spreadNumberTextField->font();
    numberFont.setPixelSize(10);
    numberFont.setBold(true);
    m_spreadNumberTextField->setFont(numberFont);
    m_spreadNumberTextField->setStyleSheet(QStringLiteral("color: rgb(90, 90, 90);"));
    // Presses on the number go through to the bar, so they can start a drag there; the move handle
    // is set up the same way.
    m_spreadNumberTextField->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spreadNumberTextField->setGeometry(8, 4, 36, 16);

    m_moveSpreadImageView = new QLabel(this);
    m_moveSpreadImageView->setObjectName(QStringLiteral("moveSpreadImageView"));
    m_moveSpreadImageView->setPixmap(
        SkinImages::imageNamed(QStringLiteral("spread_bar_move_handle"), 2));
    m_moveSpreadImageView->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The delegate acts first, then the bar shrinks to the clicked button, which stays in place
    // under the pointer for further clicks. The next button works the same way; the picker and
    // delete buttons leave the bar complete.
    connect(m_leftButton, &QAbstractButton::clicked, this, [this] {
        setFocus(Qt::MouseFocusReason);
        if (m_delegate)
            m_delegate->previousSpreadButtonPressed();
        shouldHideSubviews(m_leftButton);
    });
    connect(m_rightButton, &QAbstractButton::clicked, this, [this] {
        setFocus(Qt::MouseFocusReason);
        if (m_delegate)
            m_delegate->nextSpreadButtonPressed();
        shouldHideSubviews(m_rightButton);
    });
    connect(m_centerButton, &QAbstractButton::clicked, this, [this] {
        setFocus(Qt::MouseFocusReason);
        if (m_delegate)
            m_delegate->templatePickerButtonPressed();
    });
    connect(m_deleteButton, &QAbstractButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->deleteSpreadButtonPressed();
    });
    setFocusPolicy(Qt::ClickFocus);
    resize(200, kBarHeight);
    // The bar starts hidden and appears through setBarHidden.
    hide();
}

// A hint may still be registered when the bar goes, so it is taken out of the registry here.
SpreadBarView::~SpreadBarView()
{
    if (m_hintViewController && m_removeHint)
        m_removeHint(m_hintViewController);
}

IconButton *SpreadBarView::makeButton(const char *imageName, const QSize &size)
{
    auto *button = new IconButton(this);
    button->awakeFromNib();
    button->setIcon(QIcon(SkinImages::imageNamed(QString::fromLatin1(imageName), 2)));
    button->setIconSize(size);
    // The button is 4 larger than its icon in both directions: an 18 by 18 icon sits in a 22 by 22
    // button.
    button->resize(size + QSize(4, 4));
    // The buttons never take the focus; the click handlers that need it give it to the bar.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Either function may be empty and is checked before use. Set them before showing a hint, since
// one already open is not reported again.
void SpreadBarView::setHintRegistry(std::function<void(HintPopupViewController *)> add,
                                    std::function<void(HintPopupViewController *)> remove)
{
    m_addHint = std::move(add);
    m_removeHint = std::move(remove);
}

void SpreadBarView::resizeEvent(QResizeEvent *)
{
    layOutButtons();
}

void SpreadBarView::layOutButtons()
{
    // The origins are y-up within the bar; buttons centred vertically stay centred when flipped.
    const SpreadsGeometry::BarButtons origins = SpreadsGeometry::barButtonOrigins(
        size(), m_leftButton->size(), m_centerButton->size(), m_rightButton->size());
    const auto place = [this](QWidget *button, const QPointF &origin) {
        // Turns a y-up origin into Qt's top-left position. In a bar 30 high, a button 22 high with
        // origin y 4 goes to 30 - 4 - 22 = 4.
        button->move(int(origin.x()), height() - int(origin.y()) - button->height());
    };
    place(m_centerButton, origins.center);
    place(m_leftButton, origins.left);
    place(m_rightButton, origins.right);
    // Counted from the right edge: in a bar 200 wide the 20 wide button starts at 200 - 20 - 6 =
    // 174.
    m_deleteButton->move(width() - m_deleteButton->width() - 6,
                         (height() - m_deleteButton->height()) / 2);
    // Sizes the handle in widget units, not image pixels: an image 20 pixels wide at ratio 2 takes
    // 10. A missing image gives an empty handle, and the layout still works.
    const QSize handle = m_moveSpreadImageView->pixmap().isNull()
                             ? QSize(0, 0)
                             : m_moveSpreadImageView->pixmap().deviceIndependentSize().toSize();
    m_moveSpreadImageView->setGeometry(m_deleteButton->x() - handle.width() - 8,
                                       (height() - handle.height()) / 2, handle.width(),
                                       handle.height());
}

void SpreadBarView::paintEvent(QPaintEvent *)
{
    // Reduced to one button, the bar has no background. All three images are needed, so a missing
    // one also leaves it out.
    if (!m_shouldDrawBackground || m_backgroundImageLeft.isNull()
        || m_backgroundImageCenter.isNull() || m_backgroundImageRight.isNull())
        return;
    QPainter painter(this);
    SkinImages::drawThreePartImage(&painter, QRectF(rect()), m_backgroundImageLeft,
                                   m_backgroundImageCenter, m_backgroundImageRight);
}

// Besides showing or hiding the bar, this ends the reduced look once the pointer has left the
// clicked button. While the pointer is still on it, the other buttons stay hidden, so the button
// can be clicked repeatedly.
void SpreadBarView::setBarHidden(bool hidden)
{
    setVisible(!hidden);
    if (!m_shouldDrawBackground && m_pressedButton) {
        const QPoint pointer = mapFromGlobal(QCursor::pos());
        if (!m_pressedButton->geometry().contains(pointer))
            shouldDisplaySubviews();
    }
}

// Replaces any open hint with the one for button 0 (previous), 1 (picker) or 2 (next). Another
// number just closes the open hint.
void SpreadBarView::showHintRelatedToButton(qint32 button)
{
    // The bar is shown for the time being, so that the hint is attached to a visible button, and
    // gets its former state back at the end.
    const bool wasHidden = isHidden();
    setBarHidden(false);
    hideHintView();
    QWidget *anchors[3] = {m_leftButton, m_centerButton, m_rightButton};
    if (button >= 0 && button <= 2) {
        HintPopupViewController *controller = HintPopupViewController::instance(this);
        controller->setDelegate(this);
        controller->setHintPopupType(kSpreadBarTextHintType);
        if (HintPopupView *view = controller->view())
            view->resize(view->width(), view->height() + 10);
        // The same number picks the action name and the anchor, so the names must stay in the
        // order of the anchors.
        controller->showHintForActionName(QString::fromLatin1(kHintActionNames[button]),
                                          anchors[button], kSpreadBarHintPreferredEdge);
        m_hintViewController = controller;
        if (m_addHint)
            m_addHint(controller);
    }
    setBarHidden(wasHidden);
}

void SpreadBarView::hideHintView()
{
    if (!m_hintViewController)
        return;
    HintPopupViewController *controller = m_hintViewController;
    // Cleared before closing, so that a close callback arriving during closePopover no longer
    // matches and the registry is told once, below.
    m_hintViewController = nullptr;
    if (controller->popoverIsOpened())
        controller->closePopover();
    if (m_removeHint)
        m_removeHint(controller);
}

void SpreadBarView::hintPopupViewControllerDidHandledKeyDownEvent(QKeyEvent *)
{
    hideHintView();
}

// Handles a popup that closes by itself. A controller that has already been replaced or dropped is
// ignored, so it cannot clear the current one.
void SpreadBarView::hintPopupViewControllerDidClose(HintPopupViewController *controller)
{
    if (controller != m_hintViewController)
        return;
    m_hintViewController = nullptr;
    if (m_removeHint)
        m_removeHint(controller);
}

// Hides all direct children except the given button; null hides them all. The button is
// remembered, because setBarHidden compares the pointer with its geometry.
void SpreadBarView::shouldHideSubviews(QAbstractButton *button)
{
    // Direct children only: widgets inside a button keep their own visibility and follow the
    // button.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->hide();
    if (button)
        button->show();
    m_shouldDrawBackground = false;
    m_pressedButton = button;
    update();
}

// Undoes shouldHideSubviews. Clearing the pressed button keeps setBarHidden from restoring a
// second time.
void SpreadBarView::shouldDisplaySubviews()
{
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->show();
    m_shouldDrawBackground = true;
    m_pressedButton = nullptr;
    update();
}

void SpreadBarView::mousePressEvent(QMouseEvent *event)
{
    if (rect().contains(event->position().toPoint())) {
        m_isDragging = true;
        if (m_delegate)
            m_delegate->canMoveSpreadElement();
    }
    setFocus(Qt::MouseFocusReason);
    // An accepted event would stop here; ignoring it lets Qt pass the press on to the parent.
    event->ignore(); // on to the cell
}

void SpreadBarView::mouseReleaseEvent(QMouseEvent *event)
{
    // A release that belongs to a button's click ends here. The event stays accepted, as it is by
    // default, so the parent does not see it.
    if (m_leftButton->clickPreformed() || m_centerButton->clickPreformed()
        || m_rightButton->clickPreformed())
        return;
    event->ignore();
    if (rect().contains(event->position().toPoint())) {
        m_isDragging = false;
        if (m_delegate)
            m_delegate->canMoveSpreadElement();
    }
}
