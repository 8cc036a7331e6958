// The timeline strip: its single-row layout, its drawing and its queries.
#include "TimelineCollectionView.h"

#include "DragComponentsView.h"
#include "TimelineElementView.h"
#include "TimelineView.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <document/FVProjectDocument.h>
#include <images/ImageLabel.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <platform/NotificationCenter.h>
#include <projectwindow/FVProjectWindow.h>
#include <ui/controls/SkinImages.h>

#include <QAbstractScrollArea>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Posted by the custom scroller when it is pressed.
constexpr const char *kTimelineMouseDownOnScroller = "mouseDownOnScroller";

// The top and bottom images keep their own height and the centre one is stretched between them: in
// a frame 100 high with ends of 10 and 12, it fills 78. If any of the three is missing, nothing is
// drawn.
void drawVerticalThreePartImage(QPainter &painter, const QRectF &rect, const QPixmap &top,
                                const QPixmap &center, const QPixmap &bottom, qreal opacity)
{
    if (top.isNull() || center.isNull() || bottom.isNull())
        return;
    const double topHeight = SkinImages::pointSize(top).height();
    const double bottomHeight = SkinImages::pointSize(bottom).height();
    // Saved and restored so that the opacity does not carry over to whatever the caller paints
    // next.
    painter.save();
    painter.setOpacity(opacity);
    painter.drawPixmap(QRectF(rect.x(), rect.y(), rect.width(), topHeight), top,
                       QRectF(top.rect()));
    // In a frame shorter than both ends together the height would be negative, so it is held at
    // zero.
    const QRectF middle(rect.x(), rect.y() + topHeight, rect.width(),
                        std::max(0.0, rect.height() - topHeight - bottomHeight));
    painter.drawPixmap(middle, center, QRectF(center.rect()));
    // For a QRectF, bottom() is exactly y plus height, so the end piece finishes flush with the
    // frame.
    painter.drawPixmap(QRectF(rect.x(), rect.bottom() - bottomHeight, rect.width(), bottomHeight),
                       bottom, QRectF(bottom.rect()));
    painter.restore();
}

} // namespace

TimelineCollectionView::TimelineCollectionView(QWidget *parent)
    : AnimatedTableView(parent),
      m_autoscrollTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("timelineCollectionView"));
    setFocusPolicy(Qt::StrongFocus);
    // Delivers mouse moves even while no button is pressed.
    setMouseTracking(true);
    // Only the interval is set here; the timer does not run until something starts it.
    m_autoscrollTimer->setInterval(kAutoscrollIntervalMilliseconds);
    connect(m_autoscrollTimer, &QTimer::timeout, this, &TimelineCollectionView::performAutoscroll);
}

TimelineCollectionView::~TimelineCollectionView()
{
    // The observer added in customInit() captures this, so it must be gone before the view is.
    NotificationCenter::defaultCenter().removeObserver(this);
    delete m_dragComponentsView;
}

// Puts the drag, drop and selection drawing state back to its start values and loads the images,
// so it can be run again on a view already in use.
void TimelineCollectionView::customInit()
{
    AnimatedTableView::customInit();
    m_spreadsSelectionDrawingAreas.clear();
    m_pasteboardFilled = false;
    m_drawsDragPlace = false;
    m_dragPlaceStyle = TimelineDropStyle::None;
    m_lastHighlightedCell = nullptr;
    // Negative means there is no drop place; paintEvent() draws marks only from 0 upwards.
    m_centerOfDragPlace = -1.0;
    m_activeSpreadIndex = -1;
    // Removed before it is added again, so a repeated call does not leave two observers reacting
    // to one press.
    NotificationCenter::defaultCenter().removeObserver(this);
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(kTimelineMouseDownOnScroller), this, [this](const Notification &) {
            if (windowHandToolActive())
                setCursor(Qt::ClosedHandCursor);
        });
    // The images are picked for the pixel ratio at this moment.
    const qreal ratio = devicePixelRatioF();
    m_dropCircleImage = SkinImages::imageNamed(QStringLiteral("timeline_drop"), ratio);
    m_normalDividerImageBottom =
        SkinImages::imageNamed(QStringLiteral("flat_normal_divider_bottom"), ratio);
    m_normalDividerImageTop = SkinImages::imageNamed(QStringLiteral("flat_normal_divider_top"), ratio);
    m_normalDividerImageCenter =
        SkinImages::imageNamed(QStringLiteral("flat_normal_divider_center"), ratio);
}

