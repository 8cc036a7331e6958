/*
 * Draws one tab and decides which drags may be filed in it. The title taken from the document's
 * category list serves both halves: it is what gets painted, and it is the category a drop is
 * checked against. Drags share one path, in which uuidsFromDragInfo reads the identifiers and
 * dropAllowed turns them into a yes or no; that answer picks the overlay colour on entry and
 * settles moves and the drop. Presses change the look here and are then left to the bar.
 */
#include "CategoriesCollectionViewCell.h"

#include "CategoriesCollectionViewDelegate.h"

#include <document/FVProjectDocument.h>
#include <images/CategoriesManager.h>
#include <projectwindow/FVProjectWindow.h>
#include <ui/collection/DragPasteboard.h>
#include <ui/controls/OverlayView.h>
#include <ui/controls/SkinImages.h>

#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

#include <cmath>

CategoriesCollectionViewCell::CategoriesCollectionViewCell(QWidget *parent)
    : AnimatedTableViewCell(QStringLiteral("cell"), parent)
{
    m_normalImages = BackgroundImagesCollection::withName(QStringLiteral("flat_small_btn_normal"));
    m_hoveredImages = BackgroundImagesCollection::withName(QStringLiteral("flat_small_btn_hover"));
    m_highlightedImages =
        BackgroundImagesCollection::withName(QStringLiteral("flat_small_btn_active"));
    m_overlayView = new OverlayView(this);
    m_overlayView->setObjectName(QStringLiteral("categoryOverlay"));
    m_overlayView->setOutsideColor(refusedOverlayColor());
    m_overlayView->setInsideColor(Qt::transparent);
    m_overlayView->setInsideRect(QRectF());
    // The overlay lies over nearly the whole tab, so mouse events have to pass through it.
    m_overlayView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_overlayEffect = new QGraphicsOpacityEffect(m_overlayView);
    // Opacity alone hides the overlay. The effect belongs to the overlay once installed, and later
    // fades animate its opacity property.
    m_overlayEffect->setOpacity(0);
    m_overlayView->setGraphicsEffect(m_overlayEffect);
    setAcceptDrops(true);
    setDelettee(false);
}

QFont CategoriesCollectionViewCell::titleFont()
{
    QFont font;
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

QColor CategoriesCollectionViewCell::allowedOverlayColor()
{
    return QColor::fromRgbF(1, 1, 1, 0.65f);
}

QColor CategoriesCollectionViewCell::refusedOverlayColor()
{
    return QColor::fromRgbF(1, 0, 0, 0.65f);
}

void CategoriesCollectionViewCell::setName(const QString &name)
{
    m_name = name;
    update();
}

qreal CategoriesCollectionViewCell::overlayOpacity() const
{
    return m_overlayEffect->opacity();
}

void CategoriesCollectionViewCell::updateCellsData()
{
    AnimatedTableViewCell::updateCellsData();
    const FVProjectDocument *document = m_parentWindow ? m_parentWindow->document() : nullptr;
    const QStringList categories =
        document ? document->categoriesManager()->arrayCategories() : QStringList();
    // An index past the last category is the adding tab: with three categories, indexes 0 to 2
    // take their names and index 3 becomes "+". Without a window or document the list is empty, so
    // the title is "+" as well.
    setName(index() >= 0 && index() < categories.size() ? categories.at(index())
                                                        : QString::fromLatin1(kAddTabTitle));
}

void CategoriesCollectionViewCell::resizeEvent(QResizeEvent *event)
{
    AnimatedTableViewCell::resizeEvent(event);
    // Leaves one pixel free at the left, top and right and four at the bottom: a tab 100 by 30
    // gets an overlay of 98 by 25. The clamp keeps a tiny tab from asking for a negative size.
    m_overlayView->setGeometry(1, 1, std::max(0, width() - 2), std::max(0, height() - 5));
}

void CategoriesCollectionViewCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor textColor(190, 190, 190);
    const BackgroundImagesCollection *skin = &m_normalImages;
    // The shadow falls below the title, above it on a pressed-in tab.
    qreal shadowOffset = 1;
    // Selection and press win over hover, so a selected tab keeps its grey title under the
    // pointer.
    if (selected() || m_isPressed) {
        skin = &m_highlightedImages;
        shadowOffset = -1;
    } else if (hovering()) {
        skin = &m_hoveredImages;
        textColor = Qt::white;
    }
    if (skin->isComplete())
        SkinImages::drawThreePartImage(&painter, QRectF(rect()), skin->leftImage,
                                       skin->centerImage, skin->rightImage);
    if (m_isInEditMode || m_name.isEmpty())
        return;
    const QFontMetricsF metrics(titleFont());
    const qreal w = metrics.horizontalAdvance(m_name);
    const qreal h = metrics.height();
    // Rounded so that the title starts on a whole pixel: a width of 41 in a tab of 100 gives 29.5,
    // drawn at 30. A title wider than the tab gets a negative x and loses both ends.
    const qreal x = std::round((width() - w) / 2);
    const qreal y = std::round((height() - h) / 2) - 1;
    painter.setFont(titleFont());
    // The shadow goes first so that the title is painted over it.
    painter.setPen(QColor::fromRgbF(0, 0, 0, 0.75f));
    painter.drawText(QRectF(x, y + shadowOffset, w + 1, h), Qt::AlignLeft | Qt::AlignTop, m_name);
    painter.setPen(textColor);
    painter.drawText(QRectF(x, y, w + 1, h), Qt::AlignLeft | Qt::AlignTop, m_name);
}

