/*
 * Runs one reusable cell widget: setters store its state and schedule a repaint, and paintEvent
 * draws from that state. Primary mouse presses, releases and incoming drags are handed up to the
 * parent widget, while secondary clicks stop here. A click on the delete button goes to the
 * delegate together with the parent view. Spinner and image loading are hooks: subclasses supply
 * the indicator and override startSpinner and updateImage, and this code does the placing,
 * stopping and timing.
 */
#include "TICollectionViewCell.h"

#include "CollectionMenus.h"
#include "DeleteCellButton.h"
#include "TICollectionView.h"
#include "TICollectionViewCellDelegate.h"

#include <ui/controls/SpinningProgressIndicator.h>

#include <QDragEnterEvent>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

TICollectionViewCell::TICollectionViewCell(const QString &reuseIdentifier, QWidget *parent)
    : QWidget(parent),
      m_selectionColor(Qt::black),
      m_editable(true),
      m_selectable(true),
      m_cellIdentifier(reuseIdentifier),
      m_drawSelection(true)
{
    m_btnDelete = new DeleteCellButton(this);
    placeDeleteButton();
    m_btnDelete->hide();
    connect(m_btnDelete, &QAbstractButton::clicked, this, [this] { onBtnDelete(); });
    // Hover is reported whether or not the window is active.
    setMouseTracking(true);
    // Drags of any data pass on to the collection view below.
    setAcceptDrops(true);
}

// Members keep the initialisers from the class, so m_btnDelete stays null, which the other methods
// test before using the button or tracking hover.
TICollectionViewCell::TICollectionViewCell(QWidget *parent) : QWidget(parent) {}

// The button and the timer are children of the cell, so QWidget's destructor deletes them.
TICollectionViewCell::~TICollectionViewCell() = default;

// Each axis scales on its own, origin included. A 200 x 100 cell with a 100 x 100 parent size has
// factors 2 and 1, so (10, 10, 20, 20) becomes (20, 10, 40, 20).
QRectF TICollectionViewCell::scaledRectFromRectWithParentSize(const QRectF &rect,
                                                             const QSizeF &parentSize) const
{
    if (parentSize.width() == 0 || parentSize.height() == 0)
        return {};
    const float sx = float(width()) / float(parentSize.width());
    const float sy = float(height()) / float(parentSize.height());
    return QRectF(rect.x() * sx, rect.y() * sy, rect.width() * sx, rect.height() * sy);
}

void TICollectionViewCell::setSelected(bool selected)
{
    m_selected = selected;
    if (m_btnDelete)
        m_btnDelete->setVisible(m_editable && m_selected);
    update();
}

void TICollectionViewCell::setHovering(bool hovering)
{
    m_hovering = hovering;
    update();
}

void TICollectionViewCell::prepareForReuse()
{
    // The calls below go through the setters, so subclass overrides run too and the delete button
    // is hidden. Index, image and delegate keep their values.
    stopSpinner();
    setSelected(false);
    setDrawSelection(true);
    setHovering(false);
}

void TICollectionViewCell::showPopupMenuWithItems(const QStringList &titles)
{
    QList<QAction *> items;
    for (int i = 0; i < titles.size(); ++i)
        items.append(CollectionMenus::createMenuItem(this, titles.at(i), i, true));
    QAction *chosen = CollectionMenus::showPopupMenu(this, items);
    if (chosen)
        onPopupMenu(chosen);
    // The actions live until here, so an onPopupMenu override must not keep the pointer it
    // receives.
    qDeleteAll(items);
}

void TICollectionViewCell::stopSpinner()
{
    if (!m_spinnerIsRunning)
        return;
    // The flag is set through setSpinnerIsRunning, and a subclass may set it without having a
    // spinner, hence the separate null test.
    m_spinnerIsRunning = false;
    if (m_spinner) {
        m_spinner->hide();
        m_spinner->stopAnimation();
    }
}

