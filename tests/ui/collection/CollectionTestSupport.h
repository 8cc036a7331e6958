/*
 * Builds a live table in a scroll view and window, so that tests can send it real events and then
 * read back what it reported. TableFixture wires one RecordingPanel into all four roles of a
 * ReorderingTableView: the panel supplies counts, sizes and ThumbnailCells, and its callbacks
 * append what they are told to plain lists. The panel's items list is the only model. An exchange
 * rewrites that list and reloads the table, so later cells show the new order. The fixture
 * initialises the views before it connects the panel, and shows the window last.
 */
#pragma once
// A panel standing in for the image grid, spreads list and timeline: the data source and every
// delegate of an AnimatedTableView, recording what the table tells it.
#include <platform/IndexSet.h>
#include <ui/collection/AnimatedTableScrollView.h>
#include <ui/collection/AnimatedTableView.h>
#include <ui/collection/AnimatedTableViewCell.h>
#include <ui/collection/AnimatedTableViewDataSource.h>
#include <ui/collection/AnimatedTableViewDelegate.h>
#include <ui/collection/AnimatedTableViewDragDelegate.h>
#include <ui/collection/AnimatedTableViewMouseDragDelegate.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QPainter>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <memory>
#include <optional>

/// A cell that shows its item: a coloured thumbnail with the item's number.
class ThumbnailCell : public AnimatedTableViewCell
{
    Q_OBJECT
public:
    static constexpr const char *kIdentifier = "cell";
    explicit ThumbnailCell(QWidget *parent = nullptr)
        : AnimatedTableViewCell(QString::fromLatin1(kIdentifier), parent)
    {
    }
    // Runs on new and reused cells alike. A reused cell may still show its former item, hence the
    // repaint request.
    void setItem(int item)
    {
        m_item = item;
        update();
    }
    int item() const { return m_item; }
    // Only counts the call, so a test can tell how often the cell was asked to refresh; the item
    // stays as it was.
    void updateCellsData() override { ++m_refreshes; }
    int refreshes() const { return m_refreshes; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        drawCellBackground(painter);
        // Leaves a 5 pixel border in which the background drawn just before stays visible.
        const QRectF inner = QRectF(rect()).adjusted(5, 5, -5, -5);
        // The factor 37 sets neighbouring items well apart on the hue circle: items 1, 2 and 10
        // get the hues 37, 74 and 10 (370 % 360). As 37 and 360 share no factor, hues repeat only
        // after 360 items.
        QColor color = QColor::fromHsv((m_item * 37) % 360, 150, 220);
        painter.fillRect(inner, color);
        painter.setPen(Qt::black);
        painter.drawText(inner, Qt::AlignCenter, QString::number(m_item));
    }

private:
    // -1 until setItem gives the cell its first item.
    int m_item = -1;
    int m_refreshes = 0;
};

