/*
 * Shows the project's spreads as a thumbnail grid in a collapsible section, with a line counting
 * spreads and pages. updateWithProject() is the central path: it fetches the items, hands them to
 * the controller, sets the marks on each cell, then recounts and lays out. Notifications, moves
 * and finished grid updates lead back to it, while badge and active-mark changes touch the cells
 * directly. Clicks and commands go out to the project window, and moves go to the album.
 * customInit() has to run before the section has its header, delegates and observers.
 */
#include "SpreadGridView.h"

#include "InspectorSectionHeader.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <document/FVProjectDocument.h>
#include <document/ProjectProofingManager.h>
#include <foundation/LocalizedStrings.h>
#include <platform/IndexSet.h>
#include <platform/NotificationCenter.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/spreads/SpreadsCollectionView.h>
#include <projectwindow/spreads/SpreadView.h>
#include <projectwindow/spreads/SpreadsView.h>
#include <projectwindow/spreads/SpreadsViewInterface.h>
#include <templates/TemplateLayout.h>
#include <ui/collection/SGDCollectionBackgroundView.h>
#include <ui/collection/SGDCustomCollectionView.h>
#include <ui/collection/SpreadGridScrollView.h>
#include <ui/collection/SpredGridController.h>

#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include <cmath>

namespace {
constexpr int kSpreadGridWidth = 305;
// Used twice in layoutForFrame(): for the label's own height and for how far the grid panel is
// pushed down.
constexpr int kSpreadGridCountLineHeight = 18;
} // namespace