FVProjectDocument *TimelineCollectionView::projectDocument() const
{
    return m_parentWindow ? m_parentWindow->document() : nullptr;
}

// Null when the window, the document or its album manager is missing, so callers check this one
// result instead of each step.
AlbumManager *TimelineCollectionView::albumManager() const
{
    FVProjectDocument *document = projectDocument();
    return document ? document->albumManager() : nullptr;
}

bool TimelineCollectionView::windowHandToolActive() const
{
    return m_parentWindow && m_parentWindow->isHandToolActive();
}

// Layout

void TimelineCollectionView::adjustLayoutForCellsCount(qint64 count)
{
    m_rowsCount = 1;
    // The count is stored unsigned, so a negative one is first raised to zero.
    m_columnsCount = quint64(std::max<qint64>(count, 0));
    const float oldHeight = float(m_sizeOfCell.height());
    // A cell takes the full height of the scroll view, less the insets of the strip and of the
    // cell.
    const double height = scrollViewSize().height()
                          - (m_boundsInsets.top + m_boundsInsets.bottom + m_cellInsets.top
                             + m_cellInsets.bottom);
    // Keeps the proportions of the cell: 150 by 100 becomes 120 by 80 when the new height is 80.
    // With no earlier height there is no ratio to divide by, and the cell starts out square.
    const double width = oldHeight == 0 ? height : height * m_sizeOfCell.width() / oldHeight;
    m_sizeOfCell = QSizeF(width, height);
}

// Rebuilds everything that depends on cell positions in one pass. A negative count stands for the
// current number of cells.
void TimelineCollectionView::recalculateOriginsForCellsCount(qint64 count)
{
    if (count < 0)
        count = m_cellsCount;
    // Comes before the sizes are collected, so that they can build on the new m_sizeOfCell.
    adjustLayoutForCellsCount(count);
    std::vector<QSizeF> sizes;
    sizes.reserve(size_t(std::max<qint64>(count, 0)));
    for (qint64 i = 0; i < count; ++i)
        sizes.push_back(QSizeF(perCellWidth(i), perCellHeight(i)));
    // Without an album the set stays empty and the row is laid out without dividers.
    std::set<qint64> dividers;
    if (AlbumManager *album = albumManager()) {
        for (qint64 divider : album->dividerIndexes())
            dividers.insert(divider);
    }
    m_row = TimelineRowGeometry::layOut(sizes, dividers, m_boundsInsets, scrollViewSize());
    // Mirrors the top left corners held in m_row, one per cell in the same order, and must be
    // refilled whenever the row is laid out.
    m_arrayOrigins.clear();
    m_arrayOrigins.reserve(sizes.size());
    for (const TimelineRowGeometry::Cell &cell : m_row.cells())
        m_arrayOrigins.push_back(cell.rect.topLeft());
    setTableFrameSize(m_row.frameSize());
    // The active area is measured from m_row, so it is computed again for the same spread after
    // each layout; this call also asks for the repaint.
    activateTimelineElementsWithSpreadIndex(m_activeSpreadIndex);
}