void TICollectionViewCell::updateSpinnerFrame()
{
    if (!m_spinner)
        return;
    // Centred; the same in upward- and downward-growing coordinates.
    m_spinner->setGeometry(QRectF(width() / 2.0 - kSpinnerSide / 2, height() / 2.0 - kSpinnerSide / 2,
                                  kSpinnerSide, kSpinnerSide)
                               .toRect());
}

void TICollectionViewCell::updateFrames()
{
    updateSpinnerFrame();
}

void TICollectionViewCell::startImageUpdateTimer()
{
    startSpinner();
    if (!m_imageUpdateTimer) {
        m_imageUpdateTimer = new QTimer(this);
        m_imageUpdateTimer->setSingleShot(true);
        connect(m_imageUpdateTimer, &QTimer::timeout, this, [this] { updateImage(); });
    }
    // Starting a timer that is already running restarts its countdown, so several calls within one
    // second lead to a single updateImage.
    m_imageUpdateTimer->start(kImageUpdateDelayMilliseconds);
}

void TICollectionViewCell::setIndex(qint64 index)
{
    m_index = index;
    update();
}

// An invalid colour turns the selection frame off, as paintEvent tests for it.
void TICollectionViewCell::setSelectionColor(const QColor &color)
{
    m_selectionColor = color;
    update();
}

void TICollectionViewCell::setEditable(bool editable)
{
    m_editable = editable;
}

// Affects the frame alone; the delete button still follows the selected state.
void TICollectionViewCell::setDrawSelection(bool drawSelection)
{
    m_drawSelection = drawSelection;
    update();
}

TICollectionView *TICollectionViewCell::collectionView() const
{
    // Null unless the direct parent is a collection view, so a cell placed inside another
    // container reports no view.
    return qobject_cast<TICollectionView *>(parentWidget());
}

void TICollectionViewCell::setSpinner(SpinningProgressIndicator *spinner)
{
    // The spinner is not reparented here; it must already be a child of the cell, because its
    // geometry is set in cell coordinates.
    m_spinner = spinner;
    updateSpinnerFrame();
}

void TICollectionViewCell::onBtnDelete()
{
    if (m_delegate)
        m_delegate->collectionViewCellDidSelectToDeleteItself(collectionView(), this);
}

void TICollectionViewCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Painting order matters: the hover fill covers the whole cell, so the frame and the index
    // text must come after it.
    if (m_hovering)
        painter.fillRect(rect(), QColor(128, 128, 128));
    if (m_selected && m_drawSelection && m_selectionColor.isValid()) {
        // Half of the line falls outside the bounds and is clipped.
        painter.setPen(QPen(m_selectionColor, kSelectionLineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()));
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignTop, QString::number(m_index));
}

void TICollectionViewCell::placeDeleteButton()
{
    // (width - 15, height - 15) in the cell's upward-growing bounds: the top-right corner.
    if (m_btnDelete)
        m_btnDelete->setGeometry(width() - kDeleteButtonSide, 0, kDeleteButtonSide,
                                 kDeleteButtonSide);
}

void TICollectionViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateSpinnerFrame();
    placeDeleteButton();
}

void TICollectionViewCell::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (m_btnDelete) // only a cell made with its identifier tracks the pointer
        setHovering(true);
}

void TICollectionViewCell::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (m_btnDelete)
        setHovering(false);
}

void TICollectionViewCell::mousePressEvent(QMouseEvent *event)
{
    // The secondary button stays with the cell; the primary one goes on to the view.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    // QWidget's handler ignores the press, which makes Qt pass it on to the parent widget.
    QWidget::mousePressEvent(event);
}

void TICollectionViewCell::mouseReleaseEvent(QMouseEvent *event)
{
    // A secondary release does nothing and goes no further.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TICollectionViewCell::dragEnterEvent(QDragEnterEvent *event)
{
    // Ignoring the enter event lets Qt offer the drag to the parent; accepting it would make the
    // cell the target of the moves and the drop.
    event->ignore();
}