/// The data source and delegates of one table over a list of items (numbers).
class RecordingPanel : public AnimatedTableViewDataSource,
                       public AnimatedTableViewDelegate,
                       public AnimatedTableViewDragDelegate,
                       public AnimatedTableViewMouseDragDelegate
{
public:
    QList<int> items;
    QSizeF cellSize{120, 90};
    std::optional<EdgeInsets> boundsInsets;
    std::optional<EdgeInsets> cellInsets;
    // With false, the delete callback gives no answer at all; with true, it records the request
    // and returns deleteAnswer.
    bool answersDelete = false;
    bool deleteAnswer = true;
    // Each cell handed out raises exactly one of these two counters, so they show whether
    // scrolling recycles cells or keeps making new ones.
    int cellsMade = 0;
    int cellsReused = 0;

    // What the table told.
    QList<IndexSet> selections;
    QList<qint64> doubleClicks;
    QList<IndexSet> deleteRequests;
    QList<std::pair<IndexSet, IndexSet>> exchanges;
    QList<IndexSet> dragRequests;
    struct FileDrop
    {
        QStringList paths;
        LeftRightIndexes gap;
        bool command = false;
    };
    QList<FileDrop> fileDrops;
    QList<QStringList> cellUUIDDrops;
    QList<QStringList> cellPathDrops;

    // Items start out equal to their indexes, so after an exchange the list itself shows where
    // each one went.
    explicit RecordingPanel(int count = 0)
    {
        for (int i = 0; i < count; ++i)
            items.append(i);
    }

    qint64 numberOfCellsInTableView(AnimatedTableView *) override { return items.size(); }
    // Tries the table's reusable cells first and makes a cell only if none comes back. An index
    // outside the list gets null and changes no counter.
    AnimatedTableViewCell *tableViewCellForIndex(AnimatedTableView *table, qint64 index) override
    {
        if (index < 0 || index >= items.size())
            return nullptr;
        auto *cell = qobject_cast<ThumbnailCell *>(
            table->dequeueReusableCellWithIdentifier(QString::fromLatin1(ThumbnailCell::kIdentifier)));
        if (cell) {
            ++cellsReused;
        } else {
            // Made without a parent, and the panel keeps no pointer to it, so the caller has to
            // take it over.
            cell = new ThumbnailCell;
            ++cellsMade;
        }
        cell->setItem(items.at(index));
        cell->setDelegate(table);
        return cell;
    }
    QSizeF sizeForCellsInTableView(AnimatedTableView *) override { return cellSize; }
    std::optional<EdgeInsets> boundsInsetsForTableView(AnimatedTableView *) override
    {
        return boundsInsets;
    }
    std::optional<EdgeInsets> cellInsetsForTableView(AnimatedTableView *) override
    {
        return cellInsets;
    }

    void tableViewDidSelectCellsAtIndexes(AnimatedTableView *, const IndexSet &indexes) override
    {
        selections.append(indexes);
    }
    void tableViewDidDoubleClickCellAtIndex(AnimatedTableView *, qint64 index) override
    {
        doubleClicks.append(index);
    }
    std::optional<bool> tableViewDidSelectToDeleteCellsAtIndexes(AnimatedTableView *,
                                                                 const IndexSet &indexes) override
    {
        // No answer differs from a refusal. The request is not recorded here, so an empty
        // deleteRequests does not prove that the table never asked.
        if (!answersDelete)
            return std::nullopt;
        deleteRequests.append(indexes);
        return deleteAnswer;
    }

    // The text names items, not indexes: with items 5, 6, 7 the indexes 0 and 2 give "ID5/ID7". An
    // index past the end becomes "ID-1" instead of reading outside the list.
    QString tableViewStringForDragFromIndexes(AnimatedTableView *, const IndexSet &indexes) override
    {
        dragRequests.append(indexes);
        QStringList ids;
        for (qint64 index : indexes)
            ids.append(QStringLiteral("ID%1").arg(index < items.size() ? items.at(index) : -1));
        return ids.join(QLatin1Char('/'));
    }
    void tableViewDidReceiveDropWithPathsAtIndexes(AnimatedTableView *, const QStringList &paths,
                                                   const LeftRightIndexes &gap,
                                                   bool command) override
    {
        fileDrops.append({paths, gap, command});
    }
    // Keeps the UUIDs alone; neither the receiving cell nor the flag is recorded. The variant for
    // paths does the same.
    void tableViewCellDidReceiveDropWithUUIDs(AnimatedTableView *, AnimatedTableViewCell *,
                                              const QStringList &uuids, bool) override
    {
        cellUUIDDrops.append(uuids);
    }
    void tableViewCellDidReceiveDropWithPaths(AnimatedTableView *, AnimatedTableViewCell *,
                                              const QStringList &paths, bool) override
    {
        cellPathDrops.append(paths);
    }

    // Takes the moved items out and puts them back as one block at the first target index, which
    // counts positions in the finished list. With items 0 to 4, indexes {1, 2} and toIndexes {3,
    // 4}, rest is 0 3 4 and the result 0 3 4 1 2.
    void tableViewDidExchangeCellsAtIndexesToIndexes(AnimatedTableView *table,
                                                     const IndexSet &indexes,
                                                     const IndexSet &toIndexes) override
    {
        exchanges.append({indexes, toIndexes});
        // Move the items, keeping their order, and reload.
        QList<int> moved;
        QList<int> rest;
        for (int i = 0; i < items.size(); ++i)
            (indexes.contains(i) ? moved : rest).append(items.at(i));
        // Capped at the end of rest, since QList::insert accepts no position beyond the size.
        const qint64 at = std::min<qint64>(toIndexes.firstIndex(), rest.size());
        for (int i = 0; i < moved.size(); ++i)
            rest.insert(at + i, moved.at(i));
        // Replaced before the reload, so that a table asking for its cells again finds the new
        // order.
        items = rest;
        table->reloadDataAnimated(false);
    }
};