SpreadGridView::SpreadGridView(QWidget *parent)
    : CustomExpandedView(parent)
{
    setObjectName(QStringLiteral("spreadGridView"));
    // Provisional sizes; layoutForFrame() computes the real ones from the items and the margin.
    resize(kSpreadGridWidth, 200);
    m_background = new SGDCollectionBackgroundView(this);
    m_background->setObjectName(QStringLiteral("collectionBackgroundView"));
    m_background->resize(kSpreadGridWidth, 150);
    m_scrollView = new SpreadGridScrollView(m_background);
    m_scrollView->setObjectName(QStringLiteral("collectionScrollView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent because setWidget() below makes the scroll area its owner.
    m_grid = new SGDCustomCollectionView;
    m_grid->setObjectName(QStringLiteral("collectionView"));
    m_scrollView->setWidget(m_grid);
    m_controller = new SpredGridController(this);
    m_controller->setSpreadGridArrayController(m_grid);
    m_countLine = new QLabel(this);
    m_countLine->setObjectName(QStringLiteral("spreadNumbersTextField"));
    m_countLine->setTextFormat(Qt::PlainText);
    m_countLine->setStyleSheet(QStringLiteral("color: #707070;"));
}

SpreadGridView::~SpreadGridView()
{
    // The observers registered in customInit() capture this, so they must be gone before the
    // object is.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void SpreadGridView::customInit()
{
    // Two different delegates: the background panel takes part in drawing, while this view answers
    // the grid's collection calls.
    m_grid->setDrawDelegate(m_background);
    m_grid->setCollectionDelegate(this);
    InspectorSectionHeader::makeSectionHeader(this, "SpreadGreedTitle", nullptr, width());
    // The lower limit is the header alone, which is what stays visible when the section is
    // collapsed. The upper limit set next is a first value that layoutForFrame() replaces.
    setMinViewHeigh(InspectorSectionHeader::kHeaderHeight);
    setMaxViewHeigh(m_background->height());
    m_scrollView->setDelegate(this);
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // There is no window check here, unlike the two observers below. The handler matches by spread
    // UUID, so news about spreads not in this grid changes no badge.
    center.addObserver(QString::fromLatin1(SpreadElement::kCloudProofingTasksDidChangeNotification), this,
                       [this](const Notification &n) { spreadElementsCloudProofingTaskDidChange(n.objectValue); });
    center.addObserver(QString::fromLatin1(SpreadsCollectionView::kActiveSpreadDidChangeNotification),
                       this, [this](const Notification &n) {
                           // Only this window's spreads list moves the active mark here.
                           FVProjectWindow *owner = projectWindow();
                           SpreadsViewInterface *spreads = owner ? owner->spreadsView() : nullptr;
                           auto *list = spreads ? dynamic_cast<SpreadsCollectionView *>(spreads->collectionView())
                                                : nullptr;
                           if (list && n.object == static_cast<const void *>(list))
                               activeSpreadDidChange(n.userInfo);
                       });
    // A spread cell drawn anew (its frames placed once the project has loaded, a resize) has a
    // new picture for its grid item: the grid asks again once the list is done.
    center.addObserver(QString::fromLatin1(SpreadView::kSpreadThumbnailDidChangeNotification), this,
                       [this](const Notification &n) {
                           FVProjectWindow *owner = projectWindow();
                           SpreadsViewInterface *spreads = owner ? owner->spreadsView() : nullptr;
                           if (!spreads || n.object != static_cast<const void *>(spreads->collectionView())
                               || m_refillPending)
                               return;
                           // Gathers a burst into one refill: if ten cells are redrawn in one
                           // pass, the first sets the flag and the other nine return early. The
                           // zero timer runs once control is back in the event loop, and it is
                           // dropped if this view is destroyed first.
                           m_refillPending = true;
                           QTimer::singleShot(0, this, [this] {
                               // Cleared before the refill, so that a thumbnail change arriving
                               // while it runs can schedule another one.
                               m_refillPending = false;
                               // The document may have gone between scheduling and running, so it
                               // is tested again here.
                               if (m_documentObject)
                                   updateWithProject(m_document);
                           });
                       });
}

FVProjectWindow *SpreadGridView::projectWindow() const
{
    // Null when there is no document or when its window is not an FVProjectWindow. Callers have to
    // test the result.
    return m_documentObject ? dynamic_cast<FVProjectWindow *>(m_document->docwindow()) : nullptr;
}

QList<SGDCollectionItemObject> SpreadGridView::itemsFor(FVProjectDocument *document) const
{
    // An installed provider replaces the spreads view as the source entirely, so no window is
    // needed in that case.
    if (m_itemsProvider)
        return m_itemsProvider(document, kThumbnailWidth);
    QList<SGDCollectionItemObject> items;
    FVProjectWindow *owner = projectWindow();
    auto *spreads = owner ? dynamic_cast<SpreadsView *>(owner->spreadsView()) : nullptr;
    // The callback writes to a local by reference, so it must be called before this function
    // returns. A later call would write to a dead variable.
    if (spreads)
        spreads->spreadInfoWithOutputThumbnailWidth(
            kThumbnailWidth, [&items](const QList<SGDCollectionItemObject> &made) { items = made; });
    return items;
}

void SpreadGridView::updateWithProject(FVProjectDocument *document)
{
    m_document = document;
    // Set together with m_document. The other methods test this one before they dereference
    // m_document, so the two must be changed as a pair.
    m_documentObject = document ? static_cast<QObject *>(document) : nullptr;
    if (!document)
        return;
    // Items are not replaced while the grid is in the middle of an update; an unset answer counts
    // as not updating. The count line and the layout are still refreshed, and
    // updateContentDidFinish() comes back here afterwards.
    if (!m_grid->collectionViewIsUpdatingContent().value_or(false)) {
        const QList<SGDCollectionItemObject> made = itemsFor(document);
        QList<SGDCollectionItemObjectPtr> items;
        for (const SGDCollectionItemObject &item : made)
            items.append(std::make_shared<SGDCollectionItemObject>(item));
        if (!items.isEmpty()) {
            // The first thumbnail sets the proportions for the whole grid: 300 by 150 gives a
            // ratio of 2.0. A null image has height 0, which would mean dividing by zero, so the
            // previous ratio is kept.
            const QImage first = items.first()->objImgData();
            if (first.height() > 0)
                m_grid->setWidthToHeightScaleRatio(double(first.width()) / double(first.height()));
        }
        m_controller->setItems(items);
        // Without a valid user token the badge counts are shown as 0, whatever the items carry.
        const bool validToken = document->isValidUserToken();
        for (qsizetype i = 0; i < items.size(); ++i) {
            m_grid->setBadgeValueForItemAtIndex(validToken ? items.at(i)->objBadgeCount() : 0, i);
            m_grid->setWarningIconHiddenForItemAtIndex(!items.at(i)->isNeedShowWarningIcon(), i);
            m_grid->setActiveForItemAtIndex(items.at(i)->isActive(), i);
        }
        m_grid->updateItems();
    }
    updateSpreadNumberTextField();
    if (!document->shouldShowProofingView())
        m_grid->setBadgeIconHidden(true);
    layoutForFrame(geometry());
}

void SpreadGridView::updateSpreadNumberTextField()
{
    AlbumManager *album = m_documentObject ? m_document->albumManager() : nullptr;
    qint64 spreads = 0;
    qint64 pages = 0;
    if (album) {
        for (const SpreadElementPtr &spread : album->spreadsForCurrentPublishingDestination()) {
            // Null entries count neither as spreads nor as pages.
            if (!spread)
                continue;
            ++spreads;
            // A spread without a layout counts as two pages. Ten ordinary spreads and one with a
            // single-page template give 11 spreads and 21 pages.
            pages += (spread->layout() && spread->layout()->isSinglePageTemplate()) ? 1 : 2;
        }
    }
    // The singular text is for exactly 1, so zero takes the plural.
    m_countLine->setText(localized(spreads == 1 ? "SpreadGridSpreadCount" : "SpreadGridSpreadsCount").arg(spreads)
                         + localized(pages == 1 ? "SpreadGridPageCount" : "SpreadGridPagesCount").arg(pages));
    m_countLine->adjustSize();
}

void SpreadGridView::setFreeSpace(qint64 freeSpace)
{
    m_freeSpace = freeSpace;
    layoutForFrame(geometry());
}

void SpreadGridView::layoutForFrame(const QRect &frame)
{
    // Laying out changes this widget's own limits and geometry, which can lead back here. A nested
    // call is ignored and the outer one finishes the job.
    if (m_inLayout)
        return;
    m_inLayout = true;
    const double m = m_grid->collectionViewMarginWidth();
    const double w = frame.width();
    // The area inside the margins. The height is clamped at 0, since a collapsed frame can be
    // lower than two margins.
    const QRectF inner(0, 0, w - 2 * m, std::max(0.0, frame.height() - 2 * m));
    const QSizeF gridSize = m_grid->gridSizeForFrame(inner);
    const QSizeF cellSize = m_grid->cellSizeForFrame(inner);
    // Rows times cell height, cut to whole pixels: 3 rows of 70.5 give 211.
    const qint64 gridHeight = qint64(gridSize.height() * cellSize.height());
    m_countLine->adjustSize();
    const double header = headerView() ? headerView()->height() : InspectorSectionHeader::kHeaderHeight;
    const qint64 needed = qint64(double(gridHeight) + 2 * m + header + kSpreadGridCountLineHeight);
    // With a grid of 400, margin 10 and header 30, needed is 400 + 20 + 30 + 18 = 468. Free space
    // of 700 leaves 700 - 468 - 5 = 227 spare, so the maximum becomes 695. With only 300 free,
    // spare is held at 1 and the maximum is 469: the section may then exceed the free space, but
    // the grid is not squeezed.
    const qint64 spare = std::max<qint64>(1, qint64(double(m_freeSpace - needed) - m / 2));
    // Widgets grow downwards: header, count line, then the grid panel, then the spare room.
    const int top = int(header);
    m_countLine->setGeometry(20, top + 2, int(w) - 40, kSpreadGridCountLineHeight);
    m_background->setGeometry(0, top + kSpreadGridCountLineHeight + 4, int(w), int(gridHeight + 2 * m));
    // Relative to the background panel, which is the scroll view's parent; hence the offset is
    // just the margin.
    m_scrollView->setGeometry(int(m), int(m), int(w - 2 * m), int(gridHeight));
    m_grid->resize(int(w - 2 * m), int(gridHeight));
    m_grid->updateItems();
    // Set before currentViewHeight() is read below, so that the height is taken under the new
    // limit.
    setMaxViewHeigh(double(spare + needed));
    const bool open = isViewExpanded();
    m_background->setVisible(open);
    m_countLine->setVisible(open);
    // Position and width come from the frame, but the height is the section's own, so the result
    // can differ from the frame passed in.
    setGeometry(frame.x(), frame.y(), int(w), int(std::lround(currentViewHeight())));
    if (headerView())
        headerView()->resize(int(w), int(header));
    m_inLayout = false;
}

void SpreadGridView::resizeEvent(QResizeEvent *event)
{
    CustomExpandedView::resizeEvent(event);
    // Outside a layout pass only the header follows the new width. The grid and the count line
    // wait for the next layoutForFrame().
    if (!m_inLayout && headerView())
        headerView()->resize(width(), headerView()->height());
}

void SpreadGridView::hideAllSpreadNumbers()
{
    m_grid->hideAllSpreadNumbers();
    m_grid->updateTrackingAreas();
}

void SpreadGridView::scrollWheelDidChange(QWheelEvent *)
{
    hideAllSpreadNumbers();
}

void SpreadGridView::spreadElementsCloudProofingTaskDidChange(const QVariant &object)
{
    const QVariantMap entry = object.toMap();
    if (!m_documentObject)
        return;
    if (!entry.isEmpty()) {
        // The map is read as a single pair, spread UUID to task count; entries after the first are
        // ignored.
        const QString uuid = entry.firstKey();
        const qint64 value = m_document->isValidUserToken() ? entry.first().toLongLong() : 0;
        const QList<SGDCollectionItemObjectPtr> &items = m_controller->spreadGridObjects();
        // Does not stop at the first match, so every item with this UUID gets the value.
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items.at(i) && items.at(i)->objUUID() == uuid)
                m_grid->setBadgeValueForItemAtIndex(value, i);
        }
    }
    if (!m_document->shouldShowProofingView())
        m_grid->setBadgeIconHidden(true);
}

void SpreadGridView::activeSpreadDidChange(const QVariantMap &userInfo)
{
    // The id is compared with grid positions. If it is missing, -1 matches none of them and every
    // active mark is cleared.
    const qint64 active = userInfo.value(QStringLiteral("SpreadId"), -1).toLongLong();
    for (qint64 i = 0; i < m_grid->itemCount(); ++i)
        m_grid->setActiveForItemAtIndex(i == active, i);
}

void SpreadGridView::mousePressEvent(QMouseEvent *event)
{
    m_grid->deselectAllItems();
    CustomExpandedView::mousePressEvent(event);
}

// The order is changed in the album and the grid is then refilled from it; the items are not
// rearranged here.
void SpreadGridView::insertIndexesToIndexes(const IndexSet &indexes, const IndexSet &toIndexes)
{
    AlbumManager *album = m_documentObject ? m_document->albumManager() : nullptr;
    if (album)
        album->moveSpreadsAtIndexes(indexes.toList(), toIndexes.toList());
    updateWithProject(m_document);
}

void SpreadGridView::shouldJumpToObjectAtIndexAndSelectSpread(qint64 index, bool selectSpread)
{
    const QList<SGDCollectionItemObjectPtr> &items = m_controller->spreadGridObjects();
    // Indexes outside the current items are ignored. The jump goes by UUID, so it does not depend
    // on the grid and the window numbering their spreads alike.
    if (index < 0 || index >= items.size() || !items.at(index))
        return;
    if (FVProjectWindow *owner = projectWindow())
        owner->jumpToSpreadWithUUID(items.at(index)->objUUID(), selectSpread);
}

void SpreadGridView::runSpreadCRUDOperationForSpreadAtIndexes(qint64 operation, const IndexSet &indexes)
{
    if (FVProjectWindow *owner = projectWindow())
        owner->spreadsView()->runSpreadCRUDOperation(qint32(operation), indexes.toList());
}

// Returns 0 for no document, no proofing manager, no stored information or a missing count, so a
// caller cannot tell these from a project with no open tasks.
qint64 SpreadGridView::incompleteTaskCount()
{
    ProjectProofingManager *proofing = ProjectProofingManager::shared();
    if (!m_documentObject || !proofing)
        return 0;
    const std::optional<QVariantMap> info =
        proofing->readProofingInfoForProjectWithPath(m_document->cloudProofingURL().toString());
    return info ? info->value(QStringLiteral("total_incomplete_tasks_count")).toLongLong() : 0;
}

void SpreadGridView::updateContentDidFinish()
{
    updateWithProject(m_document);
    if (FVProjectWindow *owner = projectWindow())
        owner->updateStatusArea();
}