AnimatedTableLayout::IndexRange TimelineCollectionView::visibleRange() const
{
    // Cells are widgets only over the visible part and two cells on each side of it.
    const std::vector<TimelineRowGeometry::Cell> &cells = m_row.cells();
    // While the layout and the cell count disagree, the positions cannot be matched to cells, so
    // no range is given.
    if (cells.empty() || qint64(cells.size()) != m_cellsCount)
        return {};
    const QRectF visible = visibleRect();
    // Finds the first cell whose right edge, inset included, reaches the visible part. Both binary
    // searches depend on the cells running from left to right.
    const auto first = std::lower_bound(
        cells.begin(), cells.end(), visible.left(),
        [](const TimelineRowGeometry::Cell &cell, double x) {
            return cell.rect.right() + cell.rightInset < x;
        });
    // Finds the first cell that begins beyond the right edge, so last is exclusive.
    const auto last = std::upper_bound(
        cells.begin(), cells.end(), visible.right(),
        [](double x, const TimelineRowGeometry::Cell &cell) {
            return x < cell.rect.left() - cell.leftInset;
        });
    // With cells 5 to 8 in view, first is 5 and last is 9, so the range runs from 3 up to but not
    // including 11, a length of 8. In a strip of 10 cells it stops at 10 and the length is 7.
    const qint64 from = std::max<qint64>(0, qint64(first - cells.begin()) - 2);
    const qint64 to = std::min<qint64>(m_cellsCount, qint64(last - cells.begin()) + 2);
    return {.location = from, .length = std::max<qint64>(0, to - from)};
}

TimelineElementView *TimelineCollectionView::timelineCellAtIndex(qint64 index) const
{
    // Null both for an index without a live widget and for a cell of another type, so a valid
    // index is no guarantee of a result.
    return qobject_cast<TimelineElementView *>(cellAtIndex(index));
}

// Passing -1 clears the active area. The index is remembered so that a new layout can apply it
// again.
void TimelineCollectionView::activateTimelineElementsWithSpreadIndex(qint64 spreadIndex)
{
    m_activeSpreadIndex = spreadIndex;
    m_activeTimelinesArea = QRectF();
    if (spreadIndex != -1) {
        QList<qint64> indexes;
        if (AlbumManager *album = albumManager()) {
            const QList<TimelineElementPtr> &elements = album->arrayTimelineElements();
            for (qint64 i = 0; i < elements.size(); ++i) {
                // Collects positions in the album's array, which are the indexes m_row uses for
                // its cells.
                if (elements.at(i) && elements.at(i)->spreadIndex() == spreadIndex)
                    indexes.append(i);
            }
        }
        m_activeTimelinesArea = m_row.activeArea(indexes);
    }
    update();
}

void TimelineCollectionView::shouldDrawSelectedSpreadsWithTimelineIndexes(const IndexSet &indexes)
{
    m_spreadSelectionIndexes = indexes;
    // The areas are kept rather than computed while painting, because
    // isPointBelongsToSelectedSpreadArea() tests points against the same rectangles.
    m_spreadsSelectionDrawingAreas = m_row.selectedSpreadAreas(indexes);
    update();
}

bool TimelineCollectionView::isPointBelongsToSelectedSpreadArea(const QPointF &point) const
{
    return std::any_of(m_spreadsSelectionDrawingAreas.cbegin(),
                       m_spreadsSelectionDrawingAreas.cend(),
                       [&point](const QRectF &area) { return area.contains(point); });
}

// Drawing