/// A table whose live reordering puts the end index under the pointer (what the spreads list
/// and the timeline do).
class ReorderingTableView : public AnimatedTableView
{
    Q_OBJECT
public:
    using AnimatedTableView::AnimatedTableView;
    QList<QPointF> livePoints;
    // Records each pointer position, even one that hits no cell. The end index changes only over a
    // cell, so in between it keeps the last one found.
    void processDraggingOfCellsWithLocalPointXDiffYDiff(const QPointF &point, float xDiff,
                                                        float yDiff) override
    {
        (void)xDiff, (void)yDiff;
        livePoints.append(point);
        const qint64 index = indexOfCellAtPoint(point);
        if (index != kNotFound)
            m_endDraggingIndex = index;
    }
    /// Files dropped in a gap are handed over after the delay, as the panels do.
    bool performDragOperation(const TableDragInfo &info) override
    {
        // The base class decides first: if it turns the drop down, nothing is scheduled.
        if (!AnimatedTableView::performDragOperation(info))
            return false;
        const QStringList paths = DragPasteboard::localFilePaths(info.mimeData);
        if (!paths.isEmpty())
            scheduleDropItemsFromFinder(finderDropForPaths(
                paths, info.position, info.modifiers & Qt::ControlModifier));
        return true;
    }
};

/// A scroll view holding a table, set up as a panel sets them up.
struct TableFixture
{
    // The panel outlives the window, as an owner outlives the table it made.
    std::unique_ptr<RecordingPanel> panel;
    // Members are destroyed in reverse order, so the window and its child views go before the
    // panel, to which the table was given plain pointers. Swapping the two declarations would
    // reverse that.
    std::unique_ptr<QWidget> window;
    AnimatedTableScrollView *scrollView = nullptr;
    ReorderingTableView *table = nullptr;

    TableFixture(int count, qint32 layoutType, QSize viewSize, QSizeF cellSize = {120, 90})
        : panel(std::make_unique<RecordingPanel>(count)), window(std::make_unique<QWidget>())
    {
        window->resize(viewSize);
        scrollView = new AnimatedTableScrollView(window.get());
        scrollView->setGeometry(0, 0, viewSize.width(), viewSize.height());
        scrollView->customInit();
        table = new ReorderingTableView;
        scrollView->setWidget(table);
        table->customInit();
        table->setCellsLayoutType(layoutType);
        // OneRow keeps the scroll view's own settings; the other layouts scroll vertically only.
        if (layoutType != AnimatedTableLayout::OneRow) {
            scrollView->setAllowHorizontalScroll(false);
            scrollView->setAllowVerticalScroll(true);
        }
        // Set before the panel is connected, so the table cannot pick up the default size first.
        panel->cellSize = cellSize;
        table->setDataSource(panel.get());
        table->setDelegate(panel.get());
        table->setDragDelegate(panel.get());
        table->setMouseDragDelegate(panel.get());
        // Shown, so the scroll view follows the table's size and scrolls.
        window->show();
        // EXPECT and not ASSERT, because a fatal gtest assertion contains a return statement that
        // a constructor cannot compile.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
};