// An ignored mouse event travels on to the parent widget, so the tab can show itself pressed
// without keeping the press from the bar.
void CategoriesCollectionViewCell::mousePressEvent(QMouseEvent *event)
{
    m_isPressed = true;
    update();
    // The bar selects on the press.
    event->ignore();
}

void CategoriesCollectionViewCell::mouseReleaseEvent(QMouseEvent *event)
{
    // A release with no press recorded here is swallowed, so it does not reach the bar.
    if (!m_isPressed) {
        event->accept();
        return;
    }
    m_isPressed = false;
    if (!rect().contains(event->position().toPoint()))
        setSelected(selected());
    update();
    event->ignore();
}

std::optional<QStringList> CategoriesCollectionViewCell::uuidsFromDragInfo(
    const QMimeData *mimeData) const
{
    const std::optional<QString> text = DragPasteboard::dragText(mimeData);
    if (!text)
        return std::nullopt;
    // Empty pieces are dropped, so "a//b/" gives a and b. Text made of slashes alone gives an
    // empty list, which still counts as a value and is caught in dropEvent. The category check
    // below refuses a drag whose images all belong to this tab; images from two categories pass,
    // even if one of them is this tab's.
    const QStringList pieces = text->split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!pieces.isEmpty() && m_parentWindow && m_parentWindow->document()) {
        const QStringList categories =
            m_parentWindow->document()->categoriesManager()->categroiesWithUUIDs(pieces);
        if (categories.size() == 1 && categories.first() == m_name)
            return std::nullopt;
    }
    return pieces;
}

// The adding tab stands for no category, so nothing can be filed there.
bool CategoriesCollectionViewCell::dropAllowed(const QMimeData *mimeData) const
{
    return uuidsFromDragInfo(mimeData).has_value() && m_name != QLatin1String(kAddTabTitle)
           && acceptsDrop();
}

// Two running fades would both write the opacity, so the old one is stopped first. A finished fade
// deletes itself and the QPointer then becomes null, which keeps the stop from reaching a dead
// object.
void CategoriesCollectionViewCell::updateOverlayViewWithAlpha(qreal alpha)
{
    if (m_overlayFade)
        m_overlayFade->stop();
    auto *fade = new QPropertyAnimation(m_overlayEffect, "opacity", this);
    fade->setDuration(kOverlayFadeMilliseconds);
    fade->setEasingCurve(QEasingCurve::Linear);
    // Starts from the present value to avoid a jump: a drag that leaves at 0.4 fades from 0.4 to
    // 0.
    fade->setStartValue(m_overlayEffect->opacity());
    fade->setEndValue(alpha);
    m_overlayFade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void CategoriesCollectionViewCell::showDropFeedback(const QMimeData *mimeData)
{
    m_overlayAllowed = dropAllowed(mimeData);
    m_overlayView->setOutsideColor(m_overlayAllowed ? allowedOverlayColor()
                                                    : refusedOverlayColor());
    updateOverlayViewWithAlpha(1.0);
    update();
}

void CategoriesCollectionViewCell::dragEnterEvent(QDragEnterEvent *event)
{
    // Taken even when refused, so that the tab hears the drag leave and clears its overlay.
    if (!DragPasteboard::dragText(event->mimeData())) {
        event->ignore();
        return;
    }
    showDropFeedback(event->mimeData());
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// Works out the answer again for the drag source, but leaves the overlay in the colour chosen on
// entry.
void CategoriesCollectionViewCell::dragMoveEvent(QDragMoveEvent *event)
{
    if (dropAllowed(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CategoriesCollectionViewCell::dragLeaveEvent(QDragLeaveEvent *event)
{
    updateOverlayViewWithAlpha(0.0);
    update();
    event->accept();
}

void CategoriesCollectionViewCell::dropEvent(QDropEvent *event)
{
    updateOverlayViewWithAlpha(0.0);
    const std::optional<QStringList> uuids = uuidsFromDragInfo(event->mimeData());
    if (!dropAllowed(event->mimeData()) || !uuids) {
        event->ignore();
        return;
    }
    if (!uuids->isEmpty() && m_categoryDelegate)
        m_categoryDelegate->cellDidReceiveDropWithUUIDs(this, *uuids);
    update();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