void TimelineCollectionView::paintEvent(QPaintEvent *event)
{
    // Paints from back to front: background, active and selected areas, shadows, dividers, edge
    // lines, drop marks. Moving a step changes what covers what.
    QPainter painter(this);
    const QRectF dirty(event->rect());
    const double width = this->width();
    const double height = this->height();
    painter.fillRect(dirty, QColor(TimelineView::kBackgroundGrey, TimelineView::kBackgroundGrey,
                                   TimelineView::kBackgroundGrey));
    // An empty rectangle, the state without an active spread, has no width and is skipped.
    if (m_activeTimelinesArea.width() > 0)
        painter.fillRect(m_activeTimelinesArea, QColor::fromHsvF(0, 0, 0.9));
    for (const QRectF &area : std::as_const(m_spreadsSelectionDrawingAreas)) {
        if (area.intersects(dirty))
            painter.fillRect(area, ImageLabel::colorForStandardType(11));
    }
    // Soft shadows under the shown cells (a cell cannot paint outside itself).
    painter.setPen(Qt::NoPen);
    for (AnimatedTableViewCell *cell : visibleCells()) {
        const QRectF frame(cell->geometry());
        // The margin of 3 equals the widest shadow ring, so a shadow is repainted even when only
        // its edge lies in the dirty area.
        if (!frame.adjusted(-3, -3, 3, 3).intersects(dirty))
            continue;
        // The rings are filled from the outside in, with alpha 17, 25 and 51. They overlap, so the
        // shadow grows darker towards the cell.
        for (int ring = 3; ring >= 1; --ring) {
            painter.setBrush(QColor(0, 0, 0, int(255 * 0.6 / (ring * 3))));
            painter.drawRoundedRect(frame.adjusted(-ring, -ring, ring, ring), 5 + ring, 5 + ring);
        }
    }
    painter.setBrush(Qt::NoBrush);
    QPen line(QColor(0, 0, 0, int(255 * 0.74)), 1);
    painter.setPen(line);
    // The half pixel centres the line of width 1 on the last pixel row; the lines at the top use
    // the same offset.
    painter.drawLine(QPointF(0, height - 0.5), QPointF(width, height - 0.5));
    for (const QRectF &frame : m_row.dividerFrames()) {
        if (frame.intersects(dirty))
            drawVerticalThreePartImage(painter, frame, m_normalDividerImageTop,
                                       m_normalDividerImageCenter, m_normalDividerImageBottom, 1.0);
    }
    // Drawn at 0.35 opacity, where the real dividers above use 1.0, so the two can be told apart.
    if (m_drawPotentialDivider) {
        const double dividerWidth = m_normalDividerImageCenter.isNull()
                                        ? TimelineMetrics::kDividerWidth
                                        : SkinImages::pointSize(m_normalDividerImageCenter).width();
        drawVerticalThreePartImage(
            painter, QRectF(std::round(float(m_potetialDividerCenterX)), 1, dividerWidth, height - 1),
            m_normalDividerImageTop, m_normalDividerImageCenter, m_normalDividerImageBottom, 0.35);
    }
    painter.setPen(QPen(QColor(255, 255, 255, int(255 * 0.15)), 1));
    painter.drawLine(QPointF(0, 2.5), QPointF(width, 2.5));
    painter.setPen(QPen(QColor(0, 0, 0, int(255 * 0.65)), 1));
    painter.drawLine(QPointF(0, 0.5), QPointF(width, 0.5));
    if (m_drawsDragPlace && !m_dropCircleImage.isNull() && m_centerOfDragPlace >= 0) {
        // The view's own dragged items count first, then those from another application. Each is
        // capped, so a large drag does not fill the strip with marks.
        qint64 count = std::min<qint64>(m_draggingItems, TimelineMetrics::kMaxDropMarks);
        if (count == 0)
            count = std::min<qint64>(m_draggingItemsCountFromExternalApp,
                                     TimelineMetrics::kMaxDropMarks);
        // A drag that names no count still shows where it lands.
        count = std::max<qint64>(count, 1);
        for (const QRectF &mark : m_row.dropMarks(m_centerOfDragPlace, count))
            painter.drawPixmap(mark, m_dropCircleImage, QRectF(m_dropCircleImage.rect()));
    }
}

// The index is a position in the order of selection, not a cell number: with the order 7, 2, 5,
// index 1 previews cell 2.
std::optional<PreviewItem> TimelineCollectionView::previewItemAtIndex(qint64 index) const
{
    const QList<qint64> &order = allRecentlySelectedIndexes();
    AlbumManager *album = albumManager();
    FVProjectDocument *document = projectDocument();
    if (!album || !document || index < 0 || index >= order.size())
        return std::nullopt;
    const qint64 cellIndex = order.at(index);
    const QList<TimelineElementPtr> &elements = album->arrayTimelineElements();
    // The selection can name a cell the album no longer has, so the cell index is checked
    // separately from the position above.
    if (cellIndex < 0 || cellIndex >= elements.size() || !elements.at(cellIndex))
        return std::nullopt;
    ImageResource *image =
        document->imagesManager()->imageResourceWithUUID(elements.at(cellIndex)->imageUUID());
    // An element whose UUID has no image gives no preview instead of an empty one.
    if (!image)
        return std::nullopt;
    return PreviewItem{.localPath = image->pathToOriginalFile(), .title = image->name()};
}
